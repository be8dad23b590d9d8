#pragma once

// The program's surroundings without a window, for the code below the windows and as the
// base of EditorFixture: a folder for the test's files, a settings store of the test's own,
// the end of the process recorded instead of done, a scripted prompter (a question the test
// did not queue an answer for fails it), a program folder of its own holding the program's
// interface-text database `program` (TranslateItems.mdb; English and German unless the
// fixture names other languages) and the work database `work` (English, German, French).
//
// SetUp leaves the shared state as the main window leaves it for the code it calls: reset,
// the default workspace, English as interface and alternative language, CR LF line ends.
// TearDown rolls back the open transaction, closes both databases and resets the shared state.
//
// WorkDbFixture adds the work database opened as the main window opens it, a main window
// stand-in, UTF-8 text files, and the helpers that write files and read back what the open
// transaction sees:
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
#include "support/fake_app.h"
#include "support/itemdb_fixture.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"
#include "support/temp_settings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace testsupport {

class ProgramFixture : public ::testing::Test {
public:
    // The shared state and the remembered form key as before any start-up.
    static void ResetSharedState();
    // Names `database` as the work database in the shared state (without opening it).
    static void NameWorkDatabase(const ItemDb& database);
    // Rolls back the open transaction, closes both databases, resets the shared state.
    static void CloseDatabases();

protected:
    explicit ProgramFixture(const QStringList& programLanguages = {QStringLiteral("English"),
                                                                   QStringLiteral("German")});

    void SetUp() override;
    void TearDown() override { CloseDatabases(); }

    // Opens `program` as the program's interface-text database.
    void OpenProgramDatabase();

    TempDir files;
    TempSettings settings;
    FakeProcessEnd processEnd;
    ItemDb program;
    FakeProgramFolder programFolder{program.Folder()};
    ItemDb work{{QStringLiteral("English"), QStringLiteral("German"), QStringLiteral("French")}};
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

class WorkDbFixture : public ProgramFixture {
protected:
    using ProgramFixture::ProgramFixture;

    // ProgramFixture's state, text files in UTF-8 and `host` as the main window.
    void SetUp() override;
    void TearDown() override;

    // Opens `work` as the work database and begins the transaction, as the main window does.
    void OpenWork();

    // A file record and a path in the test's folder.
    core::FileSpec File(const QString& name) const { return {files.Path(), name}; }
    QString FilePath(const QString& name) const { return files.FilePath(name); }

    static void Write(const QString& path, const QByteArray& bytes);
    static QByteArray Bytes(const QString& path);
    // The lines of a file written with CR LF (the last line end gives no line).
    static QStringList Lines(const QString& path);

    // The first value of a query on the work database as the open transaction sees it;
    // "<no row>" when there is none, "<null>" for Null.
    static QString Seen(const QString& source, const QString& column);
    // The rows of a table as the open transaction sees them.
    static int SeenCount(const QString& table);

    FakeMainWindowHost host;
};

} // namespace testsupport
