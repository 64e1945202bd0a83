#pragma once

#include "windows/CChildFrame.h"

// Marks a child window busy for a dialog's length, then carries out a close asked for
// meanwhile.
class BusyScope {
public:
    explicit BusyScope(CChildFrame& frame) : m_frame(frame) { m_frame.SetBusy(true); }
    ~BusyScope()
    {
        m_frame.SetBusy(false);
        m_frame.CloseIfPending();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    CChildFrame& m_frame;
};
