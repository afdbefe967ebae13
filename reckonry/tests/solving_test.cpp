// The solver against a scripted kernel: the guide's events, the kernel's
// replies and the exact and approximate modes.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include "frame_fixture.h"
#include "reckonry/dialogs.h"

namespace reckonry::test {
namespace {

using Requests = std::vector<std::pair<std::string, int>>;

// Each test gets a solver frame over a default install root, with start-up messages and kernel
// requests discarded, so it sees only what it causes.
class Solving : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        makeRoot({});
        makeFrame(Program::Reckonry);
        // Messages raised while the frame starts are dropped here, not checked.
        takeMessages();
        log = kernelLog();
        ASSERT_NE(log, nullptr);
        log->requests.clear();
    }
    void TearDown() override
    {
        // Every reply the kernel handed out went back to it once.
        if (log) {
            // Each reply the scripted kernel hands out must come back to it, counted once for each
            // time it was handed out.
            EXPECT_EQ(log->repliesRemoved, log->repliesGiven);
        }
        // The frame unloads the kernel: its record goes with it.
        FrameTest::TearDown();
    }
    // Left null if SetUp stops early, which is why TearDown tests it before use.
    ScriptedLog* log = nullptr;
};

TEST_F(Solving, GuideEventSendsTheConditionWithItsCode)
{
    typeCondition("2*x+3=7");
    // The kernel is sent the condition's Aplan text, not the typed text, so the expected request
    // is built from it.
    const std::string aplan = condition().GetAplanText();
    ASSERT_FALSE(aplan.empty());
    // Replies are keyed by request code; the guide event's code selects which reply comes back.
    log->answers[2001] = "x=2";
    fireGuide(1, std::uint32_t{2001}, "Розв'язати", "");
    EXPECT_EQ(log->requests, (Requests{{aplan, 2001}}));
    EXPECT_EQ(answer().GetLexemText(), "x=2");
    EXPECT_TRUE(takeMessages().empty());

    // Another code, another reply.
    log->answers[2002] = "2*x";
    fireGuide(1, std::uint32_t{2002}, "Спростити", "");
    EXPECT_EQ(log->requests.back(), std::make_pair(aplan, 2002));
    EXPECT_EQ(answer().GetLexemText(), "2*x");
}

// No answer stays under a condition it does not belong to: a request that
// finds no result or fails empties it, and so does a change of the condition.
TEST_F(Solving, AFailedRequestOrAChangedConditionEmptiesTheAnswer)
{
    typeCondition("x+1=x");
    // The condition is answered again before each emptying case, so each one starts from a
    // non-empty answer.
    const auto answered = [&] {
        log->answers[2001] = "x=5";
        fireGuide(1, std::uint32_t{2001}, "", "");
        return answer().GetLexemText();
    };
    ASSERT_EQ(answered(), "x=5");
    // A quoted NORES reply means no result: the ill-posed-task message appears and the answer is
    // emptied.
    log->answers[2003] = "\"NORES\"";
    fireGuide(1, std::uint32_t{2003}, "", "");
    EXPECT_EQ(takeMessages(), (std::vector<std::string>{"Некоректна постановка задачі"}));
    EXPECT_EQ(answer().GetLexemText(), "");

    ASSERT_EQ(answered(), "x=5");
    // A code in the failing set makes the kernel call itself fail rather than reply.
    log->failing.insert(2002);
    fireGuide(1, std::uint32_t{2002}, "", "");
    EXPECT_EQ(takeMessages(), (std::vector<std::string>{"Сервер обчислень не зміг опрацювати вираз."}));
    EXPECT_EQ(answer().GetLexemText(), "");
    // There are four requests: 2001 twice, then 2003 and 2002.
    EXPECT_EQ(log->requests.size(), 4u);

    // Typing into the condition, and pasting over it.
    ASSERT_EQ(answered(), "x=5");
    typeCondition("+2");
    EXPECT_EQ(answer().GetLexemText(), "");
    ASSERT_EQ(answered(), "x=5");
    QApplication::clipboard()->setText(QStringLiteral("2*x=4"));
    trigger(ID_PASTE_CONDITION);
    EXPECT_EQ(answer().GetLexemText(), "");
    // The clipboard is cleared so the pasted text does not reach later tests.
    QApplication::clipboard()->clear();
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(Solving, InvalidConditionOrNoTaskSendsNothing)
{
    typeCondition("2*x+");
    fireGuide(1, std::uint32_t{2001}, "", "");
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, "Умову записано неправильно або задачі немає.");
    EXPECT_EQ(messages.messages[0].caption, "Розв'язувач рівнянь");
    EXPECT_EQ(messages.messages[0].icon, platform::MessageIcon::Warning);
    EXPECT_EQ(messages.messages[0].parent, frame.get());
    takeMessages();
    // With the task removed there is no condition, so the same message appears as for an invalid
    // one, and again nothing reaches the kernel.
    trigger(ID_REMOVE_TASK);
    fireGuide(1, std::uint32_t{2001}, "", "");
    EXPECT_EQ(takeMessages(), (std::vector<std::string>{"Умову записано неправильно або задачі немає."}));
    EXPECT_TRUE(log->requests.empty());
}

