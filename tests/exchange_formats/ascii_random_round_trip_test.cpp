// A few hundred rows of random texts built from the lines that trouble the reader (lines that
// begin with every marker, empty lines, a lone CR, lines ending in "<<<" or "<~~"), in every
// role: exported, their texts taken out of the database, imported again, and every table is
// what it was, read through plain SQLite. Seeded, so a failure repeats.

#include "formats_fixture.h"

#include <random>
#include <set>

namespace {

using formatstest::FormatsTest;

class AsciiRandomRoundTrip : public FormatsTest {
protected:
    // One line of a text.
    QString Line()
    {
        static const char* const markers[] = {"~~(", "~~[", "~~~", "~~{", ">>>", "~~>", "<~~", "<<<"};
        const QString word = QStringLiteral("w%1").arg(Pick(1000));
        const char* marker = markers[Pick(8)];
        switch (Pick(11)) {
        case 0:
        case 1:
            return QLatin1String(marker) + word;
        case 2:
            return word + QLatin1String(marker);
        case 3:
            return QString();
        case 4:
            return word + u'\r' + word; // a lone CR inside the line
        case 5:
            return QStringLiteral("\r") + word;
        case 6:
            return word + QStringLiteral(" <<<");
        case 7:
            return QStringLiteral("~");
        case 8:
            return QStringLiteral("  ") + QLatin1String(marker);
        case 9:
            return QStringLiteral("Grüße € ") + word;
        default:
            return word;
        }
    }

    // A text of one to four lines that the file can hold unambiguously: after an empty line
    // no line begins like a marker line (the writer ends a record with an empty line before
    // the next marker line), no line ending in "<~~" is followed by an empty line (that ends
    // the English text), and no one-line text is "~" (that stands for an empty text).
    QString Text()
    {
        for (;;) {
            QStringList lines;
            const int count = 1 + Pick(4);
            for (int i = 0; i < count; ++i)
                lines << Line();
            bool ok = !(lines.size() == 1 && lines[0].trimmed() == QStringLiteral("~"));
            for (int i = 1; i < lines.size(); ++i) {
                if (lines[i - 1].isEmpty() && (lines[i].startsWith(QLatin1String("~~")) || lines[i].startsWith(QLatin1String(">>>"))))
                    ok = false;
                if (lines[i].isEmpty() && lines[i - 1].trimmed().endsWith(QLatin1String("<~~")))
                    ok = false;
            }
            // A text that begins empty and would then begin like a marker line is as ambiguous.
            if (lines.size() > 1 && lines[0].isEmpty() && lines[1].startsWith(QLatin1String("~~")))
                ok = false;
            const QString text = lines.join(QStringLiteral("\r\n"));
            if (ok && !text.isEmpty())
                return text;
        }
    }

    // A German value: mostly a text, sometimes empty or Null.
    QVariant Value()
    {
        const int roll = Pick(10);
        if (roll == 0)
            return QVariant();
        if (roll == 1)
            return QString(QLatin1String(""));
        return Text();
    }

    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    // Every table, row by row, as plain SQLite reads the file.
    std::vector<QVariantList> Tables() const
    {
        std::vector<QVariantList> rows;
        for (const char* table : {"LanguageTable", "FormTable", "ItemTable", "InfoTable"}) {
            rows.push_back({QString::fromLatin1(table)});
            const auto part = work.Rows(QStringLiteral("select * from %1 order by rowid").arg(QLatin1String(table)));
            rows.insert(rows.end(), part.begin(), part.end());
        }
        return rows;
    }

    std::mt19937 random_{20261216};
};

TEST_F(AsciiRandomRoundTrip, EveryTableComesBackAsItWas)
{
    for (int seed : {1, 2, 3}) {
        SCOPED_TRACE(seed);
        random_.seed(static_cast<std::mt19937::result_type>(seed));
        work.Exec("delete from FormTable");
        work.Exec("delete from ItemTable");
        work.Exec("delete from InfoTable");
        const int forms = 30;
        for (int f = 0; f < forms; ++f) {
            const QString form = QStringLiteral("Form %1").arg(f, 2, 10, QLatin1Char('0'));
            work.Exec("insert into FormTable (Forms, English, German) values (?1, ?2, ?3)", {form, form, Value()});
            const int items = Pick(12);
            for (int i = 0; i < items; ++i) {
                const QString reference = QStringLiteral("Ref %1").arg(i, 2, 10, QLatin1Char('0'));
                work.Exec("insert into ItemTable (Forms, Reference, English, German) values (?1, ?2, ?3, ?4)",
                          {form, reference, reference, Value()});
            }
        }
        for (int i = 0; i < 80; ++i) {
            const QString reference = QStringLiteral("Info %1").arg(i, 2, 10, QLatin1Char('0'));
            work.Exec("insert into InfoTable (Reference, English, EnglishInfo, German, GermanInfo) values (?1, ?2, ?3, ?4, ?5)",
                      {reference, reference, Value(), Value(), Value()});
        }
        const auto before = Tables();
        ASSERT_GT(before.size(), 200u);

        OpenWork();
        auto choice = Choice("items.txt", "German");
        ASSERT_TRUE(exchange::Export("German", choice, progress, exchangeHost).Ok());
        // The copy: every German text taken out (an empty one is not in the file as a text).
        platform::dao::Workspace::Default().Rollback();
        exchangeHost.CloseWork();
        work.Exec("update FormTable set German = null where German <> ''");
        work.Exec("update ItemTable set German = null where German <> ''");
        work.Exec("update InfoTable set German = null where German <> ''");
        work.Exec("update InfoTable set GermanInfo = null where GermanInfo <> ''");
        ASSERT_NE(Tables(), before);

        OpenWork();
        exchangeHost.Answer(true);
        choice.Option = 3; // add and replace: a row the file had no record for would be added
        exchange::Counts counts;
        ASSERT_TRUE(exchange::Import(counts, choice, progress, exchangeHost).Ok());
        platform::dao::Workspace::Default().CommitTrans();
        exchangeHost.CloseWork();
        const auto after = Tables();
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(after[i], before[i]) << "row " << i;
    }
}

} // namespace
