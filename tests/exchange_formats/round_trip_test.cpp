// Texts that trouble the line rules: exported, removed from the database, and imported again;
// each comes back exactly as it was, or the export left its record out of the file and said so.

#include "formats_fixture.h"

namespace {

using formatstest::FormatsTest;

class RoundTrip : public FormatsTest {};

TEST_F(RoundTrip, EveryAwkwardTextComesBackExactlyOrIsLeftOutAndNamed)
{
    struct Case {
        QString text;
        bool asName;  // as a form name or a screen text: one text between two records
        bool asTitle; // as an info title: before the ">>>" line
        bool asInfo;  // as an info text: between ">>>" and "<<<"
    };
    const Case cases[] = {
        {"plain", true, true, true},
        {"a\r\nb", true, true, true},
        {"\r\nstarts with a break", false, false, true}, // empty lines around a text are not text
        {"ends with a break\r\n", false, false, true},
        {"a\r\n\r\nb", true, true, true},
        {"\r\n", false, false, true},
        {"a\rb", false, false, false}, // a CR alone ends a line: it comes back as CR LF
        {"a\nb", true, true, true},
        {"~\r\nx", true, true, true},
        {"~", false, false, true}, // the one line "~" is an empty text
        {" ~ x", true, true, true},
        {"   ", false, false, true},
        {">>>", true, false, true}, // a title line that begins with ">>>" opens the info text
        {"<<<", true, true, true},
        {"x <<<", true, true, true},
        {">>> x <<<", true, false, true},
        {"Weiter >>>", true, true, true},
        {"a<<<b", true, true, true},
        {"~~> y <~~", true, true, true},
        {"a<~~", true, true, true},
        {"<<<\r\n", false, false, false}, // "<<<" at the end of an inner line closes the info text
        {"trailing <<< ", true, true, true},
        {"x  ", true, true, true},
        {"x ~~( inside", true, true, true},
        {"a\r\n~~~b", false, false, false}, // a line that begins with a record marker starts a record
        {"a\r\n>>>b", true, false, true},
        {"a\r\n<<<", true, true, true},
        {"€ ünï 保存", true, true, true},
        {"two\r\n\r\n", false, false, true},
        {"x<<<\r\n\r\nz", true, true, false},
    };
    const int n = int(std::size(cases));
    int leftOut = 0;
    for (int i = 0; i < n; ++i) {
        const QString key = QStringLiteral("K%1").arg(i, 2, 10, QLatin1Char('0'));
        const QString& text = cases[i].text;
        work.AddForm(key, {{"German", text}});
        work.AddItem("Main", key, {{"German", text}});
        // The English info text is never stored, and disturbs the reading only where it holds a
        // line that begins with a record marker or an inner line that ends in "<~~".
        work.AddInfo(key, {{"EnglishInfo", text}, {"German", text}, {"GermanInfo", text}});
        leftOut += int(!cases[i].asName) * 2 + int(!(cases[i].asTitle && cases[i].asInfo));
    }
    work.AddForm("Main");
    OpenWork();
    auto choice = Choice("items.txt", "German");
    const exchange::Outcome exported = exchange::Export("German", choice, progress, exchangeHost);
    ASSERT_TRUE(exported.Ok());
    EXPECT_EQ(exported.LeftOut, leftOut);
    ASSERT_EQ(exchangeHost.Messages().size(), 1u);
    EXPECT_TRUE(exchangeHost.Messages()[0].Prompt.contains(": " + QString::number(leftOut) + "\r\n~~(K02\r\n"))
        << exchangeHost.Messages()[0].Prompt.toStdString();

    // Nothing of German is left; the file brings back all that it holds. (The open transaction
    // holds the file for reading: end it before another connection writes.)
    platform::dao::Workspace::Default().Rollback();
    work.Exec("update FormTable set German = null");
    work.Exec("update ItemTable set German = null");
    work.Exec("update InfoTable set German = null, GermanInfo = null");
    platform::dao::Workspace::Default().BeginTrans();
    exchangeHost.Answer(true);
    choice.Option = 3;
    exchange::Counts counts;
    ASSERT_TRUE(exchange::Import(counts, choice, progress, exchangeHost).Ok());
    EXPECT_EQ(exchangeHost.Messages().size(), 2u) << "the question only";
    for (int i = 0; i < n; ++i) {
        const Case& c = cases[i];
        const QString key = core::QuoteText(QStringLiteral("K%1").arg(i, 2, 10, QLatin1Char('0')));
        SCOPED_TRACE(c.text.toStdString());
        const QString asName = c.asName ? c.text : QStringLiteral("<null>");
        const bool info = c.asTitle && c.asInfo;
        EXPECT_EQ(Seen("select * from FormTable where Forms = " + key, "German"), asName);
        EXPECT_EQ(Seen("select * from ItemTable where Forms = \"Main\" and Reference = " + key, "German"), asName);
        EXPECT_EQ(Seen("select * from InfoTable where Reference = " + key, "German"), info ? c.text : QStringLiteral("<null>"));
        EXPECT_EQ(Seen("select * from InfoTable where Reference = " + key, "GermanInfo"),
                  info ? c.text : QStringLiteral("<null>"));
    }
    EXPECT_EQ(SeenCount("ItemTable"), n);
}

// A text holding an empty line and then a line that begins like a form-name record: written,
// it would end its record there and make the rest of the form's screen texts rows of a form
// "x". Left out, it changes nothing, and the rows after it come back.
TEST_F(RoundTrip, ARecordLeftOutChangesNoOtherRow)
{
    work.AddForm("Main", {{"English", "Main"}});
    work.AddItem("Main", "A", {{"English", "A"}, {"German", "eins\r\n\r\n~~(x"}});
    work.AddItem("Main", "B", {{"English", "B"}, {"German", "zwei"}});
    work.AddItem("Main", "C", {{"English", "C"}, {"German", "drei"}});
    OpenWork();
    auto choice = Choice("items.txt", "German");
    const exchange::Outcome exported = exchange::Export("German", choice, progress, exchangeHost);
    EXPECT_EQ(exported.LeftOut, 1);
    ASSERT_EQ(exchangeHost.Messages().size(), 1u);
    EXPECT_EQ(exchangeHost.Messages()[0].Prompt,
              "Records left out of the file, because the import would not read them back as they are: 1\r\n~~[Main ~~~A\r\n" +
                  choice.FilePath);
    EXPECT_FALSE(Bytes(choice.FilePath).contains("~~(x"));

    platform::dao::Workspace::Default().Rollback();
    work.Exec("update ItemTable set German = null");
    platform::dao::Workspace::Default().BeginTrans();
    exchangeHost.Answer(true);
    choice.Option = 3;
    exchange::Counts counts;
    ASSERT_TRUE(exchange::Import(counts, choice, progress, exchangeHost).Ok());
    platform::dao::Workspace::Default().CommitTrans();
    EXPECT_EQ(work.Rows("select Forms, Reference, German from ItemTable order by rowid"),
              (std::vector<QVariantList>{{"Main", "A", QVariant()}, {"Main", "B", "zwei"}, {"Main", "C", "drei"}}));
    platform::dao::Workspace::Default().BeginTrans();
}

} // namespace
