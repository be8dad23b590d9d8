#pragma once

// ProgramStateFixture (support/program_state.h) with a scripted prompter (a question the test
// did not queue an answer for fails it), for the code that shows message boxes.
//
// WorkDbFixture adds the work database opened as the main window opens it, a main window
// that names the source language, UTF-8 text files, and the helpers that read back what the
// open transaction sees on it:
//
//   class MyTest : public testsupport::WorkDbFixture {};
//   TEST_F(MyTest, Something) {
//       work.AddItem("Main", "Save", {{"English", "Save"}, {"German", "Speichern"}});
//       OpenWork();                               // after the rows are in
//       ... run the code under test on files.FilePath("items.txt") ...
//       EXPECT_EQ(Seen("select German from ItemTable", "German"), "Speichern");
//   }

#include "core/globals.h"
#include "core/main_window_host.h"
#include "support/program_state.h"
#include "support/scripted_prompter.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace testsupport {

class ProgramFixture : public ProgramStateFixture {
protected:
    using ProgramStateFixture::ProgramStateFixture;

    ScriptedPrompter prompter; // any unexpected question fails the test
};

// What the main window offers the import and export code: the source language it names and
// the languages it was asked to delete.
class FakeMainWindowHost : public core::MainWindowHost {
public:
    QString source = QStringLiteral("English");
    QStringList deleted;
    QString SourceLanguage() const override { return source; }
    void DeleteLanguage(const QString& language) override { deleted << language; }
};

class WorkDbFixture : public ProgramFixture, protected WorkReadback {
protected:
    using ProgramFixture::ProgramFixture;

    // ProgramFixture's state, text files in UTF-8 and `host` as the main window.
    void SetUp() override;
    void TearDown() override;

    // Opens `work` as the work database and begins the transaction, as the main window does.
    void OpenWork();

    // The first value of a query on the work database as the open transaction sees it;
    // "<no row>" when there is none, "<null>" for Null.
    static QString Seen(const QString& source, const QString& column);
    // The rows of a table as the open transaction sees them.
    static int SeenCount(const QString& table);

    FakeMainWindowHost host;
};

} // namespace testsupport
