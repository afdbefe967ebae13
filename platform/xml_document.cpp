// Documents: loading (safely: no external entities, entity expansion
// bounded), the owning state that keeps removed nodes alive, serialising and
// saving. Nodes and their edits are in xml_node.cpp.
#include "platform/xml_internal.h"

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/uri.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>

namespace platform::xml {

using detail::asXml;
using detail::fromXml;
using detail::takeXml;

// Only nodes without a parent are freed. Freeing a node frees its subtree, so a detached node that
// sits inside another detached subtree goes with that subtree.
DocumentState::~DocumentState()
{
    // The roots are collected before anything is freed. Otherwise, reading the parent of a later
    // entry could touch a node that was already freed along with its subtree.
    std::vector<xmlNodePtr> roots;
    for (xmlNodePtr node : detached)
        if (!node->parent)
            roots.push_back(node);
    for (xmlNodePtr node : roots)
        xmlFreeNode(node);  // before the document: names may live in its dictionary
    xmlFreeDoc(doc);
}

namespace {

// Installed as the parse context's structured error handler. It forwards each error to
// detail::recordError, and parseDocument's ErrorScope builds the thrown error from what was
// recorded.
void onParseError(void*, xmlErrorPtr error)
{
    detail::recordError(error);
}

// A path as a URI that libxml2 and libxslt can resolve relative references
// against, also when it holds blanks or non-ASCII characters.
std::string pathUri(const std::string& path)
{
    return takeXml(xmlPathToURI(asXml(path)));
}

// Null or empty text counts as blank. Only space, tab, CR and LF count as blank, so a no-break
// space keeps its node.
bool isBlank(const xmlChar* text)
{
    for (; text && *text; ++text)
        if (*text != ' ' && *text != '\t' && *text != '\r' && *text != '\n')
            return false;
    return true;
}

// Drops whitespace-only text nodes below `parent`, except where
// xml:space="preserve" is in force.
void dropBlankText(xmlNodePtr parent, bool preserve)
{
    // next is read before the child can be unlinked and freed, so the walk goes on from a valid
    // pointer.
    xmlNodePtr child = parent->children;
    while (child) {
        xmlNodePtr next = child->next;
        if (child->type == XML_TEXT_NODE && !preserve && isBlank(child->content)) {
            xmlUnlinkNode(child);
            xmlFreeNode(child);
        } else if (child->type == XML_ELEMENT_NODE) {
            // An element's own xml:space decides the mode for its subtree: "preserve" turns
            // preservation on and any other value turns it off. Without the attribute, the element
            // inherits the parent's mode.
            bool inner = preserve;
            if (xmlChar* space = xmlGetNsProp(child, BAD_CAST "space", XML_XML_NAMESPACE)) {
                inner = xmlStrEqual(space, BAD_CAST "preserve");
                xmlFree(space);
            }
            dropBlankText(child, inner);
        }
        child = next;
    }
}

// Entity references stay nodes in the tree and expand whenever text is
// read; this measures how far they expand (saturating).
class ExpansionMeter {
public:
    // The document is borrowed, not owned, and must outlive the meter. m_sizes caches each
    // entity's measured size across calls to below.
    explicit ExpansionMeter(xmlDocPtr doc) : m_doc(doc) {}

    // Expansion of the references below `parent`, its attributes included.
    std::size_t below(xmlNodePtr parent)
    {
        // Each entity reference child adds its entity's size. Element children add what their
        // attributes and their own children expand to, because attribute values can also hold
        // reference nodes. Nodes of any other kind add nothing.
        std::size_t total = 0;
        for (xmlNodePtr child = parent->children; child; child = child->next) {
            if (child->type == XML_ENTITY_REF_NODE)
                total = add(total, ofEntity(xmlGetDocEntity(m_doc, child->name), 0));
            if (child->type != XML_ELEMENT_NODE)
                continue;
            for (xmlAttrPtr attribute = child->properties; attribute; attribute = attribute->next)
                total = add(total, below(reinterpret_cast<xmlNodePtr>(attribute)));
            total = add(total, below(child));
        }
        return total;
    }

private:
    static constexpr std::size_t kUnbounded = SIZE_MAX;

    // Saturates instead of wrapping. Example: a = SIZE_MAX - 2 and b = 5 gives SIZE_MAX, where
    // plain addition would give 2.
    static std::size_t add(std::size_t a, std::size_t b) { return a > kUnbounded - b ? kUnbounded : a + b; }

