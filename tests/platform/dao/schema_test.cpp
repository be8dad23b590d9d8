/*
 * Exercises schema changes made through TableDefs and Fields on an item database: appending text
 * and memo columns, renaming, deleting, refusing bad names, and refusing changes to a file that
 * cannot be written. Each check is confirmed twice, once through the wrapper and once by reading
 * the file directly through ItemDb. The fixture fills ItemDb first and then opens it through the
 * workspace, so every test starts from one item row and one info row with only English texts.
 */
#include "dao_test_support.h"
#include "support/file_modes.h"

#include <QFile>

#include <functional>
#include <string>

using namespace daotest;
using platform::dao::dbMemo;
using platform::dao::dbText;
using platform::dao::errInvalidArgument;
using platform::dao::errInvalidName;
using platform::dao::errReadOnly;
using platform::dao::errUnknownName;

namespace {

class SchemaTest : public DaoTest {
protected:
    // Seeds one item "R" in form "F" with English "Save" and an info row for "R", then opens the
    // file; the expected column lists in the tests start from exactly these columns.
    SchemaTest()
    {
        items.AddItem("F", "R", {{"English", "Save"}});
        items.AddInfo("R", {{"English", "Title"}, {"EnglishInfo", "Text"}});
        db = ws().OpenDatabase(items.Path());
    }
    // db is declared after items, so besides this explicit Close the shared pointer is also
    // released before ItemDb is destroyed.
    ~SchemaTest() override { db->Close(); }

    // As a language is added: a text column in three tables, a memo in InfoTable.
    void AddLanguage(const QString& name)
    {
        // Each column is appended first, and SetAllowZeroLength is then called on the appended
        // field, so the flag applies to a real column.
        for (const char* table : {"FormTable", "ItemTable", "InfoTable"}) {
            auto def = db->TableDefs(table);
            auto field = def.CreateField(name, dbText, 255);
            def.Fields().Append(field);
            field.SetAllowZeroLength(true);
        }
        // The memo name is the language plus "Info", e.g. "German" gives "GermanInfo", and it
        // exists only in InfoTable.
        auto def = db->TableDefs("InfoTable");
        auto memo = def.CreateField(name + "Info", dbMemo);
        def.Fields().Append(memo);
        memo.SetAllowZeroLength(true);
    }

    QString Declared(const QString& table, const QString& column) const
    {
        for (const auto& row : items.Rows("PRAGMA table_info(" + table + ")"))
            if (row[1].toString() == column)
                return row[2].toString();
        return QString();
    }

    testsupport::ItemDb items;
    std::shared_ptr<Database> db;
};

} // namespace

TEST_F(SchemaTest, AppendAddsTextAndMemoColumnsAtOnce)
{
    AddLanguage("German");
    // New columns land at the end, in the order AddLanguage appends them.
    EXPECT_EQ(items.Columns("ItemTable"), (QStringList{"Forms", "Reference", "English", "German"}));
    EXPECT_EQ(items.Columns("FormTable"), (QStringList{"Forms", "English", "German"}));
    EXPECT_EQ(items.Columns("InfoTable"), (QStringList{"Reference", "English", "EnglishInfo", "German", "GermanInfo"}));
    // A dbText field of size 255 is declared as VARCHAR(255), a memo as TEXT.
    EXPECT_EQ(Declared("ItemTable", "German"), "VARCHAR(255)");
    EXPECT_EQ(Declared("InfoTable", "GermanInfo"), "TEXT");

    // Table and field lookups ignore case, while Name() returns the spelling the column was
    // created with.
    auto text = db->TableDefs("itemtable").Fields().Item("german");
    EXPECT_EQ(text.Name(), "German");
    EXPECT_EQ(text.Type(), int(dbText));
    EXPECT_EQ(text.Size(), 255);
    // Fields()(name) is used here as another way to look a field up by name; the count of 5
    // matches the InfoTable columns listed above.
    EXPECT_EQ(db->TableDefs("InfoTable").Fields()("GermanInfo").Type(), int(dbMemo));
    EXPECT_EQ(db->TableDefs("InfoTable").Fields().Count(), 5);

    // Texts that look like numbers stay texts; empty texts stay empty, not Null.
    auto rs = db->OpenRecordset("select * from InfoTable where Reference = \"R\"");
    // typeof checks the stored storage class: "0201" must not become the integer 201, and "" must
    // not become NULL.
    rs->Edit();
    rs->SetValue("German", "0201");
    rs->SetValue("GermanInfo", "");
    rs->Update();
    rs->Close();
    EXPECT_EQ(items.Value("select typeof(German) || '/' || typeof(GermanInfo) from InfoTable").toString(), "text/text");
    EXPECT_EQ(items.Value("select German from InfoTable").toString(), "0201");

    // A set keeps the columns it was opened with; one opened afterwards sees the new column.
    ExpectError([&] { db->TableDefs("ItemTable").Fields().Item("French"); }, errUnknownName);
    auto before = db->OpenRecordset("select * from ItemTable");
    AddLanguage("French");
    // The set opened before the change keeps its old field list and still reads its row.
    EXPECT_FALSE(before->FieldNames().contains("French"));
    EXPECT_EQ(before->Value("English").toString(), "Save");
    auto after = db->OpenRecordset("select * from ItemTable");
    EXPECT_TRUE(after->FieldNames().contains("French"));
    // The existing row got no value for the new column, so it reads as Null.
    EXPECT_TRUE(after->Value("French").isNull());
}

