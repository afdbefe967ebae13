// The teacher login dialog typed into as a teacher would, on a temporary
// install root; screenshot coursewright_login.png.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "coursewright/app/personification.h"
#include "coursewright/tests/login_fixture.h"
#include "platform/message_box.h"
#include "shared/language.h"
#include "shared/settings.h"
#include "shared/widgets/auto_complete_combo.h"

namespace coursewright {
namespace {

using testing::LoginRoot;

// The last class "Геом" matches no class exactly; it is only the beginning of "Геометрія", which
// the first test expects the dialog to choose. Алгебра remembers Борис Бойко as its last teacher,
// and Геометрія remembers none.
const std::string kUsers =
    R"(<?xml version="1.0" encoding="UTF-8"?><users><last class="Геом"/>)"
    R"(<class name="Алгебра" last="Борис Бойко"><user name="Анна Антоненко" last=""/>)"
    R"(<user name="Борис Бойко" last=""/></class>)"
    R"(<class name="Геометрія" last=""><user name="Віра Власенко" last=""/></class></users>)";

// Returns the item texts in combo order, or an empty list for an empty combo, so a whole list can
// be compared in one expectation.
QStringList items(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// Looks up a key in the language file loaded by SetUpTestSuite, returned as a QString so it
// compares directly with widget texts.
QString lang(const char* key) { return QString::fromStdString(shared::GetLangString(key)); }

class LoginDialog : public ::testing::Test {
protected:
    // Loaded once for the whole suite. Every expected caption and message below is built from
    // these strings, so a failed load stops the suite.
    static void SetUpTestSuite() { ASSERT_TRUE(shared::LoadLanguageFile(COURSEWRIGHT_LNG)); }
    void SetUp() override
    {
        // Clears the settings hives before each test. Several tests expect IsUserPersonified() to
        // be false, which would break if an earlier login's settings remained.
        testsupport::resetHives();
        // Message boxes are recorded into m_messages instead of being shown, so a refusal does not
        // block the test on a modal box. TearDown detaches the recorder before the fixture and its
        // member go away.
        platform::setMessageRecorder(&m_messages);
    }
    void TearDown() override { platform::setMessageRecorder(nullptr); }

    // Runs the dialog; `drive` acts on it while it is shown.
    int run(CPersonification& dialog, const LoginRoot& root, std::function<void()> drive)
    {
        // Must be called before exec(): the last test shows that exec() reads users.xml and throws
        // if the file is missing.
        dialog.SetUsersFolder(root.path(), "users\\teachers", "class_");
        bool driven = false;
        // The zero-delay timer fires only once exec() has started its event loop, so drive acts on
        // the shown dialog; if drive leaves it open, reject() ends exec() so the test cannot hang.
        QTimer::singleShot(0, &dialog, [&] {
            driven = true;
            drive();
            if (dialog.isVisible())
                dialog.reject();
        });
        const int result = dialog.exec();
        // Fails the test if exec() returned before its event loop ran the timer, meaning drive
        // never ran.
        EXPECT_TRUE(driven);
        return result;
    }

    static void click(CPersonification& dialog, int id)
    {
        // Ids 1 and 2 are the Yes and No buttons, as the first test's caption checks show.
        QTest::mouseClick(dialog.control(id), Qt::LeftButton);
    }
    static void type(shared::CAutoCompleteCombo* combo, const QString& text)
    {
        // Select all, then Delete, empties the edit so the typed text replaces the current text
        // instead of adding to it.
        combo->lineEdit()->setFocus();
        combo->lineEdit()->selectAll();
        QTest::keyClick(combo->lineEdit(), Qt::Key_Delete);
        // Letter by letter with their texts: Cyrillic has no key codes of its own here.
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, combo->lineEdit(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    // Also checks that each recorded box carries the messageTitle caption. Texts are returned in
    // the order the boxes were raised.
    std::vector<std::string> messages() const
    {
        std::vector<std::string> texts;
        for (const platform::MessageRecord& record : m_messages.messages) {
            EXPECT_EQ(record.caption, shared::GetLangString("messageTitle"));
            texts.push_back(record.text);
        }
        return texts;
    }

    platform::MessageRecorder m_messages;
};

TEST_F(LoginDialog, ShowsTheListsFollowsTheCategoryAndLogsANewTeacherIn)
{
    LoginRoot root(kUsers);
    CPersonification dialog;
    const int result = run(dialog, root, [&] {
        EXPECT_EQ(dialog.windowTitle(), lang("personificDlgName"));
        EXPECT_EQ(static_cast<QLabel*>(dialog.control(1004))->text(), lang("dlgStaticCategory"));
        EXPECT_EQ(static_cast<QLabel*>(dialog.control(1005))->text(), lang("dlgStaticName"));
        EXPECT_EQ(static_cast<QPushButton*>(dialog.control(1))->text(), lang("buttonYes"));
        EXPECT_EQ(static_cast<QPushButton*>(dialog.control(2))->text(), lang("buttonNo"));
        EXPECT_EQ(dialog.control(1002), dialog.classCombo());
        EXPECT_EQ(dialog.control(1003), dialog.userCombo());

        // The last category by its beginning; its teachers, the first one for an empty last.
        EXPECT_EQ(items(dialog.classCombo()), QStringList({"Алгебра", "Геометрія"}));
        EXPECT_EQ(dialog.classCombo()->currentText(), "Геометрія");
        // The chosen category is left selected, so the first typed key replaces it.
        EXPECT_EQ(dialog.classCombo()->lineEdit()->selectedText(), "Геометрія");  // typing replaces it
        EXPECT_EQ(items(dialog.userCombo()), QStringList({"Віра Власенко"}));
        EXPECT_EQ(dialog.userCombo()->currentText(), "Віра Власенко");

        // Typing completes the category and shows its teachers, the last one chosen.
        type(dialog.classCombo(), "алг");
        EXPECT_EQ(dialog.classCombo()->currentText(), "Алгебра");
        EXPECT_EQ(items(dialog.userCombo()), QStringList({"Анна Антоненко", "Борис Бойко"}));
        EXPECT_EQ(dialog.userCombo()->currentText(), "Борис Бойко");
        // Lets pending paint events run so the grabbed image shows the completed state.
        QTest::qWait(50);
        const QImage shot = dialog.grab().toImage();
        EXPECT_TRUE(shot.save(COURSEWRIGHT_PNG_DIR "/coursewright_login.png"));

        // A category no entry begins with has no teachers.
        type(dialog.classCombo(), "Фізика");
        EXPECT_EQ(dialog.classCombo()->currentText(), "Фізика");
        EXPECT_EQ(dialog.userCombo()->count(), 0);
        // With no matching category, the teacher list is emptied and its edit text is cleared too.
        EXPECT_EQ(dialog.userCombo()->currentText(), "");

        type(dialog.classCombo(), "Алгебра");
        // The name is not in Алгебра's list, so accepting adds a new teacher. IsNewUser() below
        // confirms this.
        type(dialog.userCombo(), "Дмитро Дяченко");
        click(dialog, 1);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(dialog.GetClassName(), "Алгебра");
    EXPECT_EQ(dialog.GetUserName(), "Дмитро Дяченко");
    EXPECT_TRUE(dialog.IsNewUser());
    const shared::CSettings& settings = shared::CSettings::Instance();
    EXPECT_TRUE(settings.IsUserPersonified());
    EXPECT_EQ(settings.GetUserClass(), "Алгебра");
    EXPECT_EQ(settings.GetUserName(), "Дмитро Дяченко");
    // Accepting a new teacher creates that teacher's folder under the category, with an empty task
    // list.
    EXPECT_EQ(testsupport::readFile(root.teachers() + "Алгебра/Дмитро Дяченко/tasksdata.xml"),
              "<?xml version=\"1.0\"?>\n<TASKS/>\n");
    // users.xml now remembers the accepted category as the last one.
    EXPECT_NE(root.usersXml().find(R"(<last class="Алгебра"/>)"), std::string::npos);
}

TEST_F(LoginDialog, RefusalsKeepTheDialogOpenAndCancelWritesNothing)
{
    LoginRoot root(kUsers);
    // Snapshot of the install tree. Comparing against it at the end shows that neither the
    // refusals nor Cancel wrote anything.
    const auto before = root.tree();
    CPersonification dialog;
    const int result = run(dialog, root, [&] {
        type(dialog.classCombo(), "Алгебра");
        // An empty name is refused with erEmptyPerson. A name containing "/" and the category ".."
        // are both refused with erValidXmlStr. Each refusal leaves the dialog open.
        type(dialog.userCombo(), "");
        click(dialog, 1);
        EXPECT_TRUE(dialog.isVisible());
        type(dialog.userCombo(), "a/b");
        click(dialog, 1);
        EXPECT_TRUE(dialog.isVisible());
        type(dialog.classCombo(), "..");
        type(dialog.userCombo(), "Анна");
        click(dialog, 1);
        EXPECT_TRUE(dialog.isVisible());
        click(dialog, 2);
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(messages(), (std::vector<std::string>{shared::GetLangString("erEmptyPerson"),
                                                    shared::GetLangString("erValidXmlStr"),
                                                    shared::GetLangString("erValidXmlStr")}));
    EXPECT_EQ(root.tree(), before);
    EXPECT_FALSE(shared::CSettings::Instance().IsUserPersonified());
}

TEST_F(LoginDialog, BrokenUsersXmlIsShownAndTheDialogStays)
{
    // Here the class element lacks its "last" attribute. This raises erXmlDoc once while the
    // teacher list is filled, and again when OK is pressed.
    LoginRoot root(R"(<users><last class=""/><class name="Алгебра"><user name="Анна" last=""/></class></users>)");
    const auto before = root.tree();
    CPersonification dialog;
    run(dialog, root, [&] {
        // Filling the first category's teachers met the class without "last".
        EXPECT_EQ(messages(), std::vector<std::string>{shared::GetLangString("erXmlDoc")});
        EXPECT_EQ(dialog.classCombo()->currentText(), "Алгебра");
        type(dialog.userCombo(), "Анна");
        click(dialog, 1);
        EXPECT_TRUE(dialog.isVisible());
    });
    EXPECT_EQ(messages(), std::vector<std::string>(2, shared::GetLangString("erXmlDoc")));
    EXPECT_EQ(root.tree(), before);
    EXPECT_FALSE(shared::CSettings::Instance().IsUserPersonified());
}

TEST_F(LoginDialog, FailuresReachTheCallerAsExceptions)
{
    // A plain file where the new category's folder goes.
    LoginRoot root(kUsers);
    // A plain file sits where the new category's folder must be created. Folder creation fails,
    // and the runtime_error propagates out of exec() and run() to the test.
    root.root.write("users/teachers/Фізика", "a plain file");
    const std::string usersXml = root.usersXml();
    CPersonification dialog;
    try {
        run(dialog, root, [&] {
            type(dialog.classCombo(), "Фізика");
            type(dialog.userCombo(), "Анна");
            click(dialog, 1);
        });
        // Reached only if no exception was thrown.
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& failure) {
        EXPECT_EQ(failure.what(), FormatLangText("erCreateDirectory", root.teachers() + "Фізика"));
    }
    // After the exception the dialog is hidden, users.xml is unchanged, and no login has been
    // recorded in the settings.
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(root.usersXml(), usersXml);
    EXPECT_FALSE(shared::CSettings::Instance().IsUserPersonified());

    // users.xml missing: the dialog is never shown.
    LoginRoot empty(kUsers);
    // Without users.xml, exec() throws before the dialog is ever shown.
    std::filesystem::remove(empty.teachers() + "users.xml");
    CPersonification unread;
    unread.SetUsersFolder(empty.path(), "users/teachers", "class_");
    EXPECT_THROW(unread.exec(), std::runtime_error);
    EXPECT_FALSE(unread.isVisible());
}

}  // namespace
}  // namespace coursewright
