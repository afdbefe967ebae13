// The module's dictionary as a viewer reads it: extracted with libchm-bin,
// its title, contents and index in the code page its language declares,
// every term of the term list whole and in the list's order.
#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "data/tests/chm_text.h"

namespace {

// Reads the term list named by the TESSALY_LEXIVANE_TERMS macro as UTF-8, one term per line. Lines
// are trimmed, and blank lines and lines starting with '#' are dropped. The file's order is kept
// for the ordered comparisons below.
QStringList termList()
{
    QStringList terms;
    for (const QString& line : QString::fromUtf8(chmtext::readBytes(QStringLiteral(TESSALY_LEXIVANE_TERMS))).split(u'\n')) {
        const QString term = line.trimmed();
        if (!term.isEmpty() && !term.startsWith(u'#'))
            terms << term;
    }
    return terms;
}

TEST(Lexivane, TitleContentsAndIndexReadInTheDeclaredCodePage)
{
    // The extractor is looked up on PATH. Without it the test is skipped, not failed.
    if (QStandardPaths::findExecutable(QStringLiteral("extract_chmLib")).isEmpty())
        GTEST_SKIP() << "extract_chmLib (Debian package libchm-bin) is not installed";
    // The temporary folder and everything extracted into it are removed when out goes out of
    // scope.
    QTemporaryDir out;
    ASSERT_TRUE(chmtext::extract(QStringLiteral(TESSALY_LEXIVANE), out.path()));
    const QDir folder(out.path());

    const std::optional<chmtext::System> system = chmtext::readSystem(chmtext::readBytes(folder.filePath(QStringLiteral("#SYSTEM"))));
    ASSERT_TRUE(system);
    EXPECT_EQ(system->language, 0x422u);
    EXPECT_EQ(chmtext::fromCp1251(system->title), QStringLiteral("Словник термінів"));

    const QStringList terms = termList();
    for (const char* term : {"Відповідь", "Розв'язок нерівності", "Квадратична функція", "Чисельник", "Квадрат різниці"})
        EXPECT_TRUE(terms.contains(QString::fromUtf8(term))) << term;

    const QString contents = chmtext::fromCp1251(chmtext::readBytes(folder.filePath(QStringLiteral("Lexivane.hhc"))));
    const QString index = chmtext::fromCp1251(chmtext::readBytes(folder.filePath(QStringLiteral("Lexivane.hhk"))));
    // Contents must be the dictionary's heading followed by every term in list order, and the
    // index must be exactly the terms. An extra, missing or reordered term fails.
    EXPECT_EQ(chmtext::sitemapNames(contents), QStringList{QStringLiteral("Словник термінів")} + terms);
    EXPECT_EQ(chmtext::sitemapNames(index), terms);
    EXPECT_TRUE(contents.contains(QStringLiteral("charset=windows-1251")));

    // Every page states its code page and is titled with its term.
    QStringList titles;
    for (const QString& page : folder.entryList({QStringLiteral("*.htm")})) {
        const QString text = chmtext::fromCp1251(chmtext::readBytes(folder.filePath(page)));
        EXPECT_TRUE(text.contains(QStringLiteral("charset=windows-1251"))) << page.toStdString();
        // U+FFFD, the Unicode replacement character, in the decoded text marks a byte the code
        // page conversion could not map.
        EXPECT_FALSE(text.contains(QChar(0xfffd))) << page.toStdString();
        // Seven is the length of "<title>", so start points at the title's first character, and
        // mid takes the text up to "</title>".
        const qsizetype start = text.indexOf(QStringLiteral("<title>")) + 7;
        titles << text.mid(start, text.indexOf(QStringLiteral("</title>")) - start);
    }
    for (const QString& term : terms)
        EXPECT_TRUE(titles.contains(term)) << term.toStdString();
}

}  // namespace
