/*
 * Checks the application's start and its menu commands with a simulated library and scripted
 * prompts. A failing library start must end with one box and no main frame. A successful one must
 * give a main frame with the camera list, whose actions the test then triggers directly.
 */
#include "AppFixture.h"

#include "app/CMainFrame.h"
#include "app/CameraApp.h"

#include <QAction>
#include <gtest/gtest.h>

using namespace apptest;

TEST(CameraApp, FailingLibraryStartShowsOneBoxAndEnds)
{
    camlib::sim::SimulatedLibrary library(Catalogue());
    library.FailOperation("StartLibrary", camlib::ErrInternalFault);
    ScriptedPrompts prompts;
    CameraApp app(library, prompts);
    EXPECT_FALSE(app.Start());
    EXPECT_EQ(app.MainFrame(), nullptr);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, "Error!");
    EXPECT_EQ(prompts.shown[0].text, "The Corvane API failed to be initialised!");
}

TEST(CameraApp, StartsWithTheListAndAnswersTheMenuCommands)
{
    camlib::sim::SimulatedLibrary library(Catalogue());
    ScriptedPrompts prompts;
    CameraApp app(library, prompts);
    ASSERT_TRUE(app.Start());
    ASSERT_NE(app.MainFrame(), nullptr);
    EXPECT_EQ(app.MainFrame()->windowTitle(), "Vistrel");
    EXPECT_NE(app.MainFrame()->ListFrame(), nullptr);

    app.MainFrame()->AboutAction()->trigger();
    EXPECT_EQ(prompts.aboutShown, 1);

    // Triggered twice with nothing streaming: the first refusal must not leave the command
    // switched on or disabled, so each trigger shows its own box.
    app.MainFrame()->SaveNextFrameAction()->trigger();
    app.MainFrame()->SaveNextFrameAction()->trigger();
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[0].title, "Error!");
    EXPECT_EQ(prompts.shown[0].text,
              "You need to start streaming from one of the open camera to use this tool.");
}
