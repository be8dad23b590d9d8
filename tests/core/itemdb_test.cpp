/*
 * Tests the item database helpers: QuoteText, NullToEmpty and FileExists on their own, then
 * OpenItemDatabase and AddLanguage against real database files made by ItemDb and itemdb::Make in
 * temporary folders. ScriptedPrompter scripts the answers to message boxes and records each
 * message, so a test checks the result together with the exact prompt, icon and title. Where
 * another process must hold the file, a second sqlite3 connection opens it directly and takes a
 * lock, and the workspace busy timeout is set to zero so the engine fails at once; the tests put
 * the timeout back and release the lock. The AddLanguage tests keep an uncommitted edit in the
 * open transaction to see whether it reaches disk.
 */
#include "core_test.h"

#include "support/itemdb_fixture.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <functional>
#include <vector>

namespace {

using core::g;
using namespace platform::gui;
using testsupport::ItemDb;
using testsupport::ScriptedPrompter;

// Inner quotes are doubled, not escaped: say "hi" becomes "say ""hi""", a lone quote becomes four
// quotes, and single quotes are left as they are.
TEST(QuoteText, EnclosesInDoubleQuotesAndDoublesInnerOnes)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {"", "\"\""},
        {"English", "\"English\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"it's", "\"it's\""},
    };
    for (const auto& [value, quoted] : cases)
        EXPECT_EQ(core::QuoteText(value), quoted) << value.toStdString();
}

// A null variant and a null string both give the empty text; a number is converted, so 0 gives "0"
// rather than the empty text.
TEST(NullToEmpty, GivesTheEmptyTextForNullOnly)
{
    EXPECT_EQ(core::NullToEmpty(QVariant()), "");
    EXPECT_EQ(core::NullToEmpty(QVariant(QString())), "");
    EXPECT_EQ(core::NullToEmpty(QVariant(QStringLiteral("text"))), "text");
    EXPECT_EQ(core::NullToEmpty(QVariant(0)), "0");
}

// Only an existing plain file counts: folders, missing paths, a wildcard and a name starting with
// a dot are false, while a read-only file and a file inside a dot folder are true.
TEST(FileExists, TrueForANormalFileOnly)
{
    testsupport::TempDir dir;
    const QString file = dir.WriteFile("items.mdb", "x");
    const QString readOnly = dir.WriteFile("readonly.mdb", "x");
    // Read-only for the owner, to show that missing write permission does not make the file count
    // as absent.
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner);
    dir.WriteFile(".hidden", "x");
    QDir(dir.Path()).mkdir(".folder");
    dir.WriteFile(".folder/inside.mdb", "x");
    QDir(dir.Path()).mkdir("sub");

    const std::vector<std::pair<QString, bool>> cases = {
        {"", false},
        {file, true},
        {readOnly, true},
        {dir.Path() + "/sub", false},
        {dir.Path(), false},
        {dir.FilePath("missing.mdb"), false},
        {dir.FilePath("no/such/folder/items.mdb"), false},
        {dir.FilePath(".hidden"), false},
        {dir.FilePath(".folder/inside.mdb"), true}, // only the name itself counts
        {dir.FilePath("*.mdb"), false},
    };
    for (const auto& [name, exists] : cases)
        EXPECT_EQ(core::FileExists(name), exists) << name.toStdString();
}

// ---- OpenItemDatabase --------------------------------------------------------------------

class OpenItemDatabaseTest : public coretest::CoreTest {};

// One way a path can fail to open: make builds it in a fresh folder and returns the path, and the
// message box must show the prompt with that path filled in, plus the given icon and title.
struct RefusedCase {
    const char* name;
    std::function<QString(testsupport::TempDir&)> make; // the file to open
    QString prompt;                                      // %1 is the path
    int icon;
    QString title;
};