    // An unknown name or a predefined entity counts as one character. Internal general entities
    // are measured once and the result cached. Every other kind counts as zero.
    std::size_t ofEntity(xmlEntityPtr entity, int depth)
    {
        if (!entity || entity->etype == XML_INTERNAL_PREDEFINED_ENTITY)
            return 1;
        if (entity->etype != XML_INTERNAL_GENERAL_ENTITY)
            return 0;  // external: never loaded
        // Chains nested more than 64 levels deep count as unbounded, which caps the recursion
        // depth.
        if (depth > 64)
            return kUnbounded;
        const auto known = m_sizes.find(entity);
        if (known != m_sizes.end())
            return known->second;  // unbounded while still being measured: a loop
        // The entity is marked unbounded before its content is scanned, so a reference back to it
        // during the scan reads as unbounded.
        m_sizes[entity] = kUnbounded;
        std::size_t size = 0;
        // A '&' counts as a reference only when a ';' follows it somewhere later; otherwise it
        // counts as one byte. Example: a = "x&b;y" and b = "12345" gives 1 + 5 + 1 = 7.
        for (const xmlChar* p = entity->content; p && *p; ++p) {
            const xmlChar* end = *p == '&' ? xmlStrchr(p, ';') : nullptr;
            if (!end) {
                ++size;
            } else if (p[1] == '#') {
                // A character reference is counted as 4, one UTF-8 character at most, whatever its
                // digits are.
                size += 4;
                p = end;
            } else {
                const std::string name(reinterpret_cast<const char*>(p + 1), static_cast<std::size_t>(end - p - 1));
                size = add(size, ofEntity(xmlGetDocEntity(m_doc, asXml(name)), depth + 1));
                p = end;
            }
        }
        m_sizes[entity] = size;
        return size;
    }

    xmlDocPtr m_doc;
    std::unordered_map<xmlEntityPtr, std::size_t> m_sizes;
};

// The document serialised in `encoding`, its declaration naming `declared`
// (none when null), as a document read without an encoding keeps none.
std::string dumpDocument(xmlDocPtr doc, const char* encoding, const xmlChar* declared)
{
    // libxml2 writes the body, but for XML its own declaration is suppressed and one is built here
    // instead. That way the declaration can name `declared` or leave the encoding out. HTML keeps
    // libxml2's output unchanged.
    std::unique_ptr<xmlBuffer, decltype(&xmlBufferFree)> buffer(xmlBufferCreate(), xmlBufferFree);
    if (!buffer)
        throw std::bad_alloc();
    const bool html = doc->type == XML_HTML_DOCUMENT_NODE;
    xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer.get(), encoding, html ? 0 : XML_SAVE_NO_DECL);
    // A null save context is reported as an unsupported encoding.
    if (!save)
        throw Error(ErrorKind::Io, fromXml(doc->URL), 0,
                    std::string("unsupported encoding: ") + encoding);
    xmlSaveDoc(save, doc);
    if (xmlSaveClose(save) < 0)
        throw Error(ErrorKind::Io, fromXml(doc->URL), 0, "the document could not be serialised");
    std::string out;
    if (!html) {
        // Example: version "1.0", declared "ISO-8859-1" and standalone 1 give <?xml version="1.0"
        // encoding="ISO-8859-1" standalone="yes"?>. A missing version is written as 1.0.
        out = "<?xml version=\"" + (doc->version ? fromXml(doc->version) : std::string("1.0")) + "\"";
        if (declared)
            out += " encoding=\"" + fromXml(declared) + "\"";
        // Only 0 and 1 write a standalone attribute; any other value leaves it out.
        if (doc->standalone == 0 || doc->standalone == 1)
            out += doc->standalone ? " standalone=\"yes\"" : " standalone=\"no\"";
        out += "?>\n";
    }
    out.append(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
               static_cast<std::size_t>(xmlBufferLength(buffer.get())));
    return out;
}

// 0 or the errno of the failure.
int writeAll(int fd, const std::string& bytes)
{
    // write may store fewer bytes than asked, so the loop resumes at the first unwritten byte.
    // EINTR and zero-byte writes are simply retried.
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno != EINTR)
            return errno;
        if (n > 0)
            done += static_cast<std::size_t>(n);
    }
    return 0;
}

}  // namespace

