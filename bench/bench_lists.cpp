// The main window's list refresh beside raw SQLite walking the same query, in the same run,
// on the generated database (100,000 screen texts, 500 forms, 5 languages):
//   AllForms: RefreshLists with "ALL FORMS" selected: the query ordered by the destination
//             language, the walk, both lists and the row model filled, the panels set; then
//             the pass of the event loop in which the views take the rows and paint them.
//   OneForm:  the same with one form of 200 rows selected (the same form again each time); the
//             step from all forms to that form, which gives back the 100,000 rows, is timed once
//             before, on its own.
//   OtherForm: the same, each time with the other of two forms of 200 rows selected, so that
//             every row shown changes and is painted anew.
//   Cold:     the first all-forms load as at start-up or File > Open. "Cold" here: the window
//             before is gone and the heap it held is given back to the system (malloc_trim), so
//             the new lists fault their memory in as a fresh process does; a new window, whose
//             LoadForm opens the work database on a new connection (no prepared statements, an
//             empty page cache) and lists all forms; then shown and painted. The database file
//             stays in the system's file cache, as it does for the raw side.
//             Its raw side: a new connection, the statement prepared and walked, closed.
//   Raw:      the statement our engine layer runs for that query (same ordering collation),
//             stepped to the end, the five fields the loader uses read as text.
// Each reports ours_ms, raw_ms and ratio = ours / raw; the two sides take turns at running
// first. Beside them: the memory that the filled lists take (the growth of the heap in use,
// and of the resident set, from one form listed to all forms listed, measured before the
// timings) and the time to select the last of 100,000 rows with its details.
// Targets: AllForms and Cold ratio <= 1.5; OneForm under 5 ms; the filled lists under 40 MB of heap.

#include "bench_data.h"
#include "itemdb_maker.h"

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
#include <fstream>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
const QString kForm = bench::FormKey(123);
const QString kOtherForm = bench::FormKey(321);

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Resident set size and its peak, in MB.
double StatusMb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0)
            return std::atof(line.c_str() + key.size()) / 1024.0;
    }
    return 0;
}

struct Setup {
    QTemporaryDir dir;
    QString work;
    QString program;
    std::unique_ptr<editor::Translate> window;
    double rssOneForm = 0, rssAllForms = 0, peak = 0;
    double heapOneForm = 0, heapAllForms = 0;
    double selectLastMs = 0;
};

Setup& Data()
{
    static Setup* setup = [] {
        auto* s = new Setup;
        s->work = s->dir.filePath(QStringLiteral("bench_lists.mdb"));
        s->program = s->dir.filePath(QStringLiteral("TranslateItems.mdb"));
        bench::MakeBenchDatabase(s->work);
        itemdb::Options options;
        options.replace = true;
        itemdb::Make(s->program, options);

        auto& g = core::g;
        g.DefaultWorkspace = &platform::dao::Workspace::Default();
        g.CrLf = QStringLiteral("\r\n");
        g.Language = g.AlternativeLanguage = QStringLiteral("English");
        g.ActualSourceLanguage = QStringLiteral("English");
        g.ActualDestinationLanguage = QStringLiteral("German");
        g.AlternativeLanguage = QStringLiteral("French");
        g.ActualForm = kForm; // the first load lists one form; Memory() then fills all
        g.WorkItemFile = {s->dir.path(), QStringLiteral("bench_lists.mdb")};
        g.WorkItemFileName = s->work;
        core::OpenItemDatabase(s->program, g.ProgramItemDb);
        s->window = std::make_unique<editor::Translate>();
        s->window->LoadForm(); // opens the work database, begins the transaction, loads once
        s->window->Show();
        QApplication::processEvents();
        return s;
    }();
    return *setup;
}

// Selects a form filter entry as code does, without running the selector's reload.
void SelectForm(editor::Translate& w, const QString& key)
{
    int entry = 0;
    for (int i = 1; i <= w.FormKeys.Count(); ++i) {
        if (w.FormKeys.Item(i) == key)
            entry = i - 1;
    }
    core::g.UpdatingControls = true;
    w.cmbForms->SetListIndex(entry);
    core::g.UpdatingControls = false;
}

// What the user waits for: the refresh, and the lists shown, which the views take and paint
// in the pass of the event loop that follows it. `load` gets the refresh alone.
double RefreshOnce(editor::Translate& w, double* load = nullptr)
{
    const auto start = Clock::now();
    w.RefreshLists();
    if (load)
        *load = Seconds(start);
    QApplication::processEvents();
    return Seconds(start);
}

