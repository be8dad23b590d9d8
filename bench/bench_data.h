#pragma once

// The generated item database of the benchmarks: 100,000 ItemTable rows over 500 forms in
// five languages (English, German, French, Spanish, Italian), built through itemdb_maker.
// The same arguments always give the same rows, so runs can be compared.
//
//   bench::MakeBenchDatabase(dir.filePath("bench.mdb"));
//   for (const bench::Key& key : bench::SampleKeys(10000)) ...   // existing (form, reference) pairs

#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <map>
#include <string>
#include <vector>

namespace benchmark {
class State;
}

namespace bench {

struct Key {
    QString form;
    QString reference;
};

QStringList BenchLanguages();
QString FormKey(int form);       // "Form000" ...
QString ReferenceKey(int item);  // "Reference 0000" ... (repeats across forms, as real references do)

// Writes the database to `path` (replacing a file there): `rows` screen texts spread evenly
// over `forms` forms, mixed-case texts (English in ASCII, the other languages with their
// accented letters), a form name per form, and
// one info text per hundred screen texts.
void MakeBenchDatabase(const QString& path, int rows = 100000, int forms = 500);

// `count` (form, reference) pairs of that database, drawn with a fixed seed.
std::vector<Key> SampleKeys(int count, int rows = 100000, int forms = 500);

// A raw SQLite call that did not give what the work needs ends the benchmark, saying what failed:
// a baseline that stopped early would make any ratio meaningless.
[[noreturn]] void Fail(sqlite3* db, const char* what);
void Check(sqlite3* db, int rc, int expected, const char* what);

// Raw SQLite on a database file, set up as our engine layer sets up its connections (no mutexes, rollback
// journal, full syncing, no cache spill, busy timeout); with its order collation when asked.
sqlite3* OpenRawDatabase(const QString& path, bool writable, bool orderCollation);

// Steps a raw statement to its end, reading columns 1 to 5 as text (Forms, Reference and three
// languages); a non-empty `key` is bound to ?1. Returns the seconds it took.
double WalkRawStatement(sqlite3* db, const char* sql, const QString& key, long long& sink);

// Runs the two sides of an iteration, raw first when `rawFirst` and ours first otherwise, puts
// their seconds in `raw` and `ours`, and flips the turn: neither side always finds the caches
// as the other left them.
template <class Raw, class Ours>
void Turns(bool& rawFirst, double& raw, double& ours, Raw rawSide, Ours oursSide)
{
    if (rawFirst) {
        raw = rawSide();
        ours = oursSide();
    } else {
        ours = oursSide();
        raw = rawSide();
    }
    rawFirst = !rawFirst;
}

// The timings of a program's benchmarks beside their raw baselines, summed per name over all
// runs for the summary at the end. Each benchmark function starts a Run; its counters ours_ms,
// raw_ms (the baseline the ratio is taken against) and ratio = ours / raw are the means of that
// run's iterations, so repetitions report each their own.
//
//   bench::Ratios ratios;
//   void Walk(benchmark::State& state)
//   {
//       bench::Ratios::Run run = ratios.Start(state, "Walk");
//       for (auto _ : state) { ...; run.Add(ours, raw); }
//   }
//   if (const bench::Ratios::Sums* walk = ratios.Find("Walk")) std::printf(..., walk->Ratio());
class Ratios {
public:
    // Seconds summed over the iterations; parts are further baselines or pieces of one, named
    // for the summary (the raw walk inside a floor, a second collation, ...).
    struct Sums {
        double ours = 0;
        double raw = 0;
        std::map<std::string, double> parts;
        int runs = 0;

        double OursMs() const { return runs ? ours * 1000 / runs : 0; }
        double RawMs() const { return runs ? raw * 1000 / runs : 0; }
        double PartMs(const std::string& part) const;
        double Ratio() const { return raw > 0 ? ours / raw : 0; }
    };

    class Run {
    public:
        // One iteration: our time and the raw baseline's, in seconds; a baseline of 0 is none
        // (then only ours_ms is set).
        void Add(double ours, double raw);
        void AddPart(const std::string& part, double seconds);

    private:
        friend class Ratios;
        Run(benchmark::State& state, Sums& total) : state_(state), total_(total) {}
        benchmark::State& state_;
        Sums& total_;
        Sums run_;
    };

    Run Start(benchmark::State& state, const std::string& name) { return Run(state, sums_[name]); }
    // The sums of every run under that name; null when none ran (filtered out).
    const Sums* Find(const std::string& name) const;

private:
    std::map<std::string, Sums> sums_;
};

// Runs the registered benchmarks (Google Benchmark's own flags apply); false when the
// command line holds an argument it does not know.
bool RunBenchmarks(int& argc, char** argv);
// Window code runs on the offscreen platform unless the environment names another.
void UseOffscreenPlatformByDefault();

} // namespace bench
