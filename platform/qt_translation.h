#pragma once
// Qt's own texts in the suite's language: the standard buttons of every
// message box and dialog, the print and print-preview dialogs, the file
// dialogs' warnings. They come from Qt's translation catalogue "qtbase_uk"
// in the translations folder of the Qt installation, with the few words it
// leaves in English (its "OK", a few words of the print dialogs) supplied here; the install root carries no
// catalogue of its own.

class QLocale;

namespace platform {

// Installs the catalogue on the running application, once per process; a
// program's start calls it before its first window or message box. False,
// with a line on the error stream, without an application or when the
// catalogue cannot be read: Qt's texts then stay in English.
bool installQtTranslation();

// While it lives, Qt's own dialogs write numbers the Ukrainian way (the print
// dialogs' margins "3,53 мм"): the default locale is Ukrainian, the previous
// one back afterwards. For a modal dialog of Qt's only: the programs' own
// number fields keep their decimal point.
class UkrainianNumbers {
public:
    UkrainianNumbers();
    ~UkrainianNumbers();
    UkrainianNumbers(const UkrainianNumbers&) = delete;
    UkrainianNumbers& operator=(const UkrainianNumbers&) = delete;

private:
    QLocale* m_previous;
};

}  // namespace platform
