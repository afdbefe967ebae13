/*
 * Holds the numbers that the menus and actions use to identify the frame's commands. It also holds
 * the two browser command-state codes for whether back and forward navigation is possible.
 */
#pragma once
// The program's command ids, as the menus carry them.
namespace coursewright {

// The program's own commands run from 32775 upward. Each value must be distinct, because
// action(id) finds a command by its number.
inline constexpr int kCmdNewLesson = 32775;
inline constexpr int kCmdSaveLesson = 32776;
inline constexpr int kCmdForward = 32783;
inline constexpr int kCmdViewLesson = 32784;
inline constexpr int kCmdRefresh = 32785;
inline constexpr int kCmdBack = 32790;
inline constexpr int kCmdViewContent = 32791;
inline constexpr int kCmdFullScreen = 32798;
inline constexpr int kCmdStartLesson = 32803;
inline constexpr int kCmdEndLesson = 32804;
inline constexpr int kCmdModeGroup = 32805;
inline constexpr int kCmdModeIndividual = 32806;
inline constexpr int kCmdModeSelective = 32807;
inline constexpr int kCmdRunCurvance = 32808;
inline constexpr int kCmdRunStepwell = 32809;
inline constexpr int kCmdLessonPlanning = 32810;
inline constexpr int kCmdDictionary = 32811;
inline constexpr int kCmdMethodicalNotes = 32812;
inline constexpr int kCmdUserManual = 32815;
inline constexpr int kCmdRunReckonry = 32824;
inline constexpr int kCmdViewPupils = 32842;
inline constexpr int kCmdPrint = 32849;
inline constexpr int kCmdPrintPreview = 32850;
inline constexpr int kCmdRunSumwright = 32861;
inline constexpr int kCmdViewTasks = 32887;
inline constexpr int kCmdGetSolution = 32889;
// About and Exit sit apart from the rest, at 57664 and 57665.
inline constexpr int kCmdAbout = 57664;
inline constexpr int kCmdExit = 57665;

// The browser's command-state codes of OnCommandStateChange.
inline constexpr long kCscNavigateForward = 1;
// Back is 2 and forward 1; mixing them up would enable the wrong navigation command.
inline constexpr long kCscNavigateBack = 2;

}  // namespace coursewright
