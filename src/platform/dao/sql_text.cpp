/*
 * Builds SQL text for a recordset from a parsed Query or from lists of already quoted column
 * names. Names are quoted with QuoteName. Values never enter the text: they go to numbered
 * parameters ?1, ?2 and so on, in the order callers bind them. The write and row-load builders
 * insert the table and the rowid text as passed, without quoting them.
 */
#include "platform/dao/sql_text.h"

#include "platform/dao/collation.h"

namespace platform::dao::detail {

// Doubles inner quotes and wraps the name in quotes: my"col becomes "my""col".
QString QuoteName(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The rowid is selected first, so the query's own columns start at result index 1. Conditions bind
// to ?1 and ?2 in their order and compare without case. countSql shares the FROM and WHERE but has
// no ORDER BY. quotedColumns is filled only when the query is not "*".
SelectText SelectStatement(const Query& query, const QString& rowidName)
{
    SelectText text;
    text.table = QuoteName(query.table);

    QString& sql = text.sql;
    sql = QStringLiteral("SELECT ") + rowidName + QStringLiteral(", ");
    if (query.star) {
        sql += QLatin1Char('*');
    } else {
        for (qsizetype i = 0; i < query.columns.size(); ++i) {
            text.quotedColumns << QuoteName(query.columns[i]);
            if (i)
                sql += QStringLiteral(", ");
            sql += text.quotedColumns.back();
        }
    }
    QString from = QStringLiteral(" FROM ") + text.table;
    for (size_t i = 0; i < query.where.size(); ++i) {
        from += i ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ");
        from += QuoteName(query.where[i].column) + QStringLiteral(" = ?") + QString::number(i + 1) + QStringLiteral(" COLLATE NOCASE");
    }
    sql += from;
    text.countSql = QStringLiteral("SELECT count(*)") + from;
    if (!query.orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + QuoteName(query.orderBy) + QStringLiteral(" COLLATE ") + QLatin1String(kOrderCollation);
    return text;
}

// With no columns it selects the constant 1, which only shows whether the row exists.
QString LoadRowStatement(const QString& table, const QStringList& quotedColumns, const QString& rowidName)
{
    return QStringLiteral("SELECT ") + (quotedColumns.isEmpty() ? QStringLiteral("1") : quotedColumns.join(QStringLiteral(", "))) +
           QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ") + rowidName + QStringLiteral(" = ?1");
}

// Example: columns "a" and "b" give UPDATE t SET "a" = ?1, "b" = ?2 WHERE <rowid> = ?3, with the
// rowid taking the last parameter.
QString UpdateStatement(const QString& table, const QStringList& quotedColumns, const QString& rowidName)
{
    QString sql;
    sql.reserve(64 + table.size() + 16 * quotedColumns.size());
    sql += QLatin1String("UPDATE ");
    sql += table;
    sql += QLatin1String(" SET ");
    int index = 1;
    for (const QString& column : quotedColumns) {
        if (index > 1)
            sql += QLatin1String(", ");
        sql += column;
        sql += QLatin1String(" = ?");
        sql += QString::number(index++);
    }
    sql += QLatin1String(" WHERE ");
    sql += rowidName;
    sql += QLatin1String(" = ?");
    sql += QString::number(index);
    return sql;
}

// With no columns the row gets only its default values.
QString InsertStatement(const QString& table, const QStringList& quotedColumns)
{
    QString sql = QStringLiteral("INSERT INTO ") + table;
    if (quotedColumns.isEmpty())
        return sql + QStringLiteral(" DEFAULT VALUES");
    QString values;
    sql += QStringLiteral(" (");
    int index = 1;
    for (const QString& column : quotedColumns) {
        if (index > 1) {
            sql += QStringLiteral(", ");
            values += QStringLiteral(", ");
        }
        sql += column;
        values += QStringLiteral("?") + QString::number(index++);
    }
    return sql + QStringLiteral(") VALUES (") + values + QLatin1Char(')');
}

QString DeleteStatement(const QString& table, const QString& rowidName)
{
    return QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + rowidName + QStringLiteral(" = ?1");
}

} // namespace platform::dao::detail
