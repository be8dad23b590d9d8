#include "dao_test_support.h"

#include <sqlite3.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

using namespace daotest;
using platform::dao::errLocked;
using platform::dao::errNoTransaction;
using platform::dao::errTransactionOpen;

namespace {

class TransactionTest : public DaoTest {
protected:
    TransactionTest()
    {
        a.AddItem("F", "R", {{"English", "a0"}});
        b.AddItem("F", "R", {{"English", "b0"}});
    }
    static QString English(const testsupport::ItemDb& db) { return db.Value("select English from ItemTable").toString(); }

    testsupport::ItemDb a;
    testsupport::ItemDb b;
};

} // namespace

TEST_F(TransactionTest, CommitMakesTheChangesOfEveryOpenDatabasePermanent)
{
    auto dbA = ws().OpenDatabase(a.Path());
    auto dbB = ws().OpenDatabase(b.Path());
    ws().BeginTrans();
    EXPECT_TRUE(ws().InTransaction());
    SetEnglish(*dbA, "R", "a1");
    SetEnglish(*dbB, "R", "b1");
    EXPECT_EQ(English(a), "a0") << "not on disk before the commit";
    EXPECT_EQ(English(b), "b0");
    EXPECT_EQ(WalkQuery(*dbA, "ItemTable", "English"), QStringList{"a1"}) << "but visible inside";
    ws().CommitTrans();
    EXPECT_FALSE(ws().InTransaction());
    EXPECT_EQ(English(a), "a1");
    EXPECT_EQ(English(b), "b1");
}

TEST_F(TransactionTest, RollbackUndoesTheChangesOfEveryOpenDatabase)
{
    auto dbA = ws().OpenDatabase(a.Path());
    auto dbB = ws().OpenDatabase(b.Path());
    ws().BeginTrans();
    SetEnglish(*dbA, "R", "a1");
    SetEnglish(*dbB, "R", "b1");
    dbA->SetPropertyValue("ZAVRevision", "9999");
    ws().Rollback();
    EXPECT_EQ(WalkQuery(*dbA, "ItemTable", "English"), QStringList{"a0"});
    EXPECT_EQ(English(a), "a0");
    EXPECT_EQ(English(b), "b0");
    EXPECT_EQ(a.Property("ZAVRevision"), "0201");
}

TEST_F(TransactionTest, DatabaseOpenedDuringTheTransactionJoinsIt)
{
    auto dbA = ws().OpenDatabase(a.Path());
    ws().BeginTrans();
    auto dbB = ws().OpenDatabase(b.Path());
    SetEnglish(*dbB, "R", "b1");
    ws().Rollback();
    EXPECT_EQ(English(b), "b0");

    ws().BeginTrans();
    auto dbB2 = ws().OpenDatabase(b.Path());
    SetEnglish(*dbB2, "R", "b2");
    ws().CommitTrans();
    EXPECT_EQ(English(b), "b2");
}

TEST_F(TransactionTest, CommitOrRollbackWithNoneOpenThrowsAndBeginTwiceToo)
{
    ExpectError([] { ws().CommitTrans(); }, errNoTransaction);
    ExpectError([] { ws().Rollback(); }, errNoTransaction);
    ws().BeginTrans();
    ExpectError([] { ws().BeginTrans(); }, errTransactionOpen);
    EXPECT_TRUE(ws().InTransaction());
    ws().CommitTrans();
    ExpectError([] { ws().CommitTrans(); }, errNoTransaction);
}

TEST_F(TransactionTest, ClosingADatabaseRollsBackItsPartOnly)
{
    auto dbA = ws().OpenDatabase(a.Path());
    auto dbB = ws().OpenDatabase(b.Path());
    ws().BeginTrans();
    SetEnglish(*dbA, "R", "a1");
    SetEnglish(*dbB, "R", "b1");
    dbA->Close();
    ws().CommitTrans();
    EXPECT_EQ(English(a), "a0");
    EXPECT_EQ(English(b), "b1");
}

TEST_F(TransactionTest, WithoutTransactionChangesArePermanentAtOnce)
{
    auto dbA = ws().OpenDatabase(a.Path());
    SetEnglish(*dbA, "R", "a1");
    EXPECT_EQ(English(a), "a1");
    dbA->SetPropertyValue("ZAVMinor", " 7");
    EXPECT_EQ(a.Property("ZAVMinor"), " 7");
}

