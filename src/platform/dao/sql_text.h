#pragma once

// The SQLite statements made from a parsed source and for a recordset's writes. Every name is
// quoted and every value is a bound parameter (?1, ?2, ...), so nothing a caller passes can
// change what a statement does.

#include "platform/dao/sql_parser.h"

#include <QString>
#include <QStringList>

namespace platform::dao::detail {

// "name" with inner double quotes doubled: always an identifier, whatever the name holds.
QString QuoteName(const QString& name);

struct SelectText {
    QString sql;               // the rowid first, then the columns
    QString countSql;          // the number of its rows, without the ordering
    QString table;             // quoted
    QStringList quotedColumns; // the select list, quoted; empty for "*"
};

// `rowidName` is the unquoted name under which the table's rowid is reached.
SelectText SelectStatement(const Query& query, const QString& rowidName);

// One row by its rowid (?1), the columns given quoted.
QString LoadRowStatement(const QString& table, const QStringList& quotedColumns, const QString& rowidName);
// The columns given quoted set to ?1, ?2, ... of the row whose rowid is the last parameter.
QString UpdateStatement(const QString& table, const QStringList& quotedColumns, const QString& rowidName);
// A row with the columns given quoted set to ?1, ?2, ...; none: every column its default.
QString InsertStatement(const QString& table, const QStringList& quotedColumns);
// The row whose rowid is ?1.
QString DeleteStatement(const QString& table, const QString& rowidName);

} // namespace platform::dao::detail
