#pragma once
// The lesson constructor's library list: biblio.xml in kernel/temp, naming
// the seven libraries with the paths of their tables of contents, and the
// two sheets beside it that dress the library page and the lessons in the
// user's language (biblio.xslt, lesson.xslt). Without widgets: the program
// hands in its settings and language texts.
#include <array>
#include <string>

namespace libraries {

struct LibraryListSettings {
    std::string installRoot;  // with "/" and a final "/"
    std::string modulePath;   // the module's folder, with a final "/"
    std::string userClass;
    std::string userName;
    std::string classWord;   // the course word of the teacher's lessons folder
    std::string userFolder;  // the teacher's folder, with a final "/"
    std::string moduleWord;
    std::string language = "ua";
    // The captions: textbook, task book, summaries, algebraic tasks,
    // graphic constructions, the teacher's lessons.
    std::array<std::string, 6> names;
};

// Writes kernel/temp/biblio.xml, biblio.xslt and lesson.xslt under the
// install root, each made anew. Throws platform::xml::Error when a file
// cannot be written; a library whose toc.xml is missing is listed all the
// same.
void BuildLibraryList(const LibraryListSettings& settings);

// The files of a new teacher's folder that the pages read, as the login
// writes them: blessons/lesson.xslt and lestoc.xslt, the course folder's
// empty toc.xml, and libalgt/kr with its empty toc.xml and task.xslt.
// `teacherFolder` ends in "/".
void WriteTeacherFiles(const std::string& teacherFolder, const std::string& courseWord);

}  // namespace libraries
