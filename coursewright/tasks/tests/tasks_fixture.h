#pragma once
// A temporary install root for the task tests: a teacher's folder with its
// themes.xml, tasksdata.xml and kr folder (toc.xml), task books written by
// the test or linked from the staged sample module.
#include <csignal>
#include <filesystem>
#include <string>

#include <sys/resource.h>

#include "coursewright/tasks/returned_sets.h"
#include "coursewright/tasks/task_sending.h"
#include "shared/language.h"
#include "testsupport/temp_dir.h"

namespace coursewright::testing {

struct TasksFixture {
    testsupport::TempDir dir;
    std::string root = dir.path() + "root/";
    std::string userFolder = root + "users/teachers/7-А/Коваль/";
    ReturnedSetPlaces places{root, userFolder, "tessaly"};

    TasksFixture()
    {
        static const bool loaded = shared::LoadLanguageFile(COURSEWRIGHT_LNG);
        (void)loaded;
        std::filesystem::create_directories(places.KrFolder());
        std::filesystem::create_directories(root + kTaskBookFolder);
        write(places.ThemesPath(), "<?xml version=\"1.0\"?><Themes></Themes>");
        write(userFolder + "tasksdata.xml", "<?xml version=\"1.0\"?><TASKS></TASKS>");
        write(places.TocPath(), "<?xml version=\"1.0\"?><TOC></TOC>");
    }

    static void write(const std::string& path, const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }

    void writeBook(const std::string& name, const std::string& body) const
    {
        write(root + kTaskBookFolder + name, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Book>" + body + "</Book>");
    }

    // The sample module's task books.
    void linkSampleBooks() const
    {
        std::filesystem::remove_all(root + kTaskBookFolder);
        std::filesystem::create_symlink(std::string(STAGE_DIR) + "/" + kTaskBookFolder,
                                        std::filesystem::path(root + kTaskBookFolder).parent_path());
    }
};

// While it lives, no write takes a file of this process past `bytes` (the
// write fails with EFBIG): a full disk, felt also by root, which folder
// permissions do not stop.
struct FileSizeLimit {
    rlimit old{};
    void (*oldHandler)(int) = SIG_DFL;

    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &old);
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, old.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
};

}  // namespace coursewright::testing
