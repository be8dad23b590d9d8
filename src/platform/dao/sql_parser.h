#pragma once

// The statements the program sends, and nothing else:
//
//   select|Select  * | col[, col...]  from table
//       [where col = "value" [and col = "value"]]  [order by col]
//
// or a bare table name. Keywords in any case; values double-quoted with inner quotes doubled;
// names unbracketed (letters, digits and "_"). Anything else throws platform::Error
// (errSyntax) saying what was wrong and where.

#include <QString>
#include <QStringList>

#include <vector>

namespace platform::dao::detail {

struct Condition {
    QString column;
    QString value;
};

struct Query {
    QString table;
    bool wholeTable = false; // the source was a table name
    bool star = true;        // "*": every column
    QStringList columns;     // when not star, in the order given
    std::vector<Condition> where; // none, one or two, joined by "and"
    QString orderBy;              // empty: no ordering
};

Query ParseSource(const QString& source);

// The quick pass of every open: `key` is the source with each quoted value cut out (sources
// with the same key parse the same way), `values` the values in their order. False when a
// quote is not closed (ParseSource then says so).
bool ScanValues(const QString& source, QString& key, QStringList& values);

// True for the characters an unbracketed name may hold.
bool IsNameCharacter(char32_t c);

} // namespace platform::dao::detail
