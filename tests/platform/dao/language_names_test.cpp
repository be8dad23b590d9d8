// Language columns named like SQL keywords or written in non-ASCII letters, through every
// statement shape that names a column: the column list, where, order by, and the update.

#include "dao_test_support.h"

namespace {

using namespace daotest;

// Each parameter is a language column's name as UTF-8 text; the fixture's teardown rolls back any
// transaction a failing check leaves open.
class LanguageNames : public DaoTest, public ::testing::WithParamInterface<const char*> {
protected:
    QString Name() const { return QString::fromUtf8(GetParam()); }
};

TEST_P(LanguageNames, AreSelectedFilteredOrderedAndUpdatedAsColumns)
{
    const QString name = Name();
    testsupport::ItemDb items({QStringLiteral("English"), name});
    items.AddItem("Main", "R1", {{"English", "One"}, {name, "b"}});
    items.AddItem("Main", "R2", {{"English", "Two"}, {name, "a"}});
    items.AddItem("Main", "R3", {{"English", "Three"}, {name, "c"}});
    items.AddItem("Other", "R4", {{"English", "Four"}, {name, "a"}});
    auto db = ws().OpenDatabase(items.Path());

    // The column holds b, a, c, a for R1 to R4, so its order gives R2 and R4 (both "a"), then R1,
    // then R3.
    EXPECT_EQ(WalkQuery(*db, "select * from ItemTable order by " + name, "Reference"),
              (QStringList{"R2", "R4", "R1", "R3"}));
    EXPECT_EQ(WalkQuery(*db, "Select " + name + ", Reference from ItemTable where Forms = \"Main\" order by " + name,
                        name),
              (QStringList{"a", "b", "c"}));
    // The condition "A" matches the rows holding "a", so the comparison ignores case.
    EXPECT_EQ(WalkQuery(*db, "select Reference from ItemTable where " + name + " = \"A\" order by Reference",
                        "Reference"),
              (QStringList{"R2", "R4"}));
    // The Forms condition keeps R4 out, and only R3 holds "c".
    EXPECT_EQ(WalkQuery(*db,
                        "select * from ItemTable where Forms = \"Main\" and " + name + " = \"c\" order by English",
                        "English"),
              (QStringList{"Three"}));

    auto rs = db->OpenRecordset("select " + name + " from ItemTable where Forms = \"Main\" and Reference = \"R1\"");
    // An empty recordset would leave Edit with no row, so the test stops here rather than going
    // on.
    ASSERT_FALSE(rs->Bof());
    rs->MoveFirst();
    rs->Edit();
    rs->SetValue(name, "written");
    rs->Update();
    rs->Close();
    db->Close();

    // Read back straight from the file: the name is double-quoted there because keywords such as
    // Order or Select would not parse bare.
    const QString quoted = "\"" + name + "\"";
    EXPECT_EQ(items.Value("select " + quoted + " from ItemTable where Reference = 'R1'"), "written");
    EXPECT_EQ(items.Value("select count(*) from ItemTable where " + quoted + " = 'written'").toInt(), 1);
    // The update wrote only the named column.
    EXPECT_EQ(items.Value("select English from ItemTable where Reference = 'R1'"), "One");
}

INSTANTIATE_TEST_SUITE_P(Dao, LanguageNames,
                         ::testing::Values("Group", "Order", "Select", "From", "Where", "Update", "Français",
                                           "Ελληνικά", "日本語"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // Test names must be plain identifiers, and several parameters are
                             // not ASCII, so names come from the index.
                             return "Name" + std::to_string(info.index);
                         });

} // namespace
