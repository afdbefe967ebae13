#pragma once
// Reading the module's dictionary as a viewer does: its files extracted with
// extract_chmLib (libchm-bin), its title and language from the #SYSTEM file,
// and its texts in Windows-1251, the code page of the language it declares.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace chmtext {

// Windows-1251 as far as Ukrainian texts reach; any other byte above 0x7f
// reads as U+FFFD, so a text written in another code page shows as wrong.
inline QString fromCp1251(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        char16_t u = 0xfffd;
        if (b < 0x80)
            u = b;
        else if (b >= 0xc0)
            u = static_cast<char16_t>(0x410 + (b - 0xc0));
        else {
            switch (b) {
            case 0xa8: u = 0x401; break;  // Ё
            case 0xb8: u = 0x451; break;
            case 0xaa: u = 0x404; break;  // Є
            case 0xba: u = 0x454; break;
            case 0xb2: u = 0x406; break;  // І
            case 0xb3: u = 0x456; break;
            case 0xaf: u = 0x407; break;  // Ї
            case 0xbf: u = 0x457; break;
            case 0xa5: u = 0x490; break;  // Ґ
            case 0xb4: u = 0x491; break;
            case 0x96: u = 0x2013; break;
            case 0x97: u = 0x2014; break;
            case 0x92: u = 0x2019; break;
            case 0xab: u = 0xab; break;
            case 0xbb: u = 0xbb; break;
            case 0xa0: u = 0xa0; break;
            case 0xb9: u = 0x2116; break;  // №
            case 0xb7: u = 0xb7; break;
            case 0xb1: u = 0xb1; break;
            case 0xa7: u = 0xa7; break;
            case 0x85: u = 0x2026; break;
            case 0x84: u = 0x201e; break;
            case 0x91: u = 0x2018; break;
            case 0x93: u = 0x201c; break;
            case 0x94: u = 0x201d; break;
            default: break;
            }
        }
        text += QChar(u);
    }
    return text;
}

inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Extracts every file of the compiled help into `folder`; false when the tool fails.
inline bool extract(const QString& chm, const QString& folder)
{
    QProcess tool;
    tool.start(QStringLiteral("extract_chmLib"), {chm, folder});
    return tool.waitForFinished(60000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

struct System {
    std::uint32_t language = 0;  // the LCID
    QByteArray title;            // as stored
};

// The #SYSTEM file: a version, then records of a 16-bit code, a 16-bit length
// and the data (3: the title, ending with NUL; 4: a block starting with the LCID).
inline std::optional<System> readSystem(const QByteArray& data)
{
    auto word = [&data](qsizetype at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(data[at])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(data[at + 1])) << 8;
    };
    if (data.size() < 4)
        return std::nullopt;
    System system;
    for (qsizetype at = 4; at + 4 <= data.size();) {
        const std::uint32_t code = word(at);
        const qsizetype length = word(at + 2);
        if (at + 4 + length > data.size())
            return std::nullopt;
        const QByteArray record = data.mid(at + 4, length);
        if (code == 3)
            system.title = record.left(record.indexOf('\0') < 0 ? record.size() : record.indexOf('\0'));
        else if (code == 4 && length >= 4)
            system.language = word(at + 4) | word(at + 6) << 16;
        at += 4 + length;
    }
    return system;
}

// The Name values of a sitemap (.hhc, .hhk) in their order.
inline QStringList sitemapNames(const QString& sitemap)
{
    QStringList names;
    const QRegularExpression name(QStringLiteral("<param name=\"Name\" value=\"([^\"]*)\">"));
    for (QRegularExpressionMatchIterator it = name.globalMatch(sitemap); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

}  // namespace chmtext
