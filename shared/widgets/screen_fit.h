#pragma once
// Top-level windows whole on the screen they open on, their titles whole.
class QString;
class QWidget;

namespace shared {

// Keeps a top-level window whole inside its screen's available area (the
// work area, the task bar left out): its minimum size and its size no larger
// than the room the window system's frame leaves (the real frame once the
// window system has framed it, an estimate before), and a window placed partly
// outside the area moved inside it (one not placed yet is left to the window
// system). A program calls it before it shows its first window; a window
// already inside the area keeps its place and size, a maximized or full-screen
// one its size (the window system gives it the area). A window (not a tool
// window) narrower than its title needs is widened as far as the room allows.
void KeepOnScreen(QWidget* window);

// The width a window needs for the window system's title bar to show `title`
// whole: the text in a font about the application's, bold or larger, beside
// the window's icon and buttons.
int TitleBarWidth(const QString& title);

// From now on every top-level window the program shows (its first window,
// dialogs, message boxes, tool windows; not menus or tool tips) goes through
// KeepOnScreen as it shows. Programs call it once, after the application is
// made; later calls do nothing more.
void KeepWindowsOnScreen();

}  // namespace shared
