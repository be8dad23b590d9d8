/*
 * Writes an item database as an SQLite file: language, form, item and info tables with one column
 * per language, optional case-insensitive indexes, and a properties table holding the marker and
 * version texts. Make checks the target path, has Build write everything into a temporary file
 * beside it, and renames that file over the target only after the commit. It removes the temporary
 * file on any failure. Build runs every statement inside one transaction through Writer, which
 * owns the connection and each statement it prepared and finalizes them before closing. Every
 * failure throws platform::Error with a message naming the file.
 */
#include "itemdb_maker.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>

namespace itemdb {

namespace {

// Makes an SQL identifier by doubling inner double quotes, so Form"1 becomes "Form""1" and a
// language name cannot end the identifier early.
QString Quote(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

[[noreturn]] void Fail(const QString& message)
{
    throw platform::Error(platform::dao::errEngine, message);
}

class Writer {
public:
    // sqlite3_open_v2 can return a handle even when opening fails, so its message is read and the
    // handle closed before the throw; a null handle means SQLite could not allocate one.
    explicit Writer(const QString& path) : path_(path)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK) {
            const QString message = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
            sqlite3_close(db_);
            db_ = nullptr;
            Fail(QStringLiteral("Cannot create \"%1\": %2").arg(path, message));
        }
    }
    ~Writer() { Close(); }

    // Statements are finalized before the connection is closed, since SQLite will not close a
    // connection with live statements. Clearing both makes a second call, such as the destructor
    // after an explicit Close, do nothing. Closing without COMMIT rolls back the open transaction.
    void Close()
    {
        for (auto* stmt : statements_)
            sqlite3_finalize(stmt);
        statements_.clear();
        if (db_)
            sqlite3_close(db_);
        db_ = nullptr;
    }

    void Exec(const QString& sql)
    {
        char* message = nullptr;
        // SQLite allocates the error text, so it is freed with sqlite3_free before the throw.
        if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
            const QString text = message ? QString::fromUtf8(message) : QStringLiteral("unknown error");
            sqlite3_free(message);
            Fail(QStringLiteral("%1: %2 (in: %3)").arg(path_, text, sql));
        }
    }

