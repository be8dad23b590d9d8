// The save beside raw SQLite doing the same updates, in the same run, on the generated
// database (100,000 screen texts, 500 forms, 5 languages), "ALL FORMS" listed:
//   SaveLanguages: 10,000 rows edited through the row model (as the edit box leaves them,
//                  not timed), then the save: write-back, version stamp, commit, a new
//                  transaction and the reload of all 100,000 rows.
//   WriteBack:     the same without the reload: write-back, stamp, commit, begin.
//   Raw:           on a copy of the same database, one transaction that updates the same
//                  10,000 records (each found by form and reference, the first in the order
//                  of the destination column, as the write-back finds it) and commits.
//   RawWalk:       a raw walk of the list query that the reload reads.
// The save must reload, so its floor is the raw updates plus the raw walk. Reported: ours_ms,
// raw_ms (for SaveLanguages the floor) and ratio = ours / raw_ms. Target: SaveLanguages ratio <= 1.5.
// The two sides take turns at running first.

#include "bench_data.h"
#include "itemdb_maker.h"

#include "core/collection.h"
#include "core/globals.h"
#include "core/itemdb.h"
#include "editor/translate.h"
#include "platform/dao/collation.h"
#include "platform/dao/dao.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kEdits = 10000;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

struct Setup {
    QTemporaryDir dir;
    QString work, raw, program;
    std::unique_ptr<editor::Translate> window;
    int round = 0; // each round writes texts of its own, so every update changes the record
};

Setup& Data()
{
    static Setup* setup = [] {
        auto* s = new Setup;
        s->work = s->dir.filePath(QStringLiteral("bench_save.mdb"));
        s->raw = s->dir.filePath(QStringLiteral("bench_save_raw.mdb"));
        s->program = s->dir.filePath(QStringLiteral("TranslateItems.mdb"));
        bench::MakeBenchDatabase(s->work);
        QFile::copy(s->work, s->raw);
        itemdb::Options options;
        options.replace = true;
        itemdb::Make(s->program, options);

        auto& g = core::g;
        g.DefaultWorkspace = &platform::dao::Workspace::Default();
        g.CrLf = QStringLiteral("\r\n");
        g.Language = QStringLiteral("English");
        g.ActualSourceLanguage = QStringLiteral("English");
        g.ActualDestinationLanguage = QStringLiteral("German");
        g.AlternativeLanguage = QStringLiteral("French");
        g.ActualForm = QStringLiteral("All Forms");
        g.WorkItemFile = {s->dir.path(), QStringLiteral("bench_save.mdb")};
        g.WorkItemFileName = s->work;
        core::OpenItemDatabase(s->program, g.ProgramItemDb);
        s->window = std::make_unique<editor::Translate>();
        s->window->LoadForm(); // opens the work database, begins the transaction, lists all forms
        s->window->Show();
        QApplication::processEvents();
        return s;
    }();
    return *setup;
}

struct Edit {
    QString form, reference, text;
};

// Every tenth row of the list gets a new text, as the edit box commits it; the keys are
// returned for the raw side.
std::vector<Edit> EditRows(editor::Translate& w)
{
    Setup& s = Data();
    ++s.round;
    std::vector<Edit> edits;
    edits.reserve(kEdits);
    const int rows = w.lstDestination->ListCount();
    const int step = rows / kEdits;
    // The change marks as the commits leave them, rebuilt in one pass (replacing 10,000 items
    // one by one in a list of 100,000 would take longer than the save).
    std::vector<QString> marks(size_t(rows), QStringLiteral(" "));
    for (int i = 0; i < kEdits; ++i) {
        const int r = i * step;
        Edit e{w.RowForms.Item(r + 1), w.References.Item(r + 1),
               QStringLiteral("Bench text %1 of round %2").arg(i).arg(s.round)};
        w.lstDestination->SetList(r, e.text);
        marks[size_t(r)] = QStringLiteral("+");
        edits.push_back(std::move(e));
    }
    core::ClearCollection(w.ChangeMarks);
    for (const QString& mark : marks)
        w.ChangeMarks.Add(mark);
    core::g.DataChanged = true;
    core::g.ListsChanged = true;
    return edits;
}

