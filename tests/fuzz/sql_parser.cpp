// The statement parser: any text gives a Query or a platform::Error, and the quick pass of
// every open agrees with the parser, since a key found in the cache skips the parse.

#include "fuzz_support.h"

#include "platform/dao/sql_parser.h"
#include "platform/error.h"

#include <QChar>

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