    sqlite3_stmt* Prepare(const QString& sql)
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
            Fail(QStringLiteral("%1: %2 (in: %3)").arg(path_, QString::fromUtf8(sqlite3_errmsg(db_)), sql));
        // Each prepared statement is kept so that Close finalizes it; callers must not finalize it
        // themselves.
        statements_.push_back(stmt);
        return stmt;
    }

    void Bind(sqlite3_stmt* stmt, int index, const QVariant& value)
    {
        // A null QVariant, including the one a map lookup returns for a missing key, is stored as
        // NULL; anything else is stored as its text, so numbers become text too.
        if (value.isNull()) {
            sqlite3_bind_null(stmt, index);
        } else {
            const QByteArray utf8 = value.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, because `utf8` is gone when Bind
            // returns.
            sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
    }

    void Step(sqlite3_stmt* stmt)
    {
        // Only statements that return no rows belong here: any result but SQLITE_DONE fails,
        // including a unique key broken by a duplicate property name.
        if (sqlite3_step(stmt) != SQLITE_DONE)
            Fail(QStringLiteral("%1: %2").arg(path_, QString::fromUtf8(sqlite3_errmsg(db_))));
        // Resetting and clearing the bindings ready the statement for the next row with every
        // parameter NULL, so no value from the previous row carries over.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }

private:
    QString path_;
    sqlite3* db_ = nullptr;
    std::vector<sqlite3_stmt*> statements_;
};

// Memo columns are TEXT and the others VARCHAR(255); SQLite does not enforce the length of either.
QString Column(const QString& name, bool memo)
{
    // VARCHAR(255) and TEXT both have text affinity: "0201" stays a text.
    return Quote(name) + (memo ? QStringLiteral(" TEXT") : QStringLiteral(" VARCHAR(255)"));
}

// Binds a row's texts to the insert's language columns; a text for any other column fails.
void BindTexts(Writer& w, sqlite3_stmt* stmt, int first, const QStringList& columns, const QVariantMap& texts,
               const QString& table, const QString& row)
{
    // The keys are checked before anything is bound, so a misspelt language such as "Germna" fails
    // with the row named and the columns listed.
    for (auto it = texts.begin(); it != texts.end(); ++it)
        if (!columns.contains(it.key()))
            Fail(QStringLiteral("%1 row \"%2\": no column \"%3\" (languages: %4)").arg(table, row, it.key(), columns.join(QStringLiteral(", "))));
    // Column i takes parameter first + i: with columns English and German and first 2, English is
    // ?2 and German is ?3.
    for (qsizetype i = 0; i < columns.size(); ++i)
        w.Bind(stmt, first + int(i), texts.value(columns[i]));
}

void Build(const QString& path, const Options& o, const Content& content)
{
    Writer w(path);
    // In DELETE journal mode the journal file is removed at commit, so the finished database is a
    // single file that can be renamed on its own.
    w.Exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    // Everything until COMMIT is one transaction; a throw leaves it uncommitted, and Writer's
    // destructor then closes the connection, which rolls it back.
    w.Exec(QStringLiteral("BEGIN"));

    QStringList formColumns;
    QStringList infoColumns;
    // For English and German, the form and item columns are English, German, and the info columns
    // are English, EnglishInfo, German, GermanInfo in this order, which fixes the order of the
    // insert parameters.
    for (const QString& language : o.languages) {
        formColumns << language;
        infoColumns << language << language + QStringLiteral("Info");
    }

    if (o.tables) {
        QString form = QStringLiteral("CREATE TABLE \"FormTable\" (") + Column(QStringLiteral("Forms"), false);
        QString item = QStringLiteral("CREATE TABLE \"ItemTable\" (") + Column(QStringLiteral("Forms"), false) + QStringLiteral(", ") +
                       Column(QStringLiteral("Reference"), false);
        QString info = QStringLiteral("CREATE TABLE \"InfoTable\" (") + Column(QStringLiteral("Reference"), false);
        for (const QString& language : o.languages) {
            form += QStringLiteral(", ") + Column(language, false);
            item += QStringLiteral(", ") + Column(language, false);
            info += QStringLiteral(", ") + Column(language, false) + QStringLiteral(", ") + Column(language + QStringLiteral("Info"), true);
        }
        w.Exec(QStringLiteral("CREATE TABLE \"LanguageTable\" (") + Column(QStringLiteral("Languages"), false) + QLatin1Char(')'));
        w.Exec(form + QLatin1Char(')'));
        w.Exec(item + QLatin1Char(')'));
        w.Exec(info + QLatin1Char(')'));
        if (o.indexes) {
            // The collation of the indexes is the collation of the comparisons in "where".
            w.Exec(QStringLiteral("CREATE INDEX \"ItemTable_Forms_Reference\" ON \"ItemTable\" (\"Forms\" COLLATE NOCASE, \"Reference\" COLLATE NOCASE)"));
            w.Exec(QStringLiteral("CREATE INDEX \"FormTable_Forms\" ON \"FormTable\" (\"Forms\" COLLATE NOCASE)"));
            w.Exec(QStringLiteral("CREATE INDEX \"InfoTable_Reference\" ON \"InfoTable\" (\"Reference\" COLLATE NOCASE)"));
            w.Exec(QStringLiteral("CREATE INDEX \"LanguageTable_Languages\" ON \"LanguageTable\" (\"Languages\" COLLATE NOCASE)"));
        }

        sqlite3_stmt* language = w.Prepare(QStringLiteral("INSERT INTO \"LanguageTable\" (\"Languages\") VALUES (?1)"));
        for (const QString& name : o.languages) {
            w.Bind(language, 1, name);
            w.Step(language);
        }

        auto placeholders = [](int count) {
            QStringList list;
            for (int i = 1; i <= count; ++i)
                list << QStringLiteral("?%1").arg(i);
            return list.join(QStringLiteral(", "));
        };
        auto quotedList = [](const QStringList& names) {
            QStringList list;
            for (const QString& name : names)
                list << Quote(name);
            return list;
        };

        // For English and German this prepares INSERT INTO "FormTable" ("Forms", "English",
        // "German") VALUES (?1, ?2, ?3); the key is ?1 and the texts start at 2.
        sqlite3_stmt* forms = w.Prepare(QStringLiteral("INSERT INTO \"FormTable\" (%1) VALUES (%2)")
                                            .arg((QStringList{Quote(QStringLiteral("Forms"))} + quotedList(formColumns)).join(QStringLiteral(", ")),
                                                 placeholders(int(formColumns.size()) + 1)));
        for (const FormRow& row : content.forms) {
            w.Bind(forms, 1, row.form);
            BindTexts(w, forms, 2, formColumns, row.texts, QStringLiteral("FormTable"), row.form);
            w.Step(forms);
        }

        // The item insert has two keys, Forms and Reference, so its texts start at parameter 3.
        sqlite3_stmt* items =
            w.Prepare(QStringLiteral("INSERT INTO \"ItemTable\" (%1) VALUES (%2)")
                          .arg((QStringList{Quote(QStringLiteral("Forms")), Quote(QStringLiteral("Reference"))} + quotedList(formColumns))
                                   .join(QStringLiteral(", ")),
                               placeholders(int(formColumns.size()) + 2)));
        for (const ItemRow& row : content.items) {
            w.Bind(items, 1, row.form);
            w.Bind(items, 2, row.reference);
            BindTexts(w, items, 3, formColumns, row.texts, QStringLiteral("ItemTable"), row.form + QLatin1Char('/') + row.reference);
            w.Step(items);
        }

        sqlite3_stmt* infos = w.Prepare(QStringLiteral("INSERT INTO \"InfoTable\" (%1) VALUES (%2)")
                                            .arg((QStringList{Quote(QStringLiteral("Reference"))} + quotedList(infoColumns)).join(QStringLiteral(", ")),
                                                 placeholders(int(infoColumns.size()) + 1)));
        for (const InfoRow& row : content.infos) {
            w.Bind(infos, 1, row.reference);
            BindTexts(w, infos, 2, infoColumns, row.texts, QStringLiteral("InfoTable"), row.reference);
            w.Step(infos);
        }
    } else if (!content.forms.empty() || !content.items.empty() || !content.infos.empty()) {
        Fail(QStringLiteral("%1: rows given for a database without tables").arg(path));
    }

    if (o.properties) {
        // Property names are unique regardless of case, so a second name differing only in case
        // fails its insert.
        w.Exec(QStringLiteral("CREATE TABLE %1 (\"Name\" TEXT PRIMARY KEY COLLATE NOCASE, \"Value\" TEXT)").arg(Quote(QLatin1String(platform::dao::kPropertiesTable))));
        sqlite3_stmt* property = w.Prepare(QStringLiteral("INSERT INTO %1 (\"Name\", \"Value\") VALUES (?1, ?2)").arg(Quote(QLatin1String(platform::dao::kPropertiesTable))));
        auto add = [&](const char* name, const QString& value) {
            w.Bind(property, 1, QString::fromLatin1(name));
            w.Bind(property, 2, value);
            w.Step(property);
        };
        if (o.marker)
            add("ZAVName", o.markerValue);
        if (o.version) {
            add("ZAVMajor", o.major);
            add("ZAVMinor", o.minor);
            add("ZAVRevision", o.revision);
        }
    }

    // The commit and the close come before Make renames the file, so the renamed file is complete
    // and no longer open.
    w.Exec(QStringLiteral("COMMIT"));
    w.Close();
}

} // namespace

