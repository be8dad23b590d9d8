// Our engine layer (platform/dao) beside raw SQLite doing the same work, in the same run, on the generated
// database (100,000 screen texts, 500 forms, 5 languages):
//   Walk:   "select * from ItemTable order by English", every row, four texts read through the
//           typed accessor, as the list loaders and exports read them; the raw side steps the
//           statement our engine layer generates (its ordering collation, the rowid). Beside it the
//           same walk reading through Value (a QVariant per field), and a raw walk ordered by
//           SQLite's NOCASE, which shows what the ordering collation costs.
//   Update: 10,000 times "select German from ItemTable where Forms = q(f) and Reference = q(r)
//           order by German", edit the first row, set German, update, close; one transaction.
//           The raw side runs the generated select and an update by rowid.
// The two sides take turns at running first. Each benchmark reports ours_ms (our engine layer),
// raw_ms and ratio = ours / raw; a summary follows at the end. Targets: Walk <= 1.15, Update <= 1.3.

#include "bench_data.h"

#include "platform/dao/dao.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <memory>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kUpdates = 10000;

struct Files {
    QTemporaryDir dir;
    QString dao;
    QString raw;
};

Files& Data()
{
    static Files* files = [] {
        auto* f = new Files;
        f->dao = f->dir.filePath(QStringLiteral("bench_dao.mdb"));
        f->raw = f->dir.filePath(QStringLiteral("bench_raw.mdb"));
        bench::MakeBenchDatabase(f->dao);
        QFile::copy(f->dao, f->raw);
        return f;
    }();
    return *files;
}

// Raw SQLite, set up as our engine layer sets up its connections, with its ordering collation.
sqlite3* OpenRaw() { return bench::OpenRawDatabase(Data().raw, true, true); }

