#pragma once

// Asked by an attribute editor to write its value to the camera (apply) or re-read it (reload).
class CValueViewListener {
public:
    virtual ~CValueViewListener() = default;
    virtual void OnValueAction(bool apply) = 0;
};
