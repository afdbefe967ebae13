// The help documents and the module's dictionary as the install leaves them:
// every document a program opens exists, reads as RTF in a real reader, names
// the program's commands as its language file does and shows its windows.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <string>
#include <string_view>
#include <vector>

#include "data/tests/chm_text.h"
#include "shared/settings.h"

namespace {

const QString kRoot = QStringLiteral(TESSALY_INSTALL_ROOT);

QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The text of an RTF file as a real reader sees it: unrtf's HTML (its plain
// text output knows no letters beyond ASCII) with the tags left out, the
// character references read and the white space made single. unrtf writes the
// embedded pictures as pict001.png... into its working folder: it skips them,
// and runs in a scratch folder so nothing lands where the test was started.
QString rtfText(const QString& path)
{
    QTemporaryDir scratch;
    QProcess unrtf;
    unrtf.setWorkingDirectory(scratch.path());
    unrtf.start(QStringLiteral("unrtf"), {QStringLiteral("--html"), QStringLiteral("--nopict"), QFileInfo(path).absoluteFilePath()});
    if (!unrtf.waitForFinished(60000) || unrtf.exitCode() != 0)
        return {};
    QString html = QString::fromUtf8(unrtf.readAllStandardOutput());
    html.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    QString text;
    const QRegularExpression reference(QStringLiteral("&#(\\d+);"));
    qsizetype at = 0;
    for (QRegularExpressionMatchIterator it = reference.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        text += html.mid(at, match.capturedStart() - at);
        text += QString::fromUcs4(std::u32string(1, static_cast<char32_t>(match.captured(1).toUInt())).c_str(), 1);
        at = match.capturedEnd();
    }
    text += html.mid(at);
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&")).replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    return text.simplified();
}

// A language file's text by key, as the programs read it.
QString languageText(const QString& file, const QString& key)
{
    const QString text = readAll(kRoot + QStringLiteral("/kernel/data/lang/ua/") + file);
    const QString anchor = QStringLiteral("key=\"%1\" val=\"").arg(key);
    const qsizetype at = text.indexOf(anchor);
    if (at < 0)
        return {};
    const qsizetype start = at + anchor.size();
    return text.mid(start, text.indexOf(u'"', start) - start).replace(QStringLiteral("&apos;"), QStringLiteral("'"));
}

struct Document {
    int kind;
    bool teacher;
    const char* languageFile;
    std::vector<const char*> keys;  // captions the document must name
    int pictures;                   // at least so many windows shown
};

const Document kDocuments[] = {
    {shared::HelpDocument::StepwellManual, true, "stepwell.lng",
     {"fileSave", "filePrintVersion", "taskNew", "taskSmodeAuto", "taskSmodeIndep", "taskSmodeMixed", "solveBegin",
      "solveStepCheck", "solveStepExecute", "toolsReckonry", "helpLexivane"},
     1},
    {shared::HelpDocument::Stepwell, true, "stepwell.lng", {"taskSmodeIndep", "fileSave"}, 0},
    {shared::HelpDocument::Stepwell, false, "stepwell.lng", {"solveStepExecute", "fileSave"}, 0},
    {shared::HelpDocument::Manual, true, "coursewright.lng",
     {"fileNewLesson", "fileSaveLesson", "ctrlStartLesson", "ctrlEndLesson", "GroupMode", "addToLesson",
      "personificDlgName", "helpLessonPlan"},
     2},
    {shared::HelpDocument::Coursewright, true, "coursewright.lng", {"helpLessonPlan"}, 0},
    {shared::HelpDocument::ReckonryManual, true, "reckonry.lng",
     {"menuNewTask", "menuRemoveTask", "menuCopy", "menuPaste", "nameCondition", "nameAnswer"},
     1},
    {shared::HelpDocument::ReckonryMethods, false, "reckonry.lng", {"nameCondition"}, 0},
    {shared::HelpDocument::Sumwright, true, "reckonry.lng", {"tlCalc", "menuNewTask", "menuManual"}, 1},
    {shared::HelpDocument::Tutelary, false, "tutelary.lng", {"loginTitle", "solveButton", "setsBox"}, 2},
    {shared::HelpDocument::CurvanceManual, true, "curvance.lng",
     {"fileSave", "addConstruction", "kindQuadratic", "markInterval"},
     3},
    {shared::HelpDocument::Curvance, false, "curvance.lng", {"fileSave", "addConstruction"}, 0},
};

TEST(InstalledHelp, EveryDocumentAProgramOpensExists)
{
    for (int kind = 1; kind <= 19; ++kind) {
        for (const bool teacher : {true, false}) {
            const std::string name = shared::HelpDocumentFile(kind, teacher);
            if (name.empty())
                continue;
            const QString path = kRoot + QStringLiteral("/kernel/doc/") + QString::fromStdString(name);
            EXPECT_TRUE(QFile::exists(path)) << "help kind " << kind << ": " << path.toStdString();
        }
    }
}

TEST(InstalledHelp, DocumentsReadAsRtfAndNameTheCommandsAsTheProgramsDo)
{
    if (QStandardPaths::findExecutable(QStringLiteral("unrtf")).isEmpty())
        GTEST_SKIP() << "unrtf (Debian package unrtf) is not installed";
    for (const Document& document : kDocuments) {
        const QString path =
            kRoot + QStringLiteral("/kernel/doc/") + QString::fromStdString(shared::HelpDocumentFile(document.kind, document.teacher));
        SCOPED_TRACE(path.toStdString());
        const QString raw = readAll(path);
        ASSERT_TRUE(raw.startsWith(QStringLiteral("{\\rtf1")));
        EXPECT_GE(raw.count(QStringLiteral("\\pngblip")), document.pictures);
        const QString text = rtfText(path);
        ASSERT_FALSE(text.isEmpty());
        for (const char* key : document.keys) {
            const QString caption = languageText(QString::fromLatin1(document.languageFile), QString::fromLatin1(key));
            ASSERT_FALSE(caption.isEmpty()) << key;
            EXPECT_TRUE(text.contains(caption)) << key << ": " << caption.toStdString();
        }
    }
}

TEST(InstalledHelp, TheDictionaryOpensAndHoldsEveryTermOfTheModule)
{
    const QString chm = kRoot + QStringLiteral("/modules/tessaly/doc/Lexivane.chm");
    ASSERT_TRUE(QFile::exists(chm));
    if (QStandardPaths::findExecutable(QStringLiteral("extract_chmLib")).isEmpty())
        GTEST_SKIP() << "extract_chmLib (Debian package libchm-bin) is not installed";
    QTemporaryDir out;
    ASSERT_TRUE(chmtext::extract(chm, out.path()));

    // The pages and the index in the code page the dictionary declares.
    QString titles;
    for (const QString& page : QDir(out.path()).entryList({QStringLiteral("*.htm")}))
        titles += chmtext::fromCp1251(chmtext::readBytes(out.filePath(page)));
    const QStringList index = chmtext::sitemapNames(chmtext::fromCp1251(chmtext::readBytes(out.filePath(QStringLiteral("Lexivane.hhk")))));
    const QStringList terms = readAll(QStringLiteral(TESSALY_LEXIVANE_TERMS)).split(u'\n');
    int count = 0;
    for (const QString& line : terms) {
        const QString term = line.trimmed();
        if (term.isEmpty() || term.startsWith(u'#'))
            continue;
        ++count;
        EXPECT_TRUE(titles.contains(QStringLiteral("<title>%1</title>").arg(term))) << term.toStdString();
        EXPECT_TRUE(index.contains(term)) << term.toStdString();
    }
    EXPECT_GT(count, 0);
}

}  // namespace
