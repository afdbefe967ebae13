#pragma once
// A temporary install root over the staged install tree (build/stage): the
// data and the module are links to the stage, the task book's sheets a copy
// (the start swaps them), kernel/temp and users the root's own. The machine
// hive names it; a teacher may be logged in. The root may lie in a folder of
// its own name (a blank in it), and the module's task libraries may be its
// own copies (tests that file tasks into them).
#include <filesystem>
#include <string>

#include "platform/registry.h"
#include "shared/settings.h"
#include "testsupport/temp_dir.h"

namespace coursewright::test {

class StageRoot {
public:
    explicit StageRoot(const std::string& folder = "", bool ownTaskLibraries = false)
        : m_root(m_dir.path() + (folder.empty() ? "" : folder + "/"))
    {
        namespace fs = std::filesystem;
        const std::string stage = std::string(STAGE_DIR) + "/";
        const std::string& root = m_root;
        fs::create_directories(root + "kernel/data/common");
        fs::create_directories(root + "kernel/temp");
        fs::create_directories(root + "kernel/bin");
        fs::create_directories(root + "users/teachers");
        for (const fs::directory_entry& entry : fs::directory_iterator(stage + "kernel/data"))
            if (entry.path().filename() != "common")
                fs::create_directory_symlink(entry.path(), root + "kernel/data/" + entry.path().filename().string());
        for (const fs::directory_entry& entry : fs::directory_iterator(stage + "kernel/data/common"))
            if (entry.path().filename() != "taskbook")
                fs::create_symlink(entry.path(), root + "kernel/data/common/" + entry.path().filename().string());
        if (fs::exists(stage + "kernel/data/common/taskbook"))
            fs::copy(stage + "kernel/data/common/taskbook", root + "kernel/data/common/taskbook",
                     fs::copy_options::recursive);
        if (!ownTaskLibraries) {
            fs::create_directory_symlink(stage + "modules", root + "modules");
        } else {
            for (const fs::directory_entry& module : fs::directory_iterator(stage + "modules")) {
                const std::string to = root + "modules/" + module.path().filename().string() + "/";
                fs::create_directories(to);
                for (const fs::directory_entry& entry : fs::directory_iterator(module.path())) {
                    const std::string name = entry.path().filename().string();
                    if (name == "libalgt" || name == "libgeomt")
                        fs::copy(entry.path(), to + name, fs::copy_options::recursive);
                    else if (entry.is_directory())
                        fs::create_directory_symlink(entry.path(), to + name);
                    else
                        fs::create_symlink(entry.path(), to + name);
                }
            }
        }
        if (fs::exists(stage + "kernel/templates"))
            fs::create_directory_symlink(stage + "kernel/templates", root + "kernel/templates");
        if (fs::exists(stage + "users/teachers/users.xml"))
            fs::copy_file(stage + "users/teachers/users.xml", root + "users/teachers/users.xml");
        platform::registry::writeString(platform::registry::Hive::Machine, shared::kSuiteRegistryKey, "InstallPath",
                                        root);
    }

    // A teacher of `category` named `name` logged in.
    static void LogIn(const std::string& category, const std::string& name)
    {
        const shared::CSettings& settings = shared::CSettings::Instance();
        settings.SetUser(category, name);
        settings.SetUserPersonified(true);
        settings.SetTeacher();
    }

    const std::string& path() const { return m_root; }

private:
    testsupport::TempDir m_dir;
    std::string m_root;
};

}  // namespace coursewright::test
