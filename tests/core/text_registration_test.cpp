// A text the program's database does not hold is registered in English, whatever the
// interface language: the English column holds the key, the interface language's stays empty.

#include "core_test.h"

#include "support/itemdb_fixture.h"

#include <vector>

namespace {

using core::g;

class TextRegistration : public coretest::CoreTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(TextRegistration, NewTextsGoIntoTheEnglishColumnUnderAnyInterfaceLanguage)
{
    testsupport::ItemDb db{{"English", "German", "French"}, "TranslateItems.mdb"};
    g.ProgramItemDb = Open(db.Path());
    g.Language = QString::fromUtf8(GetParam());
    g.AlternativeLanguage = QStringLiteral("French");

    EXPECT_EQ(core::GetText("Hello", QStringLiteral("Finding")), "Hello");

    const auto forms = db.Rows("select Forms, English, German, French from FormTable");
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_EQ(forms[0], (QVariantList{"Finding", "Finding", QVariant(), QVariant()}));
    const auto items = db.Rows("select Forms, Reference, English, German, French from ItemTable");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0], (QVariantList{"Finding", "Hello", "Hello", QVariant(), QVariant()}));

    // Known now: found again, not registered twice.
    EXPECT_EQ(core::GetText("Hello"), "Hello");
    EXPECT_EQ(db.Value("select count(*) from ItemTable").toInt(), 1);
    g.ProgramItemDb->Close();
}

INSTANTIATE_TEST_SUITE_P(Core, TextRegistration, ::testing::Values("German", "French", "English"));

} // namespace
