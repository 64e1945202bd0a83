#pragma once
// A single button that runs a command attribute; it carries the command's name.

#include "attributes/CValueView.h"

class CCmdValueView : public CValueView {
    Q_OBJECT

public:
    static constexpr int ButtonId = 1012;

    void SetName(const std::string& name) override;
    // A command has nothing to read.
    bool Load(Fill) override { return true; }
    Applied Apply() override;

protected:
    void BuildControls() override;

private:
    QPushButton* m_button = nullptr;
};
