// Texts that the line rules alone would not read back: exported, removed from the database,
// and imported again, each comes back exactly as it was.

#include "formats_fixture.h"

namespace {

using formatstest::FormatsTest;

class RoundTrip : public FormatsTest {};

TEST_F(RoundTrip, EveryAwkwardTextComesBackExactly)
{
    const QStringList texts = {
        "plain",       "a\r\nb",         "\r\nstarts with a break", "ends with a break\r\n", "a\r\n\r\nb",
        "\r\n",        "a\rb",           "a\nb",                    "~\r\nx",                " ~ x",
        "   ",         ">>>",            "<<<",                     "x <<<",                 ">>> x <<<",
        "a<<<b",       "~~> y <~~",      "a<~~",                    "<<<\r\n",               "trailing <<< ",
        "x  ",         "x ~~( inside",   "a\r\n>>>b",               "a\r\n<<<",              "€ ünï 保存",
        "two\r\n\r\n", "x<<<\r\n\r\nz",
    };
    for (int i = 0; i < texts.size(); ++i) {
        const QString key = QStringLiteral("K%1").arg(i, 2, 10, QLatin1Char('0'));
        work.AddForm(key, {{"German", texts[i]}});
        work.AddItem("Main", key, {{"German", texts[i]}});
        // The English info text is never stored, but must not disturb the reading either.
        work.AddInfo(key, {{"EnglishInfo", texts[i]}, {"German", texts[i]}, {"GermanInfo", texts[i]}});
    }
    work.AddForm("Main");
    OpenWork();
    auto choice = Choice("items.txt", "German");
    ASSERT_TRUE(exchange::Export("German", choice, progress, exchangeHost).Ok());

    // Nothing of German is left; the file brings it all back. (The open transaction holds
    // the file for reading: end it before another connection writes.)
    platform::dao::Workspace::Default().Rollback();
    work.Exec("update FormTable set German = null");
    work.Exec("update ItemTable set German = null");
    work.Exec("update InfoTable set German = null, GermanInfo = null");
    platform::dao::Workspace::Default().BeginTrans();
    exchangeHost.Answer(true);
    choice.Option = 3;
    exchange::Counts counts;
    ASSERT_TRUE(exchange::Import(counts, choice, progress, exchangeHost).Ok());
    EXPECT_EQ(counts.Forms, texts.size());
    EXPECT_EQ(counts.Items, texts.size());
    EXPECT_EQ(counts.Infos, texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        const QString key = core::QuoteText(QStringLiteral("K%1").arg(i, 2, 10, QLatin1Char('0')));
        SCOPED_TRACE(texts[i].toStdString());
        EXPECT_EQ(Seen("select * from FormTable where Forms = " + key, "German"), texts[i]);
        EXPECT_EQ(Seen("select * from ItemTable where Forms = \"Main\" and Reference = " + key, "German"), texts[i]);
        EXPECT_EQ(Seen("select * from InfoTable where Reference = " + key, "German"), texts[i]);
        EXPECT_EQ(Seen("select * from InfoTable where Reference = " + key, "GermanInfo"), texts[i]);
    }
    EXPECT_EQ(SeenCount("ItemTable"), texts.size());
}

} // namespace
