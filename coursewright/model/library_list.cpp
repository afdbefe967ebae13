// The library list of the content pane (kernel/temp/biblio.xml) and the two
// small sheets that dress the library list and lessons in the user's
// language.
#include "coursewright/model/library_list.h"

#include <QUrl>

#include <filesystem>
#include <string>

#include "coursewright/lessons/lesson_files.h"
#include "platform/paths.h"
#include "platform/xml.h"
#include "shared/language.h"
#include "shared/settings.h"

namespace coursewright {

namespace {

constexpr const char* kBiblioPrologue =
    "<?xml version = \"1.0\"?>\n <?xml-stylesheet type = \"text/xsl\" href = \"biblio.xslt\"?>\n"
    " <LIBRARIES></LIBRARIES>";

// A sheet that only includes the language folder's own, named by its file
// URL in the install tree.
std::string languageSheet(const char* prologue, const std::string& installRoot, const std::string& language,
                          const char* included)
{
    return std::string(prologue) +
           "\t\t\t<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
           "\t\t\t<xsl:include href=\"" +
           platform::xml::escape(
               platform::paths::fileUrl(installRoot + "kernel/data/lang/" + language + "/" + included)) +
           "\"/>\t\t\t</xsl:stylesheet>";
}

// The lesson sheet: the language's own imported, with the install root given
// as it stands (the imported sheet would look for the library list beside
// the install tree's kernel/temp).
std::string lessonSheet(const std::string& installRoot, const std::string& language)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
           "<xsl:import href=\"" +
           platform::xml::escape(
               platform::paths::fileUrl(installRoot + "kernel/data/lang/" + language + "/lessonLang.xslt")) +
           "\"/><xsl:variable name=\"root\">" + platform::xml::escape(installRoot) +
           "</xsl:variable></xsl:stylesheet>";
}

// A library's path: "\\" made "/", never two in a row (the registry's
// folders may end in one).
std::string libraryPath(std::string path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
    std::string out;
    for (const char c : path)
        if (c != '/' || out.empty() || out.back() != '/')
            out.push_back(c);
    return out;
}

}  // namespace

void CreateTempFolders()
{
    const std::string work = WorkFolder();
    for (const std::string folder : {work, work + "blesson/", work + "curlesson/"})
        if (!platform::paths::makeUserFolder(folder))
            throw LessonText(shared::NoWriteAccessText(folder));
}

std::string InstalledLibraryListPath(const std::string& installRoot) { return installRoot + "kernel/temp/biblio.xml"; }

void AddLibrary(const platform::xml::Document& document, const platform::xml::Node& root, const std::string& path,
                const std::string& name, const std::string& id, const std::string& alt)
{
    const platform::xml::Node library = root.appendChild(document.createElement("LIBRARY"));
    library.setAttribute("path", libraryPath(path));
    library.setAttribute("name", name);
    library.setAttribute("id", id);
    library.setAttribute("alt", alt);
}

void BuildLibraryList(const std::string& installRoot)
{
    CreateTempFolders();
    const std::string tempFolder = WorkFolder();
    const shared::CSettings& settings = shared::CSettings::Instance();
    const std::string modulePath = settings.GetModulePath();
    const std::string classWord = settings.GetClass();
    const std::string teacherFolder =
        installRoot + "users/teachers/" + settings.GetUserClass() + "/" + settings.GetUserName() + "/";

    platform::xml::Document list = platform::xml::Document::loadText(kBiblioPrologue, {}, "biblio.xml");
    const platform::xml::Node root = *list.root();
    AddLibrary(list, root, modulePath + "lang/ua/TextBook/toc.xml", shared::GetLangString("BTX"), "biblio4", "Підручник");
    AddLibrary(list, root, modulePath + "lang/ua/TaskBook/toc.xml", shared::GetLangString("BTA"), "biblio5", "Задачник");
    AddLibrary(list, root, modulePath + "lang/ua/libofsa/toc.xml", shared::GetLangString("BOC"), "biblio1",
               "Бібліотека опорних конспектів");
    AddLibrary(list, root, modulePath + "libalgt/toc.xml", shared::GetLangString("BAZ"), "biblio2",
               "Бібліотека алгебраїчних задач");
    AddLibrary(list, root, modulePath + "libgeomt/toc.xml", shared::GetLangString("BGP"), "biblio3",
               "Бібліотека графічних побудувань");
    // "iblio4": the sheet and the content view tell the teacher's own lessons by it.
    AddLibrary(list, root, teacherFolder + "blessons/" + classWord + "/toc.xml", shared::GetLangString("BUV"), "iblio4",
               "Бібліотека уроків вчителя");
    AddLibrary(list, root, settings.GetUserFolder() + "blessons/" + settings.GetModule() + "/libalgt/kr/toc.xml",
               "Тематичні атестації", "biblio6", "Бібліотека тематичних атестацій");
    list.save(tempFolder + "biblio.xml");

    const std::string language = settings.GetLanguage();
    platform::xml::Document::loadText(
        languageSheet("<?xml version=\"1.0\"?>", installRoot, language, "bibliobaseLang.xslt"), {}, "biblio.xslt")
        .save(tempFolder + "biblio.xslt");
    platform::xml::Document::loadText(lessonSheet(installRoot, language), {}, "lesson.xslt")
        .save(tempFolder + "lesson.xslt");
}

std::string StartPageUrl(const std::string& installRoot)
{
    const shared::CSettings& settings = shared::CSettings::Instance();
    const std::string path = installRoot + "modules/" + settings.GetModule() + "/lang/" + settings.GetLanguage() +
                             "/libofsa/default.htm";
    return QUrl::fromLocalFile(QString::fromStdString(path)).toEncoded().toStdString();
}

}  // namespace coursewright