TEST_F(OpenItemDatabaseTest, RefusesWhatIsNoItemDatabaseWithItsMessage)
{
    // broken turns a set of options into a maker, so each case writes its own database through
    // itemdb::Make with that case's options.
    auto broken = [](itemdb::Options options) {
        return [options](testsupport::TempDir& dir) {
            const QString path = dir.FilePath("broken.mdb");
            itemdb::Make(path, options);
            return path;
        };
    };
    itemdb::Options noMarker;
    noMarker.marker = false;
    // The next two options change the marker's value only by letter case or by a trailing blank;
    // both cases must still be refused, so the marker is compared exactly.
    itemdb::Options lowerCase;
    lowerCase.markerValue = "movra items";
    itemdb::Options otherMarker;
    otherMarker.markerValue = "MOVRA Items ";
    itemdb::Options noProperties;
    noProperties.properties = false;

    const QString invalid = "%1 is not a valid ZAV item database file.";
    // A missing file or a folder is reported as not found with icon 0 and the program's own title;
    // anything that exists but is no item database gets the critical icon and a title saying the
    // software terminates.
    const std::vector<RefusedCase> cases = {
        {"missing file", [](testsupport::TempDir& dir) { return dir.FilePath("missing.mdb"); },
         "Item database %1 not found.", 0, "ZAV ITEMS"},
        {"a folder", [](testsupport::TempDir& dir) { return dir.Path(); }, "Item database %1 not found.", 0,
         "ZAV ITEMS"},
        {"no database", [](testsupport::TempDir& dir) { return dir.WriteFile("junk.mdb", "just some text\n"); },
         invalid, vbCritical, "ZAV software terminates"},
        {"empty file", [](testsupport::TempDir& dir) { return dir.WriteFile("empty.mdb", ""); }, invalid, vbCritical,
         "ZAV software terminates"},
        {"no marker", broken(noMarker), invalid, vbCritical, "ZAV software terminates"},
        {"marker in lower case", broken(lowerCase), invalid, vbCritical, "ZAV software terminates"},
        {"another marker", broken(otherMarker), invalid, vbCritical, "ZAV software terminates"},
        {"no properties at all", broken(noProperties), invalid, vbCritical, "ZAV software terminates"},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const QString path = c.make(dir);
        ScriptedPrompter prompter;
        // Each refusal shows exactly one OK-only message, answered here with OK.
        prompter.AnswerMsgBox(vbOK);
        core::DatabasePtr database;
        EXPECT_FALSE(core::OpenItemDatabase(path, database));
        // database was empty before the call and must still be empty afterwards.
        EXPECT_EQ(database, nullptr) << "left closed";
        ASSERT_EQ(prompter.Messages().size(), 1u);
        const auto& message = prompter.Messages()[0];
        EXPECT_EQ(message.Prompt, c.prompt.arg(path));
        EXPECT_EQ(message.Buttons, vbOKOnly);
        EXPECT_EQ(message.Icon, c.icon);
        EXPECT_EQ(message.Title, c.title);
    }
}

