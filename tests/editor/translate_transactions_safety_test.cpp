// Data safety of the save: a process killed while it commits leaves every change or none, and
// a second process on the same item database never makes a save drop rows silently or report
// success when nothing was written.

#include "translate_edit_fixture.h"

#include "itemdb_maker.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <sqlite3.h>

#include <chrono>
#include <future>
#include <random>
#include <thread>

namespace {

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

class TwoProcesses : public edittest::EditorTest {
protected:
    void SetUp() override
    {
        busyTimeout = 200; // how long the save waits for the other process
        auto& d = MakeDb();
        d.AddForm("Main", {{"English", "Main window"}});
        d.AddItem("Main", "R1", {{"English", "Open"}, {"German", "Auf"}});
        d.AddItem("Main", "R2", {{"English", "Close"}, {"German", "Zu"}});
        OpenWindow();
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
    Edit("R1", "Offen");
    Edit("R2", "Geschlossen");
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
    EXPECT_EQ(w->lstDestination->List(RowOf("R1")), "Offen");
    EXPECT_EQ(Marks(RowOf("R1")), "  ");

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
    Edit("R1", "Offen");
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
    Edit("R1", "Offen");
    Edit("R2", "Geschlossen");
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
    OpenWindow();
    Edit("R1", "Offen");

    std::promise<void> locked;
    std::thread reader([path = db->Path(), &locked] {
        sqlite3* other = nullptr;
        sqlite3_open_v2(QFile::encodeName(path).constData(), &other, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_exec(other, "BEGIN; SELECT count(*) FROM ItemTable;", nullptr, nullptr, nullptr);
        locked.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    });
    locked.get_future().wait();
    testsupport::ChooseMenu(*w->mSave);
    reader.join();
    EXPECT_TRUE(prompter.Messages().empty());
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

    auto run = [&](const QString& path, std::chrono::microseconds delay, bool kill) -> qint64 {
        QProcess process;
        process.start(Helper(), {"commit", path, "F", QString::number(rows), "German", "new"});
        EXPECT_TRUE(process.waitForStarted(10000));
        QByteArray line;
        while (!line.startsWith("COMMIT")) {
            if (!process.canReadLine() && !process.waitForReadyRead(60000))
                break;
            line = process.readLine();
        }
        EXPECT_TRUE(line.startsWith("COMMIT")) << process.readAllStandardError().toStdString();
        qint64 micros = -1;
        if (kill) {
            std::this_thread::sleep_for(delay);
            process.kill();
            process.waitForFinished(10000);
        } else {
            EXPECT_TRUE(process.waitForFinished(60000));
            const QByteArray done = process.readAll().trimmed();
            EXPECT_TRUE(done.startsWith("DONE ")) << done.toStdString();
            micros = done.mid(5).toLongLong();
        }
        return micros;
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
    const qint64 commitMicros = std::max<qint64>(run(calibration, {}, false), 100);
    EXPECT_EQ(check(calibration), rows);

    std::random_device device;
    const unsigned seed = device();
    SCOPED_TRACE("seed " + std::to_string(seed) + ", commit " + std::to_string(commitMicros) + " us");
    std::mt19937 random(seed);
    std::uniform_int_distribution<qint64> spread(0, commitMicros * 3 / 2);
    std::vector<qint64> delays{0, commitMicros / 4, commitMicros / 2, commitMicros * 3 / 4};
    for (int i = 0; i < 4; ++i)
        delays.push_back(spread(random));

    int none = 0, every = 0;
    for (size_t i = 0; i < delays.size(); ++i) {
        SCOPED_TRACE("delay " + std::to_string(delays[i]) + " us");
        const QString path = dir.FilePath(QStringLiteral("killed%1.mdb").arg(i));
        ASSERT_TRUE(QFile::copy(original, path));
        run(path, std::chrono::microseconds(delays[i]), true);
        const int changed = check(path);
        EXPECT_TRUE(changed == 0 || changed == rows) << changed << " rows changed";
        (changed == 0 ? none : every) += 1;
    }
    ::testing::Test::RecordProperty("killed_with_no_change", none);
    ::testing::Test::RecordProperty("killed_with_every_change", every);
}

} // namespace
