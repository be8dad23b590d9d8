// Data safety of the save: a process killed while it commits leaves every change or none, and
// a second process on the same item database never makes a save drop rows silently or report
// success when nothing was written.

#include "core/globals.h"
#include "core/itemdb.h"
#include "platform/dao/dao.h"
#include "support/editor_actions.h"
#include "support/editor_fixture.h"
#include "support/editor_readback.h"
#include "support/file_modes.h"
#include "support/gui_driver.h"

#include "itemdb_maker.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <sqlite3.h>

#include <sys/stat.h>

#include <chrono>
#include <future>
#include <random>
#include <string>
#include <thread>

namespace {

using testsupport::Choose;
using testsupport::Edit;
using testsupport::InTransaction;
using testsupport::Marks;
using testsupport::RowOf;

namespace gui = platform::gui;

QString Helper()
{
    return QCoreApplication::applicationDirPath() + "/kill_test";
}

// The helper as a second process on the database; it holds its lock until it is let go.
class OtherProcess {
public:
    OtherProcess(const QString& mode, const QString& path)
    {
        process_.start(Helper(), {mode, path});
        EXPECT_TRUE(process_.waitForStarted(10000)) << process_.errorString().toStdString();
        while (!process_.canReadLine() && process_.waitForReadyRead(10000)) {
        }
        EXPECT_EQ(process_.readLine().trimmed(), "READY") << process_.readAllStandardError().toStdString();
    }
    ~OtherProcess() { LetGo(); }
    void LetGo()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.closeWriteChannel();
        EXPECT_TRUE(process_.waitForFinished(10000));
        EXPECT_EQ(process_.exitCode(), 0) << process_.readAllStandardError().toStdString();
    }

private:
    QProcess process_;
};

class TwoProcesses : public testsupport::EditorFixture {
protected:
    void SetUp() override
    {
        busyTimeout = 200; // how long the save waits for the other process
        MakeContent();
        OpenWindowWith();
    }
    void MakeContent()
    {
        auto& d = MakeDb();
        d.AddForm("Main", {{"English", "Main window"}});
        d.AddItem("Main", "R1", {{"English", "Open"}, {"German", "Auf"}});
        d.AddItem("Main", "R2", {{"English", "Close"}, {"German", "Zu"}});
    }
    QString Committed(const QString& reference) const
    {
        return db->Value("select German from ItemTable where Reference = ?1", {reference}).toString();
    }
    QString Pending(const QString& reference) const
    {
        return InTransaction("select German from ItemTable where Reference = \"" + reference + "\"", "German").toString();
    }
};

// The other process reads (a second workbench that has loaded its lists): our commit waits
// for it up to the busy timeout, then the user is told; the work stays in the transaction
// and the next save, once the other has let go, writes it.
TEST_F(TwoProcesses, AReaderMakesTheSaveFailClearlyAndKeepsTheWork)
{
    Edit(*w, "R1", "Offen");
    Edit(*w, "R2", "Geschlossen");
    OtherProcess other("hold-shared", db->Path());
    prompter.AnswerMsgBox(gui::vbOK);
    testsupport::ChooseMenu(*w->mSave);

    ASSERT_EQ(prompter.Messages().size(), 1u);
    const auto& message = prompter.Messages()[0];
    EXPECT_TRUE(message.Prompt.startsWith("The changes could not be saved:")) << message.Prompt.toStdString();
    EXPECT_TRUE(message.Prompt.contains(db->Path())) << "the engine's message names the file";
    EXPECT_EQ(message.Icon, gui::vbCritical);
    EXPECT_TRUE(core::g.DataChanged);
    EXPECT_TRUE(platform::dao::Workspace::Default().InTransaction());
    EXPECT_EQ(Pending("R1"), "Offen");
    EXPECT_EQ(Pending("R2"), "Geschlossen");
    // The lists show what the transaction holds.
    EXPECT_EQ(w->lstDestination->List(RowOf(*w, "R1")), "Offen");
    EXPECT_EQ(Marks(*w, RowOf(*w, "R1")), "  ");

    other.LetGo();
    testsupport::ChooseMenu(*w->mSave);
    EXPECT_EQ(prompter.Messages().size(), 1u) << "no further message";
    EXPECT_EQ(Committed("R1"), "Offen");
    EXPECT_EQ(Committed("R2"), "Geschlossen");
    EXPECT_FALSE(core::g.DataChanged);
}

