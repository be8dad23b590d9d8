// Data safety of the imports: a process killed (SIGKILL) while an import writes into the open
// transaction leaves the work database exactly as it was; killed while the save commits, the
// database holds all of the import or none of it, never a part. Reopened, it is always sound.

#include "support/temp_dir.h"

#include "itemdb_maker.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <thread>

namespace {

QString Helper()
{
    return QCoreApplication::applicationDirPath() + "/kill_import";
}

QString Key(const char* format, int n)
{
    return QString::asprintf(format, n);
}

// --- Reading a database back with plain SQLite ------------------------------------------------

QString QuoteName(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Every row of a statement, each as one text (Null marked apart from the empty text).
QStringList Select(sqlite3* db, const QString& sql, const QString& prefix = QString())
{
    QStringList rows;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        rows << "error: " + QString::fromUtf8(sqlite3_errmsg(db));
        return rows;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        QString row = prefix;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            row += QChar(0x1f);
            if (sqlite3_column_type(stmt, c) == SQLITE_NULL)
                row += QStringLiteral("<null>");
            else
                row += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)));
        }
        rows << row;
    }
    if (rc != SQLITE_DONE)
        rows << "error: " + QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    return rows;
}

struct Reopened {
    bool hotJournal = false; // the kill left a journal behind, rolled back by the reopening
    QString integrity;
    QStringList contents; // the schema and every row of every table, sorted
};

// Opens the file as any later program would (read-write, so that a journal left behind is
// rolled back), checks it and reads all of it.
Reopened Reopen(const QString& path)
{
    Reopened r;
    r.hotJournal = QFile::exists(path + "-journal");
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        r.integrity = "cannot open: " + QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return r;
    }
    r.integrity = Select(db, QStringLiteral("PRAGMA integrity_check")).join('\n').remove(QChar(0x1f));
    r.contents = Select(db, QStringLiteral("select type, name, tbl_name, sql from sqlite_master"), "schema");
    for (const QString& table : Select(db, QStringLiteral("select name from sqlite_master where type = 'table'"))) {
        const QString name = table.mid(1);
        r.contents += Select(db, "select * from " + QuoteName(name), name);
    }
    r.contents.sort();
    sqlite3_close(db);
    return r;
}

// How many rows one of the two has that the other lacks.
int Differing(QStringList a, QStringList b)
{
    std::vector<QString> onlyOne;
    std::set_symmetric_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(onlyOne));
    return int(onlyOne.size());
}

// --- The helper, killed ------------------------------------------------------------------------

// Where the helper was when it ended, told by what it had printed.
enum class Stage { Starting, Writing, Committing, Done };

struct HelperRun {
    Stage stage = Stage::Starting;
    QList<QByteArray> lines;
    int exitCode = -1;
    QString errors;
};

// Runs the helper; with `kill`, waits for the line that begins with `mark` and kills it
// `delay` after it. `writing` is the line that opens the write phase.
HelperRun RunHelper(const QStringList& arguments, const QByteArray& writing, bool kill = false,
                    const QByteArray& mark = {}, std::chrono::microseconds delay = {})
{
    HelperRun run;
    QProcess process;
    process.start(Helper(), arguments);
    EXPECT_TRUE(process.waitForStarted(10000)) << process.errorString().toStdString();
    if (kill) {
        bool seen = false;
        while (!seen) {
            if (!process.canReadLine() && !process.waitForReadyRead(60000))
                break;
            run.lines << process.readLine().trimmed();
            seen = run.lines.back().startsWith(mark);
        }
        EXPECT_TRUE(seen) << "no " << mark.toStdString() << ": " << process.readAllStandardError().toStdString();
        std::this_thread::sleep_for(delay);
        process.kill();
    }
    EXPECT_TRUE(process.waitForFinished(60000));
    run.lines += process.readAllStandardOutput().trimmed().split('\n');
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.errors = QString::fromLocal8Bit(process.readAllStandardError());
    for (const QByteArray& line : run.lines) {
        if (line == writing || line.startsWith(writing + ' '))
            run.stage = Stage::Writing;
        else if (line.startsWith("COMMIT"))
            run.stage = Stage::Committing;
        else if (line.startsWith("DONE"))
            run.stage = Stage::Done;
    }
    return run;
}