TEST_F(SchemaTest, AppendOfAnExistingColumnFailsAndChangesNothing)
{
    auto def = db->TableDefs("ItemTable");
    // "english" clashes with the existing "English" regardless of case, so the Append is refused
    // and the column list is unchanged.
    auto field = def.CreateField("english", dbText, 255);
    ExpectError([&] { def.Fields().Append(field); }, errInvalidName);
    EXPECT_EQ(items.Columns("ItemTable"), (QStringList{"Forms", "Reference", "English"}));
    // CreateField refuses this type code with errInvalidArgument.
    ExpectError([&] { def.CreateField("x", 4); }, errInvalidArgument);
}

TEST_F(SchemaTest, SettingTheNameRenamesTheColumnAndKeepsItsTexts)
{
    AddLanguage("Deutch");
    items.Exec("update ItemTable set Deutch = 'Sichern'");
    auto field = db->TableDefs("ItemTable").Fields().Item("Deutch");
    // Renaming keeps the stored text; afterwards, queries that use the old name fail with
    // errUnknownName.
    field.SetName("Deutsch");
    EXPECT_EQ(field.Name(), "Deutsch");
    EXPECT_EQ(items.Columns("ItemTable"), (QStringList{"Forms", "Reference", "English", "Deutsch"}));
    EXPECT_EQ(WalkQuery(*db, "select Deutsch from ItemTable", "Deutsch"), QStringList{"Sichern"});
    ExpectError([&] { db->OpenRecordset("select Deutch from ItemTable"); }, errUnknownName);

    // Onto another column's name: refused.
    ExpectError([&] { db->TableDefs("ItemTable").Fields().Item("Deutsch").SetName("ENGLISH"); }, errInvalidName);
    EXPECT_EQ(items.Columns("ItemTable"), (QStringList{"Forms", "Reference", "English", "Deutsch"}));

    // A field not appended yet only changes its name.
    auto loose = db->TableDefs("ItemTable").CreateField("A", dbText, 255);
    loose.SetName("B");
    EXPECT_EQ(loose.Name(), "B");
    EXPECT_EQ(items.Columns("ItemTable").size(), 4);
}

TEST_F(SchemaTest, DeleteDropsTheColumnButNotAKeyColumn)
{
    AddLanguage("German");
    items.Exec("update ItemTable set German = 'Sichern'");
    // Deleting GermanInfo from InfoTable leaves its German column in place; each table is changed
    // on its own.
    db->TableDefs("ItemTable").Fields().Delete("german");
    db->TableDefs("InfoTable").Fields().Delete("GermanInfo");
    EXPECT_EQ(items.Columns("ItemTable"), (QStringList{"Forms", "Reference", "English"}));
    EXPECT_EQ(items.Columns("InfoTable"), (QStringList{"Reference", "English", "EnglishInfo", "German"}));
    EXPECT_EQ(items.Value("select English from ItemTable").toString(), "Save");

    ExpectError([&] { db->TableDefs("ItemTable").Fields().Delete("German"); }, errUnknownName);
    // Forms cannot be dropped, and the error message mentions an index.
    const QString message = ExpectError([&] { db->TableDefs("ItemTable").Fields().Delete("Forms"); }, errInvalidArgument);
    EXPECT_TRUE(message.contains("index")) << message.toStdString();
    EXPECT_EQ(items.Columns("ItemTable"), (QStringList{"Forms", "Reference", "English"}));
    ExpectError([&] { db->TableDefs("NoTable"); }, errUnknownName);
}