// The same when the closing question is answered Yes: the program does not end.
TEST_F(TwoProcesses, YesWhenClosingKeepsTheWindowOpenWhenTheCommitFails)
{
    Edit(*w, "R1", "Offen");
    OtherProcess other("hold-shared", db->Path());
    prompter.AnswerMsgBox(gui::vbYes).AnswerMsgBox(gui::vbOK);
    testsupport::ChooseMenu(*w->mExit);
    ASSERT_EQ(prompter.Messages().size(), 2u);
    EXPECT_TRUE(prompter.Messages()[1].Prompt.startsWith("The changes could not be saved:"));
    EXPECT_TRUE(w->IsLoaded());
    EXPECT_FALSE(processEnd.Ended());
    EXPECT_TRUE(core::g.DataChanged);
    EXPECT_EQ(Pending("R1"), "Offen");
    EXPECT_EQ(w->References.Count(), w->lstDestination->ListCount()) << "the lists were read again";

    other.LetGo();
    prompter.AnswerMsgBox(gui::vbYes);
    testsupport::ChooseMenu(*w->mExit);
    EXPECT_TRUE(processEnd.Ended());
    EXPECT_EQ(Committed("R1"), "Offen");
}

// The other process has written (it holds the write lock): the rows cannot be written; the
// user is told how many, at once after the first has waited out the busy timeout.
TEST_F(TwoProcesses, AWriterMakesTheRowsFailAndTheUserIsToldHowMany)
{
    Edit(*w, "R1", "Offen");
    Edit(*w, "R2", "Geschlossen");
    OtherProcess other("hold-reserved", db->Path());
    prompter.AnswerMsgBox(gui::vbOK);
    testsupport::ChooseMenu(*w->mSave);
    ASSERT_EQ(prompter.Messages().size(), 1u);
    EXPECT_TRUE(prompter.Messages()[0].Prompt.startsWith("Rows that could not be written to the database: 2"))
        << prompter.Messages()[0].Prompt.toStdString();
    EXPECT_TRUE(core::g.DataChanged) << "the save is not complete";
    other.LetGo();
    EXPECT_EQ(Committed("R1"), "Auf");
    EXPECT_EQ(Committed("R2"), "Zu");
}

