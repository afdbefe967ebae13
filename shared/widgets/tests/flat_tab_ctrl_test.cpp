// Flat tab controls: colour rules of the colour tabs, drawing modes, the
// style word at creation, captions of owner-drawn tabs, scrolling an
// overflowing row with the spin, and screenshots of both controls.
#include <QApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "platform/sys_colors.h"
#include "shared/widgets/flat_spin_button.h"
#include "shared/widgets/flat_tab_ctrl.h"
#include "shared/widgets/image_list.h"

namespace shared {
namespace {

// The tab colour the table expects for every unselected colour tab, and for selected tabs under
// words 4 and 14.
const QColor kItemColour(224, 223, 227);
const QColor kThemeBackground(205, 220, 242);  // palette colour 1

class FlatTabs : public ::testing::Test {
protected:
    // Resets the process-wide style flags after each test, because a flat control created while
    // the flags are on stays owner-drawn, as StyleWordAtCreationMakesTabsOwnerDrawn shows.
    void TearDown() override { SetFlatTabStyleFlags(false, 0); }
};

QColor buttonFace()
{
    return platform::sysColor(platform::COLOR_BTNFACE);
}

// Counts the pixels of area whose red, green and blue each lie within tolerance of colour; the
// loops clamp area to the image, so a tab scrolled partly off the left edge counts only its
// visible part. Example: with tolerance 8, a pixel (250, 5, 3) counts as Qt::red, but with
// tolerance 0 only exact matches count.
int pixelsNear(const QImage& image, const QRect& area, const QColor& colour, int tolerance = 0)
{
    int count = 0;
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y) {
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            count += std::abs(pixel.red() - colour.red()) <= tolerance &&
                             std::abs(pixel.green() - colour.green()) <= tolerance &&
                             std::abs(pixel.blue() - colour.blue()) <= tolerance
                         ? 1
                         : 0;
        }
    }
    return count;
}

// The control is created once and the style word is changed between rows, so each row checks that
// colours follow the current word rather than the word in force at creation.
TEST_F(FlatTabs, ColourTabRulesOverTheStyleWord)
{
    const QColor face = buttonFace();
    const QColor text = platform::sysColor(platform::COLOR_WINDOWTEXT);
    // Expected for unselected captions under words 0 and 4.
    const QColor halfFace = CColorTabCtrl::Darken(face, 0.5);
    // kThemeBackground halved and truncated: 205 / 2 gives 102, 220 / 2 gives 110 and 242 / 2
    // gives 121. Words 1, 2, 14 and 17 expect this for unselected captions.
    const QColor halfBackground(102, 110, 121);
    const struct {
        unsigned word;
        bool selected;
        QColor tab;
        QColor caption;
    } rows[] = {
        {0, false, kItemColour, halfFace},
        {0, true, face, text},
        {1, false, kItemColour, halfBackground},
        {1, true, face, text},
        {2, false, kItemColour, halfBackground},
        {2, true, face, text},
        {4, false, kItemColour, halfFace},
        {4, true, kItemColour, text},
        {14, false, kItemColour, halfBackground},
        {14, true, kItemColour, text},
        {17, false, kItemColour, halfBackground},
        {17, true, face, text},
    };
    QWidget dialog;
    CColorTabCtrl tabs;
    // ASSERT rather than EXPECT, because every later call needs a created control.
    ASSERT_TRUE(tabs.Create(0x10000000, QRect(0, 0, 200, 100), &dialog, 1013));
    tabs.SetBkColor(kThemeBackground);
    // The tab font is expected to be bold 14-pixel Liberation Sans.
    EXPECT_EQ(tabs.GetTabFont().family(), "Liberation Sans");
    EXPECT_EQ(tabs.GetTabFont().pixelSize(), 14);
    EXPECT_EQ(tabs.GetTabFont().weight(), QFont::Bold);
    for (const auto& row : rows) {
        SetFlatTabStyleFlags(true, row.word);
        EXPECT_EQ(tabs.GetTabColor(row.selected), row.tab) << row.word << " " << row.selected;
        // The streamed word and selection name the failing row.
        EXPECT_EQ(tabs.GetTabTextColor(row.selected), row.caption) << row.word << " " << row.selected;
    }
    // The plain flat control: its second colour when set, else the face.
    CFlatTabCtrl flat(2);
    EXPECT_EQ(flat.GetBkColor(), face);  // -1: the button face
    flat.SetBkColor(kThemeBackground);
    EXPECT_EQ(flat.GetBkColor(), kThemeBackground);
    // An invalid QColor clears the background, so the face shows again.
    flat.SetBkColor(QColor());
    EXPECT_EQ(flat.GetBkColor(), face);
    EXPECT_EQ(flat.GetTabColor(false), face);
    // The second colour is expected as the colour of the selected tab.
    flat.SetSecondColor(QColor(236, 233, 252));
    EXPECT_EQ(flat.GetTabColor(true), QColor(236, 233, 252));
    EXPECT_EQ(flat.GetTabTextColor(false), text);
}

