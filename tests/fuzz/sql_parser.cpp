// The statement parser: any text gives a Query or a platform::Error, and the quick pass of
// every open agrees with the parser, since a key found in the cache skips the parse.

#include "fuzz_support.h"

#include "platform/dao/collation.h"
#include "platform/dao/sql_parser.h"
#include "platform/dao/sql_text.h"
#include "platform/error.h"

#include <QChar>
#include <QSet>

#include <sqlite3.h>

#include <cstring>
#include <optional>

namespace {

using platform::dao::detail::Query;

std::optional<Query> Parse(const QString& source)
{
    try {
        return platform::dao::detail::ParseSource(source);
    } catch (const platform::Error&) {
        return std::nullopt;
    }
}

bool SameShape(const Query& a, const Query& b)
{
    if (a.table != b.table || a.wholeTable != b.wholeTable || a.star != b.star || a.columns != b.columns ||
        a.orderBy != b.orderBy || a.where.size() != b.where.size())
        return false;
    for (std::size_t i = 0; i < a.where.size(); ++i) {
        if (a.where[i].column != b.where[i].column)
            return false;
    }
    return true;
}

// Names as SQLite compares them: ASCII letters without case.
QString Folded(const QString& name)
{
    QString folded = name;
    for (QChar& c : folded) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    }
    return folded;
}

// The statement made from a query prepares on a table that has its columns, and binds
// exactly its conditions' values.
void Prepares(const Query& query)
{
    if (Folded(query.table).startsWith(QStringLiteral("sqlite_")))
        return; // names SQLite keeps for itself
    using platform::dao::detail::QuoteName;
    QStringList columns = query.columns;
    for (const auto& condition : query.where)
        columns << condition.column;
    if (!query.orderBy.isEmpty())
        columns << query.orderBy;
    QSet<QString> seen;
    QStringList defined;
    for (const QString& column : columns) {
        if (!seen.contains(Folded(column))) {
            seen.insert(Folded(column));
            defined << QuoteName(column);
        }
    }
    if (defined.isEmpty())
        defined << QuoteName(QStringLiteral("x"));
    static sqlite3* db = [] {
        sqlite3* opened = nullptr;
        fuzzsupport::Check(sqlite3_open(":memory:", &opened) == SQLITE_OK, "no database in memory");
        fuzzsupport::Check(platform::dao::detail::RegisterOrderCollation(opened) == SQLITE_OK, "no collation");
        return opened;
    }();
    const QByteArray create = ("CREATE TABLE " + QuoteName(query.table) + " (" + defined.join(QStringLiteral(", ")) + ")").toUtf8();
    fuzzsupport::Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK, "no transaction");
    fuzzsupport::Check(sqlite3_exec(db, create.constData(), nullptr, nullptr, nullptr) == SQLITE_OK, "the table cannot be made");
    const auto text = platform::dao::detail::SelectStatement(query, QStringLiteral("rowid"));
    for (const QString& sql : {text.sql, text.countSql}) {
        sqlite3_stmt* stmt = nullptr;
        const QByteArray utf8 = sql.toUtf8();
        const char* tail = nullptr;
        const int rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &stmt, &tail);
        if (rc != SQLITE_OK)
            std::fprintf(stderr, "%s: %s\n", utf8.constData(), sqlite3_errmsg(db));
        fuzzsupport::Check(rc == SQLITE_OK, "the statement made from a query does not prepare");
        fuzzsupport::Check(tail == utf8.constData() + utf8.size(), "the statement made from a query is more than one");
        fuzzsupport::Check(sqlite3_bind_parameter_count(stmt) == int(query.where.size()), "the statement binds other values");
        sqlite3_finalize(stmt);
    }
    fuzzsupport::Check(sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK, "no rollback");
}

void Run(const QString& source)
{
    QString key;
    QStringList values;
    const bool scanned = platform::dao::detail::ScanValues(source, key, values);
    const std::optional<Query> query = Parse(source);
    if (!scanned) {
        fuzzsupport::Check(!query, "a text with an open quote parsed");
        return;
    }
    if (query) {
        // Values stand only after "=", so the parsed ones are all the quoted ones.
        fuzzsupport::Check(qsizetype(query->where.size()) == values.size(), "the scanned values are not the conditions'");
        for (std::size_t i = 0; i < query->where.size(); ++i)
            fuzzsupport::Check(query->where[i].value == values[qsizetype(i)], "a scanned value differs from the parsed one");
        Prepares(*query);
    }
    // A text of the same key with other values parses the same way. The open looks a key up
    // only with as many values as it has marks, so a key whose marks are not all values
    // (the text holds the mark character itself) is never shared.
    if (key.count(QChar(0x1)) != values.size())
        return;
    QString other;
    int n = 0;
    for (const QChar c : key)
        other += c == QChar(0x1) ? QStringLiteral("\"v%1\"\"\"").arg(n++) : QString(c);
    const std::optional<Query> same = Parse(other);
    fuzzsupport::Check(query.has_value() == same.has_value(), "texts of one key parse differently");
    if (query)
        fuzzsupport::Check(SameShape(*query, *same), "texts of one key give different queries");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = fuzzsupport::Bytes(data, size);
    // As UTF-8 text, and the same bytes as UTF-16 (lone surrogates included).
    Run(QString::fromUtf8(bytes));
    QString utf16(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(utf16.data(), data, size / 2 * 2);
    Run(utf16);
    return 0;
}