// A lock that the other lets go within the busy timeout is waited for.
TEST_F(TwoProcesses, ALockHeldBrieflyIsWaitedFor)
{
    busyTimeout = 10000;
    OpenWindowWith();
    Edit(*w, "R1", "Offen");

    using Clock = std::chrono::steady_clock;
    std::promise<void> locked;
    Clock::time_point letGo;
    std::thread reader([path = db->Path(), &locked, &letGo] {
        sqlite3* other = nullptr;
        sqlite3_open_v2(QFile::encodeName(path).constData(), &other, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_exec(other, "BEGIN; SELECT count(*) FROM ItemTable;", nullptr, nullptr, nullptr);
        locked.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        letGo = Clock::now();
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    });
    locked.get_future().wait();
    testsupport::ChooseMenu(*w->mSave);
    const Clock::time_point saved = Clock::now();
    reader.join();
    EXPECT_TRUE(prompter.Messages().empty());
    EXPECT_GE(saved, letGo) << "the save ended only after the reader had let go: it waited";
    EXPECT_EQ(Committed("R1"), "Offen");
    EXPECT_FALSE(core::g.DataChanged);
}

// A process killed (SIGKILL) at some moment while it commits 10,000 edited rows: reopened,
// the database holds every change or none, and is sound.
TEST(KillDuringCommit, TheDatabaseHoldsEveryChangeOrNone)
{
    constexpr int rows = 10000;
    testsupport::TempDir dir;
    const QString original = dir.FilePath("original.mdb");
    itemdb::Options options;
    options.languages = QStringList{"English", "German"};
    itemdb::Content content;
    for (int i = 0; i < rows; ++i) {
        const QString reference = QStringLiteral("R%1").arg(i, 5, 10, QLatin1Char('0'));
        content.items.push_back({"F", reference, {{"English", "Text " + reference}, {"German", "old"}}});
    }
    itemdb::Make(original, options, content);

    // Where the helper was when it was killed, told by what it had printed.
    enum class Stage { Editing, Committing, Done };
    struct Timing {
        qint64 editMicros = -1;
        qint64 commitMicros = -1;
    };
    // The delay runs from "BEGIN", or with `fromCommit` from "COMMIT".
    auto run = [&](const QString& path, std::chrono::microseconds delay, bool kill, Timing* timing,
                   bool fromCommit = false) -> Stage {
        QProcess process;
        process.start(Helper(), {"commit", path, "F", QString::number(rows), "German", "new"});
        EXPECT_TRUE(process.waitForStarted(10000));
        QByteArray line;
        QList<QByteArray> read;
        const QByteArray mark = fromCommit ? "COMMIT" : "BEGIN";
        while (!line.startsWith(mark)) {
            if (!process.canReadLine() && !process.waitForReadyRead(60000))
                break;
            line = process.readLine().trimmed();
            read << line;
        }
        EXPECT_TRUE(line.startsWith(mark)) << process.readAllStandardError().toStdString();
        if (kill) {
            std::this_thread::sleep_for(delay);
            process.kill();
        }
        EXPECT_TRUE(process.waitForFinished(60000));
        QList<QByteArray> lines = read;
        lines += process.readAllStandardOutput().trimmed().split('\n');
        Stage stage = Stage::Editing;
        for (const QByteArray& printed : lines) {
            if (printed.startsWith("COMMIT ")) {
                stage = Stage::Committing;
                if (timing)
                    timing->editMicros = printed.mid(7).toLongLong();
            } else if (printed.startsWith("DONE ")) {
                stage = Stage::Done;
                if (timing)
                    timing->commitMicros = printed.mid(5).toLongLong();
            }
        }
        return stage;
    };
    // How many rows carry the new text, read as the program would, and whether SQLite finds
    // the file sound.
    auto check = [&](const QString& path) {
        int changed = -1;
        {
            auto& ws = platform::dao::Workspace::Default();
            auto database = ws.OpenDatabase(path);
            auto rs = database->OpenRecordset("select German from ItemTable where Forms = \"F\"");
            int n = 0, all = 0;
            while (!rs->Eof()) {
                ++all;
                if (rs->Value("German").toString() == "new")
                    ++n;
                rs->MoveNext();
            }
            rs->Close();
            database->Close();
            EXPECT_EQ(all, rows);
            changed = n;
        }
        sqlite3* raw = nullptr;
        sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &stmt, nullptr);
        QString verdict;
        if (sqlite3_step(stmt) == SQLITE_ROW)
            verdict = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        sqlite3_close(raw);
        EXPECT_EQ(verdict, "ok");
        return changed;
    };

    // One commit to its end, to learn how long a commit takes here.
    const QString calibration = dir.FilePath("calibration.mdb");
    ASSERT_TRUE(QFile::copy(original, calibration));
    Timing timing;
    EXPECT_EQ(run(calibration, {}, false, &timing), Stage::Done);
    EXPECT_EQ(check(calibration), rows);
    const qint64 editMicros = std::max<qint64>(timing.editMicros, 100);
    const qint64 commitMicros = std::max<qint64>(timing.commitMicros, 100);

    // A fixed seed: a failure can be run again as it was.
    constexpr unsigned seed = 20261216;
    SCOPED_TRACE("seed " + std::to_string(seed) + ", edits " + std::to_string(editMicros) + " us, commit " +
                 std::to_string(commitMicros) + " us");
    std::mt19937 random(seed);
    // Kills while the rows are written, and across the commit, measured from the start.
    std::vector<qint64> delays{editMicros / 4, editMicros / 2, editMicros * 3 / 4};
    for (int i = 0; i <= 8; ++i)
        delays.push_back(editMicros + commitMicros * i / 8);
    std::uniform_int_distribution<qint64> spread(0, editMicros + commitMicros * 3 / 2);
    for (int i = 0; i < 4; ++i)
        delays.push_back(spread(random));
    // And timed from the start of the commit itself, so that some land in it whatever the
    // machine's load does to the times above.
    const size_t fromCommit = delays.size();
    for (int i = 0; i < 4; ++i)
        delays.push_back(commitMicros * i / 4);

    int before = 0, during = 0, after = 0, none = 0, every = 0;
    for (size_t i = 0; i < delays.size(); ++i) {
        SCOPED_TRACE("delay " + std::to_string(delays[i]) + " us");
        const QString path = dir.FilePath(QStringLiteral("killed%1.mdb").arg(i));
        ASSERT_TRUE(QFile::copy(original, path));
        const Stage stage = run(path, std::chrono::microseconds(delays[i]), true, nullptr, i >= fromCommit);
        const int changed = check(path);
        EXPECT_TRUE(changed == 0 || changed == rows) << changed << " rows changed";
        if (stage == Stage::Editing) {
            EXPECT_EQ(changed, 0) << "killed before its commit";
        }
        (stage == Stage::Editing ? before : stage == Stage::Committing ? during : after) += 1;
        (changed == 0 ? none : every) += 1;
    }
    ::testing::Test::RecordProperty("killed_before_the_commit", before);
    ::testing::Test::RecordProperty("killed_during_the_commit", during);
    ::testing::Test::RecordProperty("killed_with_no_change", none);
    ::testing::Test::RecordProperty("killed_with_every_change", every);
    // The kills must have met both moments, or the test showed nothing about the commit.
    EXPECT_GT(before, 0);
    EXPECT_GT(during, 0);
}

