// The file formats beside raw SQLite and plain C I/O doing the same work, in the same run, on
// the generated database (100,000 screen texts over 500 forms, 5 languages):
//   ExportAscii: the ASCII items file of the German screen texts ("Existing and empty items");
//                raw: the same per-form queries in the same order, the same lines written
//                with fwrite.
//   ImportAscii: that file read back with "Add and replace items" into the open transaction
//                (rolled back afterwards); raw: the file read with fgets, each screen text
//                looked up by form and reference and updated, in one transaction rolled back.
//   ExportCsv:   the CSV text format of English beside German; raw: the count, the same
//                per-form queries, the same cells written with fwrite.
// Ours reports its progress to the import/export dialog itself, shown on the platform the run
// uses (scripts/bench.sh runs it on an X server with a window manager and offscreen): label
// texts, bar values and the message loop after every row are in the timed part, as the user
// waits for them. Ours and raw take turns at running first; the import's rollback is timed on
// neither side. Every raw SQLite call is checked.
// Reported: ours_ms, raw_ms and ratio = ours / raw. Target: each ratio <= 3.

#include "bench_data.h"

#include "core/globals.h"
#include "core/itemdb.h"
#include "core/main_window_host.h"
#include "exchange/dialog_host.h"
#include "exchange/formats/formats.h"
#include "exchange/translate_options.h"
#include "platform/dao/dao.h"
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
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The program's side of the formats: its message boxes (the prompter here) and work database.
exchange::DialogHost exchangeHost;

using Clock = std::chrono::steady_clock;

// Seconds elapsed since `start`, read from the steady clock so that changes to the wall clock
// during a run cannot bend a timing.
double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Answers every question with OK.
class OkPrompter : public platform::gui::Prompter {
public:
    // Returning vbOK to every message box lets the format code run unattended: any question it
    // asks is taken as answered with OK.
    int MsgBox(const QString&, int, const QString&) override { return platform::gui::vbOK; }
    // Input boxes give back an empty string, file dialogs report nothing chosen, and modal forms
    // and help return at once, so no prompt can stop a timed run.
    QString InputBox(const QString&, const QString&, const QString&, double, double) override { return {}; }
    bool OpenFile(platform::gui::FileDialogRequest&) override { return false; }
    void ShowModal(platform::gui::Form&) override {}
    bool OpenHelp(const QString&) override { return false; }
};

// The main window as the formats see it: the source language is always English, and deleting a
// language does nothing.
class Host : public core::MainWindowHost {
public:
    QString SourceLanguage() const override { return QStringLiteral("English"); }
    void DeleteLanguage(const QString&) override {}
};

// State shared by all three benchmarks and built once by Data(). The temporary directory holds the
// work database, our ASCII and CSV files, and the one file both raw exports write.
struct Setup {
    QTemporaryDir dir;
    QString work, ascii, csv, rawOut;
    OkPrompter prompter;
    Host host;
};

using bench::Check;
using bench::Turns;

Setup& Data()
{
    // The lambda runs only on the first call, and main makes that call before any timing. The
    // Setup is created with new and never deleted, so main removes its directory itself.
    static Setup* setup = [] {
        auto* s = new Setup;
        s->work = s->dir.filePath(QStringLiteral("bench_exchange.mdb"));
        s->ascii = s->dir.filePath(QStringLiteral("items.txt"));
        s->csv = s->dir.filePath(QStringLiteral("items.csv"));
        s->rawOut = s->dir.filePath(QStringLiteral("raw.txt"));
        // The database must exist before the globals point at it and before OpenItemDatabase opens
        // it into g.WorkItemDb.
        bench::MakeBenchDatabase(s->work);
        auto& g = core::g;
        g.DefaultWorkspace = &platform::dao::Workspace::Default();
        g.CrLf = QStringLiteral("\r\n");
        g.Language = QStringLiteral("English");
        g.WorkItemFileName = s->work;
        core::OpenItemDatabase(s->work, g.WorkItemDb);
        // This transaction stays open for the whole run. ImportAscii rolls it back after each of
        // our imports and begins it again.
        g.DefaultWorkspace->BeginTrans();
        // The prompter and the host are installed before any dialog is opened. main clears both
        // before ResetGlobals.
        platform::gui::SetPrompter(&s->prompter);
        core::setMainWindowHost(&s->host);
        return s;
    }();
    return *setup;
}

