// The engine may end the transaction by itself: SQLite rolls the whole transaction back when a
// write or the commit meets a full disk. The workspace's transaction goes on all the same:
// nothing is ever written outside it, and what the lost part had written is handed back to
// the caller to be written again.

#include "dao_test_support.h"
#include "support/full_disk.h"

#include <sqlite3.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

using namespace daotest;
using platform::dao::LostWrite;

namespace {

// Long texts: every row on pages of its own, so that a write to a far row needs new journal
// pages and a commit writes far into the file.
QString Long(const QString& text)
{
    return text + QString(3000, QLatin1Char('.'));
}

class LostTransaction : public DaoTest {
protected:
    LostTransaction()
    {
        for (int i = 1; i <= kRows; ++i)
            db.AddItem("F", QStringLiteral("R%1").arg(i), {{"English", Long(QStringLiteral("old%1").arg(i))}});
    }
    static constexpr int kRows = 30;
    // Room for the journal of one page, far less than the file.
    static constexpr rlim_t kRoom = 6000;

    void Add(Database& d, const QString& reference, const QString& text)
    {
        auto rs = d.OpenRecordset("ItemTable");
        rs->AddNew();
        rs->SetValue("Forms", "F");
        rs->SetValue("Reference", reference);
        rs->SetValue("English", text);
        rs->Update();
        rs->Close();
    }
    void Remove(Database& d, const QString& reference)
    {
        auto rs = d.OpenRecordset("select * from ItemTable where Reference = \"" + reference + "\"");
        rs->MoveFirst();
        rs->Delete();
        rs->Close();
    }
    // What another process reads.
    QString Stored(const QString& reference) const
    {
        const QVariant v = db.Value("select English from ItemTable where Reference = ?1", {reference});
        return v.isValid() ? v.toString().left(5) : QStringLiteral("<none>");
    }
    static QVariant ValueOf(const LostWrite::Values& values, const QString& column)
    {
        for (const auto& [name, value] : values)
            if (name.compare(column, Qt::CaseInsensitive) == 0)
                return value;
        return QVariant(QStringLiteral("<absent>"));
    }

    testsupport::ItemDb db;
};

} // namespace

// The first fault: after the failed write, every later write committed on its own.
TEST_F(LostTransaction, AfterAFailedWriteLaterWritesStayInsideTheTransaction)
{
    auto work = ws().OpenDatabase(db.Path());
    ws().BeginTrans();
    SetEnglish(*work, "R1", Long("new1"));
    const int losses = ws().Losses();
    {
        testsupport::FullDisk full(kRoom);
        ExpectError([&] { SetEnglish(*work, "R30", Long("new30")); }, platform::dao::errEngine);
    }
    EXPECT_EQ(ws().Losses(), losses + 1) << "the engine rolled the part back";
    EXPECT_TRUE(ws().InTransaction()) << "the workspace's transaction goes on";

    SetEnglish(*work, "R2", Long("new2"));
    Add(*work, "R31", Long("new31"));
    EXPECT_EQ(Stored("R2"), "old2.") << "not written outside the transaction";
    EXPECT_EQ(Stored("R31"), "<none>");

    ws().Rollback();
    EXPECT_FALSE(ws().HasLostWrites()) << "a rollback discards the lost writes too";
    EXPECT_EQ(Stored("R1"), "old1.");
    EXPECT_EQ(Stored("R2"), "old2.");
    EXPECT_EQ(Stored("R31"), "<none>");
}

// What the lost part wrote comes back once per row, with its last values and the row's keys as
// the file holds them; rows written and taken away again inside the part do not.
TEST_F(LostTransaction, TheLostPartsWritesComeBackRowByRow)
{
    auto work = ws().OpenDatabase(db.Path());
    ws().BeginTrans();
    SetEnglish(*work, "R1", "first");
    SetEnglish(*work, "R1", "second");
    Remove(*work, "R2");
    Add(*work, "N1", "added");
    Add(*work, "N2", "gone again");
    Remove(*work, "N2");
    work->SetPropertyValue("ZAVRevision", "0300");
    {
        testsupport::FullDisk full(kRoom);
        ExpectError([&] { SetEnglish(*work, "R15", Long("new15")); }, platform::dao::errEngine);
    }
    ASSERT_TRUE(ws().HasLostWrites());
    std::vector<LostWrite> lost = ws().TakeLostWrites();
    EXPECT_FALSE(ws().HasLostWrites());
    ASSERT_EQ(lost.size(), 3u);

    EXPECT_EQ(lost[0].kind, LostWrite::Updated);
    EXPECT_EQ(lost[0].table, "ItemTable");
    EXPECT_EQ(lost[0].path, db.Path());
    EXPECT_EQ(ValueOf(lost[0].row, "Reference").toString(), "R1");
    EXPECT_EQ(ValueOf(lost[0].row, "Forms").toString(), "F");
    EXPECT_EQ(ValueOf(lost[0].row, "English").toString().left(5), "old1.") << "the row as the file holds it";
    ASSERT_EQ(lost[0].written.size(), 1u);
    EXPECT_EQ(ValueOf(lost[0].written, "English").toString(), "second");

    EXPECT_EQ(lost[1].kind, LostWrite::Deleted);
    EXPECT_EQ(ValueOf(lost[1].row, "Reference").toString(), "R2");
    EXPECT_TRUE(lost[1].written.empty());

    EXPECT_EQ(lost[2].kind, LostWrite::Inserted);
    EXPECT_TRUE(lost[2].row.empty());
    EXPECT_EQ(ValueOf(lost[2].written, "Reference").toString(), "N1");
    EXPECT_EQ(ValueOf(lost[2].written, "English").toString(), "added");

    EXPECT_EQ(Stored("R1"), "old1.");
    EXPECT_EQ(Stored("R2"), "old2.");
    EXPECT_EQ(Stored("N1"), "<none>");
    ws().CommitTrans();
    EXPECT_EQ(Stored("R1"), "old1.") << "a lost write is the caller's to write again";
}

