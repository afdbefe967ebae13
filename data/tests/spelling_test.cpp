// Spelling of what a user reads: the language files, the module's files and
// the help sources pass hunspell's Ukrainian dictionary (hunspell-uk), with the
// project's own list of correct words it lacks (data/help/spelling-terms.txt).
// Only words with Cyrillic letters count: the rest are names, keys and formulas.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <map>
#include <set>

namespace {

// Root of the data folder, fixed at build time by TESSALY_DATA_SOURCE; the paths in failure
// reports are given relative to it.
const QString kData = QStringLiteral(TESSALY_DATA_SOURCE);

QString readAll(const QString& path)
{
    QFile file(path);
    // Returns an empty string when the file cannot be opened, so a missing file adds no words
    // instead of failing here.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Turns markup escapes back into the characters a reader sees. Numeric references are handled
// first, piece by piece: the text between matches is copied, and each match becomes its code
// point, read in base 16 when an x follows &# and in base 10 otherwise.
QString unescaped(QString text)
{
    static const QRegularExpression reference(QStringLiteral("&#(x?)([0-9A-Fa-f]+);"));
    QString out;
    qsizetype at = 0;
    for (QRegularExpressionMatchIterator it = reference.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += text.mid(at, match.capturedStart() - at);
        const char32_t code = match.captured(2).toUInt(nullptr, match.captured(1).isEmpty() ? 10 : 16);
        out += QString::fromUcs4(&code, 1);
        at = match.capturedEnd();
    }
    out += text.mid(at);
    // &amp; is replaced last so that an escaped escape loses only one level: "&amp;lt;" becomes
    // "&lt;", not "<". A literal backslash followed by n also becomes a line break, so the words
    // on either side stay apart.
    return out.replace(QStringLiteral("&apos;"), QStringLiteral("'"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&nbsp;"), QStringLiteral(" "))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"))
        .replace(QStringLiteral("\\n"), QStringLiteral("\n"));
}

// The text a reader sees of one file: a language file's values; a help
// source without its {{file:key}} insertions (their texts are the language
// files'); any other file's text and attribute values without the markup.
QString readerText(const QString& path)
{
    const QString text = readAll(path);
    // For a language file only the val attribute values are kept, one per line, so keys and the
    // other attributes never reach the dictionary.
    if (path.endsWith(QStringLiteral(".lng"))) {
        QString values;
        static const QRegularExpression value(QStringLiteral("\\bval=\"([^\"]*)\""));
        for (QRegularExpressionMatchIterator it = value.globalMatch(text); it.hasNext();)
            values += it.next().captured(1) + u'\n';
        return unescaped(values);
    }
    if (path.endsWith(QStringLiteral(".md"))) {
        static const QRegularExpression insertion(QStringLiteral("\\{\\{[^}]*\\}\\}"));
        // Each insertion becomes a space, so the words before and after it do not run together.
        return QString(text).replace(insertion, QStringLiteral(" "));
    }
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]*)\""));
    QString out;
    qsizetype at = 0;
    // Every tag becomes a space, followed by the contents of each quoted attribute value inside
    // it. Attribute texts are checked this way, while element and attribute names are dropped.
    for (QRegularExpressionMatchIterator it = tag.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += text.mid(at, match.capturedStart() - at) + u' ';
        for (QRegularExpressionMatchIterator q = quoted.globalMatch(match.captured()); q.hasNext();)
            out += q.next().captured(1) + u' ';
        at = match.capturedEnd();
    }
    // The text after the last tag is kept too. Escapes are undone only at the end, so an escaped
    // "<" in the text is not taken for the start of a tag.
    return unescaped(out + text.mid(at));
}

