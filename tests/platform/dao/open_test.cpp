/*
 * Tests how the workspace opens database files and reads their properties. Files that are empty,
 * not SQLite, torn, missing, folders or locked are refused with distinct error numbers, and the
 * refused files are left byte for byte. A file that cannot be written opens for reading and
 * refuses writes, including inside a transaction. Properties are read and written only under names
 * that already exist. A file without Properties or without the item tables still opens, and only
 * the calls that need them fail. Files are built with testsupport::ItemDb or raw SQLite calls, and
 * their contents or times are compared before and after.
 */
#include "dao_test_support.h"
#include "support/file_modes.h"

#include <sqlite3.h>
#include <unistd.h>

#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <utime.h>

using namespace daotest;
using platform::dao::errFileNotFound;
using platform::dao::errLocked;
using platform::dao::errNotADatabase;
using platform::dao::errPropertyNotFound;
using platform::dao::errReadOnly;
using platform::dao::errUnknownName;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray Contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class OpenTest : public DaoTest {
protected:
    // Each test gets its own folder for the files it writes.
    testsupport::TempDir dir;
};

} // namespace

TEST_F(OpenTest, FilesThatAreNoDatabaseAreRefusedAndLeftAsTheyWere)
{
    // The SQLite magic text with its terminating nul, followed by filler: a file that starts like
    // a database but has no valid header page.
    QByteArray header("SQLite format 3");
    header.append('\0');
    header.append(QByteArray(200, 'x'));
    struct Case {
        const char* name;
        QByteArray content; // empty name: no file at all
        int number;
        const char* message;
    };
    // An empty file is reported as "is empty". Text, all zeros and a torn header are each reported
    // as "is not a database file", and all of them use errNotADatabase.
    const Case cases[] = {
        {"empty.mdb", QByteArray(), errNotADatabase, "is empty"},
        {"text.mdb", QByteArray("ZAV MOVRA 2000 ITEMS ASCII File Version 3.2\r\nLANGUAGE= English\r\n"), errNotADatabase,
         "is not a database file"},
        {"zeros.mdb", QByteArray(4096, '\0'), errNotADatabase, "is not a database file"},
        {"torn.mdb", header, errNotADatabase, "is not a database file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.WriteFile(QString::fromLatin1(c.name), c.content);
        const QString message = ExpectError([&] { ws().OpenDatabase(path); }, c.number);
        EXPECT_TRUE(message.contains(QString::fromLatin1(c.message))) << message.toStdString();
        EXPECT_TRUE(message.contains(path)) << message.toStdString();
        // A refused open must not have written anything, such as a fresh database header into the
        // empty file.
        EXPECT_EQ(Contents(path), c.content) << "nothing written";
        EXPECT_FALSE(QFile::exists(path + "-journal"));
    }

    const QString missing = dir.FilePath("missing.mdb");
    // A missing path fails with errFileNotFound, and the message names the path.
    EXPECT_TRUE(ExpectError([&] { ws().OpenDatabase(missing); }, errFileNotFound).contains(missing));
    EXPECT_FALSE(QFile::exists(missing)) << "never created";
    // An empty path also gives errFileNotFound.
    ExpectError([&] { ws().OpenDatabase(QString()); }, errFileNotFound);
    ASSERT_TRUE(QDir(dir.Path()).mkdir("folder.mdb"));
    // A folder is refused as not a database even though its name ends like one, and the message
    // names it.
    EXPECT_TRUE(ExpectError([&] { ws().OpenDatabase(dir.FilePath("folder.mdb")); }, errNotADatabase).contains("folder"));
}

TEST_F(OpenTest, AFileLockedByAnotherConnectionIsRefused)
{
    testsupport::ItemDb items;
    // A short busy timeout keeps the refused open from waiting long before it reports the lock.
    ws().SetBusyTimeout(20);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(items.Path()).constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // BEGIN EXCLUSIVE takes the lock at once, which blocks even the read that the workspace's open
    // needs.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const QString message = ExpectError([&] { ws().OpenDatabase(items.Path()); }, errLocked);
    EXPECT_TRUE(message.contains("locked")) << message.toStdString();
    // Once the other connection rolls back and closes, the same path opens normally.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(ws().OpenDatabase(items.Path())->IsOpen());
}

TEST_F(OpenTest, AFileThatCannotBeWrittenOpensForReadingAndRefusesWrites)
{
    testsupport::ItemDb items;
    ASSERT_TRUE(QFile::setPermissions(items.Path(), QFileDevice::ReadOwner));
    const testsupport::FileModesBind modes; // for root too
    auto db = ws().OpenDatabase(items.Path());
    // Because the file cannot be written, the database reports that it is not updatable, while
    // reads still work.
    EXPECT_FALSE(db->Updatable());
    EXPECT_EQ(db->PropertyValue("ZAVName").toString(), "MOVRA Items");
    auto rs = db->OpenRecordset("select * from LanguageTable");
    EXPECT_FALSE(rs->Bof());
    rs->Close();
    // The refused write is errReadOnly, and the stored value stays " 3".
    ExpectError([&] { db->SetPropertyValue("ZAVMajor", " 9"); }, errReadOnly);
    EXPECT_EQ(db->PropertyValue("ZAVMajor").toString(), " 3");
    // Inside a transaction too: its first write is refused, not taken for a lock.
    ws().BeginTrans();
    ExpectError([&] { db->SetPropertyValue("ZAVMajor", " 9"); }, errReadOnly);
    // The rollback ends the transaction that held the refused write, so no transaction stays open
    // after the test.
    ws().Rollback();
}

TEST_F(OpenTest, PropertiesAreReadAndWrittenByNameAndNeverCreated)
{
    testsupport::ItemDb items;
    auto db = ws().OpenDatabase(items.Path());
    EXPECT_EQ(db->Name(), items.Path());
    EXPECT_EQ(db->PropertyValue("ZAVName").toString(), "MOVRA Items");
    // Property names are matched without regard to case.
    EXPECT_EQ(db->PropertyValue("zavmajor").toString(), " 3");
    EXPECT_EQ(db->PropertyValue("ZAVMinor").toString(), " 6");
    EXPECT_EQ(db->PropertyValue("ZAVRevision").toString(), "0201");

    db->SetPropertyValue("ZAVRevision", "0202");
    db->SetPropertyValue("ZAVMajor", " 4");
    EXPECT_EQ(db->PropertyValue("ZAVRevision").toString(), "0202");
    // Reading through the ItemDb helper shows the value actually reached the file, not just the
    // open database.
    EXPECT_EQ(items.Property("ZAVRevision"), "0202");
    // The value is stored as text, so "0202" keeps its leading zero.
    EXPECT_EQ(items.Value("select typeof(Value) from Properties where Name = 'ZAVRevision'").toString(), "text");
    EXPECT_EQ(items.Property("ZAVMajor"), " 4");

    // An unknown property name gives errPropertyNotFound, and the message names it.
    const QString message = ExpectError([&] { db->PropertyValue("ZAVOther"); }, errPropertyNotFound);
    EXPECT_TRUE(message.contains("ZAVOther")) << message.toStdString();
    ExpectError([&] { db->SetPropertyValue("ZAVOther", "x"); }, errPropertyNotFound);
    // The refused write did not create the property, so Properties still holds exactly four rows.
    EXPECT_EQ(items.Property("ZAVOther"), std::nullopt);
    EXPECT_EQ(items.Value("select count(*) from Properties").toInt(), 4);
}

TEST_F(OpenTest, ASqliteFileWithoutPropertiesOpensButHasNone)
{
    itemdb::Options options;
    // Builds a SQLite file that has the item tables but no Properties table.
    options.properties = false;
    testsupport::ItemDb items(options);
    auto db = ws().OpenDatabase(items.Path());
    EXPECT_TRUE(db->IsOpen());
    ExpectError([&] { db->PropertyValue("ZAVName"); }, errPropertyNotFound);
    ExpectError([&] { db->SetPropertyValue("ZAVName", "MOVRA Items"); }, errPropertyNotFound);
    db->Close();
    // Neither the open nor the failed property calls created the table.
    EXPECT_FALSE(items.Tables().contains("Properties")) << "nothing created";
}

TEST_F(OpenTest, ASqliteFileWithoutTheFourTablesOpensAndItsQueriesFail)
{
    itemdb::Options options;
    // Builds a file that has only the Properties table.
    options.tables = false;
    testsupport::ItemDb items(options);
    auto db = ws().OpenDatabase(items.Path());
    EXPECT_EQ(db->PropertyValue("ZAVName").toString(), "MOVRA Items");
    EXPECT_EQ(db->TableNames(), QStringList{"Properties"});
    // A query on a missing table gives errUnknownName, carrying SQLite's own "no such table" text.
    const QString message = ExpectError([&] { db->OpenRecordset("select * from ItemTable"); }, errUnknownName);
    EXPECT_TRUE(message.contains("no such table: ItemTable")) << message.toStdString();
    ExpectError([&] { db->TableDefs("FormTable"); }, errUnknownName);
    db->Close();
    // The failed calls created no tables.
    EXPECT_EQ(items.Tables(), QStringList{"Properties"});
}

TEST_F(OpenTest, TheJournalBecomesARollbackJournalWhenTheFileIsWritten)
{
    testsupport::ItemDb items;
    // The file starts in WAL mode.
    items.Exec("PRAGMA journal_mode=WAL");
    auto db = ws().OpenDatabase(items.Path());
    auto rs = db->OpenRecordset("select * from LanguageTable");
    rs->Close();
    db->Close();
    // Opening and reading leave the file in WAL mode.
    EXPECT_EQ(items.Value("PRAGMA journal_mode").toString(), "wal") << "reading leaves the file as it is";

    db = ws().OpenDatabase(items.Path());
    rs = db->OpenRecordset("LanguageTable");
    rs->AddNew();
    rs->SetValue("Languages", "French");
    rs->Update();
    rs->Close();
    db->Close();
    // After a write through a recordset, the file is in rollback-journal (delete) mode.
    EXPECT_EQ(items.Value("PRAGMA journal_mode").toString(), "delete");
}

// A SQLite file of another program (here one kept in WAL mode) that the marker check refuses:
// opening it, reading the marker and closing it leave every byte and the modification time.
TEST_F(OpenTest, AFileRefusedByItsMarkerIsLeftByteForByte)
{
    // Builds a SQLite file of another kind: WAL mode, one table of its own, and no Properties
    // table.
    const QString path = dir.FilePath("foreign.db");
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &raw), SQLITE_OK);
        sqlite3_exec(raw, "PRAGMA journal_mode=WAL; CREATE TABLE Notes(Text TEXT); INSERT INTO Notes VALUES('x');",
                     nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }
    // Long enough ago that a write now would show in the time.
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), nullptr), 0);
    const QByteArray before = Contents(path);
    const QDateTime modified = QFileInfo(path).lastModified();
    struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    // Sets both the access and modification times to a fixed past value, so any write during the
    // open would change the time that is compared afterwards.
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    const QDateTime old = QFileInfo(path).lastModified();
    // The times must really have changed, or the later comparison would prove nothing.
    ASSERT_NE(old, modified);

    auto db = ws().OpenDatabase(path);
    // The file has no marker, so reading ZAVName fails with errPropertyNotFound.
    ExpectError([&] { db->PropertyValue("ZAVName"); }, errPropertyNotFound);
    db->Close();

    EXPECT_EQ(Contents(path), before);
    EXPECT_EQ(QFileInfo(path).lastModified(), old);
    // Removes any WAL and shared-memory side files so that none stay in the folder; removing one
    // that is absent does nothing.
    QFile(path + "-wal").remove();
    QFile(path + "-shm").remove();
}