TEST_F(Solving, ExtendedEventIsRefusedAndHowToDoReusesItsWindow)
{
    typeCondition("1");
    // stderr is captured because the refusal is also written there as a diagnostic.
    testing::internal::CaptureStderr();
    fireGuide(2, std::uint32_t{2001}, std::uint8_t{0}, "a", platform::com::VARIANT_FALSE,
              platform::com::VARIANT_FALSE, platform::com::VARIANT_FALSE, std::uint8_t{0}, "");
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(takeMessages(), (std::vector<std::string>{"Це перетворення тут не виконується."}));
    EXPECT_NE(errors.find("OnApplyingTransformationEx does not support in this module"), std::string::npos) << errors;
    EXPECT_TRUE(log->requests.empty());

    // The how-to-do texts go to one window, made on first use.
    std::vector<std::pair<QWidget*, std::string>> shown;
    auto window = std::make_unique<QWidget>();
    // The presenter gets the frame, the window the frame already holds (null the first time) and
    // the text. The widget it returns becomes the frame's window and is passed back on the next
    // request.
    CReckonryMainFrame::SetHowTodoPresenter([&](QWidget* parent, QWidget* existing, const std::string& text) {
        EXPECT_EQ(parent, frame.get());
        shown.emplace_back(existing, text);
        return window.get();
    });
    fireGuide(3, "solve.xml");
    fireGuide(3, "factor.xml");
    // The presenter is cleared before the checks, so a failed assertion cannot leave the lambda,
    // with its captured locals, installed.
    CReckonryMainFrame::SetHowTodoPresenter({});
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], std::make_pair(static_cast<QWidget*>(nullptr), std::string("solve.xml")));
    EXPECT_EQ(shown[1], std::make_pair(window.get(), std::string("factor.xml")));
    EXPECT_EQ(frame->GetAnimWindow(), window.get());
    // The widget is destroyed here, while the test still owns it.
    window.reset();
}

TEST_F(Solving, ExactAndApproximateModes)
{
    // The reply to code 10 becomes the precision shown in the dialog's spin box, as the cancel
    // case checks.
    log->answers[10] = "4";
    // Choosing exact mode sends "0" with code 9.
    trigger(ID_EXACT_MODE);
    EXPECT_EQ(log->requests, (Requests{{"0", 9}}));
    EXPECT_TRUE(checked(ID_EXACT_MODE));

    // Cancel: only the precision was read; exact stays checked.
    log->requests.clear();
    onNextDialog([](QDialog& dialog) {
        auto* upDown = dialog.findChild<QSpinBox*>();
        EXPECT_EQ(upDown->value(), 4);
        // The number is labelled.
        auto* label = dialog.findChild<QLabel*>();
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->isVisible());
        EXPECT_EQ(label->text(), QStringLiteral("Кількість знаків після коми:"));
        // Button 2 cancels the dialog, so after the precision read no mode or precision request
        // follows.
        pressButton(dialog, 2);
    });
    trigger(ID_APPROXIMATE_MODE);
    EXPECT_EQ(log->requests, (Requests{{"", 10}}));
    EXPECT_TRUE(checked(ID_EXACT_MODE));
    EXPECT_FALSE(checked(ID_APPROXIMATE_MODE));
    EXPECT_TRUE(frame->IsExactMode());

    // OK with a precision typed: the mode, then the precision.
    log->requests.clear();
    onNextDialog([](QDialog& dialog) {
        auto* upDown = dialog.findChild<QSpinBox*>();
        upDown->selectAll();
        QTest::keyClicks(upDown, "3");
        pressButton(dialog, 1);
    });
    trigger(ID_APPROXIMATE_MODE);
    // Confirming sends three requests in order: the precision read (code 10), the mode "1" for
    // approximate (code 9), then the precision typed (code 11).
    EXPECT_EQ(log->requests, (Requests{{"", 10}, {"1", 9}, {"3", 11}}));
    EXPECT_FALSE(checked(ID_EXACT_MODE));
    EXPECT_TRUE(checked(ID_APPROXIMATE_MODE));

    // The up-down stops at 33.
    log->requests.clear();
    // The spin box starts at 33, so pressing Up leaves it there and 33 is what gets sent.
    log->answers[10] = "33";
    onNextDialog([](QDialog& dialog) {
        auto* upDown = dialog.findChild<QSpinBox*>();
        QTest::keyClick(upDown, Qt::Key_Up);
        pressButton(dialog, 1);
    });
    trigger(ID_APPROXIMATE_MODE);
    EXPECT_EQ(log->requests.back(), std::make_pair(std::string("33"), 11));
}

}  // namespace
}  // namespace reckonry::test
