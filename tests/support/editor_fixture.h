#pragma once

// A main window on a work database, set up as the start-up sets it up: the program's own
// interface-text database TranslateItems.mdb in a program folder of its own (the current
// directory), the shared state from InitGlobals with a settings store of the test's own,
// the program database opened, a scripted prompter installed and the process end recorded.
//
//   class MyTest : public testsupport::EditorFixture {};
//   TEST_F(MyTest, Something) {
//       work.AddItem("Main", "Save", {{"English", "Save"}, {"German", "Speichern"}});
//       core::g.ActualDestinationLanguage = "German";
//       editor::Translate& w = OpenWindow();   // creates the window, LoadForm, Show
//       ...
//   }
//
// Both databases start empty of rows: `program` has the languages English and German,
// `work` English, German and French. Add rows and change core::g before OpenWindow.
// TearDown destroys the window without closing it (no closing question, no EndProgram)
// and rolls back the transaction that is still open.

#include "core/globals.h"
#include "editor/translate.h"
#include "support/fake_app.h"
#include "support/itemdb_fixture.h"
#include "support/scripted_prompter.h"
#include "support/temp_settings.h"

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override { StartUp(); }
    void TearDown() override
    {
        if (window)
            window->Hide();
        window.reset();
        ShutDown();
    }

    // Creates the main window and runs its LoadForm; `show` then shows it modeless, and the
    // first showing lays it out (its resize event).
    editor::Translate& OpenWindow(bool show = true)
    {
        window = std::make_unique<editor::Translate>();
        window->LoadForm();
        if (show)
            window->Show();
        return *window;
    }

    // The shared state as InitGlobals leaves it, with `work` as the work database, and the
    // program database opened (as Main does before the window is created).
    void StartUp();
    // Rolls back what is open, closes both databases, resets the shared state.
    void ShutDown();

    TempSettings settings;
    FakeProcessEnd processEnd;
    ItemDb program{{QStringLiteral("English"), QStringLiteral("German")}, QStringLiteral("TranslateItems.mdb")};
    FakeProgramFolder programFolder{program.Folder()};
    ItemDb work{{QStringLiteral("English"), QStringLiteral("German"), QStringLiteral("French")}};
    ScriptedPrompter prompter; // any unexpected question fails the test
    std::unique_ptr<editor::Translate> window;
};

} // namespace testsupport