// The rows fix the arithmetic. Darken clamps its factor to 0..1 and Lighten raises factors below 1
// to 1, and channels past 255 stop there. Results are truncated: 51 x 0.75 = 38.25 gives 38, and
// 51 x 1.5 = 76.5 gives 76.
TEST_F(FlatTabs, DarkenAndLightenClamp)
{
    const QColor colour(200, 100, 51);
    const struct {
        bool darken;
        double factor;
        QColor expected;
    } rows[] = {
        {true, 0.5, QColor(100, 50, 25)},
        {true, 0.75, QColor(150, 75, 38)},
        {true, 1.5, colour},           // at most 1
        {true, -1.0, QColor(0, 0, 0)},  // at least 0
        {false, 1.5, QColor(255, 150, 76)},
        {false, 0.5, colour},  // below 1 counts as 1
        {false, 3.0, QColor(255, 255, 153)},
    };
    for (const auto& row : rows) {
        const QColor result =
            row.darken ? CColorTabCtrl::Darken(colour, row.factor) : CColorTabCtrl::Lighten(colour, row.factor);
        EXPECT_EQ(result, row.expected) << row.darken << " " << row.factor;
    }
}

// When the text fits in 500 pixels it is returned unchanged and measured as its advance by the
// font height. At 60 pixels it is cut to fit and ends with an ellipsis (U+2026).
TEST_F(FlatTabs, MeasureTextKeepsOneLineWithinTheWidth)
{
    const QFontMetrics metrics(QFont(QStringLiteral("Liberation Sans"), 10));
    QString shown;
    const QSize whole = CColorTabCtrl::MeasureText(metrics, QStringLiteral("Бібліотека"), 500, &shown);
    EXPECT_EQ(shown, QStringLiteral("Бібліотека"));
    EXPECT_EQ(whole, QSize(metrics.horizontalAdvance(shown), metrics.height()));
    const QSize cut = CColorTabCtrl::MeasureText(metrics, QStringLiteral("Бібліотека уроків"), 60, &shown);
    EXPECT_LE(cut.width(), 60);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
}

// Modes 0 to 2 are valid. An out-of-range mode returns false and keeps the current mode; mode 0 is
// drawn by the style, while modes 1 and 2 are owner-drawn.
TEST_F(FlatTabs, DrawModeOutsideTheRangeChangesNothing)
{
    CFlatTabCtrl tabs(2);
    EXPECT_TRUE(tabs.IsOwnerDrawn());
    EXPECT_FALSE(tabs.SetDrawMode(3));
    EXPECT_FALSE(tabs.SetDrawMode(-1));
    EXPECT_EQ(tabs.GetDrawMode(), 2);
    EXPECT_TRUE(tabs.IsOwnerDrawn());
    EXPECT_TRUE(tabs.SetDrawMode(0));
    EXPECT_FALSE(tabs.IsOwnerDrawn());
    EXPECT_TRUE(tabs.SetDrawMode(1));
    EXPECT_TRUE(tabs.IsOwnerDrawn());
}

TEST_F(FlatTabs, StyleWordAtCreationMakesTabsOwnerDrawn)
{
    CFlatTabCtrl before(0);
    SetFlatTabStyleFlags(true, 14);
    EXPECT_EQ(GetFlatTabStyleFlags(), 14u);
    // Created while word 14 is set; its later check shows that clearing the flags does not change
    // an existing control.
    CFlatTabCtrl during(0);
    QWidget dialog;
    CColorTabCtrl colour;
    ASSERT_TRUE(colour.Create(0x10000000, QRect(0, 0, 100, 50), &dialog, 1013));
    // Turning the flags off is expected to clear the word to 0, whatever word is passed.
    SetFlatTabStyleFlags(false, 14);
    EXPECT_EQ(GetFlatTabStyleFlags(), 0u);
    CFlatTabCtrl after(0);
    EXPECT_FALSE(before.IsOwnerDrawn());
    EXPECT_TRUE(during.IsOwnerDrawn());  // keeps its look
    EXPECT_TRUE(colour.IsOwnerDrawn());
    EXPECT_FALSE(after.IsOwnerDrawn());
}

