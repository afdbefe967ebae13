#include "coursewright/model/start_steps.h"

#include <filesystem>
#include <system_error>

#include <unistd.h>


namespace coursewright {

platform::MessageIcon ProgramMessageIcon(platform::MessageButtons buttons)
{
    return buttons == platform::MessageButtons::YesNo || buttons == platform::MessageButtons::RetryCancel
               ? platform::MessageIcon::Question
               : platform::MessageIcon::Warning;
}

bool SwapTaskBookSheet(const std::string& installRoot)
{
    namespace fs = std::filesystem;
    const fs::path folder = installRoot + "kernel/data/common/taskbook";
    const fs::path sheet = folder / "taskbook.v1.xslt";
    const fs::path variant = folder / "taskbook.v1_teacher.xslt";
    const fs::path temporary = folder / ("taskbook.v1.xslt." + std::to_string(::getpid()) + ".tmp");
    std::error_code error;
    if (!fs::copy_file(variant, temporary, fs::copy_options::overwrite_existing, error)) {
        fs::remove(temporary, error);
        return false;
    }
    fs::rename(temporary, sheet, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return false;
    }
    return true;
}

}  // namespace coursewright