TEST(Spelling, LanguageFilesModuleAndManualsHoldNoUnknownWord)
{
    // Skips instead of failing when the tool or the dictionary at its Debian path is absent.
    if (QStandardPaths::findExecutable(QStringLiteral("hunspell")).isEmpty() ||
        !QFile::exists(QStringLiteral("/usr/share/hunspell/uk_UA.dic")))
        GTEST_SKIP() << "hunspell with its Ukrainian dictionary (Debian packages hunspell, hunspell-uk) is not installed";

    // Keyed by the path below the data folder, so the map's order lists each failing word's files
    // in sorted order.
    std::map<QString, QString> texts;  // file -> its text
    for (const QString& folder : {QStringLiteral("lang/ua"), QStringLiteral("modules"), QStringLiteral("help")}) {
        QDirIterator it(kData + u'/' + folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // In the help folder only .md and .htm sources are read; every file under lang/ua and
            // modules is read.
            if (folder == QStringLiteral("help") && !path.endsWith(QStringLiteral(".md")) && !path.endsWith(QStringLiteral(".htm")))
                continue;
            // mid drops the data folder and the slash after it.
            texts[path.mid(kData.size() + 1)] = readerText(path);
        }
    }
    // A floor on the file count, so a wrong data folder cannot let the test pass with nothing
    // checked.
    ASSERT_GT(texts.size(), 20u);

    // The project's words, without the list's comments.
    QTemporaryDir scratch;
    const QString words = scratch.filePath(QStringLiteral("words"));
    {
        QFile file(words);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Blank lines and lines that begin with # in the first column, before trimming, are left
        // out. Each word is written trimmed, one per line, as the personal dictionary that is
        // passed to hunspell with -p.
        for (const QString& line : readAll(kData + QStringLiteral("/help/spelling-terms.txt")).split(u'\n')) {
            if (!line.trimmed().isEmpty() && !line.startsWith(u'#'))
                file.write(line.trimmed().toUtf8() + '\n');
        }
    }
    // All texts go to a single hunspell run, separated by line breaks; the file a word came from
    // is found afterwards.
    QString all;
    for (const auto& [path, text] : texts)
        all += text + u'\n';
    QProcess hunspell;
    // -l makes hunspell print only the words it does not accept, one per line; -i utf-8 matches
    // the encoding of the text written below.
    hunspell.start(QStringLiteral("hunspell"), {QStringLiteral("-d"), QStringLiteral("uk_UA"), QStringLiteral("-i"),
                                               QStringLiteral("utf-8"), QStringLiteral("-p"), words, QStringLiteral("-l")});
    ASSERT_TRUE(hunspell.waitForStarted());
    hunspell.write(all.toUtf8());
    // Closing the input lets hunspell reach the end of its input and exit.
    hunspell.closeWriteChannel();
    // Up to two minutes for the whole text; a nonzero exit code fails the test and shows
    // hunspell's error output.
    ASSERT_TRUE(hunspell.waitForFinished(120000));
    ASSERT_EQ(hunspell.exitCode(), 0) << hunspell.readAllStandardError().toStdString();

    static const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
    // The set keeps each unknown word once, however often it occurs, and reports the words in
    // sorted order.
    std::set<QString> unknown;
    for (const QString& word : QString::fromUtf8(hunspell.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        if (word.contains(cyrillic))
            unknown.insert(word);
    }
    for (const QString& word : unknown) {
        QStringList where;
        // A file is listed when its text contains the word anywhere, also as part of a longer
        // word.
        for (const auto& [path, text] : texts) {
            if (text.contains(word))
                where << path;
        }
        // ADD_FAILURE lets the test go on, so a single run reports every unknown word.
        ADD_FAILURE() << "unknown word \"" << word.toStdString() << "\" in " << where.join(QStringLiteral(", ")).toStdString();
    }

    // The check itself sees a misspelling.
    QProcess probe;
    // Uses the same dictionary and word list as the real run: if that run were broken in a way
    // that printed nothing, this probe would fail instead of the test passing silently.
    probe.start(QStringLiteral("hunspell"), {QStringLiteral("-d"), QStringLiteral("uk_UA"), QStringLiteral("-i"),
                                            QStringLiteral("utf-8"), QStringLiteral("-p"), words, QStringLiteral("-l")});
    ASSERT_TRUE(probe.waitForStarted());
    probe.write(QStringLiteral("Отримати роз'язання у папці").toUtf8());
    probe.closeWriteChannel();
    ASSERT_TRUE(probe.waitForFinished(60000));
    // Only the middle word of the phrase may be reported; the other two must be accepted.
    EXPECT_EQ(QString::fromUtf8(probe.readAllStandardOutput()).trimmed(), QStringLiteral("роз'язання"));
}

}  // namespace
