#pragma once

// The program's surroundings without a window and without a prompter, for the code below the
// windows (the file formats) and as the base of ProgramFixture: a folder for the test's files,
// a settings store of the test's own, the end of the process recorded instead of done, a
// program folder of its own holding the program's interface-text database `program`
// (TranslateItems.mdb; English and German unless the fixture names other languages) and the
// work database `work` (English, German, French). WorkReadback holds the helpers that write
// files and read back what the open transaction sees on a database.
//
// SetUp leaves the shared state as the main window leaves it for the code it calls: reset,
// the default workspace, English as interface and alternative language, CR LF line ends.
// TearDown rolls back the open transaction, closes both shared databases and resets the
// shared state.

#include "core/globals.h"
#include "support/fake_app.h"
#include "support/itemdb_fixture.h"
#include "support/temp_dir.h"
#include "support/temp_settings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace testsupport {

class ProgramStateFixture : public ::testing::Test {
public:
    // The shared state and the remembered form key as before any start-up.
    static void ResetSharedState();
    // Names `database` as the work database in the shared state (without opening it).
    static void NameWorkDatabase(const ItemDb& database);
    // Rolls back the open transaction, closes both shared databases, resets the shared state.
    static void CloseDatabases();
    // Opens the item database at `path` into `database` as the program opens it, without a
    // window: a failure to open fails the test.
    static void OpenDatabase(const QString& path, core::DatabasePtr& database);

protected:
    explicit ProgramStateFixture(const QStringList& programLanguages = {QStringLiteral("English"),
                                                                        QStringLiteral("German")});

    void SetUp() override;
    void TearDown() override { CloseDatabases(); }

    // Opens `program` as the program's interface-text database.
    void OpenProgramDatabase();

    // A file record and a path in the test's folder.
    core::FileSpec File(const QString& name) const { return {files.Path(), name}; }
    QString FilePath(const QString& name) const { return files.FilePath(name); }

    TempDir files;
    TempSettings settings;
    FakeProcessEnd processEnd;
    ItemDb program;
    FakeProgramFolder programFolder{program.Folder()};
    ItemDb work{{QStringLiteral("English"), QStringLiteral("German"), QStringLiteral("French")}};
};

// What the work-database fixtures add (WorkDbFixture on the shared work database, the format
// tests' on their host's): writing files and reading back files and what the open transaction
// sees.
class WorkReadback {
protected:
    static void Write(const QString& path, const QByteArray& bytes);
    static QByteArray Bytes(const QString& path);
    // The lines of a file written with CR LF (the last line end gives no line).
    static QStringList Lines(const QString& path);

    // The first value of a query on `database` as the open transaction sees it; "<no row>"
    // when there is none, "<null>" for Null.
    static QString Seen(platform::dao::Database& database, const QString& source, const QString& column);
    // The rows of a table of `database` as the open transaction sees them.
    static int SeenCount(platform::dao::Database& database, const QString& table);
};

} // namespace testsupport