// Everything an item database holds, read as any later program would (read-write, so that a
// journal a kill left behind is rolled back): the schema, every row of every table, sorted,
// and SQLite's verdict on the file first.
QStringList Contents(const QString& path)
{
    QStringList contents;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {"cannot open"};
    }
    auto select = [&](const QString& sql, const QString& prefix) {
        QStringList rows;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
            return QStringList{"error: " + QString::fromUtf8(sqlite3_errmsg(db))};
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QString row = prefix;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                row += QChar(0x1f);
                row += sqlite3_column_type(stmt, c) == SQLITE_NULL
                           ? QStringLiteral("<null>")
                           : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)));
            }
            rows << row;
        }
        sqlite3_finalize(stmt);
        return rows;
    };
    const QStringList verdict = select(QStringLiteral("PRAGMA integrity_check"), QString());
    QStringList rest = select(QStringLiteral("select type, name, sql from sqlite_master"), "schema");
    for (const char* table : {"LanguageTable", "FormTable", "ItemTable", "InfoTable"})
        rest += select("select * from " + QLatin1String(table), QLatin1String(table));
    rest.sort();
    sqlite3_close(db);
    return verdict + rest;
}

// A rename or delete of a language is one change of its own: a workbench killed (SIGKILL) at
// any moment of it leaves the database sound, with the language as it was or changed in every
// table and in LanguageTable, never a part of it.
TEST(KillDuringLanguageChange, RenameAndDeleteLeaveTheLanguageWholeOrUntouched)
{
    testsupport::TempDir dir;
    const QString original = dir.FilePath("original.mdb");
    itemdb::Options options;
    options.languages = QStringList{"English", "German", "French"};
    itemdb::Content content;
    for (int i = 0; i < 3000; ++i) {
        const QString reference = QStringLiteral("R%1").arg(i, 5, 10, QLatin1Char('0'));
        content.items.push_back(
            {"F", reference, {{"English", "Text " + reference}, {"German", "Text de"}, {"French", "Texte"}}});
    }
    content.forms.push_back({"F", {{"English", "Form"}, {"French", "Formulaire"}}});
    content.infos.push_back({"I", {{"English", "Info"}, {"French", "Titre"}, {"FrenchInfo", "Le texte"}}});
    itemdb::Make(original, options, content);
    const QStringList before = Contents(original);
    ASSERT_EQ(before.first(), QChar(0x1f) + QStringLiteral("ok"));

    const struct {
        const char* name;
        QStringList arguments; // the database's path follows the mode
    } cases[] = {
        {"rename", {"rename", "%1", "French", "Francais"}},
        {"delete", {"delete", "%1"}},
    };
    constexpr unsigned seed = 20261219;
    std::mt19937 random(seed);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto arguments = [&](const QString& path) {
            QStringList a = c.arguments;
            a[1] = path;
            if (a[0] == "delete")
                a << "French";
            return a;
        };
        // One change to its end: what "after" is, and how long a change takes here.
        const QString calibration = dir.FilePath(QStringLiteral("calibration-%1.mdb").arg(c.name));
        ASSERT_TRUE(QFile::copy(original, calibration));
        QProcess whole;
        whole.start(Helper(), arguments(calibration));
        ASSERT_TRUE(whole.waitForFinished(60000));
        ASSERT_EQ(whole.exitCode(), 0) << whole.readAllStandardError().toStdString();
        const QList<QByteArray> printed = whole.readAllStandardOutput().trimmed().split('\n');
        ASSERT_EQ(printed.size(), 2);
        const qint64 micros = std::max<qint64>(printed[1].mid(5).toLongLong(), 100);
        const QStringList after = Contents(calibration);
        ASSERT_NE(after, before);

        SCOPED_TRACE("seed " + std::to_string(seed) + ", a change takes " + std::to_string(micros) + " us");
        std::uniform_int_distribution<qint64> inChange(0, micros * 3 / 4);
        int whileChanging = 0;
        for (int i = 0; i < 8; ++i) {
            const qint64 delay = i == 0 ? 0 : inChange(random);
            SCOPED_TRACE("kill " + std::to_string(delay) + " us after CHANGE");
            const QString path = dir.FilePath(QStringLiteral("killed-%1-%2.mdb").arg(c.name).arg(i));
            ASSERT_TRUE(QFile::copy(original, path));
            QProcess process;
            process.start(Helper(), arguments(path));
            ASSERT_TRUE(process.waitForStarted(10000));
            QByteArray line;
            while (!line.startsWith("CHANGE") && (process.canReadLine() || process.waitForReadyRead(60000)))
                line = process.readLine().trimmed();
            ASSERT_TRUE(line.startsWith("CHANGE")) << process.readAllStandardError().toStdString();
            std::this_thread::sleep_for(std::chrono::microseconds(delay));
            process.kill();
            EXPECT_TRUE(process.waitForFinished(60000));
            if (!process.readAllStandardOutput().contains("DONE"))
                ++whileChanging;
            const QStringList state = Contents(path);
            EXPECT_EQ(state.first(), QChar(0x1f) + QStringLiteral("ok"));
            EXPECT_TRUE(state == before || state == after) << "a part of the change stayed";
        }
        ::testing::Test::RecordProperty(std::string("killed_while_changing_") + c.name, whileChanging);
        EXPECT_GT(whileChanging, 0);
    }
}

