#pragma once
// The window's three pictures, drawn by the program itself.
#include <QPixmap>

// 32 x 32: a small network of three layers, the program's icon.
QPixmap IconPicture();
// 16 x 16: an opening folder, on the load button.
QPixmap LoadGlyph();
// 14 x 14: a diskette, on the save button.
QPixmap SaveGlyph();