// The dialog in a mode, loaded and shown, as the main window opens it; its progress is what the
// operation reports to.
std::unique_ptr<exchange::TranslateOptions> OpenDialog(const QString& mode)
{
    // Tag sets the dialog's mode before LoadForm. processEvents lets the shown window lay out and
    // paint here, so its first paint does not land in the first timed iteration.
    auto dialog = std::make_unique<exchange::TranslateOptions>();
    dialog->Tag = mode;
    dialog->LoadForm();
    dialog->Show();
    QApplication::processEvents();
    return dialog;
}

// Every choice works on German with only the first entry of Kinds set. `option` picks the
// operation's mode: the exports pass 2 and the import passes 3.
exchange::ExchangeChoice Choice(const QString& file, int option)
{
    exchange::ExchangeChoice choice;
    choice.FilePath = file;
    choice.Language = QStringLiteral("German");
    choice.Kinds = {true, false, false};
    choice.Option = option;
    return choice;
}

// Holds each benchmark's ours and raw times under its name. main reads the sums back through Find
// for the summary.
bench::Ratios ratios;

// The form names, ordered by the ZAV_UNICASE collation with ties broken by rowid. A NULL name
// becomes an empty string. Checking the last step against SQLITE_DONE tells an error apart from
// the end of the rows.
std::vector<std::string> RawForms(sqlite3* db)
{
    std::vector<std::string> forms;
    sqlite3_stmt* stmt = nullptr;
    Check(db, sqlite3_prepare_v2(db, "SELECT Forms FROM FormTable ORDER BY Forms COLLATE ZAV_UNICASE, rowid", -1, &stmt, nullptr),
          SQLITE_OK, "prepare the forms");
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        forms.emplace_back(text ? text : "");
    }
    Check(db, rc, SQLITE_DONE, "walk the forms");
    sqlite3_finalize(stmt);
    return forms;
}

void Put(std::FILE* out, const char* text, int bytes)
{
    // Writes exactly the byte count SQLite reported for the column, without scanning for a
    // terminator.
    std::fwrite(text, 1, size_t(bytes), out);
}

std::FILE* OpenFile(const QString& file, const char* mode)
{
    // The name is encoded for the file system. Any failure to open aborts the whole run rather
    // than timing work that could not be done.
    std::FILE* f = std::fopen(QFile::encodeName(file).constData(), mode);
    if (!f) {
        std::perror("raw file");
        std::abort();
    }
    return f;
}

void CloseFile(std::FILE* f)
{
    // ferror catches a buffered write that failed earlier. The file is closed only when no such
    // error was recorded, and either failure aborts.
    if (std::ferror(f) || std::fclose(f) != 0) {
        std::perror("raw file");
        std::abort();
    }
}