sqlite3* OpenRaw() { return bench::OpenRawDatabase(Data().work, false, true); }

bench::Ratios ratios;
int listedRows[4] = {0, 0, 0, 0}; // all forms, one form, cold, the other form

const char* const kAllSql = "SELECT rowid, Forms, Reference, English, German, French FROM ItemTable "
                            "ORDER BY German COLLATE ZAV_UNICASE, rowid";
const char* const kOneSql = "SELECT rowid, Forms, Reference, English, German, French FROM ItemTable "
                            "WHERE Forms = ?1 COLLATE NOCASE ORDER BY German COLLATE ZAV_UNICASE, rowid";

// The refresh beside the raw walk of `sql`, the two taking turns at running first. `pick` runs
// before each iteration, outside the timing: it selects the form of the turn where it changes
// and gives the key the walk binds. `slot`: where the rows listed are kept.
template <class Pick>
void RefreshBesideRaw(benchmark::State& state, const char* name, int slot, const char* sql, Pick pick)
{
    bench::Ratios::Run run = ratios.Start(state, name);
    editor::Translate& w = *Data().window;
    sqlite3* raw = OpenRaw();
    long long sink = 0;
    bool rawFirst = true;
    for (auto _ : state) {
        const QString key = pick(w);
        double r = 0, ours = 0, load = 0;
        bench::Turns(rawFirst, r, ours, [&] { return bench::WalkRawStatement(raw, sql, key, sink); },
                     [&] { return RefreshOnce(w, &load); });
        state.SetIterationTime(ours);
        run.Add(ours, r);
        run.AddPart("load", load);
        listedRows[slot] = w.lstDestination->ListCount();
        state.counters["rows"] = benchmark::Counter(listedRows[slot]);
    }
    benchmark::DoNotOptimize(sink);
    sqlite3_close(raw);
}

void AllForms(benchmark::State& state)
{
    SelectForm(*Data().window, QStringLiteral("All Forms"));
    RefreshBesideRaw(state, "AllForms", 0, kAllSql, [](editor::Translate&) { return QString(); });
}

double fromAllFormsMs = 0;

void OneForm(benchmark::State& state)
{
    // The step from all forms listed to one form gives back 100,000 rows: timed once on its own,
    // so that the one-form figure is that of one form listed again and again.
    SelectForm(*Data().window, kForm);
    fromAllFormsMs = RefreshOnce(*Data().window) * 1000;
    RefreshBesideRaw(state, "OneForm", 1, kOneSql, [](editor::Translate&) { return kForm; });
}

void OtherForm(benchmark::State& state)
{
    bool other = false;
    RefreshBesideRaw(state, "OtherForm", 3, kOneSql, [&other](editor::Translate& w) {
        other = !other;
        const QString& form = other ? kOtherForm : kForm;
        SelectForm(w, form);
        return form;
    });
}

// Cold: what the user waits for from the new window's LoadForm to its lists painted. The
// window's construction stays outside the timing; what it leaves for the first show (the first
// layout and paint of every control) is inside.
double ColdLoadOnce(Setup& s)
{
    s.window.reset();
    core::g.WorkItemDb.reset();
    malloc_trim(0);
    core::g.ActualForm = QStringLiteral("All Forms");
    s.window = std::make_unique<editor::Translate>();
    const auto start = Clock::now();
    s.window->LoadForm();
    s.window->Show();
    QApplication::processEvents();
    return Seconds(start);
}

double ColdRawOnce(long long& sink)
{
    malloc_trim(0);
    const auto start = Clock::now();
    sqlite3* raw = OpenRaw();
    bench::WalkRawStatement(raw, kAllSql, QString(), sink);
    bench::Check(raw, sqlite3_close(raw), SQLITE_OK, "close");
    return Seconds(start);
}

void Cold(benchmark::State& state)
{
    bench::Ratios::Run run = ratios.Start(state, "Cold");
    Setup& s = Data();
    long long sink = 0;
    bool rawFirst = true;
    for (auto _ : state) {
        double r = 0, ours = 0;
        bench::Turns(rawFirst, r, ours, [&] { return ColdRawOnce(sink); }, [&] { return ColdLoadOnce(s); });
        state.SetIterationTime(ours);
        run.Add(ours, r);
        listedRows[2] = s.window->lstDestination->ListCount();
        state.counters["rows"] = benchmark::Counter(listedRows[2]);
    }
    benchmark::DoNotOptimize(sink);
}

