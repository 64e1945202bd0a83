#pragma once
// The labels of a form whose text does not fit them in the font in use.

#include <QStringList>

class QWidget;

// The texts of the shown labels under `form` that their width or height cuts; word-wrapped and
// empty labels are left out.
QStringList CutLabels(const QWidget& form);