TEST_F(FlatTabs, ItemsDataAndSelection)
{
    CFlatTabCtrl tabs(0);
    tabs.resize(300, 150);
    int chapters[3] = {};
    // An empty control has no selection, and the first insert selects tab 0.
    EXPECT_EQ(tabs.GetCurSel(), -1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(tabs.InsertItem(i, QStringLiteral("Розділ %1").arg(i + 1), &chapters[i]), i);
    EXPECT_EQ(tabs.GetItemCount(), 3);
    EXPECT_EQ(tabs.GetCurSel(), 0);
    EXPECT_EQ(tabs.GetItemData(2), &chapters[2]);
    EXPECT_EQ(tabs.GetItemData(3), nullptr);
    tabs.show();
    QSignalSpy changes(&tabs, &CFlatTabCtrl::selChange);
    // SetCurSel returns the previous selection, or -1 for an index out of range, which leaves the
    // selection alone.
    EXPECT_EQ(tabs.SetCurSel(1), 0);
    EXPECT_EQ(tabs.SetCurSel(7), -1);
    EXPECT_EQ(tabs.GetCurSel(), 1);
    EXPECT_EQ(changes.count(), 0);  // only the user's choice is reported
    auto* bar = tabs.findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    // The click goes to the inner QTabBar, and GetItemRect is in the control's coordinates, so
    // mapFrom converts the point.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->mapFrom(&tabs, tabs.GetItemRect(2).center()));
    EXPECT_EQ(tabs.GetCurSel(), 2);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toInt(), 2);
    // The page area must lie below the tab row and inside the control.
    const QRect page = tabs.GetPageRect();
    EXPECT_GT(page.top(), tabs.GetItemRect(0).top());
    EXPECT_GE(page.top(), tabs.GetItemRect(0).bottom());
    EXPECT_TRUE(tabs.rect().contains(page));
    EXPECT_TRUE(tabs.DeleteItem(0));
    // Deleting shifts later tabs down one index, data included.
    EXPECT_EQ(tabs.GetItemData(0), &chapters[1]);
    EXPECT_FALSE(tabs.DeleteItem(5));
}

// Two 16 x 16 images: a red square and a blue one inside a magenta key.
CImageList& tabImages()
{
    // A function-local static built on first use and shared by later tests. The 32 x 16 strip
    // split at width 16 gives image 0 all red (256 pixels) and image 1 an 8 x 8 blue square (64
    // pixels), with magenta as the key.
    static CImageList list = [] {
        QImage strip(32, 16, QImage::Format_RGB32);
        strip.fill(Qt::magenta);
        QPainter painter(&strip);
        painter.fillRect(0, 0, 16, 16, Qt::red);
        painter.fillRect(20, 4, 8, 8, Qt::blue);
        painter.end();
        CImageList made;
        made.Create(strip, 16, Qt::magenta);
        return made;
    }();
    return list;
}

