#pragma once
// Top-level windows whole on the screen they open on.
class QWidget;

namespace shared {

// Keeps a top-level window whole inside its screen's available area (the
// work area, the task bar left out): its minimum size and its size no larger
// than the room the window system's frame leaves (the real frame once the
// window is shown, an estimate before), and a window placed partly outside the
// area moved inside it (one not placed yet is left to the window system). A
// program calls it before it shows its first window; a window already inside
// the area keeps its place and size.
void KeepOnScreen(QWidget* window);

}  // namespace shared
