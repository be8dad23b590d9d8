// The import from another item database beside raw SQLite doing the same work, in the same
// run. The source is the generated database (100,000 screen texts, 500 forms, 5 languages);
// the work database is a copy of it without every second row and with no German texts, so
// that "Add and replace items" of German selects every source row: 50,000 absent (added) and
// 50,000 present with an empty text (edited).
//   Preview: ImportDb's preview of the screen texts (the source walked once after a count,
//            one work query per row, the selected rows collected).
//            Raw: the same walk of the source and the same look-up per row, rows collected,
//            each file read in one read transaction from its first read to its last: the
//            cheapest sound way, since the preview writes nothing.
//   Write:   ImportDb's write step (AddLanguage's commit and reopening, then one query and
//            one insert or update per row, left in the open transaction; rolled back after).
//            Raw: one transaction with the same look-up and insert or update per row, rolled
//            back.
//   Dialog:  the preview and the write started by the dialog's own buttons, as the user starts
//            them (the source chosen, German, "Add and replace items", screen texts only);
//            reported beside Preview and Write (target: no more than 1.5 times them).
//   Viewer:  SetItems, LoadForm, showing and the first paint of the result viewer on the
//            100,000 selected rows (no raw side: the target is absolute, under 1 s).
// Ours reports to the import/export dialog itself, shown on the platform of the run
// (scripts/bench.sh runs it on an X server with a window manager and offscreen): its labels,
// bars and results are in the timed part, as the user waits for them. Ours and raw take turns
// at running first; the write's rollback is timed on neither side; every raw SQLite call is
// checked.
// Reported: ours_ms, raw_ms and ratio = ours / raw. Target: ratio <= 3 for preview and write.

#include "bench_data.h"
#include "itemdb_maker.h"

#include "core/globals.h"
#include "core/itemdb.h"
#include "exchange/dialog_host.h"
#include "exchange/formats/dbimport.h"
#include "exchange/show_items.h"
#include "exchange/translate_options.h"
#include "platform/dao/dao.h"
#include "platform/gui/desktop.h"
#include "platform/gui/gui.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QGuiApplication>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The program's side of the formats: its message boxes (the prompter here) and work database.
exchange::DialogHost exchangeHost;

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

using bench::Check;
using bench::Turns;

// The dialog in its database-import mode, loaded and shown as the main window opens it.
std::unique_ptr<exchange::TranslateOptions> OpenDialog()
{
    auto dialog = std::make_unique<exchange::TranslateOptions>();
    dialog->Tag = QStringLiteral("DBIMPORT");
    dialog->LoadForm();
    dialog->Show();
    QApplication::processEvents();
    return dialog;
}

// The rows the preview selected, as the dialog's results show them.
int FoundItems(const exchange::TranslateOptions& dialog)
{
    return dialog.lblTO(6).Caption().toInt();
}

struct Setup {
    QTemporaryDir dir;
    QString source, work, raw, program;
    exchange::ImportTable items{3}, forms{2}, infos{3};
};

void Exec(const QString& path, const char* sql)
{
    sqlite3* db = bench::OpenRawDatabase(path, true, false);
    Check(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK, sql);
    Check(db, sqlite3_close(db), SQLITE_OK, "close");
}

Setup& Data()
{
    static Setup* setup = [] {
        auto* s = new Setup;
        s->source = s->dir.filePath(QStringLiteral("source.mdb"));
        s->work = s->dir.filePath(QStringLiteral("work.mdb"));
        s->raw = s->dir.filePath(QStringLiteral("raw.mdb"));
        s->program = s->dir.filePath(QStringLiteral("TranslateItems.mdb"));
        bench::MakeBenchDatabase(s->source);
        QFile::copy(s->source, s->work);
        Exec(s->work, "DELETE FROM ItemTable WHERE rowid % 2 = 0; UPDATE ItemTable SET German = NULL; VACUUM");
        QFile::copy(s->work, s->raw);
        itemdb::Options options;
        options.replace = true;
        itemdb::Make(s->program, options);

        auto& g = core::g;
        g.DefaultWorkspace = &platform::dao::Workspace::Default();
        g.CrLf = QStringLiteral("\r\n");
        g.Language = g.AlternativeLanguage = QStringLiteral("English");
        g.WorkItemFile = {s->dir.path(), QStringLiteral("work.mdb")};
        g.WorkItemFileName = s->work;
        core::OpenItemDatabase(s->program, g.ProgramItemDb);
        core::OpenItemDatabase(s->work, g.WorkItemDb);
        g.DefaultWorkspace->BeginTrans();
        return s;
    }();
    return *setup;
}