TEST_F(FlatTabs, ColourTabsDrawEachTabsImage)
{
    QWidget dialog;
    dialog.resize(400, 110);
    CColorTabCtrl colour;
    ASSERT_TRUE(colour.Create(0x10000000, QRect(0, 0, 400, 110), &dialog, 1013));
    colour.InsertItem(0, QStringLiteral("Бібліотека"), 0);
    colour.InsertItem(1, QStringLiteral("Уроки"), 1);
    colour.InsertItem(2, QStringLiteral("Учні"));
    // Measured before the image list is set, so the later check shows that a tab without an image
    // keeps its width.
    const int plainWidth = colour.GetItemRect(2).width();
    // The same caption's width in a control without images, used as the baseline for the 16 pixels
    // an image adds.
    const int uroky = [&] {
        CColorTabCtrl other;
        other.Create(0, QRect(0, 0, 400, 110), &dialog, 1);
        other.InsertItem(0, QStringLiteral("Уроки"));
        return other.GetItemRect(0).width();
    }();
    // SetImageList returns the previous list, which is null at first.
    EXPECT_EQ(colour.SetImageList(&tabImages()), nullptr);
    EXPECT_EQ(colour.GetImageList(), &tabImages());
    EXPECT_EQ(colour.GetItemImage(1), 1);
    // A tab inserted without an image, and an index past the end, both give -1.
    EXPECT_EQ(colour.GetItemImage(2), -1);
    EXPECT_EQ(colour.GetItemImage(3), -1);
    // A tab with an image makes room for it; one without keeps its width.
    EXPECT_GE(colour.GetItemRect(1).width(), uroky + 16);
    EXPECT_EQ(colour.GetItemRect(2).width(), plainWidth);

    const auto shot = [&] { return dialog.grab().toImage(); };
    for (const int drawMode : {0, 2}) {
        SCOPED_TRACE(drawMode);
        colour.SetDrawMode(drawMode);
        const QImage image = shot();
        // In mode 2 the test expects the whole image (256 red, 64 blue); in mode 0 it allows fewer
        // pixels (200 and 50).
        EXPECT_GE(pixelsNear(image, colour.GetItemRect(0), Qt::red, 8), drawMode ? 256 : 200);
        EXPECT_EQ(pixelsNear(image, colour.GetItemRect(0), Qt::blue, 8), 0);
        EXPECT_GE(pixelsNear(image, colour.GetItemRect(1), Qt::blue, 8), drawMode ? 64 : 50);
        EXPECT_EQ(pixelsNear(image, colour.GetItemRect(2), Qt::red, 8) +
                      pixelsNear(image, colour.GetItemRect(2), Qt::blue, 8), 0);
        // The colour key is clear: the tab's own colour shows around the blue.
        EXPECT_EQ(pixelsNear(image, dialog.rect(), Qt::magenta, 8), 0);
    }
    // Images follow their tabs; a changed one or a list taken away shows.
    EXPECT_TRUE(colour.DeleteItem(0));
    // The former tab 1 is now tab 0 and keeps image 1; only two tabs remain, so index 2 is
    // refused.
    EXPECT_EQ(colour.GetItemImage(0), 1);
    EXPECT_TRUE(colour.SetItemImage(1, 0));
    EXPECT_FALSE(colour.SetItemImage(2, 0));
    // Tab 1 now shows image 0, so all 256 red pixels are expected.
    EXPECT_GE(pixelsNear(shot(), colour.GetItemRect(1), Qt::red, 8), 256);
    // Removing the list returns the old one, and no red may remain anywhere.
    EXPECT_EQ(colour.SetImageList(nullptr), &tabImages());
    EXPECT_EQ(pixelsNear(shot(), dialog.rect(), Qt::red, 8), 0);
}

TEST_F(FlatTabs, OwnerDrawnModeTwoShowsItsCaptions)
{
    CFlatTabCtrl tabs(2);
    tabs.resize(300, 120);
    tabs.SetBkColor(kThemeBackground);
    tabs.SetSecondColor(Qt::white);
    tabs.InsertItem(0, QStringLiteral("Дроби"));
    tabs.InsertItem(1, QStringLiteral("Степені"));
    tabs.show();
    const QImage shot = tabs.grab().toImage();
    for (int i = 0; i < 2; ++i) {
        // Inset past the tab's border so that only its fill and caption are counted.
        const QRect item = tabs.GetItemRect(i).adjusted(2, 3, -2, -2);
        EXPECT_GT(pixelsNear(shot, item, Qt::white), 10) << i;                  // the tab colour
        // A tolerance of 60 accepts the anti-aliased edges of the glyphs.
        EXPECT_GT(pixelsNear(shot, item, tabs.GetTabTextColor(false), 60), 5) << i;  // its caption
    }
}

// Ten tabs in 220 pixels overflow, so the spin shows. One click on its up part makes tab 1 the
// first visible tab, at x = 0, and pushes tab 0 off the left edge. An up click followed by a down
// click returns to the same first tab. At 2000 pixels wide the spin hides and tab 0 is back at 0.
TEST_F(FlatTabs, TooManyTabsScrollWithTheSpin)
{
    CFlatTabCtrl tabs(0);
    tabs.resize(220, 100);
    for (int i = 0; i < 10; ++i)
        tabs.InsertItem(i, QStringLiteral("Завдання %1").arg(i + 1));
    tabs.show();
    CFlatSpinButton* spin = tabs.spinButton();
    ASSERT_TRUE(spin->isVisible());
    EXPECT_EQ(tabs.GetItemRect(0).left(), 0);
    QTest::mouseClick(spin, Qt::LeftButton, {}, spin->upRect().center());
    EXPECT_EQ(tabs.GetFirstVisible(), 1);
    EXPECT_EQ(tabs.GetItemRect(1).left(), 0);
    EXPECT_LT(tabs.GetItemRect(0).right(), 0);
    QTest::mouseClick(spin, Qt::LeftButton, {}, spin->upRect().center());
    QTest::mouseClick(spin, Qt::LeftButton, {}, spin->downRect().center());
    EXPECT_EQ(tabs.GetFirstVisible(), 1);
    // Room for every tab: no spin.
    tabs.resize(2000, 100);
    EXPECT_FALSE(spin->isVisible());
    EXPECT_EQ(tabs.GetItemRect(0).left(), 0);
}

