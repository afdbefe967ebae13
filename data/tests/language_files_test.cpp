// The language files of the install tree, read as the programs read them:
// every key a program looks up is present and has a Ukrainian text.
#include <gtest/gtest.h>

#include "module_data.h"
#include "shared/language.h"
#include "shared/settings.h"

namespace moduledata {
namespace {

// One row of the check: a language file and the keys looked up in it. Several rows may name the
// same file, and each row loads that file anew in the test below.
struct KeySet {
    // A bare file name. The test prefixes kernel/data/lang/ua/ on the stage, so "stepwell.lng" is
    // read from kernel/data/lang/ua/stepwell.lng.
    const char* file;
    // Shown only in the failure trace next to the file name, so a failing key points to the part
    // of the program that asks for it. It does not change what is checked.
    const char* area;
    // Keys as the table stores them, byte for byte. A key may appear in more than one row, and it
    // is then simply checked again.
    std::vector<const char*> keys;
};

// Builds the rows once, on the first call, as a function-local static, which C++ initialises only
// once. Callers get a reference and never copy the rows.
const std::vector<KeySet>& keySets()
{
    // The escaped bytes in the two reckonry menu keys are part of the keys themselves.
    // SolverModeKeysKeepTheCyrillicLetter looks up the same spelling on its own.
    static const std::vector<KeySet> sets = {
        {"stepwell.lng", "start-up, frame and guide bar",
         {"appTitle", "messageTitle", "needPerson", "guideBar", "guideHowtodoExt", "msgCloseTask", "erUnkTaskType",
          "erApplyTrans", "erUnknNewTask", "erSetCondition", "erNoConditionViewer", "erNoGuide", "erConfigRead",
          "erSolutionRead"}},
        {"stepwell.lng", "kernel binding", {"erKernelStart"}},
        {"stepwell.lng", "saving, exit and sibling programs",
         {"erTaskNotSent", "erTaskNotKept", "savedTaskName", "msgUnsentSteps", "msgUnsentStepsNewTask", "erProgramNotInstalled"}},
        {"stepwell.lng", "menus",
         {"fileMenu", "fileSave", "filePrintVersion", "fileMenuExit", "viewMenu", "viewEditor", "viewGuide",
          "viewToolbar", "viewNumAxis", "viewExGuide", "viewAutoScroll", "viewStepScroll", "taskMenu", "taskNew",
          "taskSolveMode", "taskSmodeAuto", "taskSmodeIndep", "taskSmodeMixed", "solveMenu", "solveBegin",
          "solveContinue", "solveStepCheck", "solveStepExecute", "toolsMenu", "toolsCurvance", "toolsReckonry",
          "toolsCalc", "helpMenu", "helpLexivane", "helpMethodRecommend", "helpContent"}},
        {"stepwell.lng", "tool tips", {"tlSave", "tlBegin", "tlCheck", "tlStep", "tlAuto", "tlInd", "tlMixed", "tlHelp"}},
        {"stepwell.lng", "transformations",
         {"erEmptySel", "erNeedTrSelect", "erUndefConstant", "erFormulaInvalid", "confirmDeleteLastSteps",
          "msgSolveExprSimplify", "transformationExecute", "transformationReceive", "erOwnStepUnchecked"}},
        {"stepwell.lng", "steps, beginning and answer",
         {"solve", "answer", "erCheckAnswer", "erStepNotFound", "stepDescrEdit", "msgSolveStart",
          "confirmDeleteSolution"}},
        {"stepwell.lng", "task dialogs",
         {"txtAddTitle", "txtAddDlg", "txtAddDlgBtnMathPanel", "txtBtnApply", "txtBtnCancel", "txtBtnOk",
          "txtNewTaskTitle", "txtNewTaskCondition", "txtNewTaskStartFormula", "txtMathPanel", "txtNewTaskInstME",
          "erEmptyCondition", "taskBFDlgTitle", "taskBFGroup", "taskBFEquation", "taskBFSystem", "taskBFAutoComplete",
          "taskBFShowAnim", "beginTaskEquation", "beginTaskSystem", "beginTaskUser", "beginTaskProg"}},
        {"stepwell.lng", "print view",
         {"versionPrint", "MenuPrintPreView", "fileMenuPrint", "fileMenuPrintPreView", "erPrintPage"}},
        {"stepwell.lng", "moves, modes and the begin dialog's refusal",
         {"msgSolveMoveTerm", "msgModeAfterStart", "beginTaskRefused"}},
        {"curvance.lng", "main window, panels and saving",
         {"appTitle", "messageTitle", "newTaskTitle", "fileMenu", "fileSave", "fileExit", "helpMenu", "helpMethods",
          "helpManual", "constructionsTitle",
          "addConstruction", "removeConstruction", "givenMark", "kindPoint", "kindLine", "kindSegment", "kindCircle",
          "kindLinearFraction", "kindQuadratic", "kindSquareRoot", "kindAbsolute", "kindExpression", "erExpression",
          "axisMarks", "leftEnd", "rightEnd", "includedEnd", "markInterval", "erMarkReversed",
          "erMarkEmptyPoint", "erTaskNotRead", "erControl", "erTaskNotBuilt", "erTaskNotSent", "erTaskNotKept",
          "savedTaskName", "msgCloseTask", "msgUnsavedWork"}},
        {"guide.lng", "guide captions",
         {"collapseAll", "expandAll", "apply", "howtodo", "favourites", "transformations", "graphsTr", "answers"}},
        {"guide.lng", "guide messages", {"erNoActiveGuide", "erReadGuideFile", "erCommonChapter"}},
        {"reckonry.lng", "start-up, splash and guide",
         {"appTitle", "appTitle2", "splash_initclew", "splash_initguide", "splash_initother", "createMainFrame",
          "loadServer", "loadMenu", "guideBar", "guideHowtodoExt", "errGuideLoad", "erApplyTransEx"}},
        {"reckonry.lng", "kernel binding", {"erKernelStart"}},
        {"reckonry.lng", "files it may not write", {"erNoWriteAccess"}},
        {"reckonry.lng", "task pages and dialogs",
         {"nameCondition", "nameAnswer", "defaultTaskName", "DlgNameTitle", "DlgExactTitle", "DlgExactLabel", "dlgOK", "dlgCancle",
          "ErTaskAdd", "ErINVALID", "ErExpr", "removeAsk"}},
        {"reckonry.lng", "menus",
         {"mnFile", "mnEdit", "mnView", "mnAction", "mnHelp", "fileSave", "menuExit", "menuUndo", "menuRedo",
          "menuCopy", "menuPaste", "menuNewTask", "menuRemoveTask", "menuExa\xD1\x81tCalc", "menuNotExa\xD1\x81tCalc",
          "menuStatusBar", "statusBar", "menuEditPanel", "menuInstrumentPanel", "menuHelp", "menuManual",
          "menuCalc"}},
        {"reckonry.lng", "tool tips", {"tlCalc", "tlNewTask", "tlRemoveTask", "tlCopy", "tlPaste", "tlHelp"}},
        {"reckonry.lng", "status prompts",
         {"sbmReady", "sbmCalc", "sbmNewTask", "sbmRemoveTask", "sbmInstrumentBar", "sbmExactCalc", "sbmNoExactCalc",
          "sbmUndo", "sbmRedo", "sbmCopy", "sbmPaste", "sbmHelp", "sbmToolBar", "sbmStatusBar", "sbmExit"}},
        {"exercise.lng", "drill",
         {"appTitle", "needPerson", "mnuFile", "mnuFileExit", "mnuExercise", "mnuExerciseRepeat", "mnuExerciseCheck",
          "mnuHelp", "mnuHelpAbout", "errNeedForm", "errFormInvalid", "errInServer", "checkComplete", "errPictures",
          "errPicture", "errLightState"}},
        {"exercise.lng", "kernel binding", {"erKernelStart"}},
        {"exercise.lng", "files it may not write", {"erNoWriteAccess"}},
        {"coursewright.lng", "files it may not write", {"erNoWriteAccess"}},
        {"coursewright.lng", "a lesson that cannot be sent or opened", {"erSendLesson"}},
        {"stepwell.lng", "files it may not write", {"erNoWriteAccess"}},
        {"coursewright.lng", "start-up, main window and closing",
         {"appTitle", "messageTitle", "errorAredyExTutelary", "createMainFrame", "loadContent", "loadMenu",
          "netInitFailed", "netSrvFailed", "contentTitle", "cntBar", "lessonTitle", "pupilListTitle",
          "QuestionSaveLesson", "ConfirmCloseAll"}},
        {"coursewright.lng", "menus",
         {"fileMenu", "fileNewLesson", "fileSaveLesson", "fileMenuExit", "viewMenu", "viewLesson", "viewMenuCnt",
          "viewMenuPupil", "viewFullScrean", "navMenu", "navMenuBack", "navMenuForw", "navMenuRefresh",
          "LManagerMenu", "ModeMenu", "GroupMode", "IndividualMode", "SelectiveMode", "ctrlStartLesson",
          "ctrlEndLesson", "InstrumentMenu", "curvance", "stepwell", "reckonry", "calc", "helpMenu",
          "helpLessonPlan", "helpLexivane", "helpMetodRec", "helpUser", "helpAboutAuthor"}},
        {"coursewright.lng", "print view",
         {"versionPrint", "MenuPrintPreView", "fileMenuPrint", "fileMenuPrintPreView", "erPrintPage"}},
        {"coursewright.lng", "library list", {"BTX", "BTA", "BOC", "BAZ", "BGP", "BUV", "erXmlDoc", "erLoadFile"}},
        {"coursewright.lng", "new lesson, lesson start and end",
         {"buttonYes", "buttonNo", "titleDlgNewLesson", "titleLessonNum", "titleLessonName", "errNewLesCreate",
          "erCheckData", "translationLes", "endLesson"}},
        {"coursewright.lng", "pupil list columns and menu",
         {"Name", "Class", "Comp", "Status", "GroupMode", "NameLesson", "addLesSelMarkPupil", "addLesCheckPupils",
          "addLesGroupPupil"}},
        {"coursewright.lng", "teacher login",
         {"personificDlgName", "dlgStaticCategory", "dlgStaticName", "erEmptyPerson", "erValidXmlStr",
          "erCreateDirectory"}},
        {"coursewright.lng", "lesson choice", {"selectDlgTitle", "erSelectTheme", "BOC", "BUV"}},
        {"coursewright.lng", "saving into a library",
         {"titleWndSaveDlg", "titleTaskNum", "TASK", "IsLESSON", "IsTASK", "CancelByUser", "mnAddNode",
          "mnDeleteNode", "addNotToItem", "DoNotDeleteItem", "textDeleteAsk", "textDeleteLessonAsk",
          "erAddLessonToHeadTree", "erAddLessonToLesson", "erSelectTheme"}},
        {"coursewright.lng", "lesson and library item menus",
         {"deleteItem", "UP", "DOWN", "addToLesson", "editLesson", "deleteItemTask"}},
        {"coursewright.lng", "lesson pages: task links and notes", {"errorSendingTask", "noteExists"}},
        {"coursewright.lng", "returned task sets", {"erTaskSetUnreadable", "erReturnedSetKept", "erReturnedSetNotKept"}},
        {"coursewright.lng", "settings and files at the start", {"erUserHive", "erUserHiveWhatToDo", "erFileTooLarge", "erProgramNotStarted"}},
        {"coursewright.lng", "about box", {"aboutTitle", "version", "strabout"}},
        {"tutelary.lng", "window, link and sets",
         {"appTitle", "messageTitle", "pupilCaption", "stateWaiting", "stateNoTeacher", "stateConnected",
          "stateTeacherGone", "lessonBox", "noLesson", "lessonTitle", "setsBox", "columnTask", "columnState",
          "setCaption", "taskReceived", "taskHandedIn", "taskWithSaves", "solveButton", "helpButton",
          "pagePlaceholder", "taskFallbackTitle"}},
        {"tutelary.lng", "messages and login",
         {"unsentOnClose", "errorSendingTask", "erSaveNotKept", "erOpenStepwell", "loginTitle", "loginClass",
          "loginName", "loginTeacher", "loginOk", "loginCancel", "erEmptyPerson", "erValidXmlStr",
          "erWriteSettings", "erUserHiveWhatToDo"}},
    };
    // The reference stays valid for the whole run, because the static lives until the program
    // exits.
    return sets;
}

// A text in Ukrainian holds at least one Cyrillic letter (U+0400-U+04FF:
// UTF-8 lead bytes 0xD0-0xD3).
bool hasCyrillicLetter(std::string_view text)
{
    // Scans pairs of bytes. With the bound i + 1 < size, an empty or one-byte text returns false
    // without reading past the end, and nothing underflows as size() - 1 would on an empty string.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const auto next = static_cast<unsigned char>(text[i + 1]);
        // A lead byte in 0xD0..0xD3 counts only if a continuation byte (top bits 10) follows it.
        // Example: "Ґ" is U+0490, bytes 0xD2 0x90, and 0x90 & 0xC0 is 0x80, so it passes. A lone
        // 0xD0 followed by an ASCII byte does not.
        if (lead >= 0xD0 && lead <= 0xD3 && (next & 0xC0) == 0x80)
            return true;
    }
    // Reached for pure ASCII text, for empty text, and for text whose non-ASCII letters have other
    // lead bytes.
    return false;
}

// Each key must give non-empty text that holds Cyrillic. Both expectations name the key, so a
// missing key is reported twice: once as empty and once as lacking Cyrillic.
TEST(LanguageFiles, EveryKeyHasAUkrainianText)
{
    for (const KeySet& set : keySets()) {
        // The trace lasts until the end of the loop body, so every failure in it carries file and
        // area, e.g. "coursewright.lng, menus".
        SCOPED_TRACE(std::string(set.file) + ", " + set.area);
        // A fresh table per row means keys loaded from one file cannot answer lookups meant for
        // another, even for a key such as "appTitle" that several files share.
        shared::CLanguageTable table;
        // ASSERT_TRUE returns from the whole test, not just this row, so a file that cannot be
        // read ends the check of every later row. LastError is streamed to say why.
        ASSERT_TRUE(table.Load(stagePath("kernel/data/lang/ua/") + set.file)) << table.LastError();
        for (const char* key : set.keys) {
            // Get gives an empty string for a key the file lacks, as
            // SolverModeKeysKeepTheCyrillicLetter shows with the Latin spelling.
            const std::string text = table.Get(key);
            EXPECT_FALSE(text.empty()) << key;
            EXPECT_TRUE(hasCyrillicLetter(text)) << key << ": " << text;
        }
    }
    // Two self-checks of the helper: all-ASCII text must fail and a single two-byte letter must
    // pass. A helper that accepts everything, or nothing, is caught here.
    EXPECT_FALSE(hasCyrillicLetter("System sign (Alt+S)"));
    EXPECT_TRUE(hasCyrillicLetter("Ґ"));
}

// The programs find their files by kind through the settings, on the stage.
TEST(LanguageFiles, FoundByProgramKind)
{
    // The settings resolve language file paths on the installed stage, so the stage is installed
    // before any path is asked for.
    installStage();
    // Each kind is passed as an int to GetLanguageFilePath. On failure, streaming kind prints that
    // number.
    for (int kind : {shared::LanguageFile::Stepwell, shared::LanguageFile::Guide, shared::LanguageFile::Reckonry,
                     shared::LanguageFile::Exercise, shared::LanguageFile::Coursewright}) {
        shared::CLanguageTable table;
        EXPECT_TRUE(table.Load(shared::CSettings::Instance().GetLanguageFilePath(kind))) << kind << table.LastError();
        // More than five entries are needed, so a file that loads but is nearly empty still fails.
        EXPECT_GT(table.Size(), 5u);
    }
}

// The two keys of the solver's menu are spelled with the Cyrillic "с":
// the Latin spelling finds nothing.
TEST(LanguageFiles, SolverModeKeysKeepTheCyrillicLetter)
{
    // Loaded straight from the stage path, bypassing the settings, so only the file's own spelling
    // of the keys is under test.
    shared::CLanguageTable table;
    ASSERT_TRUE(table.Load(stagePath("kernel/data/lang/ua/reckonry.lng")));
    // The escaped pair of bytes is the same one the key list above uses, so both tests look the
    // key up with identical bytes.
    EXPECT_EQ(table.Get("menuExa\xD1\x81tCalc"), "Точні обчислення");
    EXPECT_EQ(table.Get("menuNotExa\xD1\x81tCalc"), "Наближені обчислення");
    // The Latin spelling must not resolve. The empty result shows that a missing key gives "" and
    // no fallback text.
    EXPECT_EQ(table.Get("menuExactCalc"), "");
    // The key is looked up as the file spells it, and this check pins its text.
    EXPECT_EQ(table.Get("dlgCancle"), "Скасувати");
}

}  // namespace
}  // namespace moduledata
