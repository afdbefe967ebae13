#pragma once
// Where a pupil clicks in Curvance's window maximised on a 1024 x 768
// screen: the window tests check each point lands on its widget, the tests
// of the installed program click there through a remote viewer. Each lies
// in the panel's first row or on the last button, where font metrics that
// differ between platforms move nothing.
#include <QPoint>

namespace curvance::test {

inline constexpr QPoint kKindBox{827, 67};
inline constexpr QPoint kAddButton{961, 67};
inline constexpr QPoint kSaveButton{870, 743};
// The number axis's left end: its field, from which Tab runs through the
// ends' boxes to "Позначити" (the rows below it move with the fonts).
inline constexpr QPoint kLeftField{937, 68};

}  // namespace curvance::test