// Shown before grabbing so the widget is laid out at its size.
QImage shotOf(QWidget& widget)
{
    widget.show();
    return widget.grab().toImage();
}

// Collects screenshots of several set-ups, stacks them with 6-pixel gaps on dark grey, and saves
// the sheet to FURNITURE_PNG_DIR. The top-left 220 x 40 of the third shot is scaled fourfold to
// 880 x 160 as a close-up.
TEST_F(FlatTabs, Screenshots)
{
    std::vector<QImage> shots;
    const auto fill = [](CFlatTabCtrl& tabs, int count) {
        tabs.resize(340, 110);
        for (int i = 0; i < count; ++i)
            tabs.InsertItem(i, QStringLiteral("Розділ %1").arg(i + 1));
        tabs.SetCurSel(1);
    };
    {
        CFlatTabCtrl styled(0);
        fill(styled, 3);
        shots.push_back(shotOf(styled));
    }
    {
        CFlatTabCtrl plain(2);
        fill(plain, 3);
        shots.push_back(shotOf(plain));
    }
    {
        // Turned on before construction so the control takes the styled look, and turned off
        // afterwards so later sections are unaffected.
        SetFlatTabStyleFlags(true, 14);
        CFlatTabCtrl guide(2);
        fill(guide, 3);
        guide.SetBkColor(kThemeBackground);
        guide.SetSecondColor(QColor(236, 233, 252));
        guide.SetFrameColor(QColor(128, 128, 128));
        shots.push_back(shotOf(guide));
        SetFlatTabStyleFlags(false, 0);
    }
    for (const unsigned word : {0u, 14u, 8u | 14u}) {
        SetFlatTabStyleFlags(true, word);
        QWidget dialog;
        dialog.resize(340, 110);
        CColorTabCtrl colour;
        ASSERT_TRUE(colour.Create(0x10000000, QRect(0, 0, 340, 110), &dialog, 1013));
        colour.InsertItem(0, QStringLiteral("Бібліотека"), 0);
        colour.InsertItem(1, QStringLiteral("Уроки"), 1);
        colour.SetImageList(&tabImages());
        colour.SetDrawMode(2);
        colour.SetBkColor(kThemeBackground);
        // Parented to the colour control, which deletes it, and placed over its page area.
        auto* tree = new QTreeWidget(&colour);
        tree->setHeaderHidden(true);
        tree->addTopLevelItem(new QTreeWidgetItem(QStringList(QStringLiteral("Алгебра 7"))));
        tree->setGeometry(colour.GetPageRect());
        shots.push_back(shotOf(dialog));
        SetFlatTabStyleFlags(false, 0);
    }
    {
        CFlatTabCtrl many(2);
        fill(many, 9);
        many.SetSecondColor(Qt::white);
        many.SetFrameColor(QColor(128, 128, 128));
        // One click on the up part scrolls the nine tabs by one before the shot.
        QTest::mouseClick(many.spinButton(), Qt::LeftButton, {}, many.spinButton()->upRect().center());
        shots.push_back(shotOf(many));
    }
    // Each shot's height plus its 6-pixel gap, matching the drawing loop below.
    int height = 0;
    for (const QImage& shot : shots)
        height += shot.height() + 6;
    QImage sheet(340, height, QImage::Format_RGB32);
    sheet.fill(Qt::darkGray);
    QPainter painter(&sheet);
    int y = 0;
    for (const QImage& shot : shots) {
        painter.drawImage(0, y, shot);
        y += shot.height() + 6;
    }
    painter.end();
    ASSERT_TRUE(sheet.save(QStringLiteral(FURNITURE_PNG_DIR "/furniture_tabs.png")));
    ASSERT_TRUE(shots[2].copy(0, 0, 220, 40).scaled(880, 160).save(QStringLiteral(FURNITURE_PNG_DIR "/furniture_tabs_guide_zoom.png")));
}

}  // namespace
}  // namespace shared