QList<QByteArray> LineOf(const HelperRun& run, const QByteArray& start)
{
    for (const QByteArray& line : run.lines) {
        if (line.startsWith(start))
            return line.split(' ');
    }
    return {};
}

// An import in the helper on copies of `original`: one run to its end shows the state after
// the save and how long writing and save take; then kills at seeded moments during the
// writing and during the save. After each, the reopened copy is sound and holds the state
// before or after, never a part, and exactly the state before when the save had not begun.
// Returns the calibration run.
HelperRun KillAtRandomMoments(const testsupport::TempDir& dir, const QString& original,
                              const std::function<QStringList(const QString& work)>& arguments,
                              const QByteArray& writing, unsigned seed)
{
    const Reopened before = Reopen(original);
    EXPECT_EQ(before.integrity, "ok");

    const QString calibration = dir.FilePath(QStringLiteral("calibration.mdb"));
    EXPECT_TRUE(QFile::copy(original, calibration));
    const HelperRun full = RunHelper(arguments(calibration), writing);
    EXPECT_EQ(full.exitCode, 0) << full.errors.toStdString();
    EXPECT_EQ(full.stage, Stage::Done);
    const Reopened after = Reopen(calibration);
    EXPECT_EQ(after.integrity, "ok");
    EXPECT_GT(Differing(before.contents, after.contents), 0) << "the import changed nothing";
    const QList<QByteArray> commit = LineOf(full, "COMMIT");
    const QList<QByteArray> done = LineOf(full, "DONE");
    const qint64 writeMicros = std::max<qint64>(commit.size() > 1 ? commit[1].toLongLong() : 0, 1000);
    const qint64 commitMicros = std::max<qint64>(done.size() > 1 ? done[1].toLongLong() : 0, 100);

    // A fixed seed: a failure can be run again as it was.
    SCOPED_TRACE("seed " + std::to_string(seed) + ", writing " + std::to_string(writeMicros) + " us, save " +
                 std::to_string(commitMicros) + " us");
    std::mt19937 random(seed);
    struct Kill {
        QByteArray mark;
        qint64 micros;
    };
    std::vector<Kill> kills;
    std::uniform_int_distribution<qint64> inWriting(0, writeMicros * 3 / 4);
    for (int i = 0; i < 6; ++i)
        kills.push_back({writing, inWriting(random)});
    std::uniform_int_distribution<qint64> inSave(0, commitMicros * 3 / 4);
    for (int i = 0; i < 4; ++i)
        kills.push_back({"COMMIT", inSave(random)});

    // A journal left behind: the reopening had to roll back a write in progress.
    int inWrite = 0, inCommit = 0, afterDone = 0, none = 0, all = 0, journals = 0;
    for (size_t i = 0; i < kills.size(); ++i) {
        SCOPED_TRACE("kill " + std::to_string(kills[i].micros) + " us after " + kills[i].mark.toStdString());
        const QString path = dir.FilePath(QStringLiteral("killed%1.mdb").arg(i));
        EXPECT_TRUE(QFile::copy(original, path));
        const HelperRun run =
            RunHelper(arguments(path), writing, true, kills[i].mark, std::chrono::microseconds(kills[i].micros));
        const Reopened state = Reopen(path);
        EXPECT_EQ(state.integrity, "ok");
        const bool isBefore = state.contents == before.contents;
        const bool isAfter = state.contents == after.contents;
        EXPECT_TRUE(isBefore || isAfter) << Differing(state.contents, before.contents) << " rows differ from before, "
                                         << Differing(state.contents, after.contents) << " from after";
        if (run.stage == Stage::Writing) {
            EXPECT_TRUE(isBefore) << "killed before the save";
        }
        if (run.stage == Stage::Done) {
            EXPECT_TRUE(isAfter) << "killed after the save";
        }
        EXPECT_NE(run.stage, Stage::Starting);
        (run.stage == Stage::Writing ? inWrite : run.stage == Stage::Committing ? inCommit : afterDone) += 1;
        none += isBefore ? 1 : 0;
        all += isAfter ? 1 : 0;
        journals += state.hotJournal ? 1 : 0;
    }
    ::testing::Test::RecordProperty("writing_us", std::to_string(writeMicros));
    ::testing::Test::RecordProperty("save_us", std::to_string(commitMicros));
    ::testing::Test::RecordProperty("killed_while_writing", inWrite);
    ::testing::Test::RecordProperty("killed_while_saving", inCommit);
    ::testing::Test::RecordProperty("killed_after_the_save", afterDone);
    ::testing::Test::RecordProperty("left_as_before", none);
    ::testing::Test::RecordProperty("left_as_after", all);
    ::testing::Test::RecordProperty("left_a_journal", journals);
    // The kills must have met both phases, or the test showed nothing about one of them.
    EXPECT_GT(inWrite, 0);
    EXPECT_GT(inCommit, 0);
    return full;
}

