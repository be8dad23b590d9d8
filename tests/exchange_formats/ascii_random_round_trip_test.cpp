// Databases of random texts and keys built from the lines that trouble the reader (lines that
// are, begin or end with every marker, empty lines at the start, inside and at the end, a lone
// CR, a lone LF, characters a code page cannot hold), in every role and up to 2,000 rows:
// exported, the language taken out of a copy, imported again into it, and every table is what
// it was, read through plain SQLite, but for the records the export said it left out. In UTF-8,
// in ISO-8859-1, and in the code page of the locale the test runs under (ctest runs it once
// more under a Latin-1 locale). Seeded, so a failure repeats.

#include "formats_fixture.h"

#include <random>

namespace {

using formatstest::FormatsTest;

class AsciiRandomRoundTrip : public FormatsTest {
protected:
    // One line of a text or key.
    QString Line()
    {
        static const char* const markers[] = {"~~(", "~~[", "~~~", "~~{", ">>>", "~~>", "<~~", "<<<"};
        const QString word = QStringLiteral("w%1").arg(Pick(1000));
        const QString marker = QLatin1String(markers[Pick(8)]);
        switch (Pick(14)) {
        case 0:
            return marker + word;
        case 1:
            return word + marker;
        case 2:
            return marker;
        case 3:
            return QString();
        case 4:
            return word + u'\r' + word; // a lone CR
        case 5:
            return word + u'\n' + word; // a lone LF
        case 6:
            return word + QStringLiteral(" <<<  ");
        case 7:
            return QStringLiteral("~");
        case 8:
            return QStringLiteral("  ") + marker;
        case 9:
            return QStringLiteral("Grüße ") + word; // Latin-1 holds these
        case 10:
            return QStringLiteral("€ 保存 ") + word; // Latin-1 does not
        case 11:
            return QStringLiteral("   ");
        default:
            return word;
        }
    }

    // A text of one to four such lines.
    QString Text()
    {
        QStringList lines;
        const int count = 1 + Pick(4);
        for (int i = 0; i < count; ++i)
            lines << Line();
        return lines.join(QStringLiteral("\r\n"));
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

    // A key, mostly plain, sometimes one line of the troubling kind; `n` makes it unique.
    QString Key(const char* kind, int n)
    {
        const QString plain = QStringLiteral("%1 %2").arg(QLatin1String(kind)).arg(n, 4, 10, QLatin1Char('0'));
        return Pick(4) == 0 ? Line() + u'#' + plain : plain;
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

    void Fill(int rows)
    {
        work.Exec("delete from FormTable");
        work.Exec("delete from ItemTable");
        work.Exec("delete from InfoTable");
        const int forms = std::max(1, rows / 20);
        int made = 0;
        for (int f = 0; f < forms; ++f) {
            const QString form = Key("Form", f);
            work.Exec("insert into FormTable (Forms, English, German) values (?1, ?2, ?3)", {form, form, Value()});
            ++made;
        }
        for (int i = 0; made < rows * 3 / 4; ++i, ++made) {
            const QString reference = Key("Ref", i);
            const QVariant form = work.Value("select Forms from FormTable where rowid = ?1", {1 + Pick(forms)});
            work.Exec("insert into ItemTable (Forms, Reference, English, German) values (?1, ?2, ?3, ?4)",
                      {form, reference, reference, Value()});
        }
        for (int i = 0; made < rows; ++i, ++made) {
            const QString reference = Key("Info", i);
            work.Exec("insert into InfoTable (Reference, English, EnglishInfo, German, GermanInfo) values (?1, ?2, ?3, ?4, ?5)",
                      {reference, reference, Value(), Value(), Value()});
        }
    }

    std::mt19937 random_{20261217};
};

TEST_F(AsciiRandomRoundTrip, EveryTableComesBackButTheRecordsLeftOut)
{
    struct Run {
        const char* codePage; // "" for the locale's
        int seed;
        int rows;
    };
    const Run runs[] = {{"UTF-8", 1, 300}, {"UTF-8", 2, 2000}, {"ISO-8859-1", 3, 300},
                        {"ISO-8859-1", 4, 2000}, {"", 5, 1000}};
    for (const Run& run : runs) {
        SCOPED_TRACE(std::string(run.codePage) + " seed " + std::to_string(run.seed) + ", " + std::to_string(run.rows) +
                     " rows");
        platform::textfile::SetCodePage(QString::fromLatin1(run.codePage));
        random_.seed(static_cast<std::mt19937::result_type>(run.seed));
        if (core::g.WorkItemDb) {
            platform::dao::Workspace::Default().Rollback();
            core::g.WorkItemDb.reset();
        }
        Fill(run.rows);
        const auto before = Tables();

        OpenWork();
        auto choice = Choice("items.txt", "German");
        const size_t told = exchangeHost.Messages().size();
        const exchange::Outcome exported = exchange::Export("German", choice, progress, exchangeHost);
        ASSERT_TRUE(exported.Ok());
        EXPECT_GT(exported.LeftOut, 0);
        EXPECT_EQ(exported.Unmappable, 0) << "nothing is written as \"?\"";
        ASSERT_EQ(exchangeHost.Messages().size(), told + 1);
        const QString message = exchangeHost.Messages().back().Prompt;
        EXPECT_TRUE(message.contains(": " + QString::number(exported.LeftOut) + "\r\n")) << message.toStdString();

        // The copy: every German text taken out (an empty one is not in the file as a text).
        platform::dao::Workspace::Default().Rollback();
        exchangeHost.CloseWork();
        work.Exec("update FormTable set German = null where German <> ''");
        work.Exec("update ItemTable set German = null where German <> ''");
        work.Exec("update InfoTable set German = null where German <> ''");
        work.Exec("update InfoTable set GermanInfo = null where GermanInfo <> ''");
        const auto copy = Tables();

        OpenWork();
        exchangeHost.Answer(true);
        choice.Option = 3; // add and replace: a row the file had no record for would be added
        exchange::Counts counts;
        ASSERT_TRUE(exchange::Import(counts, choice, progress, exchangeHost).Ok());
        EXPECT_EQ(exchangeHost.Messages().size(), told + 2) << "the question only: " << exchangeHost.Messages().back().Prompt.toStdString();
        platform::dao::Workspace::Default().CommitTrans();
        exchangeHost.CloseWork();
        const auto after = Tables();

        // Each row is as it was, or, left out of the file, as the copy had it; none is added.
        ASSERT_EQ(after.size(), before.size());
        long long missing = 0;
        for (std::size_t i = 0; i < before.size(); ++i) {
            if (after[i] == before[i])
                continue;
            EXPECT_EQ(after[i], copy[i]) << "row " << i << " holds what it never held";
            ++missing;
        }
        EXPECT_LE(missing, exported.LeftOut) << "a record the export wrote did not come back";
    }
    platform::textfile::SetCodePage(QString());
}

} // namespace
