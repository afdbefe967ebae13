/*
 * Writes, from plain settings, the files needed by the lesson constructor's library page and by a
 * new teacher's folder. BuildLibraryList fills a LIBRARIES document in memory with seven LIBRARY
 * entries in a fixed order and saves it as kernel/temp/biblio.xml. It then writes biblio.xslt and
 * lesson.xslt beside it, each a stylesheet that only includes the language's own sheet.
 * WriteTeacherFiles creates the teacher's lesson folders and saves five small XML and XSLT files
 * into them, each built as text, parsed and saved.
 */
#include "library_list.h"

#include <filesystem>

#include "platform/xml.h"

namespace libraries {

namespace xml = platform::xml;

namespace {

// Appends one LIBRARY to the list's root and sets its four attributes. Nothing here checks that
// the named toc.xml exists.
void addLibrary(const xml::Document& list, const std::string& path, const std::string& name, const char* id,
                const char* alt)
{
    const xml::Node library = list.root()->appendChild(list.createElement("LIBRARY"));
    library.setAttribute("path", path);
    library.setAttribute("name", name);
    library.setAttribute("id", id);
    library.setAttribute("alt", alt);
}

// A stylesheet that only includes the language's own sheet.
void writeLanguageSheet(const std::string& path, const char* prologue, const std::string& included)
{
    xml::Document::loadText(std::string(prologue) +
                            "\t\t\t<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                            "\t\t\t<xsl:include href=\"" + included + "\"/>\t\t\t</xsl:stylesheet>",
                            {true})
        .save(path);
}

}  // namespace

void BuildLibraryList(const LibraryListSettings& s)
{
    const std::string temp = s.installRoot + "kernel/temp/";
    const xml::Document list = xml::Document::loadText(
        "<?xml version = \"1.0\"?>\n <?xml-stylesheet type = \"text/xsl\" href = \"biblio.xslt\"?>\n <LIBRARIES></LIBRARIES>",
        {true});
    const std::string lang = "lang\\" + s.language + "\\";
    addLibrary(list, s.modulePath + lang + "TextBook\\toc.xml", s.names[0], "biblio4", "Підручник");
    addLibrary(list, s.modulePath + lang + "TaskBook\\toc.xml", s.names[1], "biblio5", "Задачник");
    addLibrary(list, s.modulePath + lang + "libofsa\\toc.xml", s.names[2], "biblio1", "Бібліотека опорних конспектів");
    addLibrary(list, s.modulePath + "\\libalgt\\toc.xml", s.names[3], "biblio2", "Бібліотека алгебраїчних задач");
    addLibrary(list, s.modulePath + "\\libgeomt\\toc.xml", s.names[4], "biblio3",
               "Бібліотека графічних побудувань");
    addLibrary(list,
               s.installRoot + "users\\teachers\\" + s.userClass + "\\" + s.userName + "\\blessons\\" + s.classWord +
                   "\\toc.xml",
               s.names[5], "iblio4", "Бібліотека уроків вчителя");
    addLibrary(list, s.userFolder + "blessons/" + s.moduleWord + "/libalgt/" + "kr" + "\\toc.xml",
               "Тематичні атестації", "biblio6", "Бібліотека тематичних атестацій");
    // biblio.xml's processing instruction names biblio.xslt by a relative href, so the sheet
    // written next must sit in the same kernel/temp folder.
    list.save(temp + "biblio.xml");

    writeLanguageSheet(temp + "biblio.xslt", "<?xml version=\"1.0\"?>",
                       "../data/lang/" + s.language + "/bibliobaseLang.xslt");
    // Only lesson.xslt declares utf-8 in its prologue. biblio.xslt keeps the bare declaration.
    writeLanguageSheet(temp + "lesson.xslt", "<?xml version=\"1.0\" encoding=\"utf-8\"?>",
                       "../data/lang/" + s.language + "/lessonLang.xslt");
}

void WriteTeacherFiles(const std::string& teacherFolder, const std::string& courseWord)
{
    const std::string lessons = teacherFolder + "blessons/";
    const std::string tests = lessons + courseWord + "/libalgt/kr/";
    // Creating the deepest folder also creates blessons/ and the course folder, so every save
    // below has a folder to write into. Folders that already exist are left as they are.
    std::filesystem::create_directories(tests);
    const std::string header = "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">";
    const auto save = [](const std::string& text, const std::string& path) {
        xml::Document::loadText(text, {true}).save(path);
    };
    // Five ".." steps lead from blessons/ back to the install root when the teacher folder sits at
    // users/teachers/<class>/<name>/ below it.
    save("<?xml version=\"1.0\"?>" + header +
             "<xsl:include href=\"../../../../../kernel/data/lang/ua/lessonLang.xslt\"/></xsl:stylesheet>",
         lessons + "lesson.xslt");
    save("<?xml version=\"1.0\"?>" + header +
             "<xsl:include href=\"../../../../../kernel/data/common/topicbase.xslt\"/></xsl:stylesheet>",
         lessons + "lestoc.xslt");
    save("<?xml version=\"1.0\"?><?xml-stylesheet type=\"text/xsl\" href=\"../lestoc.xslt\"?><TOC></TOC>",
         lessons + courseWord + "/toc.xml");
    save("<?xml version=\"1.0\"?><TOC></TOC>", tests + "toc.xml");
    // task.xslt sits three folders deeper, in <course>/libalgt/kr/, hence eight ".." steps to the
    // same root.
    save("<?xml version=\"1.0\" encoding=\"utf-8\"?>" + header +
             "<xsl:include href=\"../../../../../../../../kernel/data/common/taskbase.xslt\"/>"
             "<xsl:variable name=\"_steptitle\">Крок</xsl:variable></xsl:stylesheet>",
         tests + "task.xslt");
}

}  // namespace libraries
