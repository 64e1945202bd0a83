#pragma once

// What the save-next-frame tool needs of the main frame: the save request of the live
// window of whichever camera is active at the moment of each call.
class ActiveFrameSaver {
public:
    virtual ~ActiveFrameSaver() = default;
    // Sets or clears the request; nothing when the active camera has no live window.
    virtual void RequestActiveFrameSave(bool on) = 0;
    // The request as now set; false when the active camera has no live window.
    virtual bool IsActiveFrameSavePending() = 0;
};
