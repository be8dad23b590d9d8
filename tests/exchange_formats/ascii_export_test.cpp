// The ASCII items file writer: its head, which rows each option writes, the progress it
// shows, and what becomes of the file when the export cannot finish.

#include "formats_fixture.h"
#include "support/full_disk.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace {

using formatstest::FormatsTest;

// Each test fills the work database, opens it, runs exchange::Export with a choice built by the
// fixture, and then checks the written file, the progress recorder and the host's messages; Body
// drops the head's 34 lines so that only the exported rows are compared.
class AsciiExport : public FormatsTest {
protected:
    // The body: what follows the 34 lines of the head.
    QStringList Body(const QString& file) { return Lines(file).mid(34); }
};

TEST_F(AsciiExport, TheHeadIsAlwaysWrittenWithTheVersionAndTheLanguageAsPassed)
{
    work.AddForm("Main", {{"English", "Main"}, {"German", "Haupt"}});
    OpenWork();
    // Option 2 with no kinds ticked, and option -1, both still write the complete 34-line head.
    // The language is written after "LANGUAGE= " exactly as it was passed, even the odd " Ger
    // man".
    for (int option : {2, -1}) {
        SCOPED_TRACE(option);
        auto choice = Choice("items.txt", "German", option);
        // Nothing ticked (the language is then never read), or no option chosen.
        const QString language = option == 2 ? QStringLiteral(" Ger man") : QStringLiteral("German");
        if (option == 2)
            choice.Kinds = {false, false, false};
        ASSERT_TRUE(exchange::Export(language, choice, progress, exchangeHost).Ok());
        const QStringList lines = Lines(choice.FilePath);
        ASSERT_EQ(lines.size(), 34); // the head alone
        // Version 3.6, revision 201: two blanks after "Version", the revision in four digits.
        EXPECT_EQ(lines[0], "ZAV MOVRA 2000 ITEMS ASCII File Version  3.6 0201");
        EXPECT_EQ(lines[7], "   the code LANGUAGE followed by the \"=\" character.");
        EXPECT_EQ(lines[26], QString(74, u'='));
        EXPECT_EQ(lines[31], "LANGUAGE= " + language);
        EXPECT_TRUE(lines[32].isEmpty() && lines[33].isEmpty());
        // The head ends with two empty lines, each closed by CRLF, so the file's last four bytes
        // are "\r\n\r\n".
        EXPECT_TRUE(Bytes(choice.FilePath).endsWith("\r\n\r\n"));
    }
}

