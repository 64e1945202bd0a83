#pragma once
// The editors' two 8 × 8 button pictures, drawn rather than loaded so they need no files. They
// are drawn in the palette's button text colour (and its disabled one), so that they read on
// light and dark buttons alike.

#include <QIcon>

class QPalette;

QIcon ApplyBitmap(const QPalette& palette);  // a check mark
QIcon ReloadBitmap(const QPalette& palette); // two circular arrows
