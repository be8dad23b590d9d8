// Table definitions and their columns: adding, renaming and dropping language columns.

#include "platform/dao/connection.h"

#include <QRegularExpression>

namespace platform::dao {

using detail::QuoteName;
using detail::Throw;

namespace {

struct ColumnInfo {
    QString name;
    QString type; // as declared
};

// Throws errClosed when the object holds no connection, as with a Field from CreateField before
// Append; otherwise makes sure the connection is open.
Connection& Open(const std::shared_ptr<Connection>& c)
{
    if (!c)
        Throw(errClosed, QStringLiteral("The field or table belongs to no open database."));
    c->EnsureOpen();
    return *c;
}

std::vector<ColumnInfo> Columns(Connection& c, const QString& table)
{
    const QString sql = QStringLiteral("PRAGMA table_info(%1)").arg(QuoteName(table));
    Statement stmt(c, sql);
    std::vector<ColumnInfo> columns;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        columns.push_back({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1))),
                           QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)))});
    }
    stmt.Release();
    if (rc != SQLITE_DONE)
        c.FailWith(rc, QStringLiteral("Cannot read the columns of \"%1\"").arg(table));
    return columns;
}

// Case-insensitive; returns the first match. The pointer points into `columns` and is only usable
// while that vector lives.
const ColumnInfo* Find(const std::vector<ColumnInfo>& columns, const QString& name)
{
    for (const ColumnInfo& column : columns)
        if (column.name.compare(name, Qt::CaseInsensitive) == 0)
            return &column;
    return nullptr;
}

// The names of the indexes of `table` that use `column`.
QStringList IndexesOn(Connection& c, const QString& table, const QString& column)
{
    QStringList indexes;
    QStringList all;
    {
        const QString sql = QStringLiteral("PRAGMA index_list(%1)").arg(QuoteName(table));
        Statement stmt(c, sql);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            all << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
    }
    for (const QString& index : all) {
        const QString sql = QStringLiteral("PRAGMA index_info(%1)").arg(QuoteName(index));
        Statement stmt(c, sql);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
            if (name && QString::fromUtf8(name).compare(column, Qt::CaseInsensitive) == 0) {
                indexes << index;
                break;
            }
        }
    }
    return indexes;
}

// Names refused as column names.
void ValidateName(const QString& name)
{
    // The first broken rule gives the reason, in this order: empty, more than 64 UTF-16 units (a
    // character outside the BMP counts twice), a leading blank, then any of . ! ` [ ] or a control
    // character, reported at its first occurrence.
    QString reason;
    if (name.isEmpty())
        reason = QStringLiteral("it is empty");
    else if (name.size() > 64)
        reason = QStringLiteral("it is longer than 64 characters");
    else if (name.startsWith(QLatin1Char(' ')))
        reason = QStringLiteral("it begins with a blank");
    else {
        for (const QChar c : name) {
            if (c == QLatin1Char('.') || c == QLatin1Char('!') || c == QLatin1Char('`') || c == QLatin1Char('[') ||
                c == QLatin1Char(']')) {
                reason = QStringLiteral("it contains '%1'").arg(c);
                break;
            }
            if (c.category() == QChar::Other_Control) {
                reason = QStringLiteral("it contains a control character");
                break;
            }
        }
    }
    if (!reason.isEmpty())
        Throw(errInvalidName, QStringLiteral("\"%1\" is not a valid column name: %2.").arg(name, reason));
}

// Wraps a schema change in BeforeWrite and AfterWrite. SchemaChanged and AfterWrite also run when
// Exec throws Error, with AfterWrite told the write failed, before the error is rethrown.
void RunDdl(Connection& c, const QString& sql, const QString& context)
{
    c.BeforeWrite();
    try {
        c.Exec(sql.toUtf8().constData(), context);
    } catch (const Error&) {
        c.SchemaChanged();
        c.AfterWrite(false);
        throw;
    }
    c.SchemaChanged();
    c.AfterWrite(true);
}

