// The preview of the database import: which rows each option selects, the row tables and
// their counts, the progress texts, and sources that cannot be read.

#include "exchange_formats/dbimport_fixture.h"

#include <sqlite3.h>

#include <functional>

namespace dbimporttest {
namespace {


// The fixture's work and source databases start empty here, so each test adds only the rows it
// needs.
class DbPreview : public DbImportTest {
protected:
    // One source row of each kind per case: absent from the work database, present with an
    // empty destination text, present with a text that differs only in letter case (for info
    // texts only the info text differs), and present with the same text.
    void AddCases()
    {
        // For each kind, the source gives four keys a German text. In the work database, "absent"
        // is missing, "empty" has no text, "different" differs only in letter case, and "same" is
        // identical.
        source.AddItem("Main", "absent", {{"English", "Absent"}, {"German", "Fehlt"}});
        source.AddItem("Main", "different", {{"English", "Different"}, {"German", "Anders"}});
        source.AddItem("Main", "empty", {{"English", "Empty"}, {"German", "Leer"}});
        source.AddItem("Main", "same", {{"English", "Same"}, {"German", "Gleich"}});
        // Only the case of the first letter differs from the source's "Anders", yet options 1 and
        // 3 select this row, so the comparison here treats case as a difference.
        work.AddItem("Main", "different", {{"English", "Different"}, {"German", "anders"}});
        // Having no German value at all counts as empty.
        work.AddItem("Main", "empty", {{"English", "Empty"}});
        work.AddItem("Main", "same", {{"English", "Same"}, {"German", "Gleich"}});

        source.AddForm("absent", {{"German", "Fehlt"}});
        source.AddForm("different", {{"German", "Anders"}});
        source.AddForm("empty", {{"German", "Leer"}});
        source.AddForm("same", {{"German", "Gleich"}});
        // Again a pure case difference, this time all capitals.
        work.AddForm("different", {{"German", "ANDERS"}});
        // For forms, an empty string rather than a missing value makes the name empty, so both
        // forms of emptiness select a row for option 0.
        work.AddForm("empty", {{"German", ""}});
        work.AddForm("same", {{"German", "Gleich"}});

        source.AddInfo("absent", {{"German", "Fehlt"}, {"GermanInfo", "Fehlt hier."}});
        source.AddInfo("different", {{"German", "Anders"}, {"GermanInfo", "Anders hier."}});
        source.AddInfo("empty", {{"German", "Leer"}, {"GermanInfo", "Leer hier."}});
        source.AddInfo("same", {{"German", "Gleich"}, {"GermanInfo", "Gleich hier."}});
        // The title matches exactly; only the info text's case differs, and that is enough to make
        // the info row "different".
        work.AddInfo("different", {{"German", "Anders"}, {"GermanInfo", "anders hier."}});
        // The title is present but the info text is missing, and option 0 still picks this row, so
        // an info row counts as empty when its info text is empty.
        work.AddInfo("empty", {{"German", "Leer"}});
        work.AddInfo("same", {{"German", "Gleich"}, {"GermanInfo", "Gleich hier."}});
    }
};

TEST_F(DbPreview, EachOptionSelectsItsRowsOfEveryKind)
{
    AddCases();
    // Each case pairs an option with the keys it should select, in source order; "same" appears in
    // no case, so an identical row is never selected.
    const struct {
        int option;
        QStringList keys;
    } cases[] = {
        {0, {"empty"}},                           // Replace empty items only
        {1, {"different", "empty"}},              // Replace existing items only
        {2, {"absent"}},                          // Add new items only
        {3, {"absent", "different", "empty"}},    // Add and replace items
    };
    // The same three tables are reused, and each preview replaces their rows, so every case reads
    // only its own selection.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        Preview(Choice(c.option));
        EXPECT_EQ(Column(items, 1), c.keys);
        EXPECT_EQ(Column(forms, 1), c.keys);
        EXPECT_EQ(Column(infos, 1), c.keys);
        // Every option selects the same keys in all three kinds, so all three counts equal n; for
        // option 1 that is {2, 2, 2}.
        const int n = int(c.keys.size());
        EXPECT_EQ(results.counts, (std::array<int, 3>{n, n, n}));
        EXPECT_TRUE(results.enabled);
    }
    // The stored fields are the source's: reference, form key and text; form key and name;
    // reference, title and info text.
    EXPECT_EQ(Column(items, 2), (QStringList{"Main", "Main", "Main"}));
    EXPECT_EQ(Column(items, 3), (QStringList{"Fehlt", "Anders", "Leer"}));
    EXPECT_EQ(Column(forms, 2), (QStringList{"Fehlt", "Anders", "Leer"}));
    EXPECT_EQ(Column(infos, 2), (QStringList{"Fehlt", "Anders", "Leer"}));
    EXPECT_EQ(Column(infos, 3), (QStringList{"Fehlt hier.", "Anders hier.", "Leer hier."}));
    // ShowResults runs once per preview, four cases giving 4.
    EXPECT_EQ(results.shown, 4);
}

TEST_F(DbPreview, NothingTickedCountsNothingAndUntickedKindsGetThePlaceholderRow)
{
    AddCases();
    // Filling the items table with three rows first shows that the later preview shrinks it rather
    // than leaving stale rows.
    Preview(Choice(3));
    ASSERT_EQ(items.Rows(), 3);

    auto choice = Choice(3);
    // Only forms are ticked, so the items and info tables must fall back to their placeholder.
    choice.Kinds = {false, true, false};
    Preview(choice);
    EXPECT_EQ(results.counts, (std::array<int, 3>{0, 3, 0}));
    // The unticked items table keeps its three fields but holds a single empty row.
    EXPECT_EQ(items.Rows(), 1);
    EXPECT_EQ(items.Fields(), 3);
    EXPECT_EQ(Column(items, 1), QStringList{""});
    EXPECT_EQ(infos.Rows(), 1);
    // One ticked kind with rows, forms here with 3, keeps the import enabled.
    EXPECT_TRUE(results.enabled);

    choice.Kinds = {false, false, false};
    progress.calls.clear();
    Preview(choice);
    EXPECT_EQ(results.counts, (std::array<int, 3>{0, 0, 0}));
    // With nothing ticked, every count is zero and the import is disabled.
    EXPECT_FALSE(results.enabled);
    EXPECT_EQ(forms.Rows(), 1);
    EXPECT_EQ(forms.Fields(), 2);
    EXPECT_EQ(forms(1, 1), "");
    EXPECT_EQ(forms(2, 1), "");
    // With nothing ticked there is no progress call at all, not even Hide; compare the empty
    // source, which hides once per kind.
    EXPECT_TRUE(progress.calls.isEmpty());
}

TEST_F(DbPreview, RowsWithoutTextOrKeyAreNeverSelected)
{
    // An empty German text, a missing German text, an empty reference, an info text without a
    // title, and a form with no German name.
    source.AddItem("Main", "no text", {{"English", "No text"}, {"German", ""}});
    source.AddItem("Main", "null text", {{"English", "Null text"}});
    source.AddItem("Main", "", {{"German", "Ohne Referenz"}});
    source.AddInfo("no title", {{"GermanInfo", "Only the info text."}});
    source.AddForm("no name", {{"English", "No name"}});
    // Options 2 and 3 both add absent rows, and every row here is absent from the work database,
    // so only the missing text or key can keep them out.
    for (int option : {2, 3}) {
        SCOPED_TRACE(option);
        Preview(Choice(option));
        EXPECT_EQ(results.counts, (std::array<int, 3>{0, 0, 0}));
        EXPECT_FALSE(results.enabled);
    }
}

TEST_F(DbPreview, ASingleScreenTextWithoutFormKeyCountsZero)
{
    // An empty form key: the row is still stored with its key and text, but Count looks at field
    // 2, so the count is 0 and the import stays disabled.
    source.AddItem("", "no form", {{"German", "Ohne Formular"}});
    Preview(Choice(3));
    ASSERT_EQ(items.Rows(), 1);
    EXPECT_EQ(items(1, 1), "no form");
    EXPECT_EQ(items(3, 1), "Ohne Formular");
    EXPECT_EQ(results.counts[0], 0);
    EXPECT_FALSE(results.enabled);
}

TEST_F(DbPreview, AnotherFormIsAbsentAndOnlyTheFirstOfSeveralRowsIsCompared)
{
    // The same reference on another form does not match, so option 2 treats "cmdOK" as absent.
    source.AddItem("Main", "cmdOK", {{"German", "OK"}});
    work.AddItem("Other", "cmdOK", {{"German", "OK"}});
    // The first work row equals the source and the second differs. Options 0 and 1 select nothing,
    // so only the first row is compared.
    source.AddItem("Main", "twice", {{"German", "Gleich"}});
    work.AddItem("Main", "twice", {{"German", "Gleich"}});
    work.AddItem("Main", "twice", {{"German", "Anders"}});
    source.AddInfo("twice", {{"German", "Titel"}, {"GermanInfo", "Text"}});
    work.AddInfo("twice", {{"German", "Titel"}, {"GermanInfo", "Text"}});
    // This second info row has no info text; option 0 would select "twice" if this row were the
    // one compared.
    work.AddInfo("twice", {{"German", "Titel"}});

    Preview(Choice(2));
    EXPECT_EQ(Column(items, 1), QStringList{"cmdOK"});
    Preview(Choice(1));
    EXPECT_EQ(results.counts, (std::array<int, 3>{0, 0, 0}));
    Preview(Choice(0));
    EXPECT_EQ(results.counts, (std::array<int, 3>{0, 0, 0}));
}

TEST_F(DbPreview, TextsAreComparedAsTheyStand)
{
    // "." and "~" are texts like any other; an empty title or info text is empty.
    source.AddItem("Main", "dot", {{"German", "."}});
    // Neither "." nor "~" reads as empty. Option 0 therefore finds no empty item, and option 1
    // sees the two texts as different.
    work.AddItem("Main", "dot", {{"German", "~"}});
    source.AddInfo("info empty", {{"German", "Titel"}, {"GermanInfo", "Text"}});
    // An empty info text makes the row empty, although the title matches.
    work.AddInfo("info empty", {{"German", "Titel"}, {"GermanInfo", ""}});
    source.AddInfo("title empty", {{"German", "Titel"}, {"GermanInfo", "Text"}});
    // A missing title makes the row empty as well, although the info text matches.
    work.AddInfo("title empty", {{"GermanInfo", "Text"}});
    Preview(Choice(0));
    EXPECT_EQ(results.counts[0], 0);
    EXPECT_EQ(Column(infos, 1), (QStringList{"info empty", "title empty"}));
    Preview(Choice(1));
    EXPECT_EQ(Column(items, 3), QStringList{"."});
}

TEST_F(DbPreview, ALanguageTheWorkDatabaseLacksReadsAsEmptyThere)
{
    // The work database has no Spanish column, so every Spanish text there reads as empty.
    source.AddItem("Main", "absent", {{"Spanish", "Falta"}});
    source.AddItem("Main", "present", {{"Spanish", "Presente"}});
    work.AddItem("Main", "present", {{"English", "Present"}});
    source.AddForm("Main", {{"Spanish", "Principal"}});
    work.AddForm("Main", {{"English", "Main"}});
    source.AddInfo("present", {{"Spanish", "Título"}, {"SpanishInfo", "Texto"}});
    work.AddInfo("present", {{"English", "Title"}});
    // "present" exists with an empty text in every kind, so options 0 and 1 select it. Option 2
    // adds only the item "absent"; the source has no absent form or info row, hence {1, 0, 0}.
    const struct {
        int option;
        QStringList items;
        std::array<int, 3> counts;
    } cases[] = {
        {0, {"present"}, {1, 1, 1}},
        {1, {"present"}, {1, 1, 1}},
        {2, {"absent"}, {1, 0, 0}},
        {3, {"absent", "present"}, {2, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        Preview(Choice(c.option, QStringLiteral("Spanish")));
        EXPECT_EQ(Column(items, 1), c.items);
        EXPECT_EQ(results.counts, c.counts);
    }
    // A language missing in the work database is no error, and the preview adds no column for it.
    EXPECT_TRUE(exchangeHost.Messages().empty());
    EXPECT_FALSE(work.Columns("ItemTable").contains("Spanish"));
}

TEST_F(DbPreview, ProgressCountsTheRowsReadAndFoundAgainstOneTotal)
{
    // Five rows are read. "b" and "e" have no text and "c" equals the work row, so "a" and "d" are
    // found: 2 of 5.
    source.AddItem("Main", "a", {{"German", "A"}});
    source.AddItem("Main", "b", {{"German", ""}});
    source.AddItem("Main", "c", {{"German", "C"}});
    source.AddItem("Main", "d", {{"German", "D"}});
    source.AddItem("Main", "e", {{"German", ""}});
    work.AddItem("Main", "c", {{"German", "C"}});
    auto choice = Choice(3);
    choice.Kinds = {true, false, false};
    Preview(choice);
    // Show -1 shows both bars at once, and one Hide ends the preview of the single ticked kind.
    EXPECT_EQ(progress.calls, (QStringList{"Show -1", "Hide"}));
    // Both bars share the source's row count, 5, as their maximum.
    EXPECT_EQ(progress.bars[0].max, 5);
    EXPECT_EQ(progress.bars[1].max, 5);
    EXPECT_EQ(progress.bars[0].value, 5);
    EXPECT_EQ(progress.bars[0].label, "Read: 5 of 5");
    // The read label changes once per row read (5), the found label once per row found (2).
    EXPECT_EQ(progress.bars[0].labelChanges, 5);
    EXPECT_EQ(progress.bars[1].value, 2);
    EXPECT_EQ(progress.bars[1].label, "Found: 2 of 5");
    EXPECT_EQ(progress.bars[1].labelChanges, 2);
}

TEST_F(DbPreview, AnEmptySourceTableShowsNoProgressAndCountsZero)
{
    Preview(Choice(3));
    EXPECT_EQ(results.counts, (std::array<int, 3>{0, 0, 0}));
    // An empty source table shows no bar, yet Hide still runs once for each of the three ticked
    // kinds.
    EXPECT_EQ(progress.calls, (QStringList{"Hide", "Hide", "Hide"}));
    EXPECT_FALSE(results.enabled);
}

TEST_F(DbPreview, AnUnreadableSourceIsReportedOncePerTickedKind)
{
    testsupport::TempDir dir;
    // A file that is not a database, then a well-formed item database built without the marker
    // option.
    const QString junk = dir.WriteFile("junk.mdb", "not a database at all");
    itemdb::Options unmarked;
    unmarked.marker = false;
    testsupport::ItemDb foreign(unmarked, QStringLiteral("Foreign.mdb"));
    foreign.AddItem("Main", "a", {{"English", "A"}});
    const struct {
        QString path;
        QString message;
        exchange::Notice notice;
    } cases[] = {
        {dir.FilePath("missing.mdb"), "Item database " + dir.FilePath("missing.mdb") + " not found.",
         exchange::Notice::Warning},
        {junk, junk + " is not a valid ZAV item database file.", exchange::Notice::Failure},
        {foreign.Path(), foreign.Path() + " is not a valid ZAV item database file.", exchange::Notice::Failure},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const size_t before = exchangeHost.Messages().size();
        auto choice = Choice(3);
        // Only items and infos are ticked, so each path must yield exactly two identical messages.
        choice.Kinds = {true, false, true};
        choice.FilePath = c.path;
        Preview(choice);
        ASSERT_EQ(exchangeHost.Messages().size() - before, 2u);
        for (size_t m = before; m < exchangeHost.Messages().size(); ++m) {
            EXPECT_EQ(exchangeHost.Messages()[m].Prompt, c.message);
            EXPECT_EQ(exchangeHost.Messages()[m].Notice, c.notice);
            EXPECT_FALSE(exchangeHost.Messages()[m].Question);
        }
        EXPECT_EQ(results.counts, (std::array<int, 3>{0, 0, 0}));
        EXPECT_FALSE(results.enabled);
        // progress.calls is never cleared in this loop, so this checks that no path ever touched
        // the progress.
        EXPECT_TRUE(progress.calls.isEmpty());
    }
}

// A source that another program holds locked is in use, not broken: each ticked kind says so,
// naming the file.
TEST_F(DbPreview, ALockedSourceIsReportedAsInUseOncePerTickedKind)
{
    source.AddItem("Main", "a", {{"English", "A"}, {"German", "A"}});
    sqlite3* other = nullptr;
    // A second connection takes an exclusive lock on the source that persists until it rolls back.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(source.Path()).constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    auto& workspace = platform::dao::Workspace::Default();
    // With no busy timeout, opening the source fails at once instead of waiting on the lock.
    workspace.SetBusyTimeout(0);
    auto choice = Choice(3);
    choice.Kinds = {true, false, true};
    Preview(choice);
    // The timeout goes back to 5000 before the lock is released and the connection closed.
    workspace.SetBusyTimeout(5000);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // One message per ticked kind, as a Warning, unlike the Failure for an unreadable file.
    ASSERT_EQ(exchangeHost.Messages().size(), 2u);
    for (const auto& message : exchangeHost.Messages()) {
        EXPECT_EQ(message.Prompt, "Item database " + source.Path() + " is in use by another program. Please try again later.");
        EXPECT_EQ(message.Notice, exchange::Notice::Warning);
    }
    EXPECT_EQ(results.counts, (std::array<int, 3>{0, 0, 0}));
}

TEST_F(DbPreview, AFailureWhileReadingEndsThatKindWithAMessage)
{
    // The language is listed by the source but has no column in its info table.
    source.Exec("ALTER TABLE InfoTable DROP COLUMN German");
    source.AddItem("Main", "a", {{"German", "A"}});
    source.AddInfo("a", {{"English", "A"}});
    // Items read normally and count 1. Reading the info table fails, and that kind alone ends with
    // the one message.
    Preview(Choice(3));
    ASSERT_EQ(exchangeHost.Messages().size(), 1u);
    EXPECT_TRUE(exchangeHost.Messages()[0].Prompt.startsWith("The rows could not be read:\r\n"));
    EXPECT_EQ(results.counts, (std::array<int, 3>{1, 0, 0}));
    // The failed kind keeps only its placeholder row, and the first bar is hidden after the
    // failure.
    EXPECT_EQ(infos.Rows(), 1);
    EXPECT_FALSE(progress.bars[0].visible);
}

TEST_F(DbPreview, ReadsTheWorkDatabaseWithoutChangingEitherDatabase)
{
    source.AddItem("Main", "a", {{"German", "A"}});
    source.AddForm("Main", {{"German", "Haupt"}});
    // SHA-256 hashes of both files before and after compare the whole file contents.
    const QByteArray sourceBefore = Hash(source.Path());
    const QByteArray workBefore = Hash(work.Path());
    Preview(Choice(3));
    EXPECT_EQ(results.counts, (std::array<int, 3>{1, 1, 0}));
    EXPECT_EQ(Hash(source.Path()), sourceBefore);
    EXPECT_EQ(Hash(work.Path()), workBefore);
    // The fixture's open transaction survives the preview.
    EXPECT_TRUE(platform::dao::Workspace::Default().InTransaction());
}

// The preview compares every row with the work database as it stood when the preview began:
// another program that changes a row meanwhile cannot commit until the preview has read the
// last row, and commits at once afterwards.
TEST_F(DbPreview, ComparesWithTheWorkDatabaseAsItStoodAtTheStart)
{
    source.AddItem("Main", "a", {{"German", "A"}});
    source.AddItem("Main", "b", {{"German", "B"}});
    work.AddItem("Main", "a", {{"German", "A"}});
    work.AddItem("Main", "b", {{"German", "B"}});
    sqlite3* other = nullptr;
    // A second connection to the work file; with a zero timeout its UPDATE fails at once with
    // SQLITE_BUSY while the preview holds the file.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(work.Path()).constData(), &other), SQLITE_OK);
    sqlite3_busy_timeout(other, 0);
    const char* change = "UPDATE ItemTable SET German = 'Zwei' WHERE Reference = 'b'";
    // After the first row has been read, while the preview goes on.
    struct ChangingProgress : RecordingProgress {
        std::function<void()> afterFirstRow;
        void SetLabel(int bar, const QString& caption) override
        {
            RecordingProgress::SetLabel(bar, caption);
            if (bar == 0 && caption == QLatin1String("Read: 1 of 2"))
                afterFirstRow();
        }
    } changing;
    int during = SQLITE_OK;
    changing.afterFirstRow = [&] { during = sqlite3_exec(other, change, nullptr, nullptr, nullptr); };
    auto choice = Choice(3);
    choice.Kinds = {true, false, false};
    exchange::ImportDb(false, items, forms, infos, choice, changing, results, exchangeHost);
    // The attempt made during the preview was refused.
    EXPECT_EQ(during, SQLITE_BUSY);
    // Row "b" was compared with "B", as at the start, so nothing is selected; with "Zwei" option 3
    // would have picked it.
    EXPECT_EQ(results.counts, (std::array<int, 3>{0, 0, 0}));
    // Once the preview returns, the same UPDATE succeeds immediately.
    EXPECT_EQ(sqlite3_exec(other, change, nullptr, nullptr, nullptr), SQLITE_OK) << "the preview let go of the file";
    sqlite3_close(other);
    EXPECT_EQ(work.Value("select German from ItemTable where Reference = 'b'").toString(), "Zwei");
}

TEST(ImportTable, IndexesFromOneAndCountsThePlaceholderRowAsZero)
{
    // A new three-field table holds one placeholder row, which counts as zero.
    exchange::ImportTable table(3);
    EXPECT_EQ(table.Rows(), 1);
    EXPECT_EQ(table.Count(), 0);
    // The index is (field, row) from 1: field 0, field 4 of 3, and row 2 of 1 all throw
    // platform::Error.
    EXPECT_THROW(table(0, 1), platform::Error);
    EXPECT_THROW(table(4, 1), platform::Error);
    EXPECT_THROW(table(1, 2), platform::Error);
    table(1, 1) = "ref";
    EXPECT_EQ(table.Count(), 0); // field 2 (the form key) decides
    table(2, 1) = "Main";
    EXPECT_EQ(table.Count(), 1);
    // Redim to 3 fields and 5 rows clears earlier values; the "Main" just set reads as empty.
    table.Redim(3, 5);
    EXPECT_EQ(table(2, 1), "");
    table(3, 2) = "kept";
    // Cut(2) keeps the first two rows with their values. Count gives 2 although field 2 is empty
    // in both, so the zero applies only to the lone placeholder row.
    table.Cut(2);
    EXPECT_EQ(table.Rows(), 2);
    EXPECT_EQ(table.Count(), 2);
    EXPECT_EQ(table(3, 2), "kept");
    // Reset(2) makes a two-field table with a single placeholder row again.
    table.Reset(2);
    EXPECT_EQ(table.Fields(), 2);
    EXPECT_EQ(table.Rows(), 1);
}

} // namespace
} // namespace dbimporttest