// --- The databases and the file ----------------------------------------------------------------

constexpr int Forms = 60; // the first 45 are in the work database
constexpr int ItemsPerForm = 100;
constexpr int Infos = 400; // the first 300 are in the work database

// English, German, French: 45 forms of 100 screen texts, 300 info records, German texts old.
void MakeWork(const QString& path)
{
    itemdb::Options options;
    options.languages = QStringList{"English", "German", "French"};
    itemdb::Content content;
    for (int f = 0; f < 45; ++f) {
        const QString form = Key("Form%02d", f);
        content.forms.push_back({form, {{"English", form}, {"German", "alt " + form}}});
        for (int r = 0; r < ItemsPerForm; ++r) {
            const QString reference = Key("R%03d", r);
            content.items.push_back({form, reference, {{"English", "Text " + reference}, {"German", "alt"}}});
        }
    }
    for (int i = 0; i < 300; ++i) {
        const QString reference = Key("Info%03d", i);
        content.infos.push_back({reference, {{"English", reference}, {"German", "alt"}, {"GermanInfo", "alt info"}}});
    }
    itemdb::Make(path, options, content);
}

QString NewText(const QString& form, const QString& reference)
{
    return "neu " + form + " " + reference;
}

TEST(KillDuringImport, AnAsciiImportLeavesTheDatabaseAsItWasAndItsSaveAllOrNone)
{
    testsupport::TempDir dir;
    const QString original = dir.FilePath(QStringLiteral("original.mdb"));
    MakeWork(original);

    // The items file as the export writes it: form names, the forms' groups of screen
    // texts, info records; it replaces every German text there is and adds as many again.
    QString text = QStringLiteral("ZAV MOVRA 2000 ITEMS ASCII File Version  3.6 0201\r\n\r\nrules\r\n"
                                  "LANGUAGE= German\r\n\r\n\r\n");
    for (int f = 0; f < Forms; ++f)
        text += "~~(" + Key("Form%02d", f) + "\r\nFormular " + Key("%02d", f) + "\r\n\r\n";
    for (int f = 0; f < Forms; ++f) {
        const QString form = Key("Form%02d", f);
        text += "\r\n~~[" + form + "\r\n\r\n";
        for (int r = 0; r < ItemsPerForm; ++r) {
            const QString reference = Key("R%03d", r);
            text += "~~~" + reference + "\r\n" + NewText(form, reference) + "\r\n\r\n";
        }
    }
    for (int i = 0; i < Infos; ++i) {
        const QString reference = Key("Info%03d", i);
        text += "~~{" + reference + "\r\n\r\n~~>" + reference + "<~~\r\n\r\nTitel " + reference +
                "\r\n\r\n>>>Info " + reference + "\r\nzweite Zeile<<<\r\n\r\n";
    }
    const QString file = dir.WriteFile(QStringLiteral("items.txt"), text.toUtf8());

    const HelperRun full = KillAtRandomMoments(
        dir, original, [&](const QString& work) { return QStringList{"ascii", work, file, "3"}; }, "STORE", 20261216);
    const QList<QByteArray> commit = LineOf(full, "COMMIT");
    ASSERT_EQ(commit.size(), 5);
    EXPECT_EQ(commit[2].toInt(), Forms * ItemsPerForm);
    EXPECT_EQ(commit[3].toInt(), Forms);
    EXPECT_EQ(commit[4].toInt(), Infos);
}

