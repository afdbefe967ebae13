/*
 * Reads and writes the suite's registry values under kSuiteRegistryKey and turns them into paths,
 * user identity and role flags, falling back to defaults when a value is missing or malformed.
 * Texts pass through readText, which rejects wrong types and empty or overlong values, and flags
 * pass through readFlag, which accepts exactly one byte; a wrong type is reported on stderr.
 * Derived paths start from GetInstallPath, except a stored ModulePath. Fixed tables map kind
 * numbers to language and help file names, help documents open through the desktop opener, and
 * theme brushes are cached per index.
 */
#include "shared/settings.h"

#include <QBrush>
#include <QColor>
#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>

#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "shared/language.h"

namespace shared {

namespace {

using platform::registry::Hive;
using platform::registry::Value;
using platform::registry::ValueType;

// Texts longer than the suite's 1024-byte read buffer count as missing.
constexpr std::size_t kTextBufferSize = 1024;

// %.*s is used because a string_view need not end in a NUL.
void reportWrongType(Hive hive, std::string_view name, const char* expected)
{
    std::fprintf(stderr, "%s: value \"%.*s\" is not %s; using its default\n",
                 platform::registry::hivePath(hive).c_str(), static_cast<int>(name.size()), name.data(),
                 expected);
}

// A text value up to its first NUL; nullopt when missing, of another type,
// empty or too long.
std::optional<std::string> readText(Hive hive, std::string_view name)
{
    const auto value = platform::registry::readValue(hive, kSuiteRegistryKey, name);
    if (!value)
        return std::nullopt;
    if (value->type != ValueType::String) {
        reportWrongType(hive, name, "a text");
        return std::nullopt;
    }
    // The +1 leaves room for a terminating NUL, so 1023 bytes are accepted and 1024 are not.
    // Cutting at the first NUL turns "ab\0" into "ab".
    if (value->data.size() + 1 > kTextBufferSize || value->data.empty())
        return std::nullopt;
    std::string text = value->data.substr(0, value->data.find('\0'));
    return text;
}

std::string readTextOr(Hive hive, std::string_view name, std::string_view fallback)
{
    auto text = readText(hive, name);
    // An empty stored text also falls back, since readText returns nullopt for it.
    return text ? std::move(*text) : std::string(fallback);
}

// A one-byte flag: true only when exactly one byte is stored and it is not 0.
bool readFlag(std::string_view name)
{
    const auto value = platform::registry::readValue(Hive::User, kSuiteRegistryKey, name);
    if (!value)
        return false;
    // A value of another size, such as four bytes, is reported and reads as false.
    if (value->type != ValueType::Binary || value->data.size() != 1) {
        reportWrongType(Hive::User, name, "one byte");
        return false;
    }
    return value->data[0] != 0;
}

long writeFlag(std::string_view name, bool flag)
{
    return platform::registry::writeBinary(Hive::User, kSuiteRegistryKey, name,
                                           std::string(1, flag ? '\1' : '\0'));
}

// A user or class name becomes a folder name under users/: it must stay there.
bool isSafeFolderName(std::string_view name)
{
    // Rejects any slash, backslash or ".." anywhere, so "a..b" fails too; an empty name passes.
    return name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

std::string programCaption()
{
    // Falls back to the application name when the title key has no text.
    std::string caption = GetLangString(GetProgramTitleKey());
    if (caption.empty())
        caption = QCoreApplication::applicationName().toStdString();
    return caption;
}

struct LanguageFileName {
    int kind;
    const char* file;
};

// A kind missing from this table makes GetLanguageFilePath report it and return an empty path.
constexpr LanguageFileName kLanguageFiles[] = {
    {1, "stepwell.lng"},  {2, "curvance.lng"}, {3, "Sumwright.lng"}, {4, "coursewright.lng"},
    {5, "tutelary.lng"},  {6, "reckonry.lng"}, {7, "guide.lng"},     {9, "person.lng"},
    {10, "modules.lng"},  {11, "run.lng"},     {12, "taskbook.lng"}, {13, "textbook.lng"},
    {14, "exercise.lng"},
};

struct HelpDocumentName {
    int kind;
    const char* teacher;
    const char* pupil;  // the same document for both when null
};

constexpr HelpDocumentName kHelpDocuments[] = {
    {1, "hStepwell_t.doc", "hStepwell_p.doc"},
    {2, "hCurvance_t.doc", "hCurvance_p.doc"},
    {3, "hSumwright.doc", nullptr},
    {4, "hCoursewright.doc", nullptr},
    {5, "hTutelary.doc", nullptr},
    {15, "reckonry_mp_t.doc", "reckonry_mp_p.doc"},
    {16, "manual.doc", nullptr},
    {17, "mCurvance.doc", nullptr},
    {18, "reckonry_m.doc", nullptr},
    {19, "mStepwell.doc", nullptr},
};

}  // namespace

Rgb GetThemeColor(int index)
{
    // Indexes 0 and 2 share the lavender, and any unlisted index gives black.
    switch (index) {
    case 0:
    case 2: return {236, 233, 252};
    case 1: return {205, 220, 242};
    case 3: return {173, 191, 191};
    case 4: return {128, 128, 128};
    default: return {0, 0, 0};
    }
}

std::string MakeRelativePath(std::string_view path, std::string_view base)
{
    const QString fullPath = QString::fromStdString(platform::paths::toSlashes(path));
    const QString basePath = QString::fromStdString(platform::paths::toSlashes(base));
    const qsizetype at = fullPath.indexOf(basePath, 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    return fullPath.mid(at + basePath.size()).toStdString();
}

CSettings& CSettings::Instance()
{
    static CSettings* settings = new CSettings;  // never destroyed: used until exit
    return *settings;
}

std::string CSettings::GetInstallPath() const
{
    // A stored path gets forward slashes and a final slash. Otherwise it is two folders above the
    // program's folder, canonicalised when possible and kept raw when not.
    if (auto root = readText(Hive::Machine, "InstallPath"))
        return platform::paths::withFinalSlash(platform::paths::toSlashes(*root));
    const std::string above = platform::paths::programFolder() + "../../";
    return platform::paths::canonicalFolder(above).value_or(above);
}

std::string CSettings::GetLanguage() const { return "ua"; }

std::string CSettings::GetModule() const { return readTextOr(Hive::User, "Module", "tessaly"); }

std::string CSettings::GetClass() const { return readTextOr(Hive::User, "Class", "tessaly"); }

std::string CSettings::GetModulePath() const
{
    if (auto path = readText(Hive::User, "ModulePath"))
        return platform::paths::toSlashes(*path);
    return platform::paths::toSlashes(GetInstallPath() + "modules\\" + GetModule() + "\\");
}

std::string CSettings::GetUserName() const { return readTextOr(Hive::User, "userName", ""); }

std::string CSettings::GetUserClass() const { return readTextOr(Hive::User, "userClass", ""); }

bool CSettings::IsUserPersonified() const { return readFlag("userPersonified"); }

bool CSettings::IsTeacher() const { return readFlag("IAmTeacher"); }

long CSettings::SetUser(std::string_view userClass, std::string_view userName) const
{
    // Both names are checked before either is written, so a bad name writes nothing; the two
    // values are then written in one call.
    if (!isSafeFolderName(userClass) || !isSafeFolderName(userName))
        return kErrorInvalidName;
    return platform::registry::writeValues(
        Hive::User, kSuiteRegistryKey,
        {{"userClass", Value{ValueType::String, std::string(userClass), 0}},
         {"userName", Value{ValueType::String, std::string(userName), 0}}});
}

long CSettings::SetUserPersonified(bool flag) const { return writeFlag("userPersonified", flag); }

long CSettings::SetTeacher() const { return writeFlag("IAmTeacher", true); }

long CSettings::SetPupil() const { return writeFlag("IAmTeacher", false); }

std::string CSettings::GetUserFolder() const
{
    // For a teacher with class c and name n, the folder is <install>users/teachers/c/n/.
    return GetInstallPath() + "users/" + (IsTeacher() ? "teachers/" : "pupils/") + GetUserClass() + "/" +
           GetUserName() + "/";
}

std::string CSettings::GetLanguageFilePath(int kind) const
{
    for (const LanguageFileName& entry : kLanguageFiles) {
        if (entry.kind == kind) {
            return platform::paths::toSlashes(GetInstallPath() + "kernel\\data\\lang\\" + GetLanguage() +
                                              "\\" + entry.file);
        }
    }
    // Asked before any language file is read: the words are held here.
    std::fprintf(stderr, "Unknown constant: language file kind %d\n", kind);
    // The caller gets an empty path and must cope with it.
    platform::showMessage("Не вдалося знайти мовний файл програми: перевірте встановлення.", programCaption());
    return {};
}

static std::string helpOpenerMissingText(std::string_view path, bool noLauncher)
{
    // With no slash, npos + 1 wraps to 0 and the whole path is the name.
    const std::string_view name = path.substr(path.find_last_of('/') + 1);
    const bool dictionary = name.size() > 4 && platform::text::equalsIgnoreCase(name.substr(name.size() - 4), ".chm");
    std::string text = "Не вдалося відкрити документ «" + std::string(name) + "»: на комп'ютері немає програми, що його показує.\n";
    text += dictionary ? "Встановіть програму перегляду довідки CHM (пакет xchm)"
                       : "Встановіть текстовий процесор (пакет abiword або libreoffice-writer)";
    text += noLauncher ? " і пакет xdg-utils." : ".";
    return text;
}

void OpenHelpFile(const std::string& path, QWidget* owner)
{
    if (!platform::paths::findCaseInsensitive(path)) {
        platform::showMessage("Файл довідки не знайдено:\n" + path, programCaption(), platform::MessageIcon::Warning,
                              platform::MessageButtons::Ok, owner);
        return;
    }
    // The launcher detaches the program it starts and cannot report it
    // missing: the program is looked up first, as the launcher will.
    const platform::shell::Opener opener = platform::shell::findOpener(path);
    // Only a found opener that also opens the document ends quietly. A failed open falls through
    // to the same warning, with noLauncher false.
    if (opener == platform::shell::Opener::Found && platform::shell::openDocument(path))
        return;
    platform::showMessage(helpOpenerMissingText(path, opener == platform::shell::Opener::NoLauncher), programCaption(),
                          platform::MessageIcon::Warning, platform::MessageButtons::Ok, owner);
}

std::string HelpDocumentFile(int kind, bool teacher)
{
    for (const HelpDocumentName& entry : kHelpDocuments) {
        // The pupil document is used only when one exists and the user is not a teacher.
        if (entry.kind == kind)
            return (entry.pupil && !teacher) ? entry.pupil : entry.teacher;
    }
    return {};
}

void CSettings::OpenHelpDocument(int kind, int /*unused*/) const
{
    const std::string name = HelpDocumentFile(kind, IsTeacher());
    // An unknown kind gives an empty name and opens nothing.
    if (!name.empty())
        OpenHelpFile(GetInstallPath() + "kernel/" + "doc/" + name);
}

const QBrush& CSettings::GetThemeBrush(int index) const
{
    // Each index's brush is built once on first use, and later calls return the same object for as
    // long as the program runs.
    static std::map<int, std::unique_ptr<QBrush>> brushes;
    auto& brush = brushes[index];
    if (!brush) {
        const Rgb color = GetThemeColor(index);
        brush = std::make_unique<QBrush>(QColor(color.red, color.green, color.blue));
    }
    return *brush;
}

}  // namespace shared