// The same updates with plain SQLite in one transaction, on the copy.
double RawUpdates(sqlite3* db, const std::vector<Edit>& edits)
{
    const auto start = Clock::now();
    bench::Check(db, sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK, "BEGIN");
    sqlite3_stmt* find = nullptr;
    sqlite3_stmt* update = nullptr;
    const char* const findSql = "SELECT rowid FROM ItemTable WHERE Forms = ?1 COLLATE NOCASE AND Reference = ?2 COLLATE NOCASE "
                                "ORDER BY German COLLATE ZAV_UNICASE, rowid LIMIT 1";
    const char* const updateSql = "UPDATE ItemTable SET German = ?1 WHERE rowid = ?2";
    bench::Check(db, sqlite3_prepare_v2(db, findSql, -1, &find, nullptr), SQLITE_OK, findSql);
    bench::Check(db, sqlite3_prepare_v2(db, updateSql, -1, &update, nullptr), SQLITE_OK, updateSql);
    for (const Edit& e : edits) {
        const QByteArray form = e.form.toUtf8(), reference = e.reference.toUtf8(), text = e.text.toUtf8();
        sqlite3_bind_text(find, 1, form.constData(), int(form.size()), SQLITE_STATIC);
        sqlite3_bind_text(find, 2, reference.constData(), int(reference.size()), SQLITE_STATIC);
        const int found = sqlite3_step(find);
        if (found == SQLITE_ROW) {
            sqlite3_bind_text(update, 1, text.constData(), int(text.size()), SQLITE_STATIC);
            sqlite3_bind_int64(update, 2, sqlite3_column_int64(find, 0));
            bench::Check(db, sqlite3_step(update), SQLITE_DONE, updateSql);
            sqlite3_reset(update);
        } else {
            bench::Check(db, found, SQLITE_DONE, findSql);
        }
        sqlite3_reset(find);
    }
    sqlite3_finalize(find);
    sqlite3_finalize(update);
    bench::Check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK, "COMMIT");
    return Seconds(start);
}

// The walk of the list query that the reload reads (bench_lists measures the same).
double RawWalk(sqlite3* db, long long& sink)
{
    return bench::WalkRawStatement(db,
                                   "SELECT rowid, Forms, Reference, English, German, French FROM ItemTable "
                       "ORDER BY German COLLATE ZAV_UNICASE, rowid",
                                   QString(), sink);
}

sqlite3* OpenRaw() { return bench::OpenRawDatabase(Data().raw, true, true); }

bench::Ratios ratios;

bool CheckSaved(const std::vector<Edit>& edits)
{
    // The last edit must be in the file, committed.
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(Data().work).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM ItemTable WHERE German = ?1", -1, &stmt, nullptr);
    const QByteArray text = edits.back().text.toUtf8();
    sqlite3_bind_text(stmt, 1, text.constData(), int(text.size()), SQLITE_STATIC);
    const bool saved = sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_int(stmt, 0) == 1;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return saved;
}

void SaveLanguages(benchmark::State& state)
{
    bench::Ratios::Run run = ratios.Start(state, "SaveLanguages");
    editor::Translate& w = *Data().window;
    sqlite3* raw = OpenRaw();
    long long sink = 0;
    bool rawFirst = true;
    for (auto _ : state) {
        const std::vector<Edit> edits = EditRows(w);
        double r = 0, walk = 0, base = 0, ours = 0;
        bench::Turns(
            rawFirst, base, ours,
            [&] {
                r = RawUpdates(raw, edits);
                walk = RawWalk(raw, sink);
                return r + walk;
            },
            [&] {
                const auto start = Clock::now();
                w.SaveLanguages();
                return Seconds(start);
            });
        QApplication::processEvents(); // the views take the reloaded rows, outside the timing
        state.SetIterationTime(ours);
        if (!CheckSaved(edits) || core::g.DataChanged)
            state.SkipWithError("the save did not write the edits");
        run.Add(ours, base);
        run.AddPart("updates", r);
        run.AddPart("walk", walk);
    }
    benchmark::DoNotOptimize(sink);
    sqlite3_close(raw);
}

