#pragma once
// A copy of the installed tree (TESSALY_INSTALL_ROOT) in "Tessaly Root" of a
// temporary folder: the copy's own machine hive (its components registered)
// moved to the copy and named by TESSALY_MACHINE_HIVE, so that this process
// and the programs it starts read it; teacher "Алгебра"/"Вчитель Тест"
// logged in; Coursewright's language loaded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "coursewright/model/teacher_login.h"
#include "platform/registry.h"
#include "shared/language.h"
#include "shared/settings.h"
#include "testsupport/temp_dir.h"

namespace coursewright::test {

class InstalledCopy {
public:
    // Copies the tree into `folder` + "Tessaly Root/". Fails the test
    // (fatally) when the copy is not the install path or the login fails.
    void Make(const std::string& folder)
    {
        namespace fs = std::filesystem;
        root = folder + "Tessaly Root/";
        fs::copy(TESSALY_INSTALL_ROOT, root, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        const std::string hive = root + "kernel/data/machine.ini";
        std::string registered = testsupport::readFile(hive);
        const std::string installed = std::string(TESSALY_INSTALL_ROOT) + "/";
        for (std::size_t at = registered.find(installed); at != std::string::npos;
             at = registered.find(installed, at + root.size()))
            registered.replace(at, installed.size(), root);
        std::ofstream(hive) << registered;
        const char* before = std::getenv("TESSALY_MACHINE_HIVE");
        m_sandboxHive = before ? before : "";
        ::setenv("TESSALY_MACHINE_HIVE", hive.c_str(), 1);
        ASSERT_EQ(shared::CSettings::Instance().GetInstallPath(), root);
        CTeacherUsers users(root, "users\\teachers");
        users.Load();
        ASSERT_TRUE(users.Login("Алгебра", "Вчитель Тест").refusal.empty());
        shared::CSettings::Instance().SetTeacher();
        ASSERT_TRUE(shared::LoadLanguageFile(root + "kernel/data/lang/ua/coursewright.lng"));
        lessons = root + "users/teachers/Алгебра/Вчитель Тест/blessons/tessaly/";
    }
    // The process's own machine hive again.
    void Restore() const
    {
        if (!m_sandboxHive.empty())
            ::setenv("TESSALY_MACHINE_HIVE", m_sandboxHive.c_str(), 1);
    }

    std::string root;
    // The teacher's lesson library.
    std::string lessons;

private:
    std::string m_sandboxHive;
};

}  // namespace coursewright::test
