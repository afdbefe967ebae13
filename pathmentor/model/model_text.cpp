/*
 * Keeps one process-wide table of user messages whose built-in texts setMessageText may replace,
 * and fills "%1" when a message is looked up; one mutex guards every access to the table. Also
 * reads integers as atoi does and case-folds UTF-8 text through Qt.
 */
#include "pathmentor/model/model_text.h"

#include <QString>

#include <algorithm>
#include <climits>
#include <map>
#include <mutex>

#include "platform/text.h"

namespace pathmentor::detail {

namespace {

std::mutex g_messagesLock;

// Built on the first call; std::less<> lets find take a string_view key without making a
// std::string.
std::map<std::string, std::string, std::less<>>& messages()
{
    static std::map<std::string, std::string, std::less<>> texts = {
        {"erNoActiveGuide", "Довідник перетворень не пов'язаний із задачею: перетворення не виконано."},
        {"erReadGuideFile", "Не вдалося прочитати файл довідника перетворень «%1»."},
        {"erCommonChapter", "Не вдалося скласти розділ рекомендованих перетворень."},
    };
    return texts;
}

}  // namespace

std::string messageText(std::string_view key, std::string_view argument)
{
    std::string text;
    {
        const std::lock_guard<std::mutex> lock(g_messagesLock);
        const auto found = messages().find(key);
        if (found != messages().end())
            text = found->second;
    }
    // Only the first "%1" is filled: "«%1»" with "bad" gives "«bad»"; an unknown key gives an
    // empty string.
    if (const std::size_t at = text.find("%1"); at != std::string::npos)
        text.replace(at, 2, argument);
    return text;
}

void setMessageText(std::string_view key, std::string text)
{
    const std::lock_guard<std::mutex> lock(g_messagesLock);
    const auto found = messages().find(key);
    // Unknown keys and empty texts are ignored, so the built-in words stay.
    if (found != messages().end() && !text.empty())
        found->second = std::move(text);
}

int readInt(std::string_view text)
{
    // leadingInt gives 0 for a number past the range of long long; anything
    // past int's range is held at its edge, as atoi does.
    return static_cast<int>(std::clamp<long long>(platform::text::leadingInt(text), INT_MIN, INT_MAX));
}

std::string foldCase(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toCaseFolded().toStdString();
}

}  // namespace pathmentor::detail
