#pragma once

// A main window on a work database with every guard of a test on: a settings store of the
// test's own, the end of the process recorded instead of done, and a scripted prompter (a
// question the test did not queue an answer for fails it). The window opens one of two ways:
//
// As the start-up opens it, on `work` (English, German and French): the shared state from
// InitGlobals and the program's own interface-text database `program` (TranslateItems.mdb,
// English and German) opened from a program folder of its own (the current directory). Add
// rows and change core::g before OpenWindow.
//
//   class MyTest : public testsupport::EditorFixture {};
//   TEST_F(MyTest, Something) {
//       work.AddItem("Main", "Save", {{"English", "Save"}, {"German", "Speichern"}});
//       core::g.ActualDestinationLanguage = "German";
//       editor::Translate& w = OpenWindow();   // creates the window, LoadForm, Show
//       ...
//   }
//
// As the settings of an earlier run leave the shared state (a Choice), on the database that
// MakeDb made (or `work` when none), shown and active so that real key events reach it; no
// program database unless MakeProgramDb made one. The window is `window`, also named `w`.
//
//   auto& d = MakeDb();
//   d.AddItem("Main", "R1", {{"English", "Alpha"}, {"German", "Eins"}});
//   Choice choice;
//   choice.sortBySource = true;
//   OpenWindowWith(choice);
//   testsupport::Edit(*w, "R1", "Zwei");   // editor_actions.h, editor_readback.h
//
// TearDown destroys the window without closing it (no closing question, no EndProgram),
// rolls back the transaction that is still open and resets the shared state; a test may call
// it to start again within one case.

#include "core/globals.h"
#include "editor/translate.h"
#include "support/fake_app.h"
#include "support/itemdb_fixture.h"
#include "support/program_fixture.h"
#include "support/scripted_prompter.h"
#include "support/temp_settings.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace testsupport {

// The shared state a window opens with, as the settings of an earlier run would leave it:
// languages, form filter, text kind, order, remembered rows.
struct Choice {
    QString source = QStringLiteral("English");
    QString destination = QStringLiteral("German");
    QString alternative = QStringLiteral("French");
    QString interface = QStringLiteral("English");
    QString form = QStringLiteral("All Forms");
    std::int16_t lastText = 0;
    bool sortBySource = false;
    std::int16_t lastListIndex = 0; // for all three kinds
};

// Resets the shared state and sets it as start-up would, with `work` as the work database.
void ApplyChoice(const Choice& choice, const ItemDb& work);

// The guards, `program`, `programFolder` and `work` are ProgramFixture's.
class EditorFixture : public ProgramFixture {
protected:
    void SetUp() override { StartUp(); }
    void TearDown() override;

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

    // The shared state of `choice` on the work database (the one MakeDb made, else `work`),
    // the program database of MakeProgramDb if any, then LoadForm; shown and made active.
    void OpenWindowWith(const Choice& choice = {});

    // A window without LoadForm, on the shared state as it stands: no transaction is open.
    editor::Translate& Bare()
    {
        window = std::make_unique<editor::Translate>();
        return *window;
    }

    // The work database of OpenWindowWith, in place of `work`.
    ItemDb& MakeDb(const QStringList& languages = {QStringLiteral("English"), QStringLiteral("German"),
                                                   QStringLiteral("French")})
    {
        db.emplace(languages);
        return *db;
    }
    ItemDb& MakeDb(const itemdb::Options& options)
    {
        db.emplace(options);
        return *db;
    }
    // A program database for OpenWindowWith (English, German, French), where GetText
    // registers the texts it does not hold.
    ItemDb& MakeProgramDb()
    {
        programDb.emplace(QStringList{QStringLiteral("English"), QStringLiteral("German"), QStringLiteral("French")},
                          QStringLiteral("TranslateItems.mdb"));
        return *programDb;
    }

    // The shared state as InitGlobals leaves it, with `work` as the work database, and the
    // program database opened (as Main does before the window is created).
    void StartUp();
    // Rolls back what is open, closes both databases, resets the shared state.
    void ShutDown();

    std::optional<ItemDb> db;        // MakeDb
    std::optional<ItemDb> programDb; // MakeProgramDb
    int busyTimeout = 5000;          // of the default workspace, for OpenWindowWith
    std::unique_ptr<editor::Translate> window;
    std::unique_ptr<editor::Translate>& w = window;

private:
    int busyTimeoutBefore_ = 0; // put back by ShutDown
};

} // namespace testsupport