// What a helper run printed last ("DONE <µs> ..."), split; empty when it failed.
QList<QByteArray> RunHelper(const QStringList& arguments)
{
    QProcess process;
    process.start(Helper(), arguments);
    EXPECT_TRUE(process.waitForStarted(10000));
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QByteArray out = process.readAllStandardOutput().trimmed();
    EXPECT_TRUE(out.startsWith("DONE ")) << out.toStdString();
    return out.split(' ');
}

double Millis(const QList<QByteArray>& done)
{
    return done.size() > 1 ? done[1].toLongLong() / 1000.0 : -1;
}

// Two copies on one database: this window (A) sits open on it while another copy (B) edits
// and saves, then A saves its own row, then both save in turn.
TEST_F(TwoProcesses, CopiesOnOneDatabaseSaveOneAfterTheOther)
{
    busyTimeout = 3000; // a save that met a lock would wait this long
    OpenWindowWith();
    const auto b = RunHelper({"save", db->Path(), "R2", "German", "Zu von B"});
    EXPECT_LT(Millis(b), 1000) << "a copy that is only open holds no lock";
    EXPECT_EQ(Committed("R2"), "Zu von B");

    Edit(*w, "R1", "Offen von A");
    QElapsedTimer timer;
    timer.start();
    Choose(*w->mSave);
    const double aMillis = timer.nsecsElapsed() / 1e6;
    EXPECT_TRUE(prompter.Messages().empty());
    EXPECT_EQ(Committed("R1"), "Offen von A");
    EXPECT_EQ(Committed("R2"), "Zu von B") << "A wrote only its own marked row";
    EXPECT_FALSE(core::g.DataChanged);

    double slowest = 0;
    for (int turn = 0; turn < 3; ++turn) {
        SCOPED_TRACE(turn);
        const QString bText = QStringLiteral("B%1").arg(turn);
        const QString aText = QStringLiteral("A%1").arg(turn);
        slowest = std::max(slowest, Millis(RunHelper({"save", db->Path(), "R2", "German", bText})));
        Edit(*w, "R1", aText);
        timer.restart();
        Choose(*w->mSave);
        slowest = std::max(slowest, timer.nsecsElapsed() / 1e6);
        EXPECT_TRUE(prompter.Messages().empty());
        EXPECT_EQ(Committed("R1"), aText);
        EXPECT_EQ(Committed("R2"), bText);
    }
    EXPECT_LT(slowest, 1000);
    ::testing::Test::RecordProperty("b_saves_while_a_is_open_ms", QString::number(Millis(b)).toStdString());
    ::testing::Test::RecordProperty("a_saves_afterwards_ms", QString::number(aMillis).toStdString());
    ::testing::Test::RecordProperty("slowest_save_in_turns_ms", QString::number(slowest).toStdString());
}