// The heap in use, in MB.
double HeapMb()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// The memory of the filled lists: what the heap and the resident set grow by when the lists
// go from one form (200 rows) to all forms (100,000 rows) for the first time.
void Memory()
{
    Setup& s = Data();
    editor::Translate& w = *s.window;
    malloc_trim(0); // what building the database freed goes back, so the resident set starts clean
    s.heapOneForm = HeapMb();
    s.rssOneForm = StatusMb("VmRSS");
    SelectForm(w, QStringLiteral("All Forms"));
    RefreshOnce(w);
    s.heapAllForms = HeapMb();
    s.rssAllForms = StatusMb("VmRSS");
    s.peak = StatusMb("VmHWM");
}

// Selecting the last of the rows as a user does, with its details and the edit box.
void SelectLast()
{
    Setup& s = Data();
    editor::Translate& w = *s.window;
    SelectForm(w, QStringLiteral("All Forms"));
    RefreshOnce(w);
    const auto start = Clock::now();
    w.lstSource->SetListIndex(w.lstSource->ListCount() - 1);
    s.selectLastMs = Seconds(start) * 1000;
    QApplication::processEvents();
}

BENCHMARK(AllForms)->Name("RefreshLists/all_forms/100000rows")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(OneForm)->Name("RefreshLists/one_form/200rows")->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(OtherForm)->Name("RefreshLists/other_form/200rows")->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(Cold)->Name("LoadForm/cold_all_forms/100000rows")->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::UseOffscreenPlatformByDefault();
    QApplication app(argc, argv);
    Data(); // build the databases and open the window before any timing
    Memory();
    if (!bench::RunBenchmarks(argc, argv))
        return 1;
    SelectLast();

    std::printf("\nSummary (the main window's list refresh against raw SQLite, same run):\n");
    if (const bench::Ratios::Sums* r = ratios.Find("AllForms")) {
        std::printf("  all forms  %6d rows  ours %8.1f ms  raw %8.1f ms  ratio %.2f  (target <= 1.5: %s)"
                    "  (refresh alone %.1f ms)\n",
                    listedRows[0], r->OursMs(), r->RawMs(), r->Ratio(), r->Ratio() <= 1.5 ? "met" : "MISSED", r->PartMs("load"));
    }
    if (const bench::Ratios::Sums* r = ratios.Find("OneForm")) {
        std::printf("  one form   %6d rows  ours %8.2f ms  raw %8.2f ms  ratio %.2f  (target < 5 ms: %s)"
                    "  (refresh alone %.2f ms)\n",
                    listedRows[1], r->OursMs(), r->RawMs(), r->Ratio(), r->OursMs() < 5 ? "met" : "MISSED", r->PartMs("load"));
    }
    if (fromAllFormsMs > 0)
        std::printf("  from all forms to one form, once before the one-form timings: %.2f ms\n", fromAllFormsMs);
    if (const bench::Ratios::Sums* r = ratios.Find("OtherForm")) {
        std::printf("  other form %6d rows  ours %8.2f ms  raw %8.2f ms  ratio %.2f  (target < 5 ms: %s)"
                    "  (refresh alone %.2f ms)\n",
                    listedRows[3], r->OursMs(), r->RawMs(), r->Ratio(), r->OursMs() < 5 ? "met" : "MISSED", r->PartMs("load"));
    }
    if (const bench::Ratios::Sums* r = ratios.Find("Cold")) {
        std::printf("  cold first %6d rows  ours %8.1f ms  raw %8.1f ms  ratio %.2f  (target <= 1.5: %s)"
                    "  (new window, new connection, heap given back)\n",
                    listedRows[2], r->OursMs(), r->RawMs(), r->Ratio(), r->Ratio() <= 1.5 ? "met" : "MISSED");
    }
    const Setup& s = Data();
    const double lists = s.heapAllForms - s.heapOneForm;
    std::printf("  memory of the filled lists %.1f MB of heap (resident set %.1f -> %.1f MB, peak %.1f MB)"
                "  (target < 40 MB: %s)\n",
                lists, s.rssOneForm, s.rssAllForms, s.peak, lists < 40 ? "met" : "MISSED");
    std::printf("  selecting the last of %d rows with its details: %.2f ms\n", s.window->lstSource->ListCount(),
                s.selectLastMs);

    auto& ws = platform::dao::Workspace::Default();
    if (ws.InTransaction())
        ws.Rollback();
    Data().window.reset();
    core::ResetGlobals();
    Data().dir.remove(); // the setup is never destroyed: its files go here
    return 0;
}