// The raw side of the ASCII export: count and walk each form's screen texts, write the lines.
double RawExportAscii(const QString& file)
{
    // The clock starts before the connection opens, so opening and closing the database count on
    // the raw side too.
    const auto start = Clock::now();
    sqlite3* db = bench::OpenRawDatabase(Data().work, false, true);
    std::FILE* out = OpenFile(file, "wb");
    // The raw file begins with 34 fixed head lines before any form.
    for (int i = 0; i < 34; ++i)
        std::fputs("head line of the file\r\n", out);
    sqlite3_stmt* count = nullptr;
    sqlite3_stmt* walk = nullptr;
    // Both statements are prepared once and reset after each form. NOCASE matches the form name
    // without regard to case.
    Check(db, sqlite3_prepare_v2(db, "SELECT count(*) FROM ItemTable WHERE Forms = ?1 COLLATE NOCASE", -1, &count, nullptr),
          SQLITE_OK, "prepare the count");
    Check(db,
          sqlite3_prepare_v2(db,
                             "SELECT Reference, German FROM ItemTable WHERE Forms = ?1 COLLATE NOCASE "
                             "ORDER BY Reference COLLATE ZAV_UNICASE, rowid",
                             -1, &walk, nullptr),
          SQLITE_OK, "prepare the walk");
    // Two passes over the forms: first every form's count is summed, then every form is walked.
    // `rows` only goes to DoNotOptimize, so that the counting is not optimized away.
    const std::vector<std::string> forms = RawForms(db);
    long long rows = 0;
    for (const std::string& form : forms) {
        // SQLITE_STATIC holds because `form` outlives the step and the reset. Each bind replaces
        // the previous form's value.
        Check(db, sqlite3_bind_text(count, 1, form.c_str(), int(form.size()), SQLITE_STATIC), SQLITE_OK, "bind the count");
        Check(db, sqlite3_step(count), SQLITE_ROW, "count a form");
        rows += sqlite3_column_int(count, 0);
        Check(db, sqlite3_reset(count), SQLITE_OK, "reset the count");
    }
    for (const std::string& form : forms) {
        Check(db, sqlite3_bind_text(walk, 1, form.c_str(), int(form.size()), SQLITE_STATIC), SQLITE_OK, "bind the walk");
        // A form's head line "~~[name" is written only when its first row arrives, so a form with
        // no screen texts adds nothing to the file.
        bool head = false;
        int rc;
        while ((rc = sqlite3_step(walk)) == SQLITE_ROW) {
            if (!head) {
                std::fputs("\r\n~~[", out);
                Put(out, form.c_str(), int(form.size()));
                std::fputs("\r\n\r\n", out);
                head = true;
            }
            std::fputs("~~~", out);
            Put(out, reinterpret_cast<const char*>(sqlite3_column_text(walk, 0)), sqlite3_column_bytes(walk, 0));
            std::fputs("\r\n", out);
            // An empty or NULL German text reports 0 bytes and is written as "~". For example,
            // reference R with no text gives "~~~R", "~" and a blank line.
            const int bytes = sqlite3_column_bytes(walk, 1);
            if (bytes == 0)
                std::fputs("~", out);
            else
                Put(out, reinterpret_cast<const char*>(sqlite3_column_text(walk, 1)), bytes);
            std::fputs("\r\n\r\n", out);
        }
        Check(db, rc, SQLITE_DONE, "walk a form");
        Check(db, sqlite3_reset(walk), SQLITE_OK, "reset the walk");
    }
    sqlite3_finalize(count);
    sqlite3_finalize(walk);
    CloseFile(out);
    Check(db, sqlite3_close(db), SQLITE_OK, "close");
    benchmark::DoNotOptimize(rows);
    return Seconds(start);
}

