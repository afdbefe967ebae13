#pragma once
// A printed PDF read back through Qt PDF for tests: each page's text and a
// picture of it, and where the ink lies in a part of that picture. Header
// only: a test that includes it links Qt6::Pdf.
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QRect>
#include <QString>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testsupport {

struct PdfPage {
    QString text;
    QImage image;  // white background
};

// The pages of a PDF file, drawn at `dpi`; empty when it does not read.
inline std::vector<PdfPage> readPdfPages(const std::string& path, int dpi = 72)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    QBuffer buffer;
    buffer.setData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    std::vector<PdfPage> pages;
    if (document.status() != QPdfDocument::Status::Ready)
        return pages;
    for (int i = 0; i < document.pageCount(); ++i) {
        QImage drawn = document.render(i, (document.pagePointSize(i) * dpi / 72.0).toSize());
        QImage image(drawn.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter(&image).drawImage(0, 0, drawn);  // the page is drawn on white paper
        pages.push_back({document.getAllText(i).text(), image});
    }
    return pages;
}

// The bounding box of the dark pixels within `part` (null when none).
inline QRect inkIn(const QImage& image, const QRect& part)
{
    QRect ink;
    const QRect inside = part.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

}  // namespace testsupport