// The program's own database and the work database are often the same file.
TEST_F(TransactionTest, TheSameFileOpenedTwiceSharesTheTransaction)
{
    auto program = ws().OpenDatabase(a.Path());
    ws().BeginTrans();
    auto work = ws().OpenDatabase(a.Path());
    SetEnglish(*work, "R", "work");
    auto rs = program->OpenRecordset("ItemTable");
    rs->AddNew();
    rs->SetValue("Forms", "F");
    rs->SetValue("Reference", "registered");
    rs->Update();
    rs->Close();
    EXPECT_EQ(WalkQuery(*program, "select * from ItemTable where Reference = \"R\"", "English"), QStringList{"work"});
    work->Close(); // the file is still open through `program`: its changes wait for the commit
    ws().CommitTrans();
    EXPECT_EQ(English(a), "work");
    EXPECT_EQ(a.Value("select count(*) from ItemTable").toInt(), 2);

    ws().BeginTrans();
    SetEnglish(*program, "R", "dropped");
    program->Close(); // the last one: its part is rolled back
    ws().CommitTrans();
    EXPECT_EQ(English(a), "work");
}

TEST_F(TransactionTest, AWriteLockOfAnotherConnectionFailsTheWriteAfterTheTimeout)
{
    ws().SetBusyTimeout(20);
    auto dbA = ws().OpenDatabase(a.Path());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(a.Path()).constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    ExpectError([&] { SetEnglish(*dbA, "R", "a1"); }, errLocked);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    SetEnglish(*dbA, "R", "a2");
    EXPECT_EQ(English(a), "a2");
}