// The raw side of the import: read the lines, look each screen text up and update it. The
// rollback afterwards is not timed, as on our side.
double RawImportAscii(const QString& file)
{
    const auto start = Clock::now();
    sqlite3* db = bench::OpenRawDatabase(Data().work, true, false);
    // BEGIN IMMEDIATE takes the write lock at once, so every update goes into this one
    // transaction, which is rolled back later.
    Check(db, sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK, "begin");
    sqlite3_stmt* find = nullptr;
    sqlite3_stmt* update = nullptr;
    Check(db,
          sqlite3_prepare_v2(db,
                             "SELECT rowid, German FROM ItemTable WHERE Forms = ?1 COLLATE NOCASE AND Reference = ?2 COLLATE NOCASE",
                             -1, &find, nullptr),
          SQLITE_OK, "prepare the look-up");
    Check(db, sqlite3_prepare_v2(db, "UPDATE ItemTable SET German = ?1 WHERE rowid = ?2", -1, &update, nullptr), SQLITE_OK,
          "prepare the update");
    std::FILE* in = OpenFile(file, "rb");
    std::string form, reference;
    bool value = false;
    long long updated = 0;
    char line[4096];
    while (std::fgets(line, sizeof line, in)) {
        size_t n = std::strlen(line);
        // Trailing CR and LF are stripped, so each CRLF line compares as its bare text.
        while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r'))
            line[--n] = 0;
        // The lines drive a small state machine. "~~[" sets the form. "~~~" sets the reference and
        // marks the next line as its value. Every other line outside a value, such as head lines
        // and blanks, is ignored. For example, "~~[F", "~~~R", "Hallo" updates item (F, R) to
        // "Hallo".
        if (std::strncmp(line, "~~[", 3) == 0) {
            form.assign(line + 3);
        } else if (std::strncmp(line, "~~~", 3) == 0) {
            reference.assign(line + 3);
            value = true;
        } else if (value) {
            value = false;
            // "~" is the marker the export writes for an empty text, so that item is left as it
            // is.
            if (std::strcmp(line, "~") == 0)
                continue;
            Check(db, sqlite3_bind_text(find, 1, form.c_str(), int(form.size()), SQLITE_STATIC), SQLITE_OK, "bind the form");
            Check(db, sqlite3_bind_text(find, 2, reference.c_str(), int(reference.size()), SQLITE_STATIC), SQLITE_OK,
                  "bind the reference");
            const int rc = sqlite3_step(find);
            // A found row is updated through its rowid. SQLITE_DONE means no such item exists, and
            // it is skipped without being counted.
            if (rc == SQLITE_ROW) {
                // SQLITE_STATIC on `line` holds because the update is stepped before fgets
                // overwrites the buffer.
                Check(db, sqlite3_bind_text(update, 1, line, int(n), SQLITE_STATIC), SQLITE_OK, "bind the text");
                Check(db, sqlite3_bind_int64(update, 2, sqlite3_column_int64(find, 0)), SQLITE_OK, "bind the rowid");
                Check(db, sqlite3_step(update), SQLITE_DONE, "update");
                Check(db, sqlite3_reset(update), SQLITE_OK, "reset the update");
                ++updated;
            } else {
                Check(db, rc, SQLITE_DONE, "look up");
            }
            Check(db, sqlite3_reset(find), SQLITE_OK, "reset the look-up");
        }
    }
    CloseFile(in);
    sqlite3_finalize(find);
    sqlite3_finalize(update);
    // The time is taken before the check and the rollback, just as on our side, where the rollback
    // is outside the timing.
    const double seconds = Seconds(start);
    // Fewer than 90,000 of the 100,000 texts updated means the file was not read as expected. The
    // run then fails instead of reporting a fast import that stored little.
    if (updated < 90000)
        bench::Fail(db, "the raw import found too few screen texts");
    Check(db, sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK, "rollback");
    Check(db, sqlite3_close(db), SQLITE_OK, "close");
    return seconds;
}

