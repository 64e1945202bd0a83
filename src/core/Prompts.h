#pragma once
// Every modal thing the program shows goes through here, so that tests can record what
// would have been shown and answer as scripted instead of blocking.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class QWidget;
struct RecordingRequest;

class Prompts {
public:
    enum class Icon { Information, Warning, Critical };

    virtual ~Prompts() = default;
    virtual void ShowMessage(QWidget* owner, Icon icon, const QString& title, const QString& text) = 0;
    // A message box whose `details`, when not empty, can be unfolded below the text.
    virtual void ShowReport(QWidget* owner, Icon icon, const QString& title, const QString& text,
                            const QString& details) = 0;
    // The save-file dialog (asking before an existing file is replaced); empty when cancelled.
    // A name typed without an extension gets `defaultSuffix`.
    virtual QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& proposedPath,
                                    const QString& filter, const QString& defaultSuffix) = 0;
    // The open-file dialog for an existing file; empty when cancelled.
    virtual QString AskOpenFileName(QWidget* parent, const QString& caption, const QString& filter) = 0;
    // The recording dialog: the folder and the optional limits; true on OK.
    virtual bool AskRecording(QWidget* parent, RecordingRequest* request) = 0;
    // The IP address dialog; true on OK, with the address in network byte order (0 when incomplete).
    virtual bool AskAddress(QWidget* parent, uint32_t* address) = 0;
    virtual void ShowAbout(QWidget* owner) = 0;
    // A question answered by one of `choices`, each a button; the index of the one chosen, or
    // `escape` when the box is closed without one.
    virtual int AskChoice(QWidget* owner, Icon icon, const QString& title, const QString& text,
                          const QStringList& choices, int escape) = 0;
    // What a progress box shows, and whether the work it waits for is done.
    struct ProgressStep {
        bool done = false;
        QString text;
    };
    // A box that waits, with a Cancel button, until `step` says the work is done; `step` is
    // asked again every few tenths of a second and its text shown. True when done, false
    // when cancelled.
    virtual bool ShowProgress(QWidget* owner, const QString& title,
                              const std::function<ProgressStep()>& step) = 0;
};
