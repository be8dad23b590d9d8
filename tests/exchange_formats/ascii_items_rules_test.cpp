/*
 * Checks ReadsBack, the export's own verdict on whether a one-line record reads back, against
 * ReadsBackByReading, which gets its answer from the reader. Each record kind is paired with each
 * key and value and written as a marker line, a value line and an empty line. Both verdicts are
 * then compared for three record texts.
 */
#include "exchange/formats/ascii_items_rules.h"

#include <gtest/gtest.h>

namespace {

using exchange::detail::ItemsRecord;
using exchange::detail::ReadsBack;
using exchange::detail::ReadsBackByReading;

// The export decides a record of one line under its marker without the reader; over every
// awkward key and value the answer must be the reader's.
TEST(AsciiItemsRules, AOneLineRecordIsJudgedAsTheReaderReadsIt)
{
    const QStringList values{
        QString(), QStringLiteral("Druck"), QStringLiteral("~"), QStringLiteral(" ~ "), QStringLiteral("  "),
        QStringLiteral("~~"), QStringLiteral("~x"), QStringLiteral("~~~B"), QStringLiteral("~~(x"),
        QStringLiteral("~~[Main"), QStringLiteral("~~{H"), QStringLiteral("~~>guide"), QStringLiteral(">>>"),
        QStringLiteral("a<<<"), QStringLiteral("Weiter >>>"), QStringLiteral(" lead"), QStringLiteral("trail "),
        QStringLiteral("a\nb"), QStringLiteral("a\rb"), QStringLiteral("a\r\nb"), QStringLiteral("\r\n"),
        QStringLiteral("eins\r\n\r\n~~(x")};
    const QStringList keys{QString(), QStringLiteral("Open"), QStringLiteral(" K "), QStringLiteral("~"),
                           QStringLiteral("a\rb"), QStringLiteral("a\nb"), QStringLiteral("~~~x")};
    int decided = 0;
    // 2 kinds × 7 keys × 22 values × 3 texts gives 924 comparisons.
    for (const ItemsRecord::Kind kind : {ItemsRecord::FormName, ItemsRecord::ScreenText}) {
        for (const QString& key : keys) {
            for (const QString& value : values) {
                ItemsRecord record;
                record.kind = kind;
                // A form name carries the key as its form. A screen text keeps the form "Main" and
                // carries the key as its reference.
                record.form = kind == ItemsRecord::FormName ? key : QStringLiteral("Main");
                if (kind == ItemsRecord::ScreenText)
                    record.reference = key;
                record.text = value;
                // An empty value is written as "~", so the value line itself is never empty.
                const QStringList written{(kind == ItemsRecord::FormName ? QStringLiteral("~~(") : QStringLiteral("~~~")) + key,
                                          value.isEmpty() ? QStringLiteral("~") : value, QString()};
                // The written lines stay fixed while the record's text is the value, the value
                // with "x" appended, or empty.
                for (const QString& text : {value, value + QStringLiteral("x"), QString()}) {
                    record.text = text;
                    const bool expected = ReadsBackByReading(record, written);
                    EXPECT_EQ(ReadsBack(record, written), expected)
                        << "kind " << kind << ", key \"" << key.toStdString() << "\", written \""
                        << written[1].toStdString() << "\", text \"" << text.toStdString() << "\"";
                    // The bool adds 1 for each record the reader reads back.
                    decided += expected;
                }
            }
        }
    }
    EXPECT_GT(decided, 0); // the table holds records that read back, not only refusals
}

} // namespace
