#pragma once

#include <string>

// Told when the user selects an attribute (a leaf) in the attribute tree.
class CAttrTreeListener {
public:
    virtual ~CAttrTreeListener() = default;
    virtual void OnAttributeSelected(const std::string& name) = 0;
};
