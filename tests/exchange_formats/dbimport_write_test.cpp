// The write step of the database import: the columns set in new and existing rows, the
// progress, the open transaction the rows stay in, and rows that cannot be written.

#include "exchange_formats/dbimport_fixture.h"

#include <sqlite3.h>

namespace dbimporttest {
namespace {


class DbWrite : public DbImportTest {};

TEST_F(DbWrite, ALanguageWhoseColumnsHoldOtherDataIsNeitherPreviewedNorWritten)
{
    source.AddItem("Main", "cmdOld", {{"English", "Old in source"}, {"German", "Alt"}});
    source.AddForm("Main", {{"German", "Hauptmaske"}});
    source.AddInfo("infoOld", {{"German", "Neuer Titel"}, {"GermanInfo", "Neuer Text"}});
    work.AddItem("Main", "cmdOld", {{"English", "Old"}});
    work.AddForm("Main", {{"English", "Main window"}});
    work.AddInfo("infoOld", {{"English", "Old title"}, {"EnglishInfo", "Old text"}});
    // A source whose language list names a key column.
    source.Exec("insert into LanguageTable (Languages) values ('Reference')");
    const auto before = work.AllRows();

    Preview(Choice(3, QStringLiteral("Reference")));
    ASSERT_EQ(exchangeHost.Messages().size(), 1u);
    EXPECT_TRUE(exchangeHost.Messages()[0].Prompt.contains("Reference"));
    EXPECT_TRUE(exchangeHost.Messages()[0].Prompt.contains(source.Path()));
    EXPECT_EQ(results.counts, (std::array<int, 3>{0, 0, 0}));
    EXPECT_FALSE(results.enabled);
    EXPECT_EQ(items.Count() + forms.Count() + infos.Count(), 0);

    // The write step of rows previewed for German, asked to write them as "Forms".
    Preview(Choice(3));
    ASSERT_GT(items.Count() + forms.Count() + infos.Count(), 0);
    WriteStep(Choice(3, QStringLiteral("Forms")));
    ASSERT_EQ(exchangeHost.Messages().size(), 2u);
    EXPECT_TRUE(exchangeHost.Messages()[1].Prompt.contains("Forms"));
    Commit();
    EXPECT_EQ(work.AllRows(), before);
}

TEST_F(DbWrite, NewRowsGetTheirKeysAndExistingRowsOnlyTheLanguage)
{
    source.AddItem("Main", "cmdNew", {{"English", "New in source"}, {"German", "Neu"}});
    source.AddItem("Main", "cmdOld", {{"English", "Old in source"}, {"German", "Alt"}});
    work.AddItem("Main", "cmdOld", {{"English", "Old"}, {"French", "Vieux"}});
    source.AddForm("NewForm", {{"English", "New form"}, {"German", "Neue Maske"}});
    source.AddForm("Main", {{"German", "Hauptmaske"}});
    work.AddForm("Main", {{"English", "Main window"}, {"German", "Haupt"}});
    source.AddInfo("infoNew", {{"English", "Source title"}, {"German", "Titel"}, {"GermanInfo", "Text"},
                               {"EnglishInfo", "Source text"}});
    source.AddInfo("infoOld", {{"German", "Neuer Titel"}});
    work.AddInfo("infoOld", {{"English", "Old title"}, {"EnglishInfo", "Old text"}, {"German", "Alter Titel"},
                             {"GermanInfo", "Alter Text"}});

    Preview(Choice(3));
    ASSERT_EQ(results.counts, (std::array<int, 3>{2, 2, 2}));
    WriteStep(Choice(3));
    Commit();

    using Row = QVariantList;
    EXPECT_EQ(work.Rows("select Forms, Reference, English, German, French from ItemTable order by Reference"),
              (std::vector<Row>{{"Main", "cmdNew", "cmdNew", "Neu", QVariant()},
                                {"Main", "cmdOld", "Old", "Alt", "Vieux"}}));
    EXPECT_EQ(work.Rows("select Forms, English, German from FormTable order by Forms"),
              (std::vector<Row>{{"Main", "Main window", "Hauptmaske"}, {"NewForm", QVariant(), "Neue Maske"}}));
    // An existing info text gets both texts replaced, also by an empty info text; a new one
    // gets its reference as English title and no English info text.
    EXPECT_EQ(work.Rows("select Reference, English, EnglishInfo, German, GermanInfo from InfoTable order by Reference"),
              (std::vector<Row>{{"infoNew", "infoNew", QVariant(), "Titel", "Text"},
                                {"infoOld", "Old title", "Old text", "Neuer Titel", ""}}));
    EXPECT_TRUE(exchangeHost.Messages().empty());
    // The tables are only read.
    EXPECT_EQ(items.Rows(), 2);
}

// A source info text without a title is skipped also beside a normal one that is written: its
// work row keeps title and info text through the write and the commit.
TEST_F(DbWrite, AnInfoTextWithoutTitleIsLeftOutBesideAWrittenOne)
{
    source.AddInfo("noTitle", {{"GermanInfo", "Neuer Text"}});
    source.AddInfo("normal", {{"German", "Neu"}, {"GermanInfo", "Neuer Text"}});
    work.AddInfo("noTitle", {{"German", "Behalten"}, {"GermanInfo", "Alter Text"}});
    work.AddInfo("normal", {{"German", "Alt"}, {"GermanInfo", "Alter Text"}});
    Preview(Choice(1)); // Replace existing items only
    EXPECT_EQ(results.counts, (std::array<int, 3>{0, 0, 1}));
    WriteStep(Choice(1));
    Commit();
    EXPECT_EQ(work.Rows("select Reference, German, GermanInfo from InfoTable order by Reference"),
              (std::vector<QVariantList>{{"noTitle", "Behalten", "Alter Text"}, {"normal", "Neu", "Neuer Text"}}));
    EXPECT_TRUE(exchangeHost.Messages().empty());
}

TEST_F(DbWrite, OnlyTheFirstOfSeveralMatchingRowsIsChanged)
{
    source.AddItem("Main", "twice", {{"German", "Neu"}});
    work.AddItem("Main", "twice", {{"English", "first"}, {"German", "Eins"}});
    work.AddItem("Main", "twice", {{"English", "second"}, {"German", "Zwei"}});
    Preview(Choice(1));
    WriteStep(Choice(1));
    Commit();
    EXPECT_EQ(work.Rows("select English, German from ItemTable order by rowid"),
              (std::vector<QVariantList>{{"first", "Neu"}, {"second", "Zwei"}}));
}

TEST_F(DbWrite, ProgressRunsToTheLastRow)
{
    for (int i = 1; i <= 12; ++i)
        source.AddItem("Main", QStringLiteral("item%1").arg(i, 2, 10, QLatin1Char('0')), {{"German", "Text"}});
    auto choice = Choice(2);
    choice.Kinds = {true, false, false};
    Preview(choice);
    progress.calls.clear();
    WriteStep(choice);
    EXPECT_EQ(progress.calls, (QStringList{"Show 0", "Hide"}));
    EXPECT_EQ(progress.bars[0].label, "Write: 12 of 12");
    EXPECT_EQ(progress.bars[0].max, 12);
    EXPECT_EQ(progress.bars[0].value, 12);
    EXPECT_EQ(progress.bars[0].labelChanges, 12 + 12); // the reading's, then the writing's
}

TEST_F(DbWrite, UntickedOrEmptyKindsAreNotWritten)
{
    source.AddItem("Main", "a", {{"German", "A"}});
    source.AddForm("Main", {{"German", "Haupt"}});
    Preview(Choice(3));
    auto choice = Choice(3);
    choice.Kinds = {false, true, true};
    progress.calls.clear();
    WriteStep(choice);
    Commit();
    EXPECT_EQ(progress.calls, (QStringList{"Show 0", "Hide"}));
    EXPECT_EQ(work.Value("select count(*) from ItemTable"), 0);
    EXPECT_EQ(work.Value("select German from FormTable where Forms = 'Main'"), "Haupt");
}

TEST_F(DbWrite, RowsStayInTheOpenTransactionAndARollbackDropsThemAll)
{
    // Work pending before the import is committed by the language's addition, as always.
    work.AddItem("Main", "pending", {{"English", "Pending"}});
    {
        auto rs = Work().OpenRecordset("select * from ItemTable where Reference = \"pending\"");
        rs->Edit();
        rs->SetValue("German", "Vorher");
        rs->Update();
        rs->Close();
    }
    source.AddItem("Main", "a", {{"Spanish", "A"}});
    source.AddForm("Main", {{"Spanish", "Principal"}});
    source.AddInfo("a", {{"Spanish", "Título"}, {"SpanishInfo", "Texto"}});
    Preview(Choice(3, "Spanish"));
    WriteStep(Choice(3, "Spanish"));

    auto& workspace = platform::dao::Workspace::Default();
    EXPECT_TRUE(workspace.InTransaction());
    EXPECT_EQ(work.Value("select German from ItemTable where Reference = 'pending'"), "Vorher");
    EXPECT_TRUE(work.Columns("ItemTable").contains("Spanish"));
    EXPECT_TRUE(work.Columns("InfoTable").contains("SpanishInfo"));
    EXPECT_EQ(work.Value("select count(*) from ItemTable"), 1);      // on disk: not the import
    EXPECT_EQ(work.Value("select count(*) from FormTable"), 0);
    EXPECT_FALSE(work.Value("select Spanish from InfoTable").isValid());
    // Inside the transaction the rows are there...
    auto seen = Work().OpenRecordset("select * from ItemTable where Reference = \"a\"");
    EXPECT_FALSE(seen->Bof());
    seen->Close();
    // ... and the closing question's No drops them.
    workspace.Rollback();
    EXPECT_EQ(work.Value("select count(*) from ItemTable where Reference = 'a'"), 0);
    EXPECT_EQ(work.Value("select count(*) from FormTable"), 0);
    EXPECT_EQ(work.Value("select count(*) from InfoTable"), 0);
    EXPECT_TRUE(exchangeHost.Messages().empty());
}

TEST_F(DbWrite, TheSourceDatabaseIsNeverWritten)
{
    source.AddItem("Main", "a", {{"German", "A"}});
    source.AddForm("Main", {{"German", "Haupt"}});
    source.AddInfo("a", {{"German", "Titel"}, {"GermanInfo", "Text"}});
    const QByteArray before = Hash(source.Path());
    Preview(Choice(3));
    WriteStep(Choice(3));
    Commit();
    EXPECT_EQ(Hash(source.Path()), before);
    EXPECT_EQ(work.Value("select German from ItemTable where Reference = 'a'"), "A");
}

TEST_F(DbWrite, RowsThatCannotBeWrittenAreCountedAndReportedOnceAfterTheWriting)
{
    // A language name the statements cannot carry: the column is made, but no query naming it
    // can be opened, so every screen text fails; form names and info texts are written.
    testsupport::ItemDb odd({"English", "Low German"}, QStringLiteral("Odd.mdb"));
    odd.AddItem("Main", "a", {{"Low German", "A"}});
    odd.AddItem("Main", "b", {{"Low German", "B"}});
    odd.AddForm("Main", {{"Low German", "Haupt"}});
    odd.AddInfo("a", {{"Low German", "Titel"}, {"Low GermanInfo", "Text"}});
    auto choice = Choice(3, "Low German");
    choice.FilePath = odd.Path();
    Preview(choice);
    ASSERT_EQ(results.counts, (std::array<int, 3>{2, 1, 1}));
    WriteStep(choice);
    ASSERT_EQ(exchangeHost.Messages().size(), 1u);
    const auto& message = exchangeHost.Messages()[0];
    EXPECT_TRUE(message.Prompt.startsWith("Rows that could not be written to the database: 2\r\n"));
    EXPECT_EQ(message.Notice, exchange::Notice::Failure);
    EXPECT_EQ(progress.bars[0].label, "Write: 1 of 1"); // the writing went on after the failures
    Commit();
    EXPECT_EQ(work.Value("select count(*) from ItemTable"), 0);
    EXPECT_EQ(work.Value("select \"Low German\" from FormTable where Forms = 'Main'"), "Haupt");
    EXPECT_EQ(work.Value("select \"Low GermanInfo\" from InfoTable where Reference = 'a'"), "Text");
}

TEST_F(DbWrite, AWorkDatabaseLockedByAnotherProgramCountsEveryRowAndReportsOnce)
{
    for (int i = 1; i <= 12; ++i)
        source.AddItem("Main", QStringLiteral("item%1").arg(i, 2, 10, QLatin1Char('0')), {{"German", "Text"}});
    Preview(Choice(2));
    ASSERT_EQ(results.counts[0], 12);

    auto& workspace = platform::dao::Workspace::Default();
    const int timeout = workspace.BusyTimeout();
    workspace.SetBusyTimeout(0); // the reopened work database gives up at once
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(work.Path()).constData(), &other, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    WriteStep(Choice(2));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    workspace.SetBusyTimeout(timeout);

    ASSERT_EQ(exchangeHost.Messages().size(), 1u);
    EXPECT_TRUE(exchangeHost.Messages()[0].Prompt.startsWith("Rows that could not be written to the database: 12\r\n"));
    EXPECT_EQ(progress.bars[0].label, "Write: 12 of 12");
    EXPECT_TRUE(workspace.InTransaction());
    Commit();
    EXPECT_EQ(work.Value("select count(*) from ItemTable"), 0);
}

} // namespace
} // namespace dbimporttest
