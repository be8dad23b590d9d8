/*
 * Tests core::GetText, which looks up an interface text by key and form key in the program item
 * database that core::g.ProgramItemDb holds. The lookup reads the column named by g.Language, then
 * the one named by g.AlternativeLanguage, and otherwise returns the key. It registers unknown keys
 * under their form. Each test starts from the fixture's database of one form and four items. The
 * tests set the shared globals in core::g themselves. A call without a form key reuses the last
 * form key given, so the order of calls within a test matters.
 */
#include "core_test.h"

#include "support/itemdb_fixture.h"

#include <vector>

namespace {

using core::g;
using core::GetText;

class TextLookupTest : public coretest::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // The four items cover every fallback case: German filled, German empty, German left Null,
        // and both German and French empty.
        db.AddForm("Translate", {{"English", "Translate"}});
        db.AddItem("Translate", "Save", {{"English", "Save"}, {"German", "Speichern"}, {"French", "Enregistrer"}});
        db.AddItem("Translate", "Open", {{"English", "Open"}, {"German", ""}, {"French", "Ouvrir"}});
        db.AddItem("Translate", "Close", {{"English", "Close"}, {"French", "Fermer"}}); // German is Null
        db.AddItem("Translate", "Print", {{"English", "Print"}, {"German", ""}, {"French", ""}});
        // GetText reads only through g.ProgramItemDb, so the connection is opened on the fixture's
        // file after its rows are written.
        g.ProgramItemDb = Open(db.Path());
    }

    // Counts rows through the fixture's own connection, which shows what GetText wrote. The table
    // name is pasted into the SQL, so only fixed table names are passed.
    long long Count(const char* table) const { return db.Value(QString("select count(*) from ") + table).toLongLong(); }

    testsupport::ItemDb db{{"English", "German", "French"}, "TranslateItems.mdb"};
};

struct LookupCase {
    const char* name;
    QString language;
    QString alternative;
    QString key;
    QString expected;
};

TEST_F(TextLookupTest, FallsBackFromInterfaceLanguageToAlternativeToKey)
{
    // A missing interface column goes straight to the key and skips the alternative. For example,
    // Klingon/French on "Save" gives "Save", not the French text. Keys match without regard to
    // case, so "SAVE" finds "Speichern".
    const std::vector<LookupCase> cases = {
        {"interface text", "German", "French", "Save", "Speichern"},
        {"empty: alternative", "German", "French", "Open", "Ouvrir"},
        {"Null: alternative", "German", "French", "Close", "Fermer"},
        {"both empty: key", "German", "French", "Print", "Print"},
        {"no such interface column: key", "Klingon", "French", "Save", "Save"},
        {"no such alternative column: key", "German", "Klingon", "Open", "Open"},
        {"English", "English", "English", "Save", "Save"},
        {"case of the key does not matter", "German", "French", "SAVE", "Speichern"},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.name);
        g.Language = c.language;
        g.AlternativeLanguage = c.alternative;
        EXPECT_EQ(GetText(c.key, QStringLiteral("Translate")), c.expected);
    }
    // Every key looked up here already exists, including "SAVE" in another case, so no row is
    // added.
    EXPECT_EQ(Count("ItemTable"), 4) << "known keys are not registered again";
    EXPECT_EQ(Count("FormTable"), 1);
}

TEST_F(TextLookupTest, WithoutARememberedFormKeyTheResultIsEmptyAndNothingIsRegistered)
{
    // No form key has been given yet, so the result is empty. The default argument and an explicit
    // null QString behave the same.
    EXPECT_EQ(GetText("Save"), "");
    EXPECT_EQ(GetText("Save", QString()), "");
    EXPECT_EQ(GetText("Brand new"), "") << "the empty key is remembered too";
    EXPECT_EQ(Count("ItemTable"), 4);
    EXPECT_EQ(Count("FormTable"), 1);

    g.Language = "German";
    EXPECT_EQ(GetText("Save", QStringLiteral("Translate")), "Speichern");
    // The form key "Translate" from the previous call is still remembered.
    EXPECT_EQ(GetText("Save"), "Speichern") << "calls without a form key use the last one given";
    // An explicit null form key replaces the remembered one, so the next call without a form key
    // is empty again.
    EXPECT_EQ(GetText("Save", QString()), "");
    EXPECT_EQ(GetText("Save"), "");
}