QString Quote(const QString& value)
{
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

bench::Ratios ratios;

// The statement our engine layer makes of "select * from ItemTable order by English".
const char* const kWalkSql = "SELECT rowid, * FROM \"ItemTable\" ORDER BY \"English\" COLLATE ZAV_UNICASE";
const char* const kWalkNocaseSql = "SELECT rowid, * FROM \"ItemTable\" ORDER BY \"English\" COLLATE NOCASE";

double WalkRaw(sqlite3* db, const char* sql, long long& sink)
{
    const auto start = Clock::now();
    sqlite3_stmt* stmt = nullptr;
    bench::Check(db, sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), SQLITE_OK, sql);
    const int forms = 1, reference = 2, english = 3, german = 4;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        sink += sqlite3_column_int64(stmt, 0);
        for (int c : {forms, reference, english, german}) {
            const unsigned char* text = sqlite3_column_text(stmt, c);
            sink += sqlite3_column_bytes(stmt, c) + (text ? text[0] : 0);
        }
    }
    bench::Check(db, rc, SQLITE_DONE, sql);
    sqlite3_finalize(stmt);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double WalkDao(platform::dao::Database& db, bool throughValue, long long& sink)
{
    const auto start = Clock::now();
    auto rs = db.OpenRecordset(QStringLiteral("select * from ItemTable order by English"));
    const QString forms = QStringLiteral("Forms"), reference = QStringLiteral("Reference"), english = QStringLiteral("English"),
                  german = QStringLiteral("German");
    while (!rs->Eof()) {
        for (const QString* c : {&forms, &reference, &english, &german}) {
            const QString text = throughValue ? rs->Value(*c).toString() : rs->Text(*c);
            sink += text.size() + (text.isEmpty() ? 0 : text.at(0).unicode());
        }
        rs->MoveNext();
    }
    rs->Close();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void Walk(benchmark::State& state)
{
    bench::Ratios::Run run = ratios.Start(state, "Walk");
    sqlite3* raw = OpenRaw();
    auto dao = platform::dao::Workspace::Default().OpenDatabase(Data().dao);
    long long sink = 0;
    bool rawFirst = true;
    for (auto _ : state) {
        double r = 0, d = 0;
        bench::Turns(rawFirst, r, d, [&] { return WalkRaw(raw, kWalkSql, sink); },
                     [&] { return WalkDao(*dao, false, sink); });
        const double v = WalkDao(*dao, true, sink);
        const double n = WalkRaw(raw, kWalkNocaseSql, sink);
        state.SetIterationTime(d);
        run.Add(d, r);
        run.AddPart("value", v);
        run.AddPart("nocase", n);
    }
    benchmark::DoNotOptimize(sink);
    dao->Close();
    sqlite3_close(raw);
}

double UpdateRaw(sqlite3* db, const std::vector<bench::Key>& keys, int round)
{
    const auto start = Clock::now();
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* update = nullptr;
    // The statements our engine layer generates for the select and the write.
    const char* const selectSql = "SELECT rowid, \"German\" FROM \"ItemTable\" WHERE \"Forms\" = ?1 COLLATE NOCASE AND "
                                  "\"Reference\" = ?2 COLLATE NOCASE ORDER BY \"German\" COLLATE ZAV_UNICASE";
    const char* const updateSql = "UPDATE \"ItemTable\" SET \"German\" = ?1 WHERE rowid = ?2";
    bench::Check(db, sqlite3_prepare_v2(db, selectSql, -1, &select, nullptr), SQLITE_OK, selectSql);
    bench::Check(db, sqlite3_prepare_v2(db, updateSql, -1, &update, nullptr), SQLITE_OK, updateSql);
    bench::Check(db, sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK, "BEGIN");
    for (size_t i = 0; i < keys.size(); ++i) {
        const QByteArray form = keys[i].form.toUtf8();
        const QByteArray reference = keys[i].reference.toUtf8();
        sqlite3_bind_text(select, 1, form.constData(), int(form.size()), SQLITE_STATIC);
        sqlite3_bind_text(select, 2, reference.constData(), int(reference.size()), SQLITE_STATIC);
        const int found = sqlite3_step(select);
        if (found == SQLITE_ROW) {
            const sqlite3_int64 rowid = sqlite3_column_int64(select, 0);
            sqlite3_reset(select);
            const QByteArray text = QStringLiteral("Neu %1 %2").arg(round).arg(i).toUtf8();
            sqlite3_bind_text(update, 1, text.constData(), int(text.size()), SQLITE_STATIC);
            sqlite3_bind_int64(update, 2, rowid);
            bench::Check(db, sqlite3_step(update), SQLITE_DONE, updateSql);
            sqlite3_reset(update);
        } else {
            bench::Check(db, found, SQLITE_DONE, selectSql);
            sqlite3_reset(select);
        }
    }
    bench::Check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK, "COMMIT");
    sqlite3_finalize(select);
    sqlite3_finalize(update);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double UpdateDao(platform::dao::Database& db, const std::vector<bench::Key>& keys, int round)
{
    auto& ws = platform::dao::Workspace::Default();
    const auto start = Clock::now();
    ws.BeginTrans();
    for (size_t i = 0; i < keys.size(); ++i) {
        auto rs = db.OpenRecordset(QStringLiteral("select German from ItemTable where Forms = ") + Quote(keys[i].form) +
                                   QStringLiteral(" and Reference = ") + Quote(keys[i].reference) +
                                   QStringLiteral(" order by German"));
        if (!rs->Bof()) {
            rs->MoveFirst();
            rs->Edit();
            rs->SetValue(QStringLiteral("German"), QStringLiteral("Neu %1 %2").arg(round).arg(i));
            rs->Update();
        }
        rs->Close();
    }
    ws.CommitTrans();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void Update(benchmark::State& state)
{
    bench::Ratios::Run run = ratios.Start(state, "Update");
    const std::vector<bench::Key> keys = bench::SampleKeys(kUpdates);
    sqlite3* raw = OpenRaw();
    auto dao = platform::dao::Workspace::Default().OpenDatabase(Data().dao);
    int round = 0;
    for (auto _ : state) {
        ++round;
        double r = 0, d = 0;
        if (round % 2) {
            r = UpdateRaw(raw, keys, round);
            d = UpdateDao(*dao, keys, round);
        } else {
            d = UpdateDao(*dao, keys, round);
            r = UpdateRaw(raw, keys, round);
        }
        state.SetIterationTime(d);
        run.Add(d, r);
    }
    dao->Close();
    sqlite3_close(raw);
}

BENCHMARK(Walk)->Name("Walk/select*_order_by_English/100000rows")->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK(Update)->Name("Update/edit_German_by_form_and_reference/10000times")->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    Data(); // build the generated database before any timing
    if (!bench::RunBenchmarks(argc, argv))
        return 1;

    std::printf("\nSummary (our engine layer against raw SQLite running the same statements, same run):\n");
    for (const auto& [name, target] : {std::pair{"Walk", 1.15}, std::pair{"Update", 1.3}}) {
        const bench::Ratios::Sums* r = ratios.Find(name);
        if (!r)
            continue;
        std::printf("  %-7s dao %8.1f ms  raw %8.1f ms  ratio %.2f  (target <= %.2f: %s)\n", name, r->OursMs(), r->RawMs(),
                    r->Ratio(), target, r->Ratio() <= target ? "met" : "MISSED");
        if (const double value = r->PartMs("value"); value > 0)
            std::printf("          read through Value %8.1f ms: ratio %.2f\n", value, value / r->RawMs());
        if (const double nocase = r->PartMs("nocase"); nocase > 0)
            std::printf("          raw ordered by NOCASE %8.1f ms: the ordering collation costs %.2f x\n", nocase,
                        r->RawMs() / nocase);
    }
    Data().dir.remove(); // the files are never destroyed: they go here
    return 0;
}
