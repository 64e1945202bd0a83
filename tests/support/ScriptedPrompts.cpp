/*
 * Replaces dialogs with a script: a call is recorded first, then takes the front answer of its
 * queue, or gives the cancelled result when the queue is empty. Tests queue answers before the
 * action and read the records afterwards.
 */
#include "ScriptedPrompts.h"

#include <thread>

void ScriptedPrompts::ShowMessage(QWidget*, Icon icon, const QString& title, const QString& text)
{
    // Messages and reports share one list, in the order shown; a message has empty details.
    shown.push_back({icon, title, text, {}});
}

void ScriptedPrompts::ShowReport(QWidget*, Icon icon, const QString& title, const QString& text,
                                 const QString& details)
{
    shown.push_back({icon, title, text, details});
}

QString ScriptedPrompts::AskOpenFileName(QWidget*, const QString& caption, const QString&)
{
    openRequests << caption;
    if (openAnswers.empty())
        return {};
    QString answer = openAnswers.front();
    openAnswers.pop_front();
    return answer;
}

QString ScriptedPrompts::AskSaveFileName(QWidget*, const QString& caption, const QString& proposedPath,
                                         const QString& filter, const QString& defaultSuffix)
{
    saveRequests.push_back({caption, proposedPath, filter, defaultSuffix});
    if (saveAnswers.empty())
        return {};
    QString answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
}

// When it returns false the caller's request is left untouched.
bool ScriptedPrompts::AskRecording(QWidget*, RecordingRequest* request)
{
    ++recordingRequests;
    if (recordingAnswers.empty())
        return false;
    *request = recordingAnswers.front();
    recordingAnswers.pop_front();
    return true;
}

bool ScriptedPrompts::AskAddress(QWidget*, uint32_t* address)
{
    ++addressRequests;
    if (addressAnswers.empty())
        return false;
    *address = addressAnswers.front();
    addressAnswers.pop_front();
    return true;
}

void ScriptedPrompts::ShowAbout(QWidget*)
{
    ++aboutShown;
}

int ScriptedPrompts::AskChoice(QWidget*, Icon, const QString&, const QString& text,
                               const QStringList& choices, int escape)
{
    questions.emplace_back(text, choices);
    if (choiceAnswers.empty())
        return escape;
    // The scripted number is returned as it is, without a check against the choices.
    const int answer = choiceAnswers.front();
    choiceAnswers.pop_front();
    return answer;
}

bool ScriptedPrompts::ShowProgress(QWidget*, const QString&, const std::function<ProgressStep()>& step)
{
    progressTexts.emplace_back();
    // A longer setting is capped, 60000 ms becoming 10000, so a step that never finishes cannot
    // hang the test.
    const auto cancelled =
        std::chrono::steady_clock::now() + std::min(progressCancelAfter, std::chrono::milliseconds(10000));
    for (;;) {
        const ProgressStep now = step();
        // Noted before the checks, so the final text is recorded too. The step runs at least once,
        // and being done wins over a passed deadline.
        progressTexts.back() << now.text;
        if (now.done)
            return true;
        if (std::chrono::steady_clock::now() >= cancelled)
            return false;
        // Sleeps without handling events, so the step must not depend on this thread's event loop
        // to make progress.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

QStringList ScriptedPrompts::Texts() const
{
    QStringList texts;
    for (const Shown& box : shown)
        texts << box.text;
    return texts;
}
