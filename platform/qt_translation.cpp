/*
 * Puts Qt's own texts into Ukrainian and, while an object lives, its number formatting.
 * installQtTranslation loads Qt's installed "qtbase_uk" catalogue and then installs MissingWords,
 * a translator with no loaded data. Being installed last, MissingWords is asked first; it answers
 * for the theme's OK button and a fixed list of print-dialog texts. For everything else it returns
 * an empty string, so the catalogue answers. UkrainianNumbers swaps the default QLocale for its
 * lifetime and restores the one in force at its construction.
 */
#include "platform/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

#include <cstdio>
#include <cstring>

namespace platform {

namespace {

// The catalogue's base name; load() looks for its file with this name in Qt's translations folder.
constexpr const char* kCatalogue = "qtbase_uk";

// The print dialogs' texts the catalogue has no Ukrainian for.
struct PrintWord {
    // The English source text as the print dialogs pass it, compared byte for byte.
    const char* source;
    const char* ukrainian;
};
// Searched in order, so if a source were listed twice, its first entry would answer.
constexpr PrintWord kPrintWords[] = {
    {"Pages", "Сторінки"},
    {"Double Sided Printing", "Двобічний друк"},
    {"Off", "Вимкнено"},
    {"Long side binding", "Зшивання по довгому краю"},
    {"Short side binding", "Зшивання по короткому краю"},
    {"Advanced", "Додатково"},
    {"Page Setup Conflicts", "Суперечливі параметри сторінки"},
    {"Advanced Option Conflicts", "Суперечливі додаткові параметри"},
    {"Duplex Settings Conflicts", "Суперечливі параметри двобічного друку"},
    {"There are conflicts in page setup options. Do you want to fix them?",
     "Параметри сторінки суперечать один одному. Виправити їх?"},
    {"There are conflicts in some advanced options. Do you want to fix them?",
     "Деякі додаткові параметри суперечать один одному. Виправити їх?"},
    {"There are conflicts in duplex settings. Do you want to fix them?",
     "Параметри двобічного друку суперечать один одному. Виправити їх?"},
    {"There are conflicts in some options. Please fix them.", "Деякі параметри суперечать один одному. Виправте їх."},
    {"Invalid Pages Definition", "Неправильно задано сторінки"},
    {"%1 does not follow the correct syntax. Please use ',' to separate ranges and pages, '-' to define ranges and "
     "make sure ranges do not intersect with each other.",
     "«%1» записано неправильно: сторінки й проміжки розділяйте комою, проміжок задавайте дефісом, і проміжки не "
     "мають перетинатися."},
    {"Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by a hyphen. E.g: "
     "3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
     "Вкажіть сторінки або проміжки через кому; проміжок — два числа через дефіс. Наприклад, 3,5-7,9 друкує "
     "сторінки 3, 5, 6, 7 і 9."},
    {"Options 'Pages Per Sheet' and 'Page Set' cannot be used together.\nPlease turn one of those options off.",
     "Кількість сторінок на аркуші й набір сторінок не можна задати разом.\nВимкніть один із цих параметрів."},
    {"Banner page at start", "Титульна сторінка на початку"},
    {"Banner page at end", "Титульна сторінка в кінці"},
    {"CUPS Banner page", "Титульна сторінка"},
};

bool isPrintContext(const char* context)
{
    // Contexts match by prefix, so every class whose name begins with one of these counts as a
    // print context.
    for (const char* prefix : {"QPrint", "QUnixPrint", "QPageSetup", "QCupsJobWidget", "QPPD"}) {
        if (std::strncmp(context, prefix, std::strlen(prefix)) == 0)
            return true;
    }
    return false;
}

// Words the catalogue leaves in English: it "translates" the standard OK
// button as "OK", the first button a pupil meets, and lacks a few words of
// the print dialogs.
class MissingWords : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        // An empty QString means no translation, which lets the next installed translator answer.
        if (!context || !sourceText)
            return {};
        // Only the theme's OK button is replaced, with or without its ampersand. Both spellings
        // get the same word, so the mnemonic is dropped.
        if (std::strcmp(context, "QPlatformTheme") == 0 &&
            (std::strcmp(sourceText, "OK") == 0 || std::strcmp(sourceText, "&OK") == 0))
            return QStringLiteral("Гаразд");
        if (isPrintContext(context)) {
            for (const PrintWord& word : kPrintWords) {
                if (std::strcmp(sourceText, word.source) == 0)
                    return QString::fromUtf8(word.ukrainian);
            }
        }
        return {};
    }
    // A plain QTranslator with nothing loaded reports itself empty. This one loads nothing but
    // answers from code, so it reports non-empty.
    bool isEmpty() const override { return false; }
};

// The installed catalogue; it belongs to the application and goes with it.
QPointer<QTranslator> g_translator;

}  // namespace

bool installQtTranslation()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) {
        std::fprintf(stderr, "Qt's translation %s: no application to install it on\n", kCatalogue);
        return false;
    }
    // A second call finds the translator installed and succeeds without loading again. QPointer
    // turns null once the application deletes it, so a later application gets a new one.
    if (g_translator)
        return true;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Parented to the application so it is deleted along with it.
    auto* translator = new QTranslator(application);
    if (!translator->load(QString::fromLatin1(kCatalogue), folder) ||
        !QCoreApplication::installTranslator(translator)) {
        std::fprintf(stderr, "Qt's translation %s cannot be read from %s\n", kCatalogue,
                     folder.toLocal8Bit().constData());
        // On failure the translator is deleted here and g_translator stays null, so a later call
        // tries again.
        delete translator;
        return false;
    }
    g_translator = translator;
    // Asked before the catalogue (the last installed is asked first).
    QCoreApplication::installTranslator(new MissingWords(application));
    return true;
}

// A default-constructed QLocale is the default in force now, taken before setDefault replaces it.
UkrainianNumbers::UkrainianNumbers() : m_previous(new QLocale)
{
    QLocale::setDefault(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
}

UkrainianNumbers::~UkrainianNumbers()
{
    // Instances destroyed in reverse order of construction bring each earlier default back in
    // turn.
    QLocale::setDefault(*m_previous);
    delete m_previous;
}

}  // namespace platform