TEST_F(SchemaTest, NamesTheEngineRefusesChangeNothing)
{
    // Refused names include the empty name, a 65-character name, names with certain punctuation, a
    // leading space, and control characters.
    const QString refused[] = {
        QString(), QString(65, QLatin1Char('a')), "Ger.man", "Ger!man", "Ger`man", "Ger[man", "Ger]man", " German",
        "Ger\tman", QString("Ger") + QChar(0x7F), QString("Ger") + QChar(0) + "man", "Ger\nman",
    };
    AddLanguage("German");
    const QStringList before = items.Columns("ItemTable");
    for (const QString& name : refused) {
        SCOPED_TRACE(name.toStdString());
        auto def = db->TableDefs("ItemTable");
        // Both creating and renaming must refuse each name, and neither may leave a column behind.
        ExpectError([&] { def.CreateField(name, dbText, 255); }, errInvalidName);
        ExpectError([&] { def.Fields().Item("German").SetName(name); }, errInvalidName);
    }
    EXPECT_EQ(items.Columns("ItemTable"), before);

    // Everything else is quoted: a name full of SQL is just a name.
    const QString odd = QString(64, QLatin1Char('x'));
    const QString sqlName = "x\"; DROP TABLE ItemTable; --";
    for (const QString& name : {odd, sqlName}) {
        auto def = db->TableDefs("ItemTable");
        auto field = def.CreateField(name, dbText, 255);
        def.Fields().Append(field);
    }
    EXPECT_EQ(items.Columns("ItemTable"), (before + QStringList{odd, sqlName}));
    // The row count still reads 1, so the quoted name did not run as SQL and ItemTable survived.
    EXPECT_EQ(items.Value("select count(*) from ItemTable").toInt(), 1);
}

TEST_F(SchemaTest, SchemaChangesLetAPendingWalkGoOn)
{
    // Together with the fixture's item this gives 51 rows in form "F".
    for (int i = 0; i < 50; ++i)
        items.AddItem("F", QString::number(i), {{"English", QString::number(i)}});
    auto walk = db->OpenRecordset("select * from ItemTable where Forms = \"F\"");
    walk->MoveNext();
    AddLanguage("German");
    // The walk has already visited two rows, the first on open and the second after the first
    // MoveNext; each loop pass counts the row it checks, so 2 + 49 = 51.
    int rows = 2;
    walk->MoveNext();
    while (!walk->Eof()) {
        EXPECT_FALSE(walk->Value("Reference").toString().isEmpty());
        walk->MoveNext();
        ++rows;
    }
    EXPECT_EQ(rows, 51);
}

TEST_F(SchemaTest, SchemaChangesOnAFileThatCannotBeWrittenSayReadOnly)
{
    AddLanguage("German");
    db->Close();
    // Only the owner's read bit is kept, so the file is opened without write access.
    ASSERT_TRUE(QFile::setPermissions(items.Path(), QFileDevice::ReadOwner));
    const testsupport::FileModesBind modes; // for root too
    db = ws().OpenDatabase(items.Path());
    ASSERT_FALSE(db->Updatable());
    struct Change {
        const char* name;
        std::function<void()> run;
    };
    const Change changes[] = {
        {"append", [&] {
             auto def = db->TableDefs("ItemTable");
             auto field = def.CreateField("French", dbText, 255);
             def.Fields().Append(field);
         }},
        {"rename", [&] { db->TableDefs("ItemTable").Fields().Item("German").SetName("Deutsch"); }},
        {"delete", [&] { db->TableDefs("ItemTable").Fields().Delete("German"); }},
    };
    // Each change is tried both outside and inside a transaction; the rollback ends each
    // transaction before the next change is tried.
    for (bool inTransaction : {false, true}) {
        for (const Change& change : changes) {
            SCOPED_TRACE(std::string(change.name) + (inTransaction ? " in a transaction" : ""));
            if (inTransaction)
                ws().BeginTrans();
            ExpectError(change.run, errReadOnly);
            if (inTransaction)
                ws().Rollback();
        }
    }
    // No attempt changed the file: German from before the Close is still present, and French was
    // not added.
    EXPECT_EQ(items.Columns("ItemTable"), (QStringList{"Forms", "Reference", "English", "German"}));
}