TEST_F(TextLookupTest, ANewKeyUnderANewFormRegistersOneRowEachOnce)
{
    // The first call writes a FormTable row and an ItemTable row. The identical second call finds
    // the item and writes nothing.
    EXPECT_EQ(GetText("Hello", QStringLiteral("Finding")), "Hello");
    EXPECT_EQ(GetText("Hello", QStringLiteral("Finding")), "Hello");
    // The remembered form key "Finding" puts "World" under that form.
    EXPECT_EQ(GetText("World"), "World");

    EXPECT_EQ(db.Value("select count(*) from FormTable where Forms = 'Finding' and English = 'Finding'").toInt(), 1);
    // The rows are ordered by Reference, which holds the key, so "Hello" sorts before "World".
    const auto rows = db.Rows("select English from ItemTable where Forms = 'Finding' order by Reference");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0].toString(), "Hello");
    EXPECT_EQ(rows[1][0].toString(), "World");
    EXPECT_EQ(Count("FormTable"), 2);
}

TEST_F(TextLookupTest, AKeyWithDoubleQuotesIsFoundAndRegisteredLikeAnyOther)
{
    // The key holds quotes and an empty quoted pair. The check reads it back with a bound
    // parameter, so any quoting mistake in GetText would show as a mismatch.
    const QString key = "Say \"hello\" to \"\" me";
    EXPECT_EQ(GetText(key, QStringLiteral("Translate")), key);
    EXPECT_EQ(db.Value("select English from ItemTable where Reference = ?1", {key}).toString(), key);
    db.Exec("update ItemTable set German = 'Sag' where Reference = ?1", {key});
    g.Language = "German";
    EXPECT_EQ(GetText(key), "Sag");
    // This is the fixture's four rows plus the one quoted key.
    EXPECT_EQ(Count("ItemTable"), 5);
}

TEST_F(TextLookupTest, RegistrationsFollowTheOpenTransaction)
{
    // Registrations join whatever transaction this default workspace has open.
    auto& workspace = platform::dao::Workspace::Default();

    workspace.BeginTrans();
    EXPECT_EQ(GetText("Discarded", QStringLiteral("Gone form")), "Discarded");
    workspace.Rollback();
    EXPECT_EQ(db.Value("select count(*) from ItemTable where Reference = 'Discarded'").toInt(), 0);
    // The rollback removed the new form row as well as the item.
    EXPECT_EQ(db.Value("select count(*) from FormTable where Forms = 'Gone form'").toInt(), 0);

    workspace.BeginTrans();
    GetText("Kept", QStringLiteral("Kept form"));
    workspace.CommitTrans();
    EXPECT_EQ(db.Value("select count(*) from ItemTable where Reference = 'Kept'").toInt(), 1);

    GetText("At once", QStringLiteral("Kept form")); // no transaction open: permanent at once
    EXPECT_EQ(db.Value("select count(*) from ItemTable where Reference = 'At once'").toInt(), 1);
}

TEST_F(TextLookupTest, ADatabaseThatCannotBeWrittenStillAnswers)
{
    // The remaining steps check that lookups still answer and that a failed registration stays
    // silent.
    g.ProgramItemDb.reset(); // one connection per file: let the writable one go first
    g.ProgramItemDb = Open(db.Path(), /*readOnly=*/true);
    g.Language = "German";
    EXPECT_EQ(GetText("Save", QStringLiteral("Translate")), "Speichern");
    // A key under an unknown form comes back as itself, and the count below shows that nothing was
    // written.
    EXPECT_EQ(GetText("Not there", QStringLiteral("Nowhere")), "Not there");
    EXPECT_EQ(Count("ItemTable"), 4);
}

TEST_F(TextLookupTest, WithoutAnOpenDatabaseEveryLookupGivesItsKey)
{
    g.ProgramItemDb.reset();
    // With no connection at all, the key itself is returned.
    EXPECT_EQ(GetText("Save", QStringLiteral("Translate")), "Save");
    g.ProgramItemDb = Open(db.Path());
    // A connection object that has been closed is treated like no connection.
    g.ProgramItemDb->Close();
    EXPECT_EQ(GetText("Save"), "Save");
}

} // namespace
