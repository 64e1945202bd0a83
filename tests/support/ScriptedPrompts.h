#pragma once
// Prompts for tests: records what would have been shown and answers from a script.

#include "core/Prompts.h"
#include "core/RecordingRequest.h"

#include <QStringList>
#include <deque>
#include <vector>

class ScriptedPrompts : public Prompts {
public:
    struct Shown {
        Icon icon;
        QString title;
        QString text;
        QString details;
    };
    struct SaveRequest {
        QString caption;
        QString proposedPath;
        QString filter;
        QString defaultSuffix;
    };

    void ShowMessage(QWidget* owner, Icon icon, const QString& title, const QString& text) override;
    void ShowReport(QWidget* owner, Icon icon, const QString& title, const QString& text,
                    const QString& details) override;
    QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& proposedPath,
                            const QString& filter, const QString& defaultSuffix) override;
    QString AskOpenFileName(QWidget* parent, const QString& caption, const QString& filter) override;
    bool AskRecording(QWidget* parent, RecordingRequest* request) override;
    bool AskAddress(QWidget* parent, uint32_t* address) override;
    // Recorded among the boxes shown, the action's text as its details.
    bool AskAction(QWidget* owner, Icon icon, const QString& title, const QString& text,
                   const QString& action) override;
    void ShowAbout(QWidget* owner) override;

    // Answers, used in order; with none left a file dialog is cancelled and the address dialog too.
    std::deque<QString> saveAnswers;
    std::deque<QString> openAnswers;
    std::deque<uint32_t> addressAnswers;
    std::deque<RecordingRequest> recordingAnswers;
    // With none left, Cancel.
    std::deque<bool> actionAnswers;

    std::vector<Shown> shown;
    std::vector<SaveRequest> saveRequests;
    // The captions of the open-file dialogs asked for.
    QStringList openRequests;
    int addressRequests = 0;
    int recordingRequests = 0;
    int aboutShown = 0;

    // The texts of every box shown so far.
    QStringList Texts() const;
};
