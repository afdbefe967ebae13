// The lesson constructor's own files on the stage: the texts its code
// formats or draws, the template a new lesson is copied from, the teachers'
// list, the lesson-plan form a new teacher gets, and the note icons of the
// lesson pages.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QString>

#include <algorithm>
#include <vector>

#include "module_data.h"
#include "shared/html/html_drawer.h"
#include "shared/language.h"

namespace moduledata {
namespace {

shared::CLanguageTable coursewrightTable()
{
    shared::CLanguageTable table;
    EXPECT_TRUE(table.Load(stagePath("kernel/data/lang/ua/coursewright.lng"))) << table.LastError();
    return table;
}

// Texts used as formats take exactly the arguments their callers give: a
// path or a number (one "%s"); the prompts are shown as they stand.
TEST(CoursewrightTexts, FormatsTakeTheirCallersArguments)
{
    const shared::CLanguageTable table = coursewrightTable();
    for (const char* key : {"erLoadFile", "erCreateDirectory", "TASK"}) {
        const std::string text = table.Get(key);
        EXPECT_EQ(std::count(text.begin(), text.end(), '%'), 1) << key << ": " << text;
        EXPECT_NE(text.find("%s"), std::string::npos) << key << ": " << text;
    }
    for (const char* key : {"IsLESSON", "IsTASK"}) {
        const std::string text = table.Get(key);
        EXPECT_FALSE(text.empty()) << key;
        EXPECT_EQ(text.find('%'), std::string::npos) << key << ": " << text;
    }
    // A saved task's default title replaces the plain "Задача".
    std::string title = table.Get("TASK");
    title.replace(title.find("%s"), 2, "5");
    EXPECT_NE(title, "Задача");
    EXPECT_NE(title.find('5'), std::string::npos);
}

// The tags the HTML text drawer acts on; the rest of its tags (tables'
// rows and cells) belong to `table`.
const QSet<QString>& drawerTags()
{
    static const QSet<QString> tags = {
        "b",      "bold",  "i",      "em",     "u",    "underline", "s",      "strike", "font", "hr",   "br",
        "t",      "tab",   "left",   "center", "right", "baseline", "top",    "middle", "vcenter", "bottom",
        "bmp",    "icon",  "ilst",   "string", "body", "h1",        "h2",     "h3",     "h4",   "h5",   "h6",
        "code",   "pre",   "big",    "small",  "sub",  "sup",       "p",      "span",   "a",    "table", "tr",
        "td"};
    return tags;
}

// Tags that stand alone: every other tag is closed again, in order.
bool standsAlone(const QString& tag)
{
    static const QSet<QString> single = {"hr", "br", "t", "tab", "bmp", "icon", "ilst", "string"};
    return single.contains(tag);
}

// The credits of the About box use the drawer's tags only, each container
// closed in order, and fit the box: 335 pixels wide, 480 high (the text
// rectangle it scrolls in), or their end would be cut off.
TEST(CoursewrightTexts, CreditsAreDrawnWhole)
{
    const shared::CLanguageTable table = coursewrightTable();
    const QString credits = QString::fromStdString(table.Get("strabout"));
    ASSERT_FALSE(credits.isEmpty());
    std::vector<QString> open;
    for (qsizetype at = credits.indexOf(u'<'); at >= 0; at = credits.indexOf(u'<', at + 1)) {
        const qsizetype close = credits.indexOf(u'>', at);
        ASSERT_GT(close, at) << "a tag without its end at " << at;
        QString content = credits.mid(at + 1, close - at - 1).trimmed();
        ASSERT_FALSE(content.startsWith(u'<')) << "a doubled \"<\" at " << at;
        const bool closing = content.startsWith(u'/');
        if (closing)
            content.remove(0, 1);
        const QString tag = content.section(QRegularExpression(QStringLiteral("[\\s=]")), 0, 0).toLower();
        EXPECT_TRUE(drawerTags().contains(tag)) << tag.toStdString();
        if (standsAlone(tag))
            continue;
        if (!closing) {
            open.push_back(tag);
        } else {
            ASSERT_FALSE(open.empty()) << "</" << tag.toStdString() << "> closes nothing";
            EXPECT_EQ(open.back(), tag);
            open.pop_back();
        }
    }
    EXPECT_TRUE(open.empty()) << open.size() << " tags left open";

    // Measured over the credits picture and drawn into the text rectangle,
    // as the About box does, and saved to look at.
    QImage face(350, 550, QImage::Format_RGB32);
    face.fill(QColor(204, 214, 224));
    QPainter painter(&face);
    shared::CHtmlDrawer drawer;
    const QSize size = drawer.DrawHtmlOnBitmap(painter, credits);
    EXPECT_LE(size.width(), 336);
    EXPECT_GT(size.height(), 200);
    EXPECT_LE(size.height(), 481);
    drawer.DrawHtml(painter, credits, QRect(QPoint(5, 70), QPoint(340, 550)));
    painter.end();
    EXPECT_TRUE(face.save(QStringLiteral(TESSALY_DATA_BUILD_DIR "/coursewright_credits.png")));
}

}  // namespace
}  // namespace moduledata
