/*
 * Builds the generated item database the benchmarks read and the key samples they look up, and
 * provides the raw SQLite helpers: a connection set up like the engine layer's, checked calls that
 * abort on failure, and a timed statement walk. Fixed-seed mt19937 generators drive the texts and
 * the samples. Each Ratios::Run adds every iteration twice: once to its own sums, which feed the
 * run's counters, and once to the per-name total that Find later hands to the summary.
 */
#include "bench_data.h"

#include "itemdb_maker.h"
#include "platform/dao/collation.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include <chrono>

#include <random>
#include <vector>

namespace bench {

namespace {

// Words of each language; the English reference texts are ASCII, the others carry their
// accents, as item databases do.
const std::vector<std::vector<const char*>>& Vocabulary()
{
    // The lists follow the order of BenchLanguages (English, German, French, Spanish, Italian),
    // because Phrase picks a list by the language's position; an index above 4 is out of range.
    static const std::vector<std::vector<const char*>> words{
        {"save", "Open", "file", "Database", "language", "Text", "print", "Import", "export", "Form", "window", "Close",
         "search", "Replace", "next", "Item", "info", "Settings", "delete", "New", "quit", "Help", "all", "None"},
        {"speichern", "Öffnen", "Datei", "Datenbank", "Sprache", "Text", "drucken", "Änderung", "über", "Fenster",
         "schließen", "Suche", "ersetzen", "nächste", "Einträge", "Hilfe", "löschen", "Neu", "Zeile", "alle"},
        {"enregistrer", "ouvrir", "fichier", "base", "langue", "texte", "imprimer", "élément", "exporter", "fenêtre",
         "fermer", "recherche", "remplacer", "suivant", "paramètres", "aide", "supprimer", "nouveau", "ça", "déjà"},
        {"guardar", "abrir", "archivo", "base", "idioma", "texto", "imprimir", "importar", "exportar", "ventana",
         "cerrar", "búsqueda", "reemplazar", "siguiente", "configuración", "ayuda", "borrar", "nuevo", "año", "ñandú"},
        {"salva", "apri", "file", "archivio", "lingua", "testo", "stampa", "importa", "esporta", "finestra",
         "chiudi", "cerca", "sostituisci", "successivo", "impostazioni", "aiuto", "elimina", "nuovo", "più", "città"},
    };
    return words;
}

QString Phrase(std::mt19937& random, int language, int words)
{
    const auto& vocabulary = Vocabulary()[size_t(language)];
    QString text;
    for (int w = 0; w < words; ++w) {
        if (w)
            text += QLatin1Char(' ');
        QString word = QString::fromUtf8(vocabulary[random() % vocabulary.size()]);
        // About one word in four is upper-cased, so the texts are mixed case and the
        // case-insensitive collations have real work to do.
        if (random() % 4 == 0)
            word = word.toUpper();
        text += word;
    }
    return text;
}

} // namespace

QStringList BenchLanguages()
{
    return {QStringLiteral("English"), QStringLiteral("German"), QStringLiteral("French"), QStringLiteral("Spanish"),
            QStringLiteral("Italian")};
}

QString FormKey(int form)
{
    // FormKey(7) gives "Form007"; numbers above 999 just get longer.
    return QStringLiteral("Form%1").arg(form, 3, 10, QLatin1Char('0'));
}

QString ReferenceKey(int item)
{
    return QStringLiteral("Reference %1").arg(item, 4, 10, QLatin1Char('0'));
}

void MakeBenchDatabase(const QString& path, int rows, int forms)
{
    itemdb::Options options;
    options.languages = BenchLanguages();
    options.replace = true;
    itemdb::Content content;
    // Every draw comes from this one generator, form names first and then rows in order, so
    // changing rows, forms or the draw order changes every later text.
    std::mt19937 random(4711);
    // Rounds up: 100,000 rows over 500 forms gives 200 per form. With 1,000 rows over 300 forms it
    // gives 4, so rows reach only Form249, and Form250 to Form299 get a name but no items.
    const int perForm = (rows + forms - 1) / forms;
    content.items.reserve(size_t(rows));
    const QStringList& languages = options.languages;
    for (int f = 0; f < forms; ++f) {
        QVariantMap names;
        for (int l = 0; l < languages.size(); ++l)
            names.insert(languages[l], Phrase(random, l, 2));
        content.forms.push_back({FormKey(f), names});
    }
    for (int r = 0; r < rows; ++r) {
        QVariantMap texts;
        for (int l = 0; l < languages.size(); ++l)
            texts.insert(languages[l], Phrase(random, l, 1 + int(random() % 4)));
        // Row 401 with 200 per form goes to Form002 as "Reference 0001"; the same references recur
        // in every form.
        content.items.push_back({FormKey(r / perForm), ReferenceKey(r % perForm), texts});
        if (r % 100 == 0) {
            QVariantMap info;
            for (int l = 0; l < languages.size(); ++l) {
                info.insert(languages[l], Phrase(random, l, 3));
                info.insert(languages[l] + QStringLiteral("Info"), Phrase(random, l, 30));
            }
            // Keyed by the row index itself, not by r % perForm: row 300 gives "Reference 0300".
            content.infos.push_back({ReferenceKey(r), info});
        }
    }
    itemdb::Make(path, options, content);
}

std::vector<Key> SampleKeys(int count, int rows, int forms)
{
    // Same formula as MakeBenchDatabase, so the keys name existing pairs only when both are called
    // with the same rows and forms.
    const int perForm = (rows + forms - 1) / forms;
    std::mt19937 random(815);
    std::vector<Key> keys;
    keys.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        // Draws with replacement from its own seed, so a key can repeat, and drawing keys leaves
        // the database's texts unchanged.
        const int r = int(random() % uint32_t(rows));
        keys.push_back({FormKey(r / perForm), ReferenceKey(r % perForm)});
    }
    return keys;
}