// Two copies on different work databases share the program's database: while this copy holds
// an interface text registered but not yet saved, another copy's registrations are skipped at
// once instead of waiting for the lock, and both copies save their work.
TEST_F(TwoProcesses, CopiesOnDifferentDatabasesRegisterTextsWithoutWaiting)
{
    busyTimeout = 3000;
    MakeProgramDb();
    OpenWindowWith();
    core::g.ProgramItemDb->SetCommittedApart(true);
    core::GetItemText("A text only this copy shows", "Translate", "English"); // pending in the transaction
    testsupport::ItemDb otherWork({"English", "German"}, "OtherWork.mdb");

    const auto skipped = RunHelper({"register", programDb->Path(), "Other", "20"});
    EXPECT_LT(Millis(skipped), 1000) << "20 registrations met the lock: none may wait for it";
    EXPECT_EQ(skipped.value(2), "0") << "and they are skipped";
    const auto other = RunHelper({"save", otherWork.Path(), "R1", "German", "x"});

    Edit(*w, "R1", "Offen");
    Choose(*w->mSave);
    EXPECT_TRUE(prompter.Messages().empty());
    EXPECT_EQ(Committed("R1"), "Offen");
    EXPECT_EQ(programDb->Value("select count(*) from ItemTable where Reference = 'A text only this copy shows'").toInt(), 1);

    const auto registered = RunHelper({"register", programDb->Path(), "Other", "20"});
    EXPECT_EQ(registered.value(2), "20") << "once the lock is gone they are written";
    ::testing::Test::RecordProperty("twenty_skipped_registrations_ms", QString::number(Millis(skipped)).toStdString());
    ::testing::Test::RecordProperty("twenty_registrations_ms", QString::number(Millis(registered)).toStdString());
    ::testing::Test::RecordProperty("other_copy_save_ms", QString::number(Millis(other)).toStdString());
}