// A commit that fails on a full disk is rolled back by the engine: said so, and the writes are
// kept; a commit of the transaction that goes on writes what the caller writes again.
TEST_F(LostTransaction, ACommitThatFailsOnAFullDiskKeepsItsWrites)
{
    auto work = ws().OpenDatabase(db.Path());
    ws().BeginTrans();
    SetEnglish(*work, "R30", "short30");
    Add(*work, "N1", Long("added"));
    {
        testsupport::FullDisk full(kRoom);
        const QString message = ExpectError([] { ws().CommitTrans(); }, platform::dao::errEngine);
        EXPECT_TRUE(message.contains("rolled them back")) << message.toStdString();
    }
    EXPECT_FALSE(ws().InTransaction());
    EXPECT_EQ(Stored("R30"), "old30");
    EXPECT_EQ(Stored("N1"), "<none>");
    std::vector<LostWrite> lost = ws().TakeLostWrites();
    ASSERT_EQ(lost.size(), 2u);
    EXPECT_EQ(ValueOf(lost[0].written, "English").toString(), "short30");
    EXPECT_EQ(lost[1].kind, LostWrite::Inserted);

    ws().BeginTrans();
    SetEnglish(*work, "R30", ValueOf(lost[0].written, "English").toString());
    ws().CommitTrans();
    EXPECT_EQ(Stored("R30"), "short");
    EXPECT_FALSE(ws().HasLostWrites());
}

// A caller that must commit all or nothing after a loss rolls back what is left, and keeps it.
TEST_F(LostTransaction, RollbackKeepingWritesHandsBackWhatThePartsHeld)
{
    auto work = ws().OpenDatabase(db.Path());
    ws().BeginTrans();
    SetEnglish(*work, "R1", "one");
    ws().RollbackKeepingWrites();
    EXPECT_TRUE(ws().InTransaction());
    EXPECT_EQ(Stored("R1"), "old1.");
    std::vector<LostWrite> lost = ws().TakeLostWrites();
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(ValueOf(lost[0].written, "English").toString(), "one");
    SetEnglish(*work, "R2", "two");
    ws().CommitTrans();
    EXPECT_EQ(Stored("R1"), "old1.");
    EXPECT_EQ(Stored("R2"), "two");
}

namespace {

// Another process holding the file's write lock.
struct Holder {
    explicit Holder(const QString& path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        EXPECT_EQ(sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~Holder()
    {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    sqlite3* db = nullptr;
};

} // namespace

// Under OneBusyWait the locks met on two databases are waited for once in all.
TEST_F(LostTransaction, OneBusyWaitWaitsOnceForEveryLockItMeets)
{
    testsupport::ItemDb other;
    other.AddItem("F", "R1", {{"English", "o"}});
    const int timeout = 1000;
    ws().SetBusyTimeout(timeout);
    auto a = ws().OpenDatabase(db.Path());
    auto b = ws().OpenDatabase(other.Path());
    ws().BeginTrans();
    Holder holdA(db.Path());
    Holder holdB(other.Path());
    const auto fails = [](auto&& write) {
        try {
            write();
            ADD_FAILURE() << "written under a lock";
        } catch (const platform::Error&) {
        }
    };
    const auto both = [&] {
        fails([&] { SetEnglish(*a, "R1", "x"); });
        fails([&] { SetEnglish(*b, "R1", "x"); });
        fails([&] { SetEnglish(*a, "R2", "x"); });
    };
    QElapsedTimer timer;
    timer.start();
    both();
    EXPECT_GE(timer.elapsed(), 3 * timeout) << "unguarded: each lock waits its timeout";
    timer.restart();
    {
        Workspace::OneBusyWait once(ws());
        both();
    }
    const qint64 guarded = timer.elapsed();
    EXPECT_GE(guarded, timeout);
    EXPECT_LT(guarded, 2 * timeout) << "guarded: one timeout in all";
}
