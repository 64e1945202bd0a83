// Vistrel: a viewer and controller for machine-vision cameras.
#include "app/CameraApp.h"
#include "app/QtPrompts.h"
#include "app/Translations.h"
#include "camlib/aravis/AravisLibrary.h"
#include "camlib/sim/SimulatedLibrary.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLocale>
#include <memory>

namespace {

QCommandLineOption DemoOption()
{
    return QCommandLineOption(QStringLiteral("demo"), QStringLiteral("Use simulated cameras."));
}

void AddOptions(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QStringLiteral("View and control machine-vision cameras."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(DemoOption());
}

// Answers --help and --version with a plain core application, before any window system is
// needed. Everything else waits for the full application, which takes Qt's own options
// (-platform, -style, ...) out of the arguments first.
void AnswerHelpAndVersion(int argc, char** argv)
{
    const QCoreApplication core(argc, argv);
    QCommandLineParser parser;
    AddOptions(parser);
    parser.parse(QCoreApplication::arguments());
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp();
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("vistrel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VISTREL_VERSION));
    AnswerHelpAndVersion(argc, argv);

    QApplication application(argc, argv);
    InstallTranslations(application, QLocale::system());
    QApplication::setApplicationDisplayName(QStringLiteral("Vistrel"));
    QApplication::setDesktopFileName(QStringLiteral(VISTREL_APP_ID));
    QCommandLineParser parser;
    AddOptions(parser);
    parser.process(application);

    std::unique_ptr<camlib::CameraLibrary> library;
    if (parser.isSet(DemoOption()))
        library = std::make_unique<camlib::sim::SimulatedLibrary>();
    else
        library = std::make_unique<camlib::aravis::AravisLibrary>();

    QtPrompts prompts;
    CameraApp app(*library, prompts);
    if (!app.Start())
        return 1;
    const int code = QApplication::exec();
    app.Shutdown();
    return code;
}
