#pragma once
// The library list of the content pane, kernel/temp/biblio.xml: the seven
// libraries a teacher builds lessons from, and the two small sheets
// (biblio.xslt, lesson.xslt) that pick the language's own sheets.
#include <string>

namespace platform::xml {
class Document;
class Node;
}  // namespace platform::xml

namespace coursewright {

// kernel/temp with its blesson and curlesson folders (existing ones are no
// error).
void CreateTempFolders(const std::string& installRoot);
// Writes biblio.xml, biblio.xslt and lesson.xslt anew into kernel/temp.
// Throws platform::xml::Error.
void BuildLibraryList(const std::string& installRoot);
// Appends one LIBRARY (path with "/", never two in a row).
void AddLibrary(const platform::xml::Document& document, const platform::xml::Node& root, const std::string& path,
                const std::string& name, const std::string& id, const std::string& alt);
// The library's start page: the summaries' default.htm of the module, as a
// file: URL.
std::string StartPageUrl(const std::string& installRoot);

}  // namespace coursewright
