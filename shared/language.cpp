/*
 * Keeps language-file texts by key and builds the program's user messages from them.
 * CLanguageTable::Load runs a SAX reader whose CLanguageHandler writes each item straight into the
 * table through Set, so items read before a parse error stay. GetLangString reads the process-wide
 * table, and the message builders fall back to words held in code when a key yields an empty text.
 */
#include "shared/language.h"

#include <cstdio>
#include <utility>

#include <sys/stat.h>

#include "platform/registry.h"

namespace shared {

std::string UnescapeLanguageValue(std::string_view value)
{
    // Pass one turns each "&lt;" into '<'; pass two turns backslash-n into a line feed. A
    // backslash before any other character is kept, so a doubled backslash then n gives a
    // backslash and a line feed.
    std::string lt;
    lt.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value.substr(i, 4) == "&lt;") {
            lt += '<';
            i += 3;
        } else {
            lt += value[i];
        }
    }
    std::string out;
    out.reserve(lt.size());
    for (std::size_t i = 0; i < lt.size(); ++i) {
        if (lt[i] == '\\' && i + 1 < lt.size() && lt[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += lt[i];
        }
    }
    return out;
}

void CLanguageHandler::startElement(const std::string& /*namespaceURI*/, const std::string& localName,
                                    const std::string& /*qName*/, const CSaxAttributes& attributes)
{
    if (localName != "item")
        return;
    std::string value = attributes.GetAttribute("", "val");
    std::string key = attributes.GetAttribute("", "key");
    // The value is unescaped, the key taken as it stands; Set replaces any earlier item with an
    // equal key.
    m_table.Set(std::move(key), UnescapeLanguageValue(value));
}

bool CLanguageTable::Load(std::string_view path)
{
    m_lastError.clear();
    // Checked before parsing. A missing or non-regular file passes this check and is left to the
    // parser to report. The message shifts the limit down to MiB, giving 16.
    if (IsFileTooLarge(path)) {
        m_lastError = std::string(path) + ": larger than " + std::to_string(kMaxStartFileBytes >> 20) + " MiB";
        return false;
    }
    // True only when ParseURL returns without throwing; any exception becomes LastError and false.
    try {
        CLanguageHandler handler(*this);
        CSaxReader reader;
        reader.SetContentHandler(handler);
        reader.ParseURL(path);
        return true;
    } catch (const std::exception& e) {
        m_lastError = e.what();
    } catch (...) {
        m_lastError = std::string(path) + ": unknown error";
    }
    return false;
}

std::string CLanguageTable::Get(std::string_view key) const
{
    // The transparent hash and std::equal_to<> let find take the string_view without building a
    // std::string. A missing key and an empty value both give an empty text.
    const auto found = m_items.find(key);
    return found == m_items.end() ? std::string() : found->second;
}

void CLanguageTable::Set(std::string key, std::string value) { m_items[std::move(key)] = std::move(value); }

CLanguageTable& ProgramLanguageTable()
{
    static CLanguageTable table;
    return table;
}

bool LoadLanguageFile(std::string_view path)
{
    CLanguageTable& table = ProgramLanguageTable();
    if (table.Load(path))
        return true;
    std::fprintf(stderr, "cannot load the language file: %s\n", table.LastError().c_str());
    return false;
}

std::string GetLangString(std::string_view key) { return ProgramLanguageTable().Get(key); }

std::string GetLangString(std::string_view key, std::string_view fallback)
{
    std::string text = GetLangString(key);
    // An item stored with an empty value also gets the fallback.
    return text.empty() ? std::string(fallback) : text;
}

std::string LanguageFileNotLoadedText(std::string_view path)
{
    return "Не вдалося завантажити мовний файл " + std::string(path) + ". Перевірте встановлення програми.";
}

std::string NoWriteAccessText(std::string_view path)
{
    std::string text = GetLangString(
        "erNoWriteAccess",
        "Не вдалося записати:\n%1\nПопросіть адміністратора комп'ютера дати вам право запису сюди.");
    // Only the first "%1" takes the path; a text without one gets the path on a line of its own.
    if (const std::size_t at = text.find("%1"); at != std::string::npos)
        text.replace(at, 2, path);
    else
        text += "\n" + std::string(path);
    return text;
}

bool IsFileTooLarge(std::string_view path)
{
    struct stat info {};
    // False when stat fails or the path is not a regular file; exactly 16 MiB, 16777216 bytes,
    // still passes.
    return ::stat(std::string(path).c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           static_cast<std::uintmax_t>(info.st_size) > kMaxStartFileBytes;
}

std::string FileTooLargeText(std::string_view path)
{
    std::string text = GetLangString(
        "erFileTooLarge",
        "Файл завеликий, щоб його прочитати (понад 16 МіБ), і його пропущено:\n%1\n"
        "Мабуть, його пошкоджено. Попросіть адміністратора комп'ютера перевірити його.");
    if (const std::size_t at = text.find("%1"); at != std::string::npos)
        text.replace(at, 2, path);
    else
        text += "\n" + std::string(path);
    return text;
}

std::string UserHiveFaultText(std::string_view key)
{
    std::string text =
        GetLangString(key, "Не вдалося прочитати або записати налаштування користувача у файлі:\n%1");
    const std::string path = platform::registry::hivePath(platform::registry::Hive::User);
    if (const std::size_t at = text.find("%1"); at != std::string::npos)
        text.replace(at, 2, path);
    else
        text += "\n" + path;
    // The what-to-do text follows on its own line, looked up under its own key.
    return text + "\n" +
           GetLangString("erUserHiveWhatToDo",
                         "Закрийте всі програми комплекту й перейменуйте або вилучіть цей файл (його буде створено "
                         "знову, а вхід доведеться повторити) чи попросіть адміністратора комп'ютера дати вам право "
                         "запису до нього.");
}

namespace {

std::string& programTitleKey()
{
    // A function-local static, built at the first call, so SetProgramTitleKey works even when
    // called from another static initialiser.
    static std::string key = "appTitle";
    return key;
}

}  // namespace

void SetProgramTitleKey(std::string key) { programTitleKey() = std::move(key); }

const std::string& GetProgramTitleKey() { return programTitleKey(); }

}  // namespace shared
