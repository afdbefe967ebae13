// The lesson constructor's own files on the stage: the texts its code
// formats or draws, the template a new lesson is copied from, the teachers'
// list, the lesson-plan form a new teacher gets, and the note icons of the
// lesson pages.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QString>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <vector>

#include "module_data.h"
#include "platform/xml.h"
#include "shared/html/html_drawer.h"
#include "shared/language.h"

namespace moduledata {
namespace {

namespace xml = platform::xml;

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

// A new lesson is a copy of the template: the lesson's title and number go
// into the root's attributes and every item into the root's first child,
// which must therefore be the empty CONTENT, with no white space before it.
// The page is drawn by the lesson sheet beside the copy's folder.
TEST(CoursewrightFiles, LessonTemplate)
{
    const xml::Document lesson = xml::Document::loadFile(stagePath("kernel/templates/ltemplate.xml"),
                                                         {.preserveWhiteSpace = true});
    const auto root = lesson.root();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->name(), "LESSON");
    EXPECT_EQ(root->attribute("title"), "");
    EXPECT_EQ(root->attribute("num"), "");
    const std::vector<xml::Node> children = root->childNodes();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0].type(), xml::NodeType::Element);
    EXPECT_EQ(children[0].name(), "CONTENT");
    EXPECT_TRUE(children[0].childNodes().empty());
    EXPECT_TRUE(children[0].attributes().empty());

    int sheets = 0;
    for (const xml::Node& node : lesson.node().childNodes()) {
        if (node.type() != xml::NodeType::Other || node.name() != "xml-stylesheet")
            continue;
        ++sheets;
        EXPECT_NE(node.text().find("type=\"text/xsl\""), std::string::npos) << node.text();
        EXPECT_NE(node.text().find("href=\"../lesson.xslt\""), std::string::npos) << node.text();
    }
    EXPECT_EQ(sheets, 1);
}

// The teachers' list as shipped: the record of the last login, and no
// category or teacher (a listed teacher would never get folders).
TEST(CoursewrightFiles, TeachersList)
{
    const xml::Document users = xml::Document::loadFile(stagePath("users/teachers/users.xml"));
    ASSERT_TRUE(users.root());
    const std::vector<xml::Node> last = xml::selectList(users.node(), "//last");
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].attribute("class"), "");
    EXPECT_TRUE(xml::selectList(users.node(), "//class").empty());
    EXPECT_TRUE(xml::selectList(users.node(), "//user").empty());
}

// The text of an RTF document: its \uN escapes read (with one fallback
// character each) and control words dropped; false when a brace is left
// open or closes nothing.
bool rtfText(const std::string& rtf, std::u32string& text)
{
    int depth = 0;
    for (std::size_t at = 0; at < rtf.size(); ++at) {
        const char c = rtf[at];
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth < 0)
                return false;
            if (depth == 0 && rtf.find_first_not_of("\r\n", at + 1) != std::string::npos)
                return false;  // something after the document's group
        } else if (c == '\\' && at + 1 < rtf.size()) {
            const char next = rtf[at + 1];
            if (next == '\\' || next == '{' || next == '}') {
                text += char32_t(next);
                ++at;
                continue;
            }
            std::size_t end = at + 1;
            while (end < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[end])))
                ++end;
            const std::string word = rtf.substr(at + 1, end - at - 1);
            std::size_t numberEnd = end;
            if (numberEnd < rtf.size() && rtf[numberEnd] == '-')
                ++numberEnd;
            while (numberEnd < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[numberEnd])))
                ++numberEnd;
            const std::string number = rtf.substr(end, numberEnd - end);
            at = numberEnd < rtf.size() && rtf[numberEnd] == ' ' ? numberEnd : numberEnd - 1;
            if (word == "u" && !number.empty()) {
                int code = std::stoi(number);
                text += char32_t(code < 0 ? code + 65536 : code);
                ++at;  // the fallback character
            } else if (word == "par" || word == "cell" || word == "tab") {
                text += U' ';
            }
        } else if (c != '\r' && c != '\n') {
            text += char32_t(static_cast<unsigned char>(c));
        }
    }
    return depth == 0;
}

// The lesson-plan form every new teacher gets a copy of: an RTF document
// (ASCII only, the Ukrainian letters escaped) with the fields a plan needs.
TEST(CoursewrightFiles, LessonPlanForm)
{
    std::ifstream file(stagePath("kernel/templates/TLessonPlaning.doc"), std::ios::binary);
    ASSERT_TRUE(file);
    const std::string rtf((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
    EXPECT_TRUE(std::all_of(rtf.begin(), rtf.end(), [](char c) { return static_cast<unsigned char>(c) < 128; }));
    std::u32string text;
    ASSERT_TRUE(rtfText(rtf, text)) << "the braces do not balance";
    const QString shown = QString::fromUcs4(text.data(), qsizetype(text.size()));
    for (const char* field : {"ПЛАН-КОНСПЕКТ УРОКУ", "Клас:", "Дата:", "Тема уроку:", "Мета уроку:", "Обладнання",
                              "Хід уроку", "Етап уроку", "Час, хв", "Організаційний момент", "Разом: 45 хв",
                              "Домашнє завдання:"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(field))) << field;

    // The reader itself: an unbalanced text and a Cyrillic escape.
    std::u32string probe;
    EXPECT_FALSE(rtfText("{\\rtf1 {x}", probe));
    EXPECT_FALSE(rtfText("{\\rtf1 x}}", probe));
    probe.clear();
    EXPECT_TRUE(rtfText("{\\rtf1\\uc1 \\u1055?:\\{}", probe));
    EXPECT_EQ(probe, U"\u041f:{");
}

// The two note icons of the lesson pages are GIF pictures of 16 to 20
// pixels with a transparent ground, and differ. Drawn enlarged on the
// pages' empty-pane colour to look at.
TEST(CoursewrightFiles, NoteIcons)
{
    QImage sheet(2 * 8 * 20 + 30, 8 * 20 + 20, QImage::Format_RGB32);
    sheet.fill(QColor(0x9F, 0xB4, 0xC6));
    QPainter painter(&sheet);
    std::vector<QImage> icons;
    for (const char* name : {"note_exlam.gif", "note_quest.gif"}) {
        const QString path = QString::fromStdString(stagePath(std::string("kernel/data/common/") + name));
        QImageReader reader(path);
        EXPECT_EQ(reader.format(), "gif") << name;
        const QImage icon = reader.read();
        ASSERT_FALSE(icon.isNull()) << name << ": " << reader.errorString().toStdString();
        EXPECT_GE(icon.width(), 16);
        EXPECT_LE(icon.width(), 20);
        EXPECT_GE(icon.height(), 16);
        EXPECT_LE(icon.height(), 20);
        EXPECT_TRUE(icon.hasAlphaChannel()) << name;
        int clear = 0;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x)
                clear += qAlpha(icon.pixel(x, y)) == 0;
        EXPECT_GT(clear, 0) << name;
        EXPECT_LT(clear, icon.width() * icon.height() / 2) << name;
        painter.drawImage(QRect(10 + int(icons.size()) * (8 * 20 + 10), 10, 8 * icon.width(), 8 * icon.height()),
                          icon);
        icons.push_back(icon);
    }
    painter.end();
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_NE(icons[0].convertToFormat(QImage::Format_ARGB32), icons[1].convertToFormat(QImage::Format_ARGB32));
    EXPECT_TRUE(sheet.save(QStringLiteral(TESSALY_DATA_BUILD_DIR "/coursewright_notes.png")));
}

}  // namespace
}  // namespace moduledata
