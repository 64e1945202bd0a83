/*
 * Declares the Qt implementation of the Prompts interface, which keeps no state of its own between
 * calls, so that code holding a Prompts reference can ask the user without knowing the dialogs.
 */
#pragma once

#include "core/Prompts.h"

// The real prompts: message boxes, the file dialogs, the address dialog and About.
class QtPrompts : public Prompts {
public:
    void ShowMessage(QWidget* owner, Icon icon, const QString& title, const QString& text) override;
    void ShowReport(QWidget* owner, Icon icon, const QString& title, const QString& text,
                    const QString& details) override;
    QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& proposedPath,
                            const QString& filter, const QString& defaultSuffix) override;
    // Empty when the user cancels.
    QString AskOpenFileName(QWidget* parent, const QString& caption, const QString& filter) override;
    // True only when accepted; otherwise the request is not written.
    bool AskRecording(QWidget* parent, RecordingRequest* request) override;
    bool AskAddress(QWidget* parent, uint32_t* address) override;
    void ShowAbout(QWidget* owner) override;
    int AskChoice(QWidget* owner, Icon icon, const QString& title, const QString& text,
                  const QStringList& choices, int escape) override;
    // Calls the step repeatedly until it reports done; false when cancelled.
    bool ShowProgress(QWidget* owner, const QString& title,
                      const std::function<ProgressStep()>& step) override;
};
