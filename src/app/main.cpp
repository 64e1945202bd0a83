// Vistrel: a viewer and controller for machine-vision cameras.
#include "app/CameraApp.h"
#include "app/QtPrompts.h"
#include "camlib/aravis/AravisLibrary.h"
#include "camlib/sim/SimulatedLibrary.h"

#include <QApplication>
#include <QCommandLineParser>
#include <memory>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(VISTREL_VERSION));
    QApplication::setApplicationDisplayName(QStringLiteral("Vistrel"));
    QApplication::setDesktopFileName(QStringLiteral("vistrel"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("View and control machine-vision cameras."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("Use simulated cameras."));
    parser.addOption(demo);
    parser.process(application);

    std::unique_ptr<camlib::CameraLibrary> library;
    if (parser.isSet(demo))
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