TEST(KillDuringImport, ADatabaseImportsWriteAndSaveLeaveAllOrNone)
{
    testsupport::TempDir dir;
    const QString original = dir.FilePath(QStringLiteral("original.mdb"));
    MakeWork(original);

    // The source: English, German, Spanish; every German text differs from the work
    // database's, and a quarter of the rows are new to it.
    const QString source = dir.FilePath(QStringLiteral("source.mdb"));
    itemdb::Options options;
    options.languages = QStringList{"English", "German", "Spanish"};
    itemdb::Content content;
    for (int f = 0; f < Forms; ++f) {
        const QString form = Key("Form%02d", f);
        content.forms.push_back({form, {{"English", form}, {"German", "Formular " + form}}});
        for (int r = 0; r < ItemsPerForm; ++r) {
            const QString reference = Key("R%03d", r);
            content.items.push_back({form,
                                     reference,
                                     {{"English", "Text " + reference},
                                      {"German", NewText(form, reference)},
                                      {"Spanish", "nuevo"}}});
        }
    }
    for (int i = 0; i < Infos; ++i) {
        const QString reference = Key("Info%03d", i);
        content.infos.push_back({reference, {{"English", reference}, {"German", "Titel"}, {"GermanInfo", "Info"}}});
    }
    itemdb::Make(source, options, content);

    const HelperRun full = KillAtRandomMoments(
        dir, original, [&](const QString& work) { return QStringList{"database", work, source, "German", "3"}; },
        "WRITE", 20261217);
    const QList<QByteArray> write = LineOf(full, "WRITE");
    ASSERT_EQ(write.size(), 4);
    EXPECT_EQ(write[1].toInt(), Forms * ItemsPerForm);
    EXPECT_EQ(write[2].toInt(), Forms);
    EXPECT_EQ(write[3].toInt(), Infos);
}

// A language new to the work database is added, before either import writes a row, outside
// the import's transaction: killed while it is added, the database has the language whole
// (its row in LanguageTable and its columns in every table) or not at all.
TEST(KillDuringImport, ANewLanguageIsAddedWholeOrNotAtAll)
{
    testsupport::TempDir dir;
    const QString original = dir.FilePath(QStringLiteral("original.mdb"));
    MakeWork(original);
    const Reopened before = Reopen(original);
    auto arguments = [](const QString& work) { return QStringList{"add-language", work, "Polish"}; };

    const QString calibration = dir.FilePath(QStringLiteral("calibration.mdb"));
    ASSERT_TRUE(QFile::copy(original, calibration));
    const HelperRun full = RunHelper(arguments(calibration), "ADD");
    ASSERT_EQ(full.exitCode, 0) << full.errors.toStdString();
    const Reopened after = Reopen(calibration);
    EXPECT_EQ(after.integrity, "ok");
    EXPECT_TRUE(after.contents.contains(QStringLiteral("LanguageTable") + QChar(0x1f) + QStringLiteral("Polish")))
        << "the language's row";
    const QList<QByteArray> done = LineOf(full, "DONE");
    const qint64 addMicros = std::max<qint64>(done.size() > 1 ? done[1].toLongLong() : 0, 100);

    constexpr unsigned seed = 20261218;
    SCOPED_TRACE("seed " + std::to_string(seed) + ", adding " + std::to_string(addMicros) + " us");
    std::mt19937 random(seed);
    std::uniform_int_distribution<qint64> inAdding(0, addMicros * 3 / 4);
    int whileAdding = 0;
    for (int i = 0; i < 8; ++i) {
        const qint64 delay = inAdding(random);
        SCOPED_TRACE("kill " + std::to_string(delay) + " us after ADD");
        const QString path = dir.FilePath(QStringLiteral("killed%1.mdb").arg(i));
        ASSERT_TRUE(QFile::copy(original, path));
        const HelperRun run = RunHelper(arguments(path), "ADD", true, "ADD", std::chrono::microseconds(delay));
        const Reopened state = Reopen(path);
        EXPECT_EQ(state.integrity, "ok");
        EXPECT_TRUE(state.contents == before.contents || state.contents == after.contents)
            << Differing(state.contents, before.contents) << " rows differ from before, "
            << Differing(state.contents, after.contents) << " from after";
        whileAdding += run.stage == Stage::Writing ? 1 : 0;
    }
    ::testing::Test::RecordProperty("adding_us", std::to_string(addMicros));
    ::testing::Test::RecordProperty("killed_while_adding", whileAdding);
    EXPECT_GT(whileAdding, 0);
}

} // namespace
