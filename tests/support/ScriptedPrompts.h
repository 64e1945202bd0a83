#pragma once
// Prompts for tests: records what would have been shown and answers from a script.

#include "core/Prompts.h"
#include "core/RecordingRequest.h"

#include <QStringList>
#include <chrono>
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
    void ShowAbout(QWidget* owner) override;
    int AskChoice(QWidget* owner, Icon icon, const QString& title, const QString& text,
                  const QStringList& choices, int escape) override;
    // Asks `step` until it is done, or cancels once `progressCancelAfter` has passed (never
    // longer than ten seconds).
    bool ShowProgress(QWidget* owner, const QString& title,
                      const std::function<ProgressStep()>& step) override;

    // Answers, used in order; with none left a file dialog is cancelled and the address dialog too.
    std::deque<QString> saveAnswers;
    std::deque<QString> openAnswers;
    std::deque<uint32_t> addressAnswers;
    std::deque<RecordingRequest> recordingAnswers;
    // With none left, a question is answered as its box's Escape would.
    std::deque<int> choiceAnswers;
    std::chrono::milliseconds progressCancelAfter{10000};

    std::vector<Shown> shown;
    std::vector<SaveRequest> saveRequests;
    // The captions of the open-file dialogs asked for.
    QStringList openRequests;
    int addressRequests = 0;
    int recordingRequests = 0;
    int aboutShown = 0;
    // The questions asked, with their choices.
    std::vector<std::pair<QString, QStringList>> questions;
    // The texts each progress box showed, in order.
    std::vector<QStringList> progressTexts;

    // The texts of every box shown so far.
    QStringList Texts() const;
};
