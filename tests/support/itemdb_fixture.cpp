/*
 * Builds a throwaway SQLite item database from itemdb::Make and reads or writes it outside the
 * program's own connection. Exec and Rows each open a fresh connection on the file, run one
 * statement and close it again; Insert goes through Exec, and Value, Property, Columns, Tables and
 * AllRows all go through Rows. Results come back as lists of QVariant holding Null, a 64-bit
 * integer, or text for every other column type. Insert builds a parameterised INSERT from a map,
 * which AddForm, AddItem and AddInfo fill with their key columns.
 */
#include "support/itemdb_fixture.h"

#include <QFile>

#include <sqlite3.h>

#include <stdexcept>

namespace testsupport {

namespace {

class Connection {
public:
    Connection(const QString& path, bool write)
    {
        // Reads open read-only, so a Rows call cannot change the file.
        const int flags = write ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags, nullptr) != SQLITE_OK) {
            // A failed open can still hand back a handle that carries the error and must be
            // closed; only a null handle means memory ran out.
            const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw std::runtime_error("cannot open " + path.toStdString() + ": " + message);
        }
        // The 5000 ms busy timeout lets a statement wait while another connection holds a lock
        // instead of failing at once with SQLITE_BUSY.
        sqlite3_busy_timeout(db_, 5000);
    }
    ~Connection() { sqlite3_close(db_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs the statement; calls `row` for every result row.
    template <class F>
    void Run(const QString& sql, const QVariantList& binds, F&& row)
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
            Fail(sql);
        // SQLite numbers parameters from 1, so bind i goes to position i + 1; Int and LongLong
        // bind as integers, a null QVariant as Null, and anything else as its text.
        for (int i = 0; i < binds.size(); ++i) {
            const QVariant& v = binds[i];
            if (v.isNull()) {
                sqlite3_bind_null(stmt, i + 1);
            } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
                sqlite3_bind_int64(stmt, i + 1, v.toLongLong());
            } else {
                const QByteArray text = v.toString().toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, as the QByteArray ends with this
                // branch.
                sqlite3_bind_text(stmt, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
        }
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            QVariantList values;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                // Integers come back as qlonglong; reals and blobs fall to the default case and
                // are read as text.
                switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_NULL:
                    values << QVariant();
                    break;
                case SQLITE_INTEGER:
                    values << QVariant(qlonglong(sqlite3_column_int64(stmt, c)));
                    break;
                default:
                    values << QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                                         sqlite3_column_bytes(stmt, c)));
                }
            }
            row(values);
        }
        sqlite3_finalize(stmt);
        // Any end other than SQLITE_DONE, such as a constraint error, throws after the statement
        // has been finalised.
        if (rc != SQLITE_DONE)
            Fail(sql);
    }

private:
    [[noreturn]] void Fail(const QString& sql)
    {
        throw std::runtime_error(std::string(sqlite3_errmsg(db_)) + " in: " + sql.toStdString());
    }
    sqlite3* db_ = nullptr;
};

// Inner quotes are doubled, so Forms becomes "Forms" and a"b becomes "a""b".
QString Quote(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

ItemDb::ItemDb(const QStringList& languages, const QString& fileName)
{
    itemdb::Options options;
    options.languages = languages;
    path_ = dir_.FilePath(fileName);
    itemdb::Make(path_, options);
}

ItemDb::ItemDb(const itemdb::Options& options, const QString& fileName)
{
    path_ = dir_.FilePath(fileName);
    itemdb::Make(path_, options);
}

void ItemDb::Insert(const QString& table, const QVariantMap& values)
{
    QStringList columns;
    QStringList marks;
    QVariantList binds;
    for (auto it = values.begin(); it != values.end(); ++it) {
        columns << Quote(it.key());
        // Placeholders are numbered ?1, ?2 in the map's key order, the same order the columns and
        // binds are collected in, so all three stay aligned.
        marks << QStringLiteral("?%1").arg(binds.size() + 1);
        binds << it.value();
    }
    Exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(Quote(table), columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
         binds);
}

void ItemDb::AddForm(const QString& form, const QVariantMap& texts)
{
    QVariantMap values = texts;
    // Inserting Forms replaces any Forms entry the texts held, so the form argument always wins.
    values.insert(QStringLiteral("Forms"), form);
    Insert(QStringLiteral("FormTable"), values);
}

void ItemDb::AddItem(const QString& form, const QString& reference, const QVariantMap& texts)
{
    QVariantMap values = texts;
    values.insert(QStringLiteral("Forms"), form);
    values.insert(QStringLiteral("Reference"), reference);
    Insert(QStringLiteral("ItemTable"), values);
}

void ItemDb::AddInfo(const QString& reference, const QVariantMap& texts)
{
    QVariantMap values = texts;
    values.insert(QStringLiteral("Reference"), reference);
    Insert(QStringLiteral("InfoTable"), values);
}

void ItemDb::Exec(const QString& sql, const QVariantList& binds) const
{
    Connection c(path_, true);
    c.Run(sql, binds, [](const QVariantList&) {});
}

std::vector<QVariantList> ItemDb::Rows(const QString& sql, const QVariantList& binds) const
{
    Connection c(path_, false);
    std::vector<QVariantList> rows;
    c.Run(sql, binds, [&](const QVariantList& row) { rows.push_back(row); });
    return rows;
}

QVariant ItemDb::Value(const QString& sql, const QVariantList& binds) const
{
    const auto rows = Rows(sql, binds);
    // No row and an SQL Null both give an invalid QVariant, so Value cannot tell them apart.
    return rows.empty() || rows.front().isEmpty() ? QVariant() : rows.front().front();
}

std::optional<QString> ItemDb::Property(const QString& name) const
{
    // Without the properties table there is no property at all, rather than an SQL error.
    if (!Tables().contains(QLatin1String(platform::dao::kPropertiesTable)))
        return std::nullopt;
    const auto rows = Rows(QStringLiteral("SELECT \"Value\" FROM %1 WHERE \"Name\" = ?1").arg(Quote(QLatin1String(platform::dao::kPropertiesTable))),
                           {name});
    if (rows.empty())
        return std::nullopt;
    return rows.front().front().toString();
}

QStringList ItemDb::Columns(const QString& table) const
{
    QStringList names;
    for (const auto& row : Rows(QStringLiteral("PRAGMA table_info(%1)").arg(Quote(table))))
        names << row[1].toString();
    return names;
}

QStringList ItemDb::Tables() const
{
    QStringList names;
    for (const auto& row : Rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")))
        names << row[0].toString();
    return names;
}

std::vector<QVariantList> ItemDb::AllRows() const
{
    std::vector<QVariantList> rows;
    // The four tables are read in fixed order, each by rowid, and concatenated; nothing in the
    // result marks which table a row came from.
    for (const char* table : {"LanguageTable", "FormTable", "ItemTable", "InfoTable"}) {
        const auto part = Rows(QStringLiteral("select * from %1 order by rowid").arg(QLatin1String(table)));
        rows.insert(rows.end(), part.begin(), part.end());
    }
    return rows;
}

} // namespace testsupport
