#include "tutelary/model/pupil_login.h"

#include "coursewright/model/teacher_login.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "shared/settings.h"

namespace tutelary {

namespace {
namespace registry = platform::registry;
}

std::string_view LoginRefusal(std::string_view className, std::string_view name)
{
    if (const std::string_view refusal = coursewright::NameRefusal(coursewright::TrimBlanks(className));
        !refusal.empty())
        return refusal;
    // Ukrainian names hold the apostrophe (Мар'яна, Григор'єв), typed as
    // U+0027, U+2019 or U+02BC. The teacher's check refuses the first; a
    // pupil's name is escaped wherever it is written as XML and made a safe
    // folder name where it names one, so it is checked with that apostrophe
    // in its typographic form (U+2019, in UTF-8).
    std::string checked = coursewright::TrimBlanks(name);
    for (std::size_t at = checked.find('\''); at != std::string::npos; at = checked.find('\'', at))
        checked.replace(at, 1, "\xE2\x80\x99");
    return coursewright::NameRefusal(checked);
}

bool RecordPupilLogin(std::string_view className, std::string_view name)
{
    if (!LoginRefusal(className, name).empty())
        return false;
    const shared::CSettings& settings = shared::CSettings::Instance();
    return settings.SetUser(coursewright::TrimBlanks(className), coursewright::TrimBlanks(name)) == 0 &&
           settings.SetPupil() == 0 && settings.SetUserPersonified(true) == 0;
}

void RecordPupilLogout()
{
    const shared::CSettings& settings = shared::CSettings::Instance();
    settings.SetPupil();
    settings.SetUserPersonified(false);
}

std::string MachineTeacherComputer()
{
    return coursewright::TrimBlanks(
        registry::readString(registry::Hive::Machine, shared::kSuiteRegistryKey, kTeacherComputerValue).value_or(""));
}

std::string TeacherComputer()
{
    if (const std::optional<std::string> own =
            registry::readString(registry::Hive::User, shared::kSuiteRegistryKey, kTeacherComputerValue))
        return coursewright::TrimBlanks(*own);
    return MachineTeacherComputer();
}

bool SetUserTeacherComputer(std::string_view host)
{
    const std::string value = coursewright::TrimBlanks(host);
    // The machine's own value is not copied: a room set up again reaches
    // every pupil who never chose another.
    if (value == MachineTeacherComputer()) {
        const long rc = registry::deleteValue(registry::Hive::User, shared::kSuiteRegistryKey, kTeacherComputerValue);
        return rc == registry::kOk || rc == registry::kErrorFileNotFound;
    }
    return registry::writeString(registry::Hive::User, shared::kSuiteRegistryKey, kTeacherComputerValue, value) ==
           registry::kOk;
}

std::string PupilFolder()
{
    return platform::paths::userDataFolder() + "tutelary/";
}

}  // namespace tutelary
