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

#include <vector>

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

// Raw SQLite on a database file, set up as the engine stand-in sets up its connections (no mutexes, rollback
// journal, full syncing, busy timeout); with the stand-in's order collation when asked.
sqlite3* OpenRawDatabase(const QString& path, bool writable, bool orderCollation);

// Steps a raw statement to its end, reading columns 1 to 5 as text (Forms, Reference and three
// languages); a non-empty `key` is bound to ?1. Returns the seconds it took.
double WalkRawStatement(sqlite3* db, const char* sql, const QString& key, long long& sink);

// Runs the registered benchmarks (Google Benchmark's own flags apply); false when the
// command line holds an argument it does not know.
bool RunBenchmarks(int& argc, char** argv);
// Window code runs on the offscreen platform unless the environment names another.
void UseOffscreenPlatformByDefault();

} // namespace bench