// The raw side of the CSV text export: the count, the per-form walk, the cells.
double RawExportCsv(const QString& file)
{
    const auto start = Clock::now();
    sqlite3* db = bench::OpenRawDatabase(Data().work, false, true);
    long long total = 0;
    sqlite3_stmt* count = nullptr;
    Check(db, sqlite3_prepare_v2(db, "SELECT count(*) FROM ItemTable", -1, &count, nullptr), SQLITE_OK, "prepare the count");
    Check(db, sqlite3_step(count), SQLITE_ROW, "count");
    total = sqlite3_column_int64(count, 0);
    sqlite3_finalize(count);
    std::vector<std::string> table;
    // The whole table is built in memory, with room reserved for every row, and only then is the
    // file opened and written in one pass.
    table.reserve(size_t(total));
    sqlite3_stmt* walk = nullptr;
    Check(db,
          sqlite3_prepare_v2(db,
                             "SELECT Reference, English, German FROM ItemTable WHERE Forms = ?1 COLLATE NOCASE "
                             "ORDER BY Reference COLLATE ZAV_UNICASE, rowid",
                             -1, &walk, nullptr),
          SQLITE_OK, "prepare the walk");
    // A cell is quoted when it contains a comma, a double quote, a semicolon or a newline. A
    // quoted cell ends with `"; ` and a plain one with `;`. So "a,b" becomes `"a,b"; ` and "ab"
    // becomes `ab;`. Since `bytes > 0` is tested first, strpbrk never sees a null pointer.
    auto cell = [](std::string& row, const unsigned char* text, int bytes) {
        const char* t = reinterpret_cast<const char*>(text);
        const bool quote = bytes > 0 && std::strpbrk(t, ",\";\n") != nullptr;
        if (quote)
            row += '"';
        row.append(t ? t : "", size_t(bytes));
        row += quote ? "\"; " : ";";
    };
    for (const std::string& form : RawForms(db)) {
        Check(db, sqlite3_bind_text(walk, 1, form.c_str(), int(form.size()), SQLITE_STATIC), SQLITE_OK, "bind the walk");
        int rc;
        while ((rc = sqlite3_step(walk)) == SQLITE_ROW) {
            std::string row;
            // Each row holds four cells (form, reference, English, German) followed by CRLF.
            cell(row, reinterpret_cast<const unsigned char*>(form.c_str()), int(form.size()));
            for (int c = 0; c < 3; ++c)
                cell(row, sqlite3_column_text(walk, c), sqlite3_column_bytes(walk, c));
            row += "\r\n";
            table.push_back(std::move(row));
        }
        Check(db, rc, SQLITE_DONE, "walk a form");
        Check(db, sqlite3_reset(walk), SQLITE_OK, "reset the walk");
    }
    sqlite3_finalize(walk);
    std::FILE* out = OpenFile(file, "wb");
    // Two head lines, each followed by a blank line, then the column titles.
    std::fputs("head\r\n\r\nhead\r\n\r\nFORM; REFERENCE; English; German\r\n", out);
    for (const std::string& row : table)
        std::fwrite(row.data(), 1, row.size(), out);
    CloseFile(out);
    Check(db, sqlite3_close(db), SQLITE_OK, "close");
    return Seconds(start);
}

void ExportAscii(benchmark::State& state)
{
    bench::Ratios::Run run = ratios.Start(state, "ExportAscii");
    Setup& s = Data();
    auto dialog = OpenDialog(QStringLiteral("EXPORT"));
    // Turns reads and updates this flag so that the raw side and ours take turns at running first
    // from one iteration to the next.
    bool rawFirst = true;
    for (auto _ : state) {
        double raw = 0, ours = 0;
        exchange::Outcome outcome;
        Turns(rawFirst, raw, ours, [&] { return RawExportAscii(s.rawOut); },
              [&] {
                  const auto start = Clock::now();
                  outcome = exchange::Export(QStringLiteral("German"), Choice(s.ascii, 2), *dialog, exchangeHost);
                  return Seconds(start);
              });
        // With manual time, the figure Google Benchmark reports is ours alone. The raw time only
        // feeds the ratio.
        state.SetIterationTime(ours);
        // At least 1,000,000 bytes, about 10 per screen text for 100,000 texts. Anything smaller
        // means the export wrote too little.
        if (!outcome.Ok() || QFile(s.ascii).size() < 100000 * 10)
            state.SkipWithError("the export did not write the file");
        run.Add(ours, raw);
    }
    dialog->Unload();
}

