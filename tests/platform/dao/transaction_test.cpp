#include "dao_test_support.h"

#include <sqlite3.h>

#include <QFile>

using namespace daotest;
using platform::dao::errLocked;
using platform::dao::errNoTransaction;
using platform::dao::errTransactionOpen;

namespace {

// Sets the English text of the one row of `reference` through the engine.
void SetEnglish(Database& db, const QString& reference, const QString& text)
{
    auto rs = db.OpenRecordset("select English from ItemTable where Reference = \"" + reference + "\"");
    rs->Edit();
    rs->SetValue("English", text);
    rs->Update();
    rs->Close();
}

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