void Fail(sqlite3* db, const char* what)
{
    // A null handle is reported as out of memory, since sqlite3_open_v2 leaves it null only when
    // it could not allocate one.
    std::fprintf(stderr, "raw SQLite failed (%s): %s\n", what, db ? sqlite3_errmsg(db) : "out of memory");
    std::abort();
}

void Check(sqlite3* db, int rc, int expected, const char* what)
{
    if (rc != expected)
        Fail(db, what);
}

sqlite3* OpenRawDatabase(const QString& path, bool writable, bool orderCollation)
{
    sqlite3* db = nullptr;
    // Without SQLite's own mutexes, as our engine layer opens its connections.
    const int flags = (writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX;
    // On a failed open SQLite may still return a handle, which is passed on so Fail can print its
    // error message.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr) != SQLITE_OK)
        Fail(db, "open");
    // Waits up to 5000 ms on a locked file before a call fails with SQLITE_BUSY.
    sqlite3_busy_timeout(db, 5000);
    // Our engine layer's settings: a full sync at commit, and the open transaction's pages kept in
    // memory until then (no spill into the file, which would lock other readers out).
    if (writable)
        Check(db, sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; PRAGMA cache_spill=OFF",
                               nullptr, nullptr, nullptr),
              SQLITE_OK, "the pragmas");
    if (orderCollation)
        platform::dao::detail::RegisterOrderCollation(db);
    return db;
}

double WalkRawStatement(sqlite3* db, const char* sql, const QString& key, long long& sink)
{
    const auto start = std::chrono::steady_clock::now();
    sqlite3_stmt* stmt = nullptr;
    Check(db, sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), SQLITE_OK, sql);
    const QByteArray bound = key.toUtf8();
    // With an empty key, ?1 stays unbound and reads as NULL. The UTF-8 bytes stay alive until
    // finalize, as SQLITE_STATIC requires.
    if (!key.isEmpty())
        sqlite3_bind_text(stmt, 1, bound.constData(), int(bound.size()), SQLITE_STATIC);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int c = 1; c <= 5; ++c) {
            const unsigned char* text = sqlite3_column_text(stmt, c);
            sink += sqlite3_column_bytes(stmt, c) + (text ? text[0] : 0);
        }
    }
    Check(db, rc, SQLITE_DONE, sql);
    sqlite3_finalize(stmt);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Ratios::Sums::PartMs(const std::string& part) const
{
    const auto found = parts.find(part);
    // Averaged per run like OursMs: 3 s summed over 9 runs gives 333.3 ms; an absent part or no
    // runs gives 0.
    return found != parts.end() && runs ? found->second * 1000 / runs : 0;
}

void Ratios::Run::Add(double ours, double raw)
{
    // Feeds both the run's own sums and the name's total, so repetitions get their own means while
    // the summary still covers every run.
    for (Sums* sums : {&run_, &total_}) {
        sums->ours += ours;
        sums->raw += raw;
        ++sums->runs;
    }
    // Rewritten after each iteration, so the values left at the end are the means over the whole
    // run.
    state_.counters["ours_ms"] = benchmark::Counter(run_.OursMs());
    // A raw time of 0 marks "no baseline", so raw_ms and ratio are left out rather than dividing
    // by zero.
    if (run_.raw > 0) {
        state_.counters["raw_ms"] = benchmark::Counter(run_.RawMs());
        state_.counters["ratio"] = benchmark::Counter(run_.Ratio());
    }
}

void Ratios::Run::AddPart(const std::string& part, double seconds)
{
    run_.parts[part] += seconds;
    total_.parts[part] += seconds;
}

const Ratios::Sums* Ratios::Find(const std::string& name) const
{
    const auto found = sums_.find(name);
    // Start adds an entry even when a run adds nothing; checking runs keeps such entries out of
    // the summary.
    return found != sums_.end() && found->second.runs > 0 ? &found->second : nullptr;
}

bool RunBenchmarks(int& argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Stops before any benchmark runs, so an unknown flag never leaves partial results.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return false;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return true;
}

void UseOffscreenPlatformByDefault()
{
    // Qt reads this variable when the application object is built, so the call has to come before
    // that.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

} // namespace bench