void ImportAscii(benchmark::State& state)
{
    bench::Ratios::Run run = ratios.Start(state, "ImportAscii");
    Setup& s = Data();
    auto dialog = OpenDialog(QStringLiteral("IMPORT"));
    // The import needs the ASCII file. If ExportAscii did not run first, the file is exported once
    // here, outside the timing.
    if (!QFile::exists(s.ascii))
        exchange::Export(QStringLiteral("German"), Choice(s.ascii, 2), *dialog, exchangeHost);
    bool rawFirst = true;
    for (auto _ : state) {
        double raw = 0, ours = 0;
        exchange::Outcome outcome;
        exchange::Counts counts;
        Turns(rawFirst, raw, ours, [&] { return RawImportAscii(s.ascii); },
              [&] {
                  auto choice = Choice(s.ascii, 3);
                  const auto start = Clock::now();
                  outcome = exchange::Import(counts, choice, *dialog, exchangeHost);
                  const double seconds = Seconds(start);
                  // Undoing the import after the clock stops means every iteration imports into
                  // the same data. Beginning again leaves a transaction open for the next import.
                  platform::dao::Workspace::Default().Rollback();
                  platform::dao::Workspace::Default().BeginTrans();
                  return seconds;
              });
        state.SetIterationTime(ours);
        // counts.Items is what our import reports as stored. Below 90,000 it is treated as a
        // failure, the same threshold the raw side uses.
        if (!outcome.Ok() || counts.Items < 90000)
            state.SkipWithError("the import did not store the screen texts");
        run.Add(ours, raw);
    }
    dialog->Unload();
}

void ExportCsv(benchmark::State& state)
{
    bench::Ratios::Run run = ratios.Start(state, "ExportCsv");
    Setup& s = Data();
    auto dialog = OpenDialog(QStringLiteral("EXPORT"));
    bool rawFirst = true;
    for (auto _ : state) {
        double raw = 0, ours = 0;
        exchange::Outcome outcome;
        int count = 0;
        Turns(rawFirst, raw, ours, [&] { return RawExportCsv(s.rawOut); },
              [&] {
                  const auto start = Clock::now();
                  // ExportCSV reports the rows it wrote through `count`, which the check after the
                  // turns relies on.
                  outcome = exchange::ExportCSV(count, s.csv, Choice(s.csv, 2), *dialog, exchangeHost);
                  return Seconds(start);
              });
        state.SetIterationTime(ours);
        if (!outcome.Ok() || count < 90000)
            state.SkipWithError("the export did not write the rows");
        run.Add(ours, raw);
    }
    dialog->Unload();
}

// UseManualTime makes each reported time the value passed to SetIterationTime. Three iterations
// give each side three runs, with alternating starts.
BENCHMARK(ExportAscii)->Name("Exchange/ExportAscii/100000rows")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(ImportAscii)->Name("Exchange/ImportAscii/100000rows")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(ExportCsv)->Name("Exchange/ExportCsvText/100000rows")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The platform has to be chosen before QApplication is constructed, since the application
    // reads it when it starts.
    bench::UseOffscreenPlatformByDefault();
    QApplication app(argc, argv);
    // Building the database here keeps that work out of whichever benchmark would otherwise make
    // the first call to Data().
    Data(); // build the database before any timing
    if (!bench::RunBenchmarks(argc, argv))
        return 1;

    std::printf("\nSummary on the %s platform, the dialog's progress in the timed part (against raw SQLite and plain C "
                "I/O doing the same work, same run):\n",
                qPrintable(QGuiApplication::platformName()));
    for (const char* name : {"ExportAscii", "ImportAscii", "ExportCsv"}) {
        // A benchmark left out by a filter has no sums, and its line is skipped.
        const bench::Ratios::Sums* r = ratios.Find(name);
        if (!r)
            continue;
        std::printf("  %-12s ours %8.1f ms  raw %8.1f ms  ratio %.2f  (target <= 3: %s)\n", name, r->OursMs(), r->RawMs(),
                    r->Ratio(), r->Ratio() <= 3.0 ? "met" : "MISSED");
    }
    // The transaction begun in Data() is still open. It is rolled back before the globals are
    // reset.
    auto& ws = platform::dao::Workspace::Default();
    if (ws.InTransaction())
        ws.Rollback();
    core::setMainWindowHost(nullptr);
    platform::gui::SetPrompter(nullptr);
    core::ResetGlobals();
    // The Setup is never destroyed, so its temporary directory would outlive the run unless
    // removed here.
    Data().dir.remove(); // the setup is never destroyed: its files go here
    return 0;
}
