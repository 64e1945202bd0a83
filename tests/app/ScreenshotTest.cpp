// Renders the main window offscreen the way a user first sees it. With VISTREL_SCREENSHOT_DIR
// set, the picture is written there (the README's picture comes from this).
#include "AppFixture.h"

#include "core/ActionCodes.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

using namespace apptest;

TEST(Screenshot, MainWindowWithTheListAndAnInformationWindow)
{
    camlib::sim::SimulatedLibrary library;
    library.SetAutomaticEvents(false);
    library.StartLibrary();
    ScriptedPrompts prompts;
    auto* frame = new CMainFrame(library, prompts);
    frame->ShowMainWindow();
    frame->resize(900, 560);
    msg::Post<msg::CameraAction>(frame, 102, ID_CAMERA_INFO);
    QCoreApplication::processEvents();

    const QImage image = frame->grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), frame->size());
    EXPECT_TRUE(prompts.shown.empty());

    const QString directory = qEnvironmentVariable("VISTREL_SCREENSHOT_DIR");
    if (!directory.isEmpty()) {
        EXPECT_TRUE(image.save(QDir(directory).filePath(QStringLiteral("main-window.png"))));
    }
    frame->close();
    delete frame;
    library.StopLibrary();
}
