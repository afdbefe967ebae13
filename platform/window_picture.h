#pragma once
// A program's picture of its own window, for the help documents: started with
// TESSALY_WINDOW_PICTURE naming a PNG file, the program lets its window settle,
// writes what the window shows into that file and ends. Without the variable
// nothing happens. The help documents' build starts each installed program so.
//   TESSALY_WINDOW_PICTURE        the PNG file to write
//   TESSALY_WINDOW_PICTURE_DELAY  milliseconds from the start to the picture (default 3000)
//   TESSALY_WINDOW_PICTURE_KEYS   text typed into the window in front halfway to the picture,
//                                 as a user types it ("\t" moves on, "\n" is Enter)
// The picture is the window in front: a modal dialog, else the active window,
// else the largest visible top-level window that is not a splash screen.

namespace platform {

// A program's start calls it once, after its application object exists.
void offerWindowPicture();

}  // namespace platform
