// The picture kit's GIF writer, read back by Qt's own GIF reader: every
// pixel comes back, through full code tables, long runs and colour
// reduction alike.
#include <QImage>
#include <QSet>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "data/tools/picture_kit.h"

namespace {

QImage readGif(const QByteArray& gif)
{
    QImage image = QImage::fromData(gif, "GIF");
    return image.isNull() ? image : image.convertToFormat(QImage::Format_ARGB32);
}

// A picture written as GIF reads back as the picture laid over white, with
// the pixels its art covers less than half transparent.
void expectSameAfterWriting(const QImage& art, int tolerance)
{
    const QImage source = art.convertToFormat(QImage::Format_ARGB32);
    const QImage back = readGif(pictures::gifData(source));
    ASSERT_FALSE(back.isNull());
    ASSERT_EQ(back.size(), source.size());
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const QRgb want = source.pixel(x, y);
            const QRgb got = back.pixel(x, y);
            if (qAlpha(want) < 128) {
                ASSERT_EQ(qAlpha(got), 0) << x << "," << y;
                continue;
            }
            ASSERT_EQ(qAlpha(got), 255) << x << "," << y;
            const int a = qAlpha(want);
            auto over = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
            ASSERT_LE(std::abs(qRed(got) - over(qRed(want))), tolerance) << x << "," << y;
            ASSERT_LE(std::abs(qGreen(got) - over(qGreen(want))), tolerance) << x << "," << y;
            ASSERT_LE(std::abs(qBlue(got) - over(qBlue(want))), tolerance) << x << "," << y;
        }
    }
}

TEST(GifWriter, NoisyPictureFillsTheCodeTableAgainAndAgain)
{
    // 200 colours in pseudo-random order with transparent holes: nearly
    // every pixel adds a code, so the 4096-code table is started anew
    // several times.
    QImage art(211, 97, QImage::Format_ARGB32);
    std::uint32_t seed = 12345;
    for (int y = 0; y < art.height(); ++y) {
        for (int x = 0; x < art.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int k = int(seed >> 24) % 201;
            art.setPixel(x, y, k == 200 ? qRgba(0, 0, 0, 0) : qRgb(k, 255 - k, (k * 7) % 256));
        }
    }
    expectSameAfterWriting(art, 0);
}

TEST(GifWriter, LongRunsAndHalfCoveredEdges)
{
    QImage plain(300, 300, QImage::Format_ARGB32);
    plain.fill(qRgb(40, 150, 70));
    expectSameAfterWriting(plain, 0);

    QImage edges(17, 5, QImage::Format_ARGB32);
    for (int x = 0; x < edges.width(); ++x)
        for (int y = 0; y < edges.height(); ++y)
            edges.setPixel(x, y, qRgba(200, 20, 40, x * 15));
    expectSameAfterWriting(edges, 0);

    QImage one(1, 1, QImage::Format_ARGB32);
    one.fill(qRgb(1, 2, 3));
    expectSameAfterWriting(one, 0);
    one.fill(qRgba(1, 2, 3, 0));
    expectSameAfterWriting(one, 0);
}

TEST(GifWriter, ManyColoursAreReduced)
{
    QImage art(64, 64, QImage::Format_ARGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            art.setPixel(x, y, qRgb(x * 4, y * 4, (x + y) * 2));
    expectSameAfterWriting(art, 63);
    const QImage back = readGif(pictures::gifData(art));
    QSet<QRgb> colours;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            colours.insert(back.pixel(x, y));
    EXPECT_LE(colours.size(), 255);
    EXPECT_GT(colours.size(), 20);
}

}  // namespace
