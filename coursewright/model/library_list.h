#pragma once
// The library list of the content pane, biblio.xml in the teacher's working
// folder (WorkFolder()): the seven libraries a teacher builds lessons from,
// and the two small sheets (biblio.xslt, lesson.xslt) that pick the
// language's own sheets of the install tree by their file URLs.
#include <string>

namespace platform::xml {
class Document;
class Node;
}  // namespace platform::xml

namespace coursewright {

// The working folder with its blesson and curlesson folders, the user's
// alone (existing ones are no error). Throws a LessonText naming the folder
// (NoWriteAccessText) when one cannot be made or written into.
void CreateTempFolders();
// Writes biblio.xml, biblio.xslt and lesson.xslt anew into the working
// folder. Throws platform::xml::Error, or LessonText as CreateTempFolders.
void BuildLibraryList(const std::string& installRoot);
// The library list as the views' pages name it: the install root's
// kernel/temp/biblio.xml, which the lesson and table-of-contents sheets of the
// install tree read beside themselves to find the root. Coursewright's views
// map it to the working folder's list.
std::string InstalledLibraryListPath(const std::string& installRoot);
// Appends one LIBRARY (path with "/", never two in a row).
void AddLibrary(const platform::xml::Document& document, const platform::xml::Node& root, const std::string& path,
                const std::string& name, const std::string& id, const std::string& alt);
// The library's start page: the summaries' default.htm of the module, as a
// file: URL.
std::string StartPageUrl(const std::string& installRoot);

}  // namespace coursewright