// XML_PARSE_NONET blocks network fetches. Without XML_PARSE_NOENT or XML_PARSE_DTDLOAD, entities
// stay reference nodes and no external subset is read. The INT_MAX limit exists because
// xmlCtxtReadMemory takes an int length.
xmlDocPtr detail::parseDocument(std::string_view text, const std::string& name, LoadOptions options)
{
    ErrorScope scope(true);
    if (text.size() > static_cast<std::size_t>(INT_MAX))
        throw Error(ErrorKind::Malformed, name, 0, "document too large");
    std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> context(xmlNewParserCtxt(),
                                                                         xmlFreeParserCtxt);
    if (!context)
        throw std::bad_alloc();
    context->sax->serror = onParseError;
    const int flags = XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR;
    xmlDocPtr doc = xmlCtxtReadMemory(context.get(), text.data(), static_cast<int>(text.size()),
                                      name.empty() ? nullptr : name.c_str(), nullptr, flags);
    // libxml2 can return a tree even after errors. Any well-formedness or namespace error rejects
    // the document.
    if (doc && (!context->wellFormed || !context->nsWellFormed)) {
        xmlFreeDoc(doc);
        doc = nullptr;
    }
    if (!doc)
        throw scope.error(ErrorKind::Malformed, name, "not well-formed");
    // Only an internal subset can declare entities here, so documents without one skip the
    // measuring. The limit comes from expansionBudget, which takes the input's size.
    if (doc->intSubset
        && ExpansionMeter(doc).below(reinterpret_cast<xmlNodePtr>(doc)) > expansionBudget(text.size())) {
        xmlFreeDoc(doc);
        throw Error(ErrorKind::Malformed, name, 0, "entity references expand beyond the limit");
    }
    if (!options.preserveWhiteSpace)
        dropBlankText(reinterpret_cast<xmlNodePtr>(doc), false);
    // The parser stored the raw name as the URL. It is replaced with the URI form so that relative
    // references resolve against it. An empty name leaves the URL as the parser set it.
    if (!name.empty()) {
        xmlFree(const_cast<xmlChar*>(doc->URL));
        doc->URL = xmlStrdup(asXml(pathUri(name)));
    }
    return doc;
}

// As UTF-8 text; a declared encoding is named as UTF-8.
std::string detail::documentText(xmlDocPtr doc)
{
    // The bytes are always UTF-8. A document that declared an encoding gets UTF-8 named in its
    // declaration; one that declared none keeps none.
    return dumpDocument(doc, "UTF-8", doc->encoding ? BAD_CAST "UTF-8" : nullptr);
}

// Starts an empty version 1.0 document. A null result from xmlNewDoc throws bad_alloc.
Document::Document() : m_state(std::make_unique<DocumentState>(xmlNewDoc(BAD_CAST "1.0")))
{
    if (!m_state->doc)
        throw std::bad_alloc();
}

Document::Document(std::unique_ptr<DocumentState> state) : m_state(std::move(state)) {}
Document::~Document() = default;
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;

Document Document::loadFile(const std::string& path, LoadOptions options)
{
    detail::initialise();
    // The path serves as the document's name, so parse errors and the document's URL both refer to
    // it.
    return NodeAccess::wrap(detail::parseDocument(detail::readFile(path), path, options));
}

Document Document::loadText(std::string_view text, LoadOptions options, const std::string& name)
{
    return NodeAccess::wrap(detail::parseDocument(text, name, options));
}

Node Document::node() const
{
    // Both node and root hand out the shared DocumentState along with the node.
    return NodeAccess::make(reinterpret_cast<xmlNodePtr>(m_state->doc), m_state.get());
}

std::optional<Node> Document::root() const
{
    // Returns no value when the document has no root element.
    return NodeAccess::maybe(xmlDocGetRootElement(m_state->doc), m_state.get());
}

std::string Document::xml() const
{
    return detail::documentText(m_state->doc);
}

namespace {

// The mode a new file gets from the process's umask (read without changing
// it): a program that keeps group write for its group's files gets 0664.
mode_t newFileMode()
{
    // Umask is read in octal. Example: 022 gives 0644 and 002 gives 0664. 0644 is used when no
    // Umask line is found.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return 0666 & ~static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    return 0644;
}

}  // namespace

void Document::save(const std::string& path, SaveMode saveMode) const
{
    // Writes to a mkstemp file beside the target, then renames it over the target, so the path
    // holds either the old content or the new content. The document's own encoding is kept, or
    // UTF-8 with no encoding named in the declaration.
    xmlDocPtr doc = m_state->doc;
    const std::string bytes = dumpDocument(
        doc, doc->encoding ? reinterpret_cast<const char*>(doc->encoding) : "UTF-8", doc->encoding);
    std::string temporary = path + ".tmp-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        throw Error(ErrorKind::Io, path, 0, std::string("cannot create a file: ") + std::strerror(errno));
    struct stat old {};
    // An existing file keeps its permission bits, including setuid, setgid and sticky. fchmod is
    // needed because mkstemp creates the file with mode 0600.
    const mode_t permissions = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : newFileMode();
    int failure = writeAll(fd, bytes);
    if (!failure && (::fchmod(fd, permissions) != 0 || (saveMode == SaveMode::Durable && ::fsync(fd) != 0)))
        failure = errno;
    // Each step records errno only if nothing failed before it, so the first failure is the one
    // reported. On any failure the temporary file is removed and the target is left untouched.
    if (::close(fd) != 0 && !failure)
        failure = errno;
    if (!failure && ::rename(temporary.c_str(), path.c_str()) != 0)
        failure = errno;
    if (failure) {
        ::unlink(temporary.c_str());
        throw Error(ErrorKind::Io, path, 0, std::string("cannot write the file: ") + std::strerror(failure));
    }
}

}  // namespace platform::xml