void Make(const QString& path, const Options& options, const Content& content)
{
    // The checks run in this order: an empty path, an existing path without replace, an existing
    // path that is not a file, and a missing folder.
    if (path.isEmpty())
        Fail(QStringLiteral("No file name given."));
    const QFileInfo target(path);
    if (target.exists() && !options.replace)
        Fail(QStringLiteral("\"%1\" exists already.").arg(path));
    if (target.exists() && !target.isFile())
        Fail(QStringLiteral("\"%1\" is not a file.").arg(path));
    if (!target.absoluteDir().exists())
        Fail(QStringLiteral("The folder of \"%1\" does not exist.").arg(path));

    // The temporary name carries the process id, so two runs building the same target at once do
    // not write into each other's file. Leftovers from an earlier run with the same id are removed
    // first.
    const QString part = path + QStringLiteral(".part%1").arg(::getpid());
    QFile::remove(part);
    QFile::remove(part + QStringLiteral("-journal"));
    try {
        Build(part, options, content);
    } catch (...) {
        QFile::remove(part);
        QFile::remove(part + QStringLiteral("-journal"));
        throw;
    }
    // On POSIX, rename replaces an existing target in one step, which is how replace takes effect;
    // the old file stays in place until the new one is complete.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(part);
        Fail(QStringLiteral("Cannot move the new database to \"%1\".").arg(path));
    }
}

} // namespace itemdb
