#include "platform/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include <cstdio>
#include <cstring>

namespace platform {

namespace {

constexpr const char* kCatalogue = "qtbase_uk";

// Words the catalogue leaves in English: it "translates" the standard OK
// button as "OK", the first button a pupil meets.
class MissingWords : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        if (context && sourceText && std::strcmp(context, "QPlatformTheme") == 0 &&
            (std::strcmp(sourceText, "OK") == 0 || std::strcmp(sourceText, "&OK") == 0))
            return QStringLiteral("Гаразд");
        return {};
    }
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
    if (g_translator)
        return true;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* translator = new QTranslator(application);
    if (!translator->load(QString::fromLatin1(kCatalogue), folder) ||
        !QCoreApplication::installTranslator(translator)) {
        std::fprintf(stderr, "Qt's translation %s cannot be read from %s\n", kCatalogue,
                     folder.toLocal8Bit().constData());
        delete translator;
        return false;
    }
    g_translator = translator;
    // Asked before the catalogue (the last installed is asked first).
    QCoreApplication::installTranslator(new MissingWords(application));
    return true;
}

}  // namespace platform