// The save's message is true whichever file is locked: a lock on the program's database
// neither fails nor holds up the save; a lock on the work database fails it, and says so.
TEST_F(TwoProcesses, TheWorkDatabaseAloneDecidesTheSave)
{
    MakeProgramDb();
    OpenWindowWith();
    core::g.ProgramItemDb->SetCommittedApart(true);
    {
        core::GetItemText("Registered while the program database is read", "Translate", "English");
        Edit(*w, "R1", "Offen");
        OtherProcess other("hold-shared", programDb->Path());
        Choose(*w->mSave);
        EXPECT_TRUE(prompter.Messages().empty());
        EXPECT_EQ(Committed("R1"), "Offen");
        EXPECT_FALSE(core::g.DataChanged);
    }
    {
        core::GetItemText("Registered while the work database is read", "Translate", "English");
        Edit(*w, "R2", "Geschlossen");
        OtherProcess other("hold-shared", db->Path());
        prompter.AnswerMsgBox(gui::vbOK);
        Choose(*w->mSave);
        ASSERT_EQ(prompter.Messages().size(), 1u);
        EXPECT_TRUE(prompter.Messages()[0].Prompt.startsWith("The changes could not be saved:"));
        EXPECT_TRUE(core::g.DataChanged);
        other.LetGo();
        Choose(*w->mSave);
        EXPECT_EQ(prompter.Messages().size(), 1u);
        EXPECT_EQ(Committed("R2"), "Geschlossen");
    }
}

// A rollback in the window's flows ends the part of every database: read from inside each
// connection afterwards, and a later commit writes nothing of it.
TEST_F(TwoProcesses, TheWindowsRollbacksEndEveryDatabasesPart)
{
    testsupport::ItemDb another({"English", "German", "French"}, "Another.mdb");
    another.AddForm("Main", {{"English", "Main window"}});
    struct Case {
        const char* name;
        bool edit;
    };
    for (const Case& c : {Case{"closing, No", true}, Case{"closing without changes", false}, Case{"Open, No", true}}) {
        SCOPED_TRACE(c.name);
        MakeContent();
        MakeProgramDb();
        OpenWindowWith();
        const QString text = QStringLiteral("Registered, then rolled back");
        core::GetItemText(text, "Translate", "English");
        if (c.edit)
            Edit(*w, "R1", "Offen");
        const auto workDb = core::g.WorkItemDb;
        const std::string flow = c.name;
        if (flow == "Open, No") {
            prompter.AnswerFile(another.Path()).AnswerMsgBox(gui::vbNo);
            Choose(*w->mOpen);
        } else {
            if (c.edit)
                prompter.AnswerMsgBox(gui::vbNo);
            Choose(*w->mExit);
        }
        auto registered = core::g.ProgramItemDb->OpenRecordset("select * from ItemTable where Reference = " +
                                                              core::QuoteText(text));
        EXPECT_TRUE(registered->Bof()) << "gone for the program database's own connection";
        registered->Close();
        if (workDb && workDb->IsOpen()) {
            auto row = workDb->OpenRecordset("select German from ItemTable where Reference = \"R1\"");
            EXPECT_EQ(row->Value("German").toString(), "Auf") << "gone for the work database's own connection";
            row->Close();
        }
        auto& ws = platform::dao::Workspace::Default();
        if (!ws.InTransaction())
            ws.BeginTrans();
        ws.CommitTrans();
        EXPECT_EQ(programDb->Value("select count(*) from ItemTable where Reference = ?1", {text}).toInt(), 0);
        EXPECT_EQ(Committed("R1"), "Auf");
    }
}

// A work database the user may not write opens, and the user is told once.
TEST_F(TwoProcesses, AReadOnlyWorkDatabaseIsToldOnceWhenItOpens)
{
    w.reset();
    core::ResetGlobals(); // lets go of the file, opened for writing
    ASSERT_EQ(::chmod(QFile::encodeName(db->Path()).constData(), 0444), 0);
    testsupport::FileModesBind modes;
    prompter.AnswerMsgBox(gui::vbOK);
    OpenWindowWith();
    ASSERT_EQ(prompter.Messages().size(), 1u);
    EXPECT_TRUE(prompter.Messages()[0].Prompt.contains("changes cannot be saved")) << prompter.Messages()[0].Prompt.toStdString();
    EXPECT_TRUE(prompter.Messages()[0].Prompt.contains(db->Path()));
    EXPECT_FALSE(core::g.WorkItemDb->Updatable());
    Choose(*w->mSave);
    EXPECT_EQ(prompter.Messages().size(), 1u) << "told once, not on every command";
}

} // namespace
