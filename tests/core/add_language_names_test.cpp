// Language names whose columns would coincide with columns that hold other data are refused:
// the new language's texts would overwrite form keys, references or another language's texts.

#include "core_test.h"

#include "support/itemdb_fixture.h"
#include "support/scripted_prompter.h"

#include <vector>

namespace {

using core::g;
using testsupport::ItemDb;
using testsupport::ScriptedPrompter;

class AddLanguageNamesTest : public coretest::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // "Eng" would take "EngInfo" as its info column: a language of that name exists.
        work.Exec("insert into LanguageTable (Languages) values ('EngInfo')");
        work.Exec("alter table FormTable add column \"EngInfo\" VARCHAR(255)");
        work.Exec("alter table ItemTable add column \"EngInfo\" VARCHAR(255)");
        work.Exec("alter table InfoTable add column \"EngInfo\" VARCHAR(255)");
        work.Exec("alter table InfoTable add column \"EngInfoInfo\" TEXT");
        work.AddForm("Translate", {{"English", "Main window"}});
        work.AddItem("Translate", "Save", {{"English", "Save"}, {"French", "Enregistrer"}});
        work.AddInfo("Save", {{"English", "Saving"}, {"EnglishInfo", "Writes it all."}});
        g.WorkItemFileName = work.Path();
        g.WorkItemDb = Open(work.Path());
        g.DefaultWorkspace->BeginTrans();
    }

    QStringList AllColumns() const
    {
        return work.Columns("LanguageTable") + work.Columns("FormTable") + work.Columns("ItemTable") +
               work.Columns("InfoTable");
    }

    ItemDb work{{"English", "French"}, "Work.mdb"};
};

TEST_F(AddLanguageNamesTest, ANameWhoseColumnsWouldAliasExistingOnesChangesNoColumnOrRow)
{
    const std::vector<const char*> refused = {
        "Forms", "forms", "REFERENCE", "Reference", "Languages", "languages", // key columns, in any case
        "EnglishInfo", "englishinfo", "FrenchINFO",                          // another language's info column
        "Eng",                                                               // its info column is a language
        "",                                                                  // no name at all
        "Ger.man", " German",                                                // names the engine refuses
        // The text columns fit, the info column's name would be longer than the engine takes.
        "L123456789012345678901234567890123456789012345678901234567890",
    };
    const QStringList columnsBefore = AllColumns();
    const int languagesBefore = work.Value("select count(*) from LanguageTable").toInt();
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        g.DataChanged = false;
        ScriptedPrompter prompter;
        EXPECT_FALSE(core::AddLanguage(QString::fromUtf8(name)));
        EXPECT_EQ(AllColumns(), columnsBefore);
        EXPECT_EQ(work.Value("select count(*) from LanguageTable").toInt(), languagesBefore);
        EXPECT_FALSE(g.DataChanged);
        ASSERT_NE(g.WorkItemDb, nullptr);
        EXPECT_TRUE(g.DefaultWorkspace->InTransaction());
    }
    EXPECT_EQ(work.Value("select English from FormTable where Forms = 'Translate'"), "Main window");
    EXPECT_EQ(work.Value("select French from ItemTable where Reference = 'Save'"), "Enregistrer");
    EXPECT_EQ(work.Value("select EnglishInfo from InfoTable where Reference = 'Save'"), "Writes it all.");
}

TEST_F(AddLanguageNamesTest, NamesThatOnlyResembleExistingColumnsAreAdded)
{
    // Neither column of these coincides with a column of another language.
    for (const char* name : {"Info", "EnglishInformation", "FormsText", "Engl"}) {
        SCOPED_TRACE(name);
        ScriptedPrompter prompter;
        EXPECT_TRUE(core::AddLanguage(QString::fromUtf8(name)));
        EXPECT_TRUE(work.Columns("ItemTable").contains(name));
        EXPECT_TRUE(work.Columns("InfoTable").contains(QString::fromUtf8(name) + "Info"));
    }
}

} // namespace