// A declaration beginning with CHAR(n), VARCHAR(n), CHARACTER(n) or VARCHARACTER(n), in any case
// and with optional spaces, gives dbText of size n. Anything else, such as TEXT or a VARCHAR
// without a size, gives dbMemo with size 0. Example: "varchar( 40 )" gives dbText, 40.
void FieldFromDeclaration(const QString& declared, int& type, int& size)
{
    static const QRegularExpression text(QStringLiteral("^\\s*(VAR)?CHAR(ACTER)?\\s*\\(\\s*(\\d+)\\s*\\)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto match = text.match(declared);
    if (match.hasMatch()) {
        type = dbText;
        size = match.captured(3).toInt();
    } else {
        type = dbMemo;
        size = 0;
    }
}

} // namespace

// ---- Field ------------------------------------------------------------------------------

QString Field::Name() const
{
    return name_;
}

// The name is validated even when it is unchanged. Before Append only the stored name changes.
// After Append the table column is renamed. A change of case alone is allowed, because the clash
// check skips names equal without case. An identical name touches nothing.
void Field::SetName(const QString& name)
{
    ValidateName(name);
    if (!appended_) {
        name_ = name;
        return;
    }
    if (name == name_)
        return;
    Connection& c = Open(connection_);
    const auto columns = Columns(c, table_);
    if (!Find(columns, name_))
        Throw(errUnknownName, QStringLiteral("Table \"%1\" has no column \"%2\".").arg(table_, name_));
    if (name.compare(name_, Qt::CaseInsensitive) != 0 && Find(columns, name))
        Throw(errInvalidName, QStringLiteral("Table \"%1\" has a column \"%2\" already.").arg(table_, name));
    RunDdl(c,
           QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3").arg(QuoteName(table_), QuoteName(name_), QuoteName(name)),
           QStringLiteral("Cannot rename column \"%1\" of \"%2\"").arg(name_, table_));
    // Updated only after the rename succeeded, so a failure leaves the old name.
    name_ = name;
}

int Field::Type() const
{
    return type_;
}

int Field::Size() const
{
    return size_;
}

bool Field::AllowZeroLength() const
{
    return allowZeroLength_;
}

void Field::SetAllowZeroLength(bool allow)
{
    // SQLite stores empty texts in any column; the setting is only kept.
    allowZeroLength_ = allow;
}

// ---- FieldCollection --------------------------------------------------------------------

void FieldCollection::Append(Field& field)
{
    // Every check runs before any write: name, not yet appended, type, open connection, no column
    // of that name. A failed ALTER leaves the field unattached. Example: dbText with size 0 is
    // declared VARCHAR(255) and then reads size 255.
    ValidateName(field.name_);
    if (field.appended_)
        Throw(errInvalidArgument, QStringLiteral("The field \"%1\" belongs to a table already.").arg(field.name_));
    if (field.type_ != dbText && field.type_ != dbMemo)
        Throw(errInvalidArgument, QStringLiteral("Field \"%1\": unsupported field type %2.").arg(field.name_).arg(field.type_));
    Connection& c = Open(connection_);
    if (Find(Columns(c, table_), field.name_))
        Throw(errInvalidName, QStringLiteral("Table \"%1\" has a column \"%2\" already.").arg(table_, field.name_));

    // Both declarations have text affinity, so "0201" stays a text.
    const QString declared = field.type_ == dbMemo ? QStringLiteral("TEXT") : QStringLiteral("VARCHAR(%1)").arg(field.size_ > 0 ? field.size_ : 255);
    RunDdl(c, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(QuoteName(table_), QuoteName(field.name_), declared),
           QStringLiteral("Cannot add column \"%1\" to \"%2\"").arg(field.name_, table_));
    field.connection_ = connection_;
    field.table_ = table_;
    field.appended_ = true;
    if (field.type_ == dbText && field.size_ <= 0)
        field.size_ = 255;
}

// The column is found without case, and its stored spelling is used for the index check and the
// DROP.
void FieldCollection::Delete(const QString& name)
{
    Connection& c = Open(connection_);
    const auto columns = Columns(c, table_);
    const ColumnInfo* column = Find(columns, name);
    if (!column)
        Throw(errUnknownName, QStringLiteral("Table \"%1\" has no column \"%2\".").arg(table_, name));
    const QString real = column->name;
    // A column an index uses (the key columns) is not dropped: the index would go with it.
    const QStringList indexes = IndexesOn(c, table_, real);
    if (!indexes.isEmpty())
        Throw(errInvalidArgument, QStringLiteral("Cannot delete column \"%1\" of \"%2\": it is part of the index \"%3\".")
                                      .arg(real, table_, indexes.first()));
    RunDdl(c, QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(QuoteName(table_), QuoteName(real)),
           QStringLiteral("Cannot delete column \"%1\" of \"%2\"").arg(real, table_));
}

// Builds a new Field from the table's current declaration on each call. A column added as dbMemo
// (TEXT) reads back as dbMemo, and one added as VARCHAR(n) reads back as dbText of size n.
Field FieldCollection::Item(const QString& name) const
{
    Connection& c = Open(connection_);
    const auto columns = Columns(c, table_);
    const ColumnInfo* column = Find(columns, name);
    if (!column)
        Throw(errUnknownName, QStringLiteral("Table \"%1\" has no column \"%2\".").arg(table_, name));
    Field field;
    field.connection_ = connection_;
    field.table_ = table_;
    field.name_ = column->name;
    field.appended_ = true;
    field.allowZeroLength_ = true; // SQLite takes empty texts in every column
    FieldFromDeclaration(column->type, field.type_, field.size_);
    return field;
}

// Reads the table's columns again on every call.
int FieldCollection::Count() const
{
    Connection& c = Open(connection_);
    return int(Columns(c, table_).size());
}

QStringList FieldCollection::Names() const
{
    Connection& c = Open(connection_);
    QStringList names;
    for (const ColumnInfo& column : Columns(c, table_))
        names << column.name;
    return names;
}

// ---- TableDef ---------------------------------------------------------------------------

Field TableDef::CreateField(const QString& name, int type, int size) const
{
    // Makes a field tied to no table; nothing is written until FieldCollection::Append. Size is
    // kept only for dbText, and a size of zero or less becomes 255. dbMemo always gets 0.
    ValidateName(name);
    if (type != dbText && type != dbMemo)
        Throw(errInvalidArgument, QStringLiteral("Field \"%1\": unsupported field type %2.").arg(name).arg(type));
    Field field;
    field.name_ = name;
    field.type_ = type;
    field.size_ = type == dbText ? (size > 0 ? size : 255) : 0;
    return field;
}

// Holds only the connection and the table name, so every call on the collection reads the schema
// as it is then.
FieldCollection TableDef::Fields() const
{
    FieldCollection fields;
    fields.connection_ = connection_;
    fields.table_ = table_;
    return fields;
}

// Matches the table name without case and keeps the spelling from sqlite_master, so the DDL done
// later uses the stored name. SQLITE_DONE means no such table; any other code besides SQLITE_ROW
// is a read error.
TableDef Database::TableDefs(const QString& table) const
{
    if (!connection_)
        Throw(errClosed, QStringLiteral("The database \"%1\" is closed.").arg(path_));
    Connection& c = *connection_;
    c.EnsureOpen();
    const QString sql = QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE");
    Statement stmt(c, sql);
    stmt.BindText(1, table);
    const int rc = sqlite3_step(stmt);
    QString real;
    if (rc == SQLITE_ROW)
        real = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    stmt.Release();
    if (rc == SQLITE_DONE)
        Throw(errUnknownName, QStringLiteral("Table \"%1\" not found in \"%2\".").arg(table, path_));
    if (rc != SQLITE_ROW)
        c.FailWith(rc, QStringLiteral("Cannot read the tables of \"%1\"").arg(path_));
    TableDef def;
    def.connection_ = connection_;
    def.table_ = real;
    return def;
}

// Applies the same rules as ValidateName but returns false instead of throwing.
bool IsValidColumnName(const QString& name)
{
    try {
        ValidateName(name);
        return true;
    } catch (const platform::Error&) {
        return false;
    }
}

} // namespace platform::dao
