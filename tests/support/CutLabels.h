#pragma once
// The texts of a form that do not fit their controls in the font in use.

#include <QStringList>

class QWidget;

// The texts of the shown labels, buttons and check boxes under `form` that their control's
// width or height cuts (for a button, the room its style leaves inside the bevel); word-wrapped
// and empty labels are left out.
QStringList CutLabels(const QWidget& form);
