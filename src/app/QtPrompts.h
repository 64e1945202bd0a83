#pragma once

#include "core/Prompts.h"

// The real prompts: message boxes, the save-file dialog, the address dialog and About.
class QtPrompts : public Prompts {
public:
    void ShowMessage(QWidget* owner, Icon icon, const QString& title, const QString& text) override;
    QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& proposedPath,
                            const QString& filter, const QString& defaultSuffix) override;
    bool AskAddress(QWidget* parent, uint32_t* address) override;
    void ShowAbout(QWidget* owner) override;
};
