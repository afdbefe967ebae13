#pragma once
// A temporary install root for the teacher login: users/teachers/users.xml
// as the test gives it, the lesson-plan template, and the sheets the
// teacher's stylesheets include (small ones of our own, so the includes'
// depths are checked by compiling them). The whole tree can be read back as
// (path below the root, content) pairs.
#include <filesystem>
#include <map>
#include <string>

#include "testsupport/temp_dir.h"

namespace coursewright::testing {

inline constexpr const char* kTemplateBytes = "{\\rtf1 lesson plan}";

struct LoginRoot {
    testsupport::TempDir root;

    explicit LoginRoot(const std::string& usersXml)
    {
        root.write("users/teachers/users.xml", usersXml);
        root.write("kernel/templates/TLessonPlaning.doc", kTemplateBytes);
        const std::string head =
            R"(<?xml version="1.0"?><xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">)";
        root.write("kernel/data/lang/ua/lessonLang.xslt",
                   head + R"(<xsl:template match="/">lesson sheet</xsl:template></xsl:stylesheet>)");
        root.write("kernel/data/common/topicbase.xslt",
                   head + R"(<xsl:template match="/">topic sheet</xsl:template></xsl:stylesheet>)");
        root.write("kernel/data/common/taskbase.xslt",
                   head + R"(<xsl:output method="text" encoding="UTF-8"/>)"
                          R"(<xsl:template match="/">task sheet: <xsl:value-of select="$_steptitle"/> 1</xsl:template>)"
                          R"(</xsl:stylesheet>)");
    }

    std::string path() const { return root.path(); }
    std::string teachers() const { return root.path() + "users/teachers/"; }
    std::string usersXml() const { return testsupport::readFile(teachers() + "users.xml"); }

    // Every file and folder (content "/") below the root.
    std::map<std::string, std::string> tree() const
    {
        namespace fs = std::filesystem;
        std::map<std::string, std::string> entries;
        for (const auto& entry : fs::recursive_directory_iterator(root.path())) {
            const std::string relative = fs::relative(entry.path(), root.path()).string();
            entries[relative] = entry.is_directory() ? "/" : testsupport::readFile(entry.path().string());
        }
        return entries;
    }
};

// The entries of `after` that are new or changed against `before`.
inline std::map<std::string, std::string> changes(const std::map<std::string, std::string>& before,
                                                   const std::map<std::string, std::string>& after)
{
    std::map<std::string, std::string> changed;
    for (const auto& [path, content] : after) {
        const auto old = before.find(path);
        if (old == before.end() || old->second != content)
            changed[path] = content;
    }
    return changed;
}

}  // namespace coursewright::testing