// A reader in another process keeps the commit from writing: the changes must wait, not vanish.
TEST_F(TransactionTest, ACommitRefusedForALockKeepsTheChangesPending)
{
    ws().SetBusyTimeout(20);
    auto dbA = ws().OpenDatabase(a.Path());
    auto dbB = ws().OpenDatabase(b.Path());
    ws().BeginTrans();
    SetEnglish(*dbA, "R", "a1");
    SetEnglish(*dbB, "R", "b1");

    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(a.Path()).constData(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(reader, "SELECT English FROM ItemTable", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW); // holds a shared lock while the statement runs

    const QString message = ExpectError([] { ws().CommitTrans(); }, errLocked);
    EXPECT_TRUE(message.contains("still pending")) << message.toStdString();
    EXPECT_TRUE(ws().InTransaction());
    EXPECT_EQ(English(b), "b1") << "the other database committed";
    ExpectError([] { ws().BeginTrans(); }, errTransactionOpen);

    sqlite3_finalize(stmt);
    sqlite3_close(reader);
    SetEnglish(*dbB, "R", "b2"); // inside the transaction that goes on
    ws().CommitTrans();
    EXPECT_FALSE(ws().InTransaction());
    EXPECT_EQ(English(a), "a1");
    EXPECT_EQ(English(b), "b2");
}

namespace {

// Another connection to the file, as another process would hold it.
class Other {
public:
    explicit Other(const QString& path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(db_, 0);
    }
    ~Other()
    {
        sqlite3_finalize(stmt_);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }
    int Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
    // A reader in the middle of its read: a shared lock while the statement runs.
    void HoldShared()
    {
        sqlite3_prepare_v2(db_, "SELECT English FROM ItemTable", -1, &stmt_, nullptr);
        ASSERT_EQ(sqlite3_step(stmt_), SQLITE_ROW);
    }
    void HoldReserved() { ASSERT_EQ(Exec("BEGIN IMMEDIATE"), SQLITE_OK); }
    void LetGo()
    {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        Exec("ROLLBACK");
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

// Registers an interface text as the text lookup does.
void Register(Database& db, const QString& reference)
{
    auto rs = db.OpenRecordset("ItemTable");
    rs->AddNew();
    rs->SetValue("Forms", "F");
    rs->SetValue("Reference", reference);
    rs->Update();
    rs->Close();
}

int Registered(const testsupport::ItemDb& db)
{
    return db.Value("select count(*) from ItemTable where Reference <> 'R'").toInt();
}

} // namespace

// Rolled back means gone for the connection that wrote too, not merely unseen by others; and a
// later commit of a new transaction writes nothing of it.
TEST_F(TransactionTest, RollbackEndsEveryPartSeenFromInsideEachDatabase)
{
    struct Case {
        const char* name;
        bool writeA;
        bool writeB;
    };
    for (const Case& c : {Case{"both", true, true}, Case{"the first only", true, false}, Case{"the second only", false, true}}) {
        SCOPED_TRACE(c.name);
        auto dbA = ws().OpenDatabase(a.Path());
        auto dbB = ws().OpenDatabase(b.Path());
        ws().BeginTrans();
        if (c.writeA)
            SetEnglish(*dbA, "R", "a1");
        if (c.writeB)
            SetEnglish(*dbB, "R", "b1");
        ws().Rollback();
        EXPECT_FALSE(ws().InTransaction());
        EXPECT_EQ(WalkQuery(*dbA, "ItemTable", "English"), QStringList{"a0"});
        EXPECT_EQ(WalkQuery(*dbB, "ItemTable", "English"), QStringList{"b0"});
        ws().BeginTrans();
        ws().CommitTrans();
        EXPECT_EQ(English(a), "a0");
        EXPECT_EQ(English(b), "b0");
        dbA->Close();
        dbB->Close();
    }
}

// BeginTrans takes no lock: until this copy writes, another writes and commits at once, and
// this copy reads what it committed. From the first write on, the file is this copy's to write.
TEST_F(TransactionTest, ALockIsHeldOnlyFromTheFirstWriteOn)
{
    ws().SetBusyTimeout(20);
    auto dbA = ws().OpenDatabase(a.Path());
    ws().BeginTrans();
    EXPECT_EQ(WalkQuery(*dbA, "ItemTable", "English"), QStringList{"a0"});
    Other other(a.Path());
    ASSERT_EQ(other.Exec("UPDATE ItemTable SET English = 'other'"), SQLITE_OK) << "no lock while only reading";
    EXPECT_EQ(WalkQuery(*dbA, "ItemTable", "English"), QStringList{"other"});

    SetEnglish(*dbA, "R", "a1");
    EXPECT_EQ(other.Exec("UPDATE ItemTable SET English = 'late'"), SQLITE_BUSY);
    ws().CommitTrans();
    EXPECT_EQ(English(a), "a1");
    EXPECT_EQ(other.Exec("UPDATE ItemTable SET English = 'after'"), SQLITE_OK) << "the commit let go";
}

// The program's own database (b here) is committed apart: a lock on it never fails or holds
// up the save of the work database (a), its registrations fail at once instead of waiting,
// and a part it could not commit lets go of the file at once. A lock on the work database
// fails the save, whatever the program database does.
TEST_F(TransactionTest, ADatabaseCommittedApartNeverDecidesTheCommit)
{
    ws().SetBusyTimeout(3000); // a registration that waited would show in the time
    auto work = ws().OpenDatabase(a.Path());
    auto program = ws().OpenDatabase(b.Path());
    program->SetCommittedApart(true);

    {
        SCOPED_TRACE("a writer holds the program database");
        Other other(b.Path());
        other.HoldReserved();
        ws().BeginTrans();
        SetEnglish(*work, "R", "a1");
        QElapsedTimer timer;
        timer.start();
        ExpectError([&] { Register(*program, "skipped"); }, errLocked);
        EXPECT_LT(timer.elapsed(), 1000) << "a registration never waits for a lock";
        ws().CommitTrans();
        EXPECT_FALSE(ws().InTransaction());
        EXPECT_EQ(English(a), "a1");
        // Outside a transaction too.
        timer.restart();
        ExpectError([&] { Register(*program, "skipped"); }, errLocked);
        EXPECT_LT(timer.elapsed(), 1000);
    }
    EXPECT_EQ(Registered(b), 0);
    {
        SCOPED_TRACE("a reader holds the program database while it commits");
        ws().SetBusyTimeout(20);
        work->Close();
        program->Close();
        work = ws().OpenDatabase(a.Path());
        program = ws().OpenDatabase(b.Path());
        program->SetCommittedApart(true);
        ws().BeginTrans();
        SetEnglish(*work, "R", "a2");
        Register(*program, "pending");
        Other other(b.Path());
        other.HoldShared();
        ws().CommitTrans(); // does not throw
        EXPECT_FALSE(ws().InTransaction());
        EXPECT_EQ(English(a), "a2");
        other.LetGo();
        EXPECT_EQ(Registered(b), 0) << "given up, and the file is free for others to read";
        EXPECT_EQ(Other(b.Path()).Exec("SELECT 1"), SQLITE_OK);
        Register(*program, "again"); // outside a transaction: at once
        EXPECT_EQ(Registered(b), 1);
    }
    {
        SCOPED_TRACE("a reader holds the work database while it commits");
        ws().BeginTrans();
        SetEnglish(*work, "R", "a3");
        Register(*program, "apart");
        Other other(a.Path());
        other.HoldShared();
        ExpectError([] { ws().CommitTrans(); }, errLocked);
        EXPECT_TRUE(ws().InTransaction()) << "the save failed and says so";
        other.LetGo();
        ws().CommitTrans();
        EXPECT_EQ(English(a), "a3");
        EXPECT_EQ(Registered(b), 2);
    }
}

// One file as both: the work database's rule holds, and a lock fails the commit.
TEST_F(TransactionTest, TheSameFileAsProgramAndWorkDatabaseFollowsTheWorkDatabase)
{
    ws().SetBusyTimeout(20);
    auto program = ws().OpenDatabase(a.Path());
    program->SetCommittedApart(true);
    auto work = ws().OpenDatabase(a.Path());
    ws().BeginTrans();
    Register(*program, "registered");
    SetEnglish(*work, "R", "a1");
    Other other(a.Path());
    other.HoldShared();
    ExpectError([] { ws().CommitTrans(); }, errLocked);
    EXPECT_TRUE(ws().InTransaction());
    other.LetGo();
    ws().CommitTrans();
    EXPECT_EQ(English(a), "a1");
    EXPECT_EQ(Registered(a), 1);

    // Work written through a Database closed since is still committed as work.
    ws().BeginTrans();
    SetEnglish(*work, "R", "a2");
    work->Close();
    other.HoldShared();
    ExpectError([] { ws().CommitTrans(); }, errLocked);
    other.LetGo();
    ws().CommitTrans();
    EXPECT_EQ(English(a), "a2");

    // With the work database closed the file is the program's alone again.
    Other writer(a.Path());
    writer.HoldReserved();
    ExpectError([&] { Register(*program, "skipped"); }, errLocked);
}

// An import writes many thousands of rows into the open transaction and leaves them unsaved:
// another program (here the sqlite3 shell) still reads the file, and sees what was committed.
// Beyond the page cache's size SQLite would spill the transaction's pages into the file and
// take its exclusive lock until the commit.
TEST_F(TransactionTest, ALargeUnsavedImportLeavesTheFileReadableForOthers)
{
    auto dbA = ws().OpenDatabase(a.Path());
    ws().BeginTrans();
    {
        auto rs = dbA->OpenRecordset("ItemTable");
        for (int i = 0; i < 20000; ++i) {
            rs->AddNew();
            rs->SetValue("Forms", QStringLiteral("Form%1").arg(i % 60));
            rs->SetValue("Reference", QStringLiteral("R%1").arg(i, 6, 10, QLatin1Char('0')));
            rs->SetValue("English", QStringLiteral("The screen text number %1 of the import, as long as a sentence of help "
                                                  "that explains a field of a form to the user of the application")
                                       .arg(i));
            rs->Update();
        }
        rs->Close();
    }
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {a.Path(), QStringLiteral("select count(*) from ItemTable")});
    ASSERT_TRUE(shell.waitForFinished(30000)) << shell.errorString().toStdString();
    EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    EXPECT_EQ(shell.readAllStandardOutput().trimmed(), "1");
    ws().CommitTrans();
    EXPECT_EQ(a.Value("select count(*) from ItemTable").toInt(), 20001);
}

// A long run of reads in one read transaction: every read sees the file as at the first, and
// another process cannot commit meanwhile (its commit needs the readers gone); at the end the
// file is free again. Nested guards end it with the outermost.
TEST_F(TransactionTest, AReadTransactionSeesOneStateAndHoldsOffOtherCommitsUntilItEnds)
{
    auto dbA = ws().OpenDatabase(a.Path());
    ws().BeginTrans();
    Other other(a.Path());
    {
        platform::dao::ReadTransaction read(*dbA);
        EXPECT_EQ(WalkQuery(*dbA, "ItemTable", "English"), QStringList{"a0"});
        {
            platform::dao::ReadTransaction inner(*dbA);
            EXPECT_EQ(other.Exec("UPDATE ItemTable SET English = 'other'"), SQLITE_BUSY);
        }
        EXPECT_EQ(other.Exec("UPDATE ItemTable SET English = 'other'"), SQLITE_BUSY) << "the inner guard ended it";
        EXPECT_EQ(WalkQuery(*dbA, "ItemTable", "English"), QStringList{"a0"});
    }
    EXPECT_EQ(other.Exec("UPDATE ItemTable SET English = 'other'"), SQLITE_OK) << "the read let go";
    EXPECT_EQ(WalkQuery(*dbA, "ItemTable", "English"), QStringList{"other"});
    ws().CommitTrans();
}

// A write inside a read transaction is an ordinary write: inside the workspace's transaction
// it waits for the commit (and its rollback undoes it), outside one it is permanent at once.
TEST_F(TransactionTest, AWriteInsideAReadTransactionIsAnOrdinaryWrite)
{
    for (const bool inTransaction : {true, false}) {
        SCOPED_TRACE(inTransaction ? "inside the workspace's transaction" : "outside it");
        auto dbA = ws().OpenDatabase(a.Path());
        if (inTransaction)
            ws().BeginTrans();
        {
            platform::dao::ReadTransaction read(*dbA);
            EXPECT_EQ(WalkQuery(*dbA, "ItemTable", "English"), QStringList{"a0"});
            SetEnglish(*dbA, "R", "a1");
            EXPECT_EQ(WalkQuery(*dbA, "ItemTable", "English"), QStringList{"a1"});
        }
        EXPECT_EQ(English(a), inTransaction ? "a0" : "a1");
        if (inTransaction) {
            ws().Rollback();
            EXPECT_EQ(WalkQuery(*dbA, "ItemTable", "English"), QStringList{"a0"});
        } else {
            SetEnglish(*dbA, "R", "a0");
        }
        dbA->Close();
    }
}

// Inside the database's open part the reads are in it already: the guard changes nothing, and
// the part is committed as usual.
TEST_F(TransactionTest, AReadTransactionInsideTheOpenPartLeavesIt)
{
    auto dbA = ws().OpenDatabase(a.Path());
    ws().BeginTrans();
    SetEnglish(*dbA, "R", "a1");
    {
        platform::dao::ReadTransaction read(*dbA);
        EXPECT_EQ(WalkQuery(*dbA, "ItemTable", "English"), QStringList{"a1"});
    }
    EXPECT_EQ(English(a), "a0");
    ws().CommitTrans();
    EXPECT_EQ(English(a), "a1");
}

TEST_F(TransactionTest, AProgressTickRunsWhileAStatementRunsAndOnlyWhileItsGuardLives)
{
    // Enough rows for the sort's scan to take many thousand steps of the engine.
    a.Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
           "INSERT INTO ItemTable (Forms, Reference, English) SELECT 'F', 'R' || i, 'text ' || (i * 7919 % 5000) FROM n");
    auto dbA = ws().OpenDatabase(a.Path());
    const auto sortedWalk = [&] { return WalkQuery(*dbA, "select * from ItemTable order by English", "English").size(); };

    int outer = 0, inner = 0;
    {
        platform::dao::ProgressTick tick(*dbA, [&] { ++outer; });
        EXPECT_EQ(sortedWalk(), 5001);
        EXPECT_GT(outer, 0);
        {
            // The inner tick stands in for the outer one; what it throws stops nothing.
            platform::dao::ProgressTick throwing(*dbA, [&] {
                ++inner;
                throw std::runtime_error("a tick that fails");
            });
            const int outerBefore = outer;
            EXPECT_EQ(sortedWalk(), 5001);
            EXPECT_GT(inner, 0);
            EXPECT_EQ(outer, outerBefore);
        }
        const int innerAfter = inner;
        const int outerBefore = outer;
        EXPECT_EQ(sortedWalk(), 5001);
        EXPECT_EQ(inner, innerAfter);
        EXPECT_GT(outer, outerBefore) << "the outer tick is back";
    }
    const int outerAfter = outer;
    EXPECT_EQ(sortedWalk(), 5001);
    EXPECT_EQ(outer, outerAfter) << "no tick once the guard is gone";

    dbA->Close();
    EXPECT_THROW(platform::dao::ProgressTick(*dbA, [] {}), platform::Error);
}