void WriteBack(benchmark::State& state)
{
    bench::Ratios::Run run = ratios.Start(state, "WriteBack");
    editor::Translate& w = *Data().window;
    sqlite3* raw = OpenRaw();
    bool rawFirst = true;
    for (auto _ : state) {
        const std::vector<Edit> edits = EditRows(w);
        double r = 0, ours = 0;
        bool committed = false;
        bench::Turns(rawFirst, r, ours, [&] { return RawUpdates(raw, edits); },
                     [&] {
                         QString failure;
                         const auto start = Clock::now();
                         w.SaveLists();
                         w.SaveProperties();
                         committed = w.CommitWork(true, failure);
                         return Seconds(start);
                     });
        state.SetIterationTime(ours);
        w.RefreshLists(); // for the next round, not timed
        QApplication::processEvents();
        if (!committed || !CheckSaved(edits))
            state.SkipWithError("the write-back did not commit the edits");
        run.Add(ours, r);
    }
    sqlite3_close(raw);
}

// What the open transaction keeps in memory so that rows the engine rolls back by itself can be
// written again: 100,000 rows written as an import writes them (a new screen text each), into
// a copy that joins the window's transaction. The heap's growth less SQLite's own (its page
// cache holds the transaction's pages) is the record's cost per row; the copy is closed
// afterwards, which rolls its part back.
void ImportRecord(benchmark::State& state)
{
    constexpr int kRows = 100000;
    Setup& s = Data();
    const QString copy = s.dir.filePath(QStringLiteral("bench_save_import.mdb"));
    for (auto _ : state) {
        QFile::remove(copy);
        QFile::copy(s.raw, copy);
        auto db = platform::dao::Workspace::Default().OpenDatabase(copy);
        auto rs = db->OpenRecordset(QStringLiteral("ItemTable"));
        const QString form = QStringLiteral("Imported");
        const std::size_t heapBefore = mallinfo2().uordblks;
        const sqlite3_int64 sqliteBefore = sqlite3_memory_used();
        const auto start = Clock::now();
        for (int i = 0; i < kRows; ++i) {
            rs->AddNew();
            rs->SetValue(QStringLiteral("Forms"), form);
            rs->SetValue(QStringLiteral("Reference"), QStringLiteral("Imported reference %1").arg(i));
            rs->SetValue(QStringLiteral("German"), QStringLiteral("Importierter Text Nummer %1").arg(i));
            rs->Update();
        }
        const double seconds = Seconds(start);
        const double heap = double(mallinfo2().uordblks) - double(heapBefore);
        const double engine = double(sqlite3_memory_used() - sqliteBefore);
        state.SetIterationTime(seconds);
        state.counters["record_bytes_per_row"] = (heap - engine) / kRows;
        state.counters["sqlite_bytes_per_row"] = engine / kRows;
        state.counters["us_per_row"] = seconds * 1e6 / kRows;
        rs->Close();
        db->Close();
    }
    QFile::remove(copy);
}

BENCHMARK(SaveLanguages)->Name("Save/SaveLanguages/10000of100000rows")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteBack)->Name("Save/WriteBackAndCommit/10000rows")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(ImportRecord)->Name("Save/ImportRecord/100000rows")->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::UseOffscreenPlatformByDefault();
    QApplication app(argc, argv);
    Data(); // build the databases and open the window before any timing
    if (!bench::RunBenchmarks(argc, argv))
        return 1;

    std::printf("\nSummary (the save against raw SQLite doing the same work, same run):\n");
    if (const bench::Ratios::Sums* r = ratios.Find("SaveLanguages")) {
        std::printf("  SaveLanguages, reload included  ours %8.1f ms  floor %8.1f ms (raw updates and commit %.1f ms, raw walk "
                    "of the list query %.1f ms)  ratio %.2f  (target <= 1.5: %s)\n",
                    r->OursMs(), r->RawMs(), r->PartMs("updates"), r->PartMs("walk"), r->Ratio(),
                    r->Ratio() <= 1.5 ? "met" : "MISSED");
        std::printf("    against the raw updates alone: ratio %.2f\n", r->OursMs() / r->PartMs("updates"));
    }
    if (const bench::Ratios::Sums* r = ratios.Find("WriteBack")) {
        std::printf("  write-back, stamp and commit    ours %8.1f ms  raw %8.1f ms  ratio %.2f\n", r->OursMs(), r->RawMs(),
                    r->Ratio());
    }

    auto& ws = platform::dao::Workspace::Default();
    if (ws.InTransaction())
        ws.Rollback();
    Data().window.reset();
    core::ResetGlobals();
    Data().dir.remove(); // the setup is never destroyed: its files go here
    return 0;
}
