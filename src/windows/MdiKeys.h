#pragma once

class QMdiSubWindow;

// Each MDI window's own menu offers "Close" on the desktop's Close key (Ctrl+W); with several
// windows open, each holding it, the key is ambiguous and closes none. The window lets it go, so
// that the main window's "Close window" takes it for whichever window is active.
void LeaveCloseKeyToMainWindow(QMdiSubWindow& window);