exchange::ExchangeChoice Choice()
{
    exchange::ExchangeChoice choice;
    choice.Kinds = {true, false, false};
    choice.Option = 3;
    choice.Language = QStringLiteral("German");
    choice.FilePath = Data().source;
    return choice;
}

struct Selected {
    QByteArray reference, form, text;
};

// The raw preview: the source walked in the same order, the same look-up per row, one read
// transaction on each file.
double RawPreview(std::vector<Selected>& selected)
{
    const auto start = Clock::now();
    sqlite3* source = bench::OpenRawDatabase(Data().source, false, true);
    sqlite3* work = bench::OpenRawDatabase(Data().raw, false, true);
    sqlite3_stmt* walk = nullptr;
    sqlite3_stmt* find = nullptr;
    Check(source,
          sqlite3_prepare_v2(source,
                             "SELECT rowid, Forms, Reference, German FROM ItemTable ORDER BY Reference COLLATE ZAV_UNICASE",
                             -1, &walk, nullptr),
          SQLITE_OK, "prepare the walk");
    Check(work,
          sqlite3_prepare_v2(work,
                             "SELECT rowid, Forms, Reference, English, German FROM ItemTable WHERE Forms = ?1 COLLATE "
                             "NOCASE AND Reference = ?2 COLLATE NOCASE ORDER BY Reference COLLATE ZAV_UNICASE",
                             -1, &find, nullptr),
          SQLITE_OK, "prepare the look-up");
    selected.clear();
    Check(source, sqlite3_exec(source, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK, "begin on the source");
    Check(work, sqlite3_exec(work, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK, "begin on the work");
    int rc;
    while ((rc = sqlite3_step(walk)) == SQLITE_ROW) {
        const auto text = [&](int c) {
            return QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(walk, c)), sqlite3_column_bytes(walk, c));
        };
        Selected row{text(2), text(1), text(3)};
        if (row.reference.isEmpty() || row.text.isEmpty())
            continue;
        Check(work, sqlite3_bind_text(find, 1, row.form.constData(), int(row.form.size()), SQLITE_STATIC), SQLITE_OK,
              "bind the form");
        Check(work, sqlite3_bind_text(find, 2, row.reference.constData(), int(row.reference.size()), SQLITE_STATIC),
              SQLITE_OK, "bind the reference");
        bool add = true;
        const int found = sqlite3_step(find);
        if (found == SQLITE_ROW) {
            const QByteArray destination(reinterpret_cast<const char*>(sqlite3_column_text(find, 4)),
                                         sqlite3_column_bytes(find, 4));
            add = destination != row.text;
        } else {
            Check(work, found, SQLITE_DONE, "look up");
        }
        Check(work, sqlite3_reset(find), SQLITE_OK, "reset the look-up");
        if (add)
            selected.push_back(std::move(row));
    }
    Check(source, rc, SQLITE_DONE, "walk the source");
    sqlite3_finalize(walk);
    sqlite3_finalize(find);
    Check(work, sqlite3_exec(work, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK, "end the work's read");
    Check(source, sqlite3_exec(source, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK, "end the source's read");
    Check(work, sqlite3_close(work), SQLITE_OK, "close the work");
    Check(source, sqlite3_close(source), SQLITE_OK, "close the source");
    return Seconds(start);
}

// The raw write: the same look-up and an insert or update per row in one transaction.
double RawWrite(const std::vector<Selected>& selected)
{
    sqlite3* db = bench::OpenRawDatabase(Data().raw, true, true);
    const auto start = Clock::now();
    Check(db, sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK, "begin");
    sqlite3_stmt* find = nullptr;
    sqlite3_stmt* update = nullptr;
    sqlite3_stmt* insert = nullptr;
    Check(db,
          sqlite3_prepare_v2(db,
                             "SELECT rowid, Forms, Reference, English, German FROM ItemTable WHERE Forms = ?1 COLLATE "
                             "NOCASE AND Reference = ?2 COLLATE NOCASE ORDER BY Reference COLLATE ZAV_UNICASE",
                             -1, &find, nullptr),
          SQLITE_OK, "prepare the look-up");
    Check(db, sqlite3_prepare_v2(db, "UPDATE ItemTable SET German = ?1 WHERE rowid = ?2", -1, &update, nullptr), SQLITE_OK,
          "prepare the update");
    Check(db,
          sqlite3_prepare_v2(db, "INSERT INTO ItemTable (Reference, English, Forms, German) VALUES (?1, ?1, ?2, ?3)", -1,
                             &insert, nullptr),
          SQLITE_OK, "prepare the insert");
    for (const Selected& row : selected) {
        Check(db, sqlite3_bind_text(find, 1, row.form.constData(), int(row.form.size()), SQLITE_STATIC), SQLITE_OK,
              "bind the form");
        Check(db, sqlite3_bind_text(find, 2, row.reference.constData(), int(row.reference.size()), SQLITE_STATIC),
              SQLITE_OK, "bind the reference");
        const int found = sqlite3_step(find);
        if (found == SQLITE_ROW) {
            Check(db, sqlite3_bind_text(update, 1, row.text.constData(), int(row.text.size()), SQLITE_STATIC), SQLITE_OK,
                  "bind the text");
            Check(db, sqlite3_bind_int64(update, 2, sqlite3_column_int64(find, 0)), SQLITE_OK, "bind the rowid");
            Check(db, sqlite3_step(update), SQLITE_DONE, "update");
            Check(db, sqlite3_reset(update), SQLITE_OK, "reset the update");
        } else {
            Check(db, found, SQLITE_DONE, "look up");
            Check(db, sqlite3_bind_text(insert, 1, row.reference.constData(), int(row.reference.size()), SQLITE_STATIC),
                  SQLITE_OK, "bind the reference");
            Check(db, sqlite3_bind_text(insert, 2, row.form.constData(), int(row.form.size()), SQLITE_STATIC), SQLITE_OK,
                  "bind the form");
            Check(db, sqlite3_bind_text(insert, 3, row.text.constData(), int(row.text.size()), SQLITE_STATIC), SQLITE_OK,
                  "bind the text");
            Check(db, sqlite3_step(insert), SQLITE_DONE, "insert");
            Check(db, sqlite3_reset(insert), SQLITE_OK, "reset the insert");
        }
        Check(db, sqlite3_reset(find), SQLITE_OK, "reset the look-up");
    }
    sqlite3_finalize(find);
    sqlite3_finalize(update);
    sqlite3_finalize(insert);
    const double seconds = Seconds(start);
    Check(db, sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK, "rollback");
    Check(db, sqlite3_close(db), SQLITE_OK, "close");
    return seconds;
}

bench::Ratios ratios;

void Preview(benchmark::State& state)
{
    bench::Ratios::Run run = ratios.Start(state, "Preview");
    Setup& s = Data();
    auto dialog = OpenDialog();
    std::vector<Selected> raw;
    bool rawFirst = true;
    for (auto _ : state) {
        double r = 0, ours = 0;
        Turns(rawFirst, r, ours, [&] { return RawPreview(raw); },
              [&] {
                  const auto start = Clock::now();
                  exchange::ImportDb(false, s.items, s.forms, s.infos, Choice(), *dialog, *dialog, exchangeHost);
                  return Seconds(start);
              });
        state.SetIterationTime(ours);
        if (FoundItems(*dialog) != 100000 || raw.size() != 100000)
            state.SkipWithError("the preview did not select every row");
        run.Add(ours, r);
    }
    dialog->Unload();
}

void Write(benchmark::State& state)
{
    bench::Ratios::Run run = ratios.Start(state, "Write");
    Setup& s = Data();
    auto dialog = OpenDialog();
    std::vector<Selected> raw;
    RawPreview(raw);
    exchange::ImportDb(false, s.items, s.forms, s.infos, Choice(), *dialog, *dialog, exchangeHost);
    auto& workspace = platform::dao::Workspace::Default();
    bool rawFirst = true;
    for (auto _ : state) {
        double r = 0, ours = 0;
        Turns(rawFirst, r, ours, [&] { return RawWrite(raw); },
              [&] {
                  const auto start = Clock::now();
                  exchange::ImportDb(true, s.items, s.forms, s.infos, Choice(), *dialog, *dialog, exchangeHost);
                  const double seconds = Seconds(start);
                  if (dialog->lblTbar(0).Caption() != QLatin1String("Write: 100000 of 100000"))
                      state.SkipWithError("the write step did not write every row");
                  workspace.Rollback(); // the main window's No at closing; not timed, as on the raw side
                  workspace.BeginTrans();
                  return seconds;
              });
        state.SetIterationTime(ours);
        run.Add(ours, r);
    }
    dialog->Unload();
}

// The preview and the write through the dialog's buttons.
void Dialog(benchmark::State& state)
{
    bench::Ratios::Run preview = ratios.Start(state, "DialogPreview");
    bench::Ratios::Run write = ratios.Start(state, "DialogWrite");
    Setup& s = Data();
    auto& g = core::g;
    const auto keep = g.ItemMdbFile;
    g.ItemMdbFile = {s.dir.path(), QStringLiteral("source.mdb")};
    auto& workspace = platform::dao::Workspace::Default();
    for (auto _ : state) {
        auto dialog = OpenDialog();
        for (int i = 0; i < dialog->cmbTO->ListCount(); ++i) {
            if (dialog->cmbTO->List(i) == QLatin1String("German"))
                dialog->cmbTO->SetListIndex(i);
        }
        dialog->chkTO(exchange::FormNames).SetValue(0);
        dialog->chkTO(exchange::InfoTexts).SetValue(0);
        dialog->optTO(3).SetValue(true);
        QApplication::processEvents();
        auto start = Clock::now();
        dialog->Command(3).Press();
        const double previewSeconds = Seconds(start);
        if (FoundItems(*dialog) != 100000)
            state.SkipWithError("the dialog's preview did not select every row");
        start = Clock::now();
        dialog->Command(4).Press();
        const double writeSeconds = Seconds(start);
        if (dialog->lblTbar(0).Caption() != QLatin1String("Write: 100000 of 100000"))
            state.SkipWithError("the dialog's write did not write every row");
        state.SetIterationTime(previewSeconds + writeSeconds);
        workspace.Rollback(); // not timed
        workspace.BeginTrans();
        dialog->Unload();
        preview.Add(previewSeconds, 0);
        write.Add(writeSeconds, 0);
    }
    g.ItemMdbFile = keep;
}

// From the click that opens it to the grid painted: filled with the preview's rows, shown and
// painted on the platform of the run (on an X server: once the window is exposed).
void Viewer(benchmark::State& state)
{
    bench::Ratios::Run run = ratios.Start(state, "Viewer");
    Setup& s = Data();
    if (s.items.Rows() != 100000) {
        auto dialog = OpenDialog();
        exchange::ImportDb(false, s.items, s.forms, s.infos, Choice(), *dialog, *dialog, exchangeHost);
        dialog->Unload();
    }
    for (auto _ : state) {
        const auto start = Clock::now();
        exchange::ShowItems viewer;
        viewer.SetItems(QStringLiteral("ITEM"), s.items);
        viewer.LoadForm();
        viewer.Show();
        QApplication::processEvents(); // the grid takes its rows and sizes
        platform::gui::PaintNow(viewer, 2000);
        const double ours = Seconds(start);
        state.SetIterationTime(ours);
        if (viewer.flxGrid.Rows() != 100001 || viewer.flxGrid.TextMatrix(100000, 0).isEmpty())
            state.SkipWithError("the viewer does not show every row");
        viewer.Command_Click(0);
        viewer.Unload();
        run.Add(ours, 0); // no raw baseline: a time target
    }
}

BENCHMARK(Preview)->Name("DbImport/Preview/100000rows")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(Write)->Name("DbImport/Write/100000rows")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(Dialog)->Name("DbImport/ThroughTheDialog/100000rows")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Viewer)->Name("DbImport/OpenViewer/100000rows")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::UseOffscreenPlatformByDefault();
    QApplication app(argc, argv);
    Data(); // build the databases before any timing
    if (!bench::RunBenchmarks(argc, argv))
        return 1;

    std::printf("\nSummary on the %s platform, the dialog's progress in the timed part (against raw SQLite doing the "
                "same look-ups and writes, same run):\n",
                qPrintable(QGuiApplication::platformName()));
    for (const char* name : {"Preview", "Write"}) {
        const bench::Ratios::Sums* r = ratios.Find(name);
        if (!r)
            continue;
        std::printf("  %-8s ours %8.1f ms  raw %8.1f ms  ratio %.2f  (target <= 3: %s)\n", name, r->OursMs(), r->RawMs(),
                    r->Ratio(), r->Ratio() <= 3.0 ? "met" : "MISSED");
    }
    for (const auto& [dialogName, benchName] : {std::pair{"DialogPreview", "Preview"}, std::pair{"DialogWrite", "Write"}}) {
        const bench::Ratios::Sums* through = ratios.Find(dialogName);
        const bench::Ratios::Sums* bench = ratios.Find(benchName);
        if (!through || !bench || bench->OursMs() <= 0)
            continue;
        const double times = through->OursMs() / bench->OursMs();
        std::printf("  %s through the dialog's buttons %8.1f ms: %.2f times the benchmark's  (target <= 1.5: %s)\n", benchName,
                    through->OursMs(), times, times <= 1.5 ? "met" : "MISSED");
    }
    if (const bench::Ratios::Sums* r = ratios.Find("Viewer")) {
        const double ms = r->OursMs();
        std::printf("  viewer on 100,000 rows opened in %.1f ms  (target < 1000 ms: %s)\n", ms,
                    ms < 1000 ? "met" : "MISSED");
    }

    auto& ws = platform::dao::Workspace::Default();
    if (ws.InTransaction())
        ws.Rollback();
    core::ResetGlobals();
    Data().dir.remove(); // the setup is never destroyed: its files (50 MB) go here
    return 0;
}