TEST_F(AsciiExport, EachOptionWritesTheRowsItAdmits)
{
    work.AddForm("Empty", {{"English", "E"}});
    work.AddForm("Full", {{"English", "F"}, {"German", "Voll"}});
    work.AddItem("Empty", "A", {{"English", "a"}});
    work.AddItem("Full", "B", {{"English", "b"}, {"German", "b-de"}});
    work.AddItem("Full", "C", {{"English", "c"}, {"German", ""}});
    work.AddInfo("None", {{"English", "n"}});
    work.AddInfo("TitleOnly", {{"English", "t"}, {"German", "Titel"}});
    work.AddInfo("Both", {{"English", "b"}, {"German", "Beide"}, {"GermanInfo", "Text"}});
    OpenWork();
    struct Case {
        int option;
        QStringList body;
    };
    // Option 0 admits records whose German text is empty or missing: form Empty, items A and C,
    // info None, and TitleOnly, whose info text is missing. Option 1 admits those with German
    // text: form Full, item B, info Both and TitleOnly's title. TitleOnly therefore appears under
    // both options.
    const Case cases[] = {
        {0,
         {"~~(Empty", "~", "", "", "~~[Empty", "", "~~~A", "~", "", "", "~~[Full", "", "~~~C", "~", "", "~~{None", "", "~~><~~", "",
          "~", "", ">>><<<", "", "~~{TitleOnly", "", "~~><~~", "", "Titel", "", ">>><<<", ""}},
        {1,
         {"~~(Full", "Voll", "", "", "~~[Full", "", "~~~B", "b-de", "", "~~{Both", "", "~~><~~", "", "Beide", "", ">>>Text<<<", "",
          "~~{TitleOnly", "", "~~><~~", "", "Titel", "", ">>><<<", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        const auto choice = Choice("items.txt", "German", c.option);
        ASSERT_TRUE(exchange::Export("German", choice, progress, exchangeHost).Ok());
        EXPECT_EQ(Body(choice.FilePath), c.body);
    }
    // Only the kinds ticked.
    auto choice = Choice("items.txt", "German", 1);
    // With only the first kind ticked, the body holds just the item rows: a leading empty line,
    // the Full group head and item B.
    choice.Kinds = {true, false, false};
    ASSERT_TRUE(exchange::Export("German", choice, progress, exchangeHost).Ok());
    EXPECT_EQ(Body(choice.FilePath), (QStringList{"", "~~[Full", "", "~~~B", "b-de", ""}));
}

TEST_F(AsciiExport, ProgressRunsOverTheTickedKindsAndTheMessageLoopAfterEveryRowAndForm)
{
    work.AddForm("A");
    work.AddForm("B");
    work.AddItem("A", "1");
    work.AddItem("A", "2");
    work.AddItem("B", "3");
    work.AddInfo("I");
    OpenWork();
    auto choice = Choice("items.txt", "German");
    ASSERT_TRUE(exchange::Export("German", choice, progress, exchangeHost).Ok());
    // Only bar 0 is shown, yet both maxima are set. Each maximum is 2 forms + 3 items + 1 info =
    // 6.
    EXPECT_EQ(progress.shown, QList<int>{0});
    EXPECT_EQ(progress.max[0], 2 + 3 + 1);
    EXPECT_EQ(progress.max[1], 2 + 3 + 1);
    // One step per row and one per form of the screen texts: two past the maximum, shown full.
    EXPECT_EQ(progress.values[0], 2 + (2 + 3) + 1);
    EXPECT_EQ(progress.value[0], 6);
    EXPECT_FALSE(progress.aboveMax);
    // The message loop runs once per step, so its count matches the 8 steps above: 2 form steps, 5
    // rows and 1 info.
    EXPECT_EQ(progress.doEvents, 2 + (2 + 3) + 1);
    EXPECT_EQ(progress.hidden, 1);
    EXPECT_FALSE(exchangeHost.Busy());

    choice.Kinds = {true, false, false};
    ASSERT_TRUE(exchange::Export("German", choice, progress, exchangeHost).Ok());
    // With only the first kind ticked, the maximum falls to the 3 item rows.
    EXPECT_EQ(progress.max[0], 3);
}

TEST_F(AsciiExport, AWindowClosedDuringTheExportLeavesTheOldFileAndIsNotShownAnything)
{
    for (int i = 0; i < 5; ++i)
        work.AddForm(QStringLiteral("F%1").arg(i), {{"German", "x"}});
    OpenWork();
    const auto choice = Choice("items.txt", "German");
    files.WriteFile("items.txt", "the old file");
    // The recorder reports the window closed once the message loop has run three times. The
    // outcome is then Abandoned, no bar is hidden, the earlier file keeps its bytes, and no other
    // file remains in the folder.
    progress.abandonAt = 3;
    const exchange::Outcome outcome = exchange::Export("German", choice, progress, exchangeHost);
    EXPECT_TRUE(outcome.Abandoned);
    EXPECT_EQ(progress.doEvents, 3);
    EXPECT_EQ(progress.hidden, 0);
    EXPECT_EQ(Bytes(choice.FilePath), "the old file");
    EXPECT_EQ(QDir(files.Path()).entryList(QDir::Files), QStringList{"items.txt"}); // no temporary left
    EXPECT_FALSE(exchangeHost.Busy());
}

TEST_F(AsciiExport, AFileThatCannotBeCreatedIsToldByName)
{
    work.AddForm("Main", {{"German", "Haupt"}});
    OpenWork();
    // A path inside a folder that does not exist cannot be created. One failure notice names the
    // path, the bar is hidden once, and no file appears.
    const auto choice = Choice("no such folder/items.txt", "German");
    const exchange::Outcome outcome = exchange::Export("German", choice, progress, exchangeHost);
    EXPECT_TRUE(outcome.Failed);
    ASSERT_EQ(exchangeHost.Messages().size(), 1u);
    EXPECT_TRUE(exchangeHost.Messages()[0].Prompt.contains(choice.FilePath));
    EXPECT_EQ(exchangeHost.Messages()[0].Notice, exchange::Notice::Failure);
    EXPECT_EQ(progress.hidden, 1);
    EXPECT_FALSE(QFileInfo::exists(choice.FilePath));
}

TEST_F(AsciiExport, AMissingLanguageColumnFailsWithoutTouchingTheFile)
{
    work.AddForm("Main", {{"German", "Haupt"}});
    OpenWork();
    // The work database has no Polish texts, so the export fails with one message and the existing
    // file keeps its content.
    const auto choice = Choice("items.txt", "Polish");
    files.WriteFile("items.txt", "the old file");
    EXPECT_TRUE(exchange::Export("Polish", choice, progress, exchangeHost).Failed);
    EXPECT_EQ(exchangeHost.Messages().size(), 1u);
    EXPECT_EQ(Bytes(choice.FilePath), "the old file");
}

TEST_F(AsciiExport, AFullDiskLeavesTheOldFileAndSaysSo)
{
    work.AddForm("Main");
    for (int i = 0; i < 200; ++i)
        work.AddItem("Main", QStringLiteral("Reference %1").arg(i), {{"German", QString(100, u'x')}});
    OpenWork();
    const auto choice = Choice("items.txt", "German");
    files.WriteFile("items.txt", "the old file");
    exchange::Outcome outcome;
    {
        // The inner block ends the FullDisk before the checks run. The 200 rows of 100 characters
        // each are far more than its 4096 allow, so the export fails and the old file stays.
        testsupport::FullDisk limit(4096);
        outcome = exchange::Export("German", choice, progress, exchangeHost);
    }
    EXPECT_TRUE(outcome.Failed);
    ASSERT_EQ(exchangeHost.Messages().size(), 1u);
    EXPECT_TRUE(exchangeHost.Messages()[0].Prompt.contains(choice.FilePath));
    EXPECT_EQ(Bytes(choice.FilePath), "the old file");
    EXPECT_EQ(QDir(files.Path()).entryList(QDir::Files), QStringList{"items.txt"});
}

TEST_F(AsciiExport, RecordsTheCodePageCannotHoldAreLeftOutAndNamed)
{
    work.AddForm("Main", {{"German", "Grüße €"}});
    work.AddForm("Other", {{"German", "Grüße"}});
    work.AddItem("Main", "Save", {{"German", "保存"}});
    work.AddItem("Main", "Sa€", {{"German", "Sichern"}});
    work.AddItem("Other", "Open", {{"German", "Öffnen"}});
    OpenWork();
    // ISO-8859-1 holds ü, ß and Ö but not € or the CJK text. So form Main (€ in its German), item
    // Save (its text) and item Sa€ (its reference) are left out, 3 in all. They are not written
    // with substitutes, which is why Unmappable stays 0 and no "?" appears.
    platform::textfile::SetCodePage(QStringLiteral("ISO-8859-1"));
    const auto choice = Choice("items.txt", "German");
    const exchange::Outcome outcome = exchange::Export("German", choice, progress, exchangeHost);
    EXPECT_TRUE(outcome.Ok());
    EXPECT_EQ(outcome.Unmappable, 0);
    EXPECT_EQ(outcome.LeftOut, 3);
    const QByteArray bytes = Bytes(choice.FilePath);
    EXPECT_FALSE(bytes.contains("~~(Main"));
    // The bytes are compared raw: \xfc and \xdf are ü and ß in ISO-8859-1. The literal is split so
    // that the following "e" is not read as a further hex digit; the same holds for \xd6, which is
    // Ö, below.
    EXPECT_TRUE(bytes.contains("~~(Other\r\nGr\xfc\xdf" "e\r\n\r\n"));
    EXPECT_FALSE(bytes.contains("~~[Main")) << "a group head only with a record";
    EXPECT_TRUE(bytes.contains("\r\n\r\n~~[Other\r\n\r\n~~~Open\r\n\xd6" "ffnen\r\n\r\n"));
    EXPECT_FALSE(bytes.contains("?"));
    ASSERT_EQ(exchangeHost.Messages().size(), 1u);
    // The warning gives the count, then one line per left-out record, each item preceded by its
    // group head, and ends with the file's path.
    EXPECT_EQ(exchangeHost.Messages()[0].Prompt,
              "Records left out of the file, because the import would not read them back as they are: 3\r\n"
              "~~(Main\r\n~~[Main ~~~Sa€\r\n~~[Main ~~~Save\r\n" +
                  choice.FilePath);
    // Left-out records still count as a successful export, so the message is a Warning, not a
    // Failure.
    EXPECT_EQ(exchangeHost.Messages()[0].Notice, exchange::Notice::Warning);
}

} // namespace
