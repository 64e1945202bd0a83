#pragma once
// The editors' two 8 × 8 button pictures, drawn rather than loaded so they need no files.

#include <QIcon>

QIcon ApplyBitmap();  // a check mark
QIcon ReloadBitmap(); // two circular arrows