// A file another program holds locked is in use, not broken: the message says so and names it.
TEST_F(OpenItemDatabaseTest, AFileLockedByAnotherProcessIsRefusedAsInUse)
{
    ItemDb db;
    sqlite3* other = nullptr;
    // The second connection takes an exclusive lock and holds it in an open transaction, so the
    // engine cannot even read the file.
    ASSERT_EQ(sqlite3_open(db.Path().toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    auto& workspace = platform::dao::Workspace::Default();
    const int timeout = workspace.BusyTimeout();
    // With a zero timeout the open fails at once on the lock instead of retrying; the old value is
    // saved first.
    workspace.SetBusyTimeout(0);

    ScriptedPrompter prompter;
    prompter.AnswerMsgBox(vbOK);
    core::DatabasePtr database;
    EXPECT_FALSE(core::OpenItemDatabase(db.Path(), database));

    // Cleanup comes before the ASSERT below, which would end the test early and leave the lock and
    // the zero timeout in place.
    workspace.SetBusyTimeout(timeout);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(database, nullptr);
    ASSERT_EQ(prompter.Messages().size(), 1u);
    EXPECT_EQ(prompter.Messages()[0].Prompt,
              "Item database " + db.Path() + " is in use by another program. Please try again later.");
    // A locked file gets the exclamation icon and the normal title, not the critical message given
    // for a broken file.
    EXPECT_EQ(prompter.Messages()[0].Icon, vbExclamation);
    EXPECT_EQ(prompter.Messages()[0].Title, "ZAV ITEMS");
}

// database starts out holding an open First.mdb; the call must put Second.mdb in its place and
// close the first one.
TEST_F(OpenItemDatabaseTest, AcceptsAnItemDatabaseAndClosesWhatTheVariableHeld)
{
    ItemDb first({"English"}, "First.mdb");
    ItemDb second({"English"}, "Second.mdb");
    core::DatabasePtr database = Open(first.Path());
    // previous keeps hold of the first database so its IsOpen can still be asked after database is
    // reassigned.
    const core::DatabasePtr previous = database;

    ScriptedPrompter prompter;
    EXPECT_TRUE(core::OpenItemDatabase(second.Path(), database));
    ASSERT_NE(database, nullptr);
    EXPECT_TRUE(database->IsOpen());
    EXPECT_EQ(database->Name(), second.Path());
    EXPECT_FALSE(previous->IsOpen());
    EXPECT_TRUE(prompter.Messages().empty());
}

// The prompt is assembled from two texts looked up by reference in the program's item database in
// the current language, so with German both parts come back translated with the path between them.
TEST_F(OpenItemDatabaseTest, TheNotFoundMessageIsLookedUpInTheProgramsTexts)
{
    ItemDb texts({"English", "German"}, "TranslateItems.mdb");
    texts.AddItem("Translate", "Item database", {{"English", "Item database"}, {"German", "Item-Datenbank"}});
    texts.AddItem("Translate", "not found.", {{"English", "not found."}, {"German", "nicht gefunden."}});
    g.ProgramItemDb = Open(texts.Path());
    g.Language = "German";

    ScriptedPrompter prompter;
    prompter.AnswerMsgBox(vbOK);
    core::DatabasePtr database;
    EXPECT_FALSE(core::OpenItemDatabase("/no/such/file.mdb", database));
    ASSERT_EQ(prompter.Messages().size(), 1u);
    EXPECT_EQ(prompter.Messages()[0].Prompt, "Item-Datenbank /no/such/file.mdb nicht gefunden.");
}

// ---- AddLanguage -------------------------------------------------------------------------

class AddLanguageTest : public coretest::CoreTest {
protected:
    // Every AddLanguage test starts with Work.mdb open as the work database and one uncommitted
    // row in its transaction.
    void SetUp() override
    {
        CoreTest::SetUp();
        g.WorkItemFileName = work.Path();
        OpenWithAPendingEdit();
    }

    // The work database open, with an edit pending in the open transaction.
    void OpenWithAPendingEdit()
    {
        g.WorkItemDb = Open(work.Path());
        g.DefaultWorkspace->BeginTrans();
        // The Pending row is added inside the transaction, so it reaches the file only when
        // something commits.
        auto rs = g.WorkItemDb->OpenRecordset("ItemTable");
        rs->AddNew();
        rs->SetValue("Forms", "Translate");
        rs->SetValue("Reference", "Pending");
        rs->SetValue("English", "Pending");
        rs->Update();
        rs->Close();
    }

    bool PendingEditOnDisk() const
    {
        // Counts through work rather than through the program's open transaction, so it shows
        // whether the pending row has been committed.
        return work.Value("select count(*) from ItemTable where Reference = 'Pending'").toInt() == 1;
    }
    int LanguageRows(const QString& name) const
    {
        // The name is bound as a parameter instead of being written into the SQL text.
        return work.Value("select count(*) from LanguageTable where Languages = ?1", {name}).toInt();
    }
    // True if any of the four columns a language gets exists: its name in the form, item or info
    // table, or its name plus Info in the info table.
    bool HasColumns(const QString& name) const
    {
        return work.Columns("FormTable").contains(name) || work.Columns("ItemTable").contains(name) ||
               work.Columns("InfoTable").contains(name) || work.Columns("InfoTable").contains(name + "Info");
    }
    // AddLanguage must leave the work database open and a transaction running, so that editing can
    // go on.
    void ExpectReopenedWithATransaction() const
    {
        ASSERT_NE(g.WorkItemDb, nullptr);
        EXPECT_TRUE(g.WorkItemDb->IsOpen());
        EXPECT_TRUE(g.DefaultWorkspace->InTransaction());
    }

    ItemDb work{{"English", "French"}, "Work.mdb"};
};

TEST_F(AddLanguageTest, ANewNameCommitsFirstAddsTheRowAndFourColumnsAndBeginsAgain)
{
    ItemDb texts({"English"}, "TranslateItems.mdb");
    g.ProgramItemDb = Open(texts.Path());
    // Looking up an unknown reference registers it in the program's text database within the open
    // transaction, which gives the add a second pending change to commit.
    core::GetText("Registered in the transaction", QStringLiteral("Translate"));

    ScriptedPrompter prompter;
    EXPECT_TRUE(core::AddLanguage("German"));

    EXPECT_TRUE(PendingEditOnDisk());
    EXPECT_EQ(texts.Value("select count(*) from ItemTable where Reference = 'Registered in the transaction'").toInt(),
              1)
        << "the registrations are committed with the work";
    EXPECT_EQ(LanguageRows("German"), 1);
    // Three rows: English and French from the fixture, plus German.
    EXPECT_EQ(work.Value("select count(*) from LanguageTable").toInt(), 3);
    EXPECT_TRUE(work.Columns("FormTable").contains("German"));
    EXPECT_TRUE(work.Columns("ItemTable").contains("German"));
    EXPECT_TRUE(work.Columns("InfoTable").contains("German"));
    EXPECT_TRUE(work.Columns("InfoTable").contains("GermanInfo"));
    EXPECT_TRUE(g.DataChanged);
    ExpectReopenedWithATransaction();
    EXPECT_TRUE(prompter.Messages().empty());

    // The new columns take empty texts.
    auto rs = g.WorkItemDb->OpenRecordset("select * from ItemTable where Reference = \"Pending\"");
    // The new column must accept an empty text without an error on Update.
    rs->Edit();
    rs->SetValue("German", "");
    EXPECT_NO_THROW(rs->Update());
}

// prepare changes the file before the transaction begins; result is both the return of AddLanguage
// and the DataChanged value expected; rowsAfter and columnsAfter describe the language afterwards.
struct RefusedLanguageCase {
    const char* name;
    QString language;
    std::function<void(ItemDb&)> prepare;
    bool result;
    int rowsAfter;
    bool columnsAfter;
};

TEST_F(AddLanguageTest, CommitsAndReopensAlsoWhenNothingIsCreated)
{
    // English, which has a row and columns, is refused; french differs from French only in case
    // and is refused with nothing added; a row without columns is refused; French columns without
    // their row are accepted and the row is added again; a name with a dot is refused.
    const std::vector<RefusedLanguageCase> cases = {
        {"English exists", "English", [](ItemDb&) {}, false, 1, true},
        {"another case of an existing name", "french", [](ItemDb&) {}, false, 0, false},
        {"row without columns", "Klingon",
         [](ItemDb& db) { db.Exec("insert into LanguageTable (Languages) values ('Klingon')"); }, false, 1, false},
        {"columns without row", "French", [](ItemDb& db) { db.Exec("delete from LanguageTable where Languages = 'French'"); },
         true, 1, true},
        {"a name the engine refuses", "bad.name", [](ItemDb&) {}, false, 0, false},
    };
    for (const RefusedLanguageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Commits what the previous pass left, so prepare changes a file with no transaction open;
        // in the first pass this commits the SetUp edit.
        if (g.DefaultWorkspace->InTransaction())
            g.DefaultWorkspace->CommitTrans();
        c.prepare(work);
        g.DefaultWorkspace->BeginTrans();
        g.DataChanged = false;

        ScriptedPrompter prompter;
        EXPECT_EQ(core::AddLanguage(c.language), c.result);
        EXPECT_TRUE(PendingEditOnDisk());
        EXPECT_EQ(LanguageRows(c.language), c.rowsAfter);
        EXPECT_EQ(HasColumns(c.language), c.columnsAfter);
        // DataChanged is set only when the add returns true.
        EXPECT_EQ(g.DataChanged, c.result);
        ExpectReopenedWithATransaction();
    }
}

// The file carries the marker but none of the tables, so every step of the add fails, yet no error
// escapes and no message is shown.
TEST_F(AddLanguageTest, AMarkedFileWithoutTablesGoesThroughEveryFailingStep)
{
    itemdb::Options options;
    options.tables = false;
    testsupport::TempDir dir;
    // Only the work file name moves to the new file; the database open with the pending edit is
    // still Work.mdb.
    g.WorkItemFileName = dir.FilePath("no tables.mdb");
    itemdb::Make(g.WorkItemFileName, options);
    ScriptedPrompter prompter;

    EXPECT_NO_THROW(core::AddLanguage("German"));
    EXPECT_TRUE(PendingEditOnDisk()) << "the other database's pending edit was committed";
    ExpectReopenedWithATransaction();
    EXPECT_TRUE(prompter.Messages().empty());
}

// Another process reading the work database refuses the commit; closing the database then
// would throw the pending work away. Nothing is added, the user is told, the work stays.
TEST_F(AddLanguageTest, ACommitRefusedForALockKeepsThePendingWorkAndAddsNothing)
{
    auto& workspace = *g.DefaultWorkspace;
    const int timeout = workspace.BusyTimeout();
    workspace.SetBusyTimeout(0); // applies to databases opened afterwards
    // Rolls back the SetUp edit and drops the database so it is opened again under the zero
    // timeout, with the pending edit made again on the new connection.
    workspace.Rollback();
    g.WorkItemDb.reset();
    OpenWithAPendingEdit();
    workspace.SetBusyTimeout(timeout);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(work.Path().toUtf8().constData(), &other), SQLITE_OK);
    // The other connection begins a read transaction and keeps it open, which keeps the add's
    // first commit from completing.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN; SELECT count(*) FROM ItemTable;", nullptr, nullptr, nullptr), SQLITE_OK);

    ScriptedPrompter prompter;
    prompter.AnswerMsgBox(vbOK);
    EXPECT_FALSE(core::AddLanguage("German"));

    ASSERT_EQ(prompter.Messages().size(), 1u);
    const auto& message = prompter.Messages()[0];
    // The prompt only begins with this text; the rest of it comes from the engine's error.
    EXPECT_TRUE(message.Prompt.startsWith("The pending changes could not be saved, so the language German was "
                                          "not added."))
        << message.Prompt.toStdString();
    EXPECT_TRUE(message.Prompt.contains(work.Path())) << "the engine's message names the file";
    EXPECT_EQ(message.Icon, vbCritical);
    EXPECT_EQ(message.Title, "ZAV ITEMS");
    // Nothing was added, so DataChanged stays false.
    EXPECT_FALSE(g.DataChanged);
    ExpectReopenedWithATransaction();

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Committing only after the reader has ended writes the pending row, which shows the
    // transaction stayed open and kept it.
    workspace.CommitTrans();
    EXPECT_TRUE(PendingEditOnDisk()) << "the work was kept in the transaction";
    EXPECT_EQ(LanguageRows("German"), 0);
    EXPECT_FALSE(HasColumns("German"));
}

// The row and the columns are written as one change: when another process's read keeps
// that change from being committed, none of it stays, not the row without its columns.
TEST_F(AddLanguageTest, AnAddThatCannotBeCommittedLeavesNothingOfTheLanguage)
{
    auto& workspace = *g.DefaultWorkspace;
    const int timeout = workspace.BusyTimeout();
    workspace.SetBusyTimeout(0); // applies to the work database reopened by the add
    workspace.CommitTrans();     // nothing pending: the add's first commit needs no lock
    // This transaction starts empty, so the add's first commit succeeds and the lock is met only
    // when the row and columns are written.
    workspace.BeginTrans();

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(work.Path().toUtf8().constData(), &other), SQLITE_OK);
    // The reader starts after that commit, so it blocks only the later write of the language
    // itself.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN; SELECT count(*) FROM ItemTable;", nullptr, nullptr, nullptr), SQLITE_OK);

    ScriptedPrompter prompter;
    prompter.AnswerMsgBox(vbOK);
    g.DataChanged = false;
    // inUse tells the caller that the failure came from the file being in use.
    bool inUse = false;
    EXPECT_FALSE(core::AddLanguage("German", &inUse));
    // Restored right after the call, so the ASSERT below cannot leave the timeout at zero.
    workspace.SetBusyTimeout(timeout);
    EXPECT_TRUE(inUse);
    ASSERT_EQ(prompter.Messages().size(), 1u);
    EXPECT_EQ(prompter.Messages()[0].Prompt,
              "Item database " + work.Path() + " is in use by another program. Please try again later.");
    EXPECT_FALSE(g.DataChanged);
    ExpectReopenedWithATransaction();

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Once the reader has ended, neither the row nor the columns are in the file.
    EXPECT_EQ(LanguageRows("German"), 0);
    EXPECT_FALSE(HasColumns("German"));
}

TEST_F(AddLanguageTest, AWorkDatabaseThatCannotBeReopenedGivesFalseAndNoTransaction)
{
    // No file exists at this name, so the add commits the pending work but cannot open the work
    // database again.
    g.WorkItemFileName = work.Folder() + "/Moved away.mdb";
    ScriptedPrompter prompter;
    prompter.AnswerMsgBox(vbOK);

    EXPECT_FALSE(core::AddLanguage("German"));
    EXPECT_TRUE(PendingEditOnDisk());
    // The failed reopen leaves no database and no transaction, and the not-found message names the
    // new path.
    EXPECT_EQ(g.WorkItemDb, nullptr);
    EXPECT_FALSE(g.DefaultWorkspace->InTransaction());
    ASSERT_EQ(prompter.Messages().size(), 1u);
    EXPECT_EQ(prompter.Messages()[0].Prompt, "Item database " + g.WorkItemFileName + " not found.");
    EXPECT_EQ(LanguageRows("German"), 0);
}

} // namespace
