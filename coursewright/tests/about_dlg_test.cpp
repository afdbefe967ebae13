// The About box: its title, its timer, the credits' cycle of 551 ticks, and
// its face drawn to about_face.png in the build folder.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "coursewright/app/about_dlg.h"
#include "shared/language.h"

namespace coursewright {
namespace {

TEST(AboutDlg, TitleTimerAndOneCycleOf551Ticks)
{
    shared::ProgramLanguageTable().Set("aboutTitle", "Про програму");
    shared::ProgramLanguageTable().Set("version", "Версія 1.0");
    shared::ProgramLanguageTable().Set("strabout", "<center><h1>Тесалі</h1><br>Конструктор уроків</center>");
    CAboutDlg about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("Про програму"));
    EXPECT_EQ(about.size(), QSize(450, 500));
    EXPECT_TRUE(about.timer().isActive());
    EXPECT_EQ(about.timer().interval(), 50);

    const QImage start = about.RenderFace();
    for (int tick = 1; tick <= 550; ++tick)
        about.OnTimer();
    EXPECT_EQ(about.textTop(), 70 - 550);
    EXPECT_EQ(about.textBottom(), 0);
    about.OnTimer();
    EXPECT_EQ(about.textLeft(), 5);
    EXPECT_EQ(about.textTop(), 70);
    EXPECT_EQ(about.textRight(), 340);
    EXPECT_EQ(about.textBottom(), 550);
    EXPECT_EQ(about.RenderFace(), start);

    // The credits window's background, and the credits moved up by ticks.
    EXPECT_EQ(QColor(start.pixel(345, 495)), QColor(204, 214, 224));
    for (int tick = 0; tick < 40; ++tick)
        about.OnTimer();
    EXPECT_NE(about.RenderFace(), start);
    ASSERT_TRUE(start.save(QStringLiteral(COURSEWRIGHT_PNG_DIR "/about_face.png")));
}

}  // namespace
}  // namespace coursewright
