// Languages named like SQL keywords or in non-ASCII letters, end to end through the main
// window: the selectors, the lists in the destination's order, each text kind's edit and save,
// read back with plain SQLite.

#include "support/editor_actions.h"
#include "support/editor_fixture.h"
#include "support/editor_readback.h"

#include <cstdint>

namespace {

using testsupport::Choose;
using testsupport::Column;
using testsupport::Edit;

using testsupport::Choice;

// One parameter pair: the language the texts are translated from and the language they are
// translated into.
struct NamesCase {
    const char* source;
    const char* destination;
};

// googletest calls this to show a parameter in failure output, so the first pair reads "Order ->
// Group".
void PrintTo(const NamesCase& c, std::ostream* os)
{
    *os << c.source << " -> " << c.destination;
}

class LanguageNames : public testsupport::EditorFixture, public ::testing::WithParamInterface<NamesCase> {
protected:
    QString Source() const { return QString::fromUtf8(GetParam().source); }
    QString Destination() const { return QString::fromUtf8(GetParam().destination); }
    // Double quotes make SQLite read a keyword such as Order or Select as a column name; the names
    // used here contain no double quote.
    QString Quoted(const QString& name) const { return "\"" + name + "\""; }

    // The destination texts of R1 to R3 are b, a, c, so sorting by destination text (a, b, c)
    // gives the rows in the order R2, R1, R3, and the source texts follow as s2, s1, s3.
    void MakeNamedDb()
    {
        const QString s = Source(), d = Destination();
        auto& items = MakeDb({QStringLiteral("English"), QStringLiteral("Group"), QStringLiteral("Order"),
                              QStringLiteral("Select"), QStringLiteral("Français"), QStringLiteral("Ελληνικά")});
        items.AddForm("Main", {{"English", "Main"}, {s, "Main-s"}, {d, "Main-d"}});
        items.AddItem("Main", "R1", {{"English", "One"}, {s, "s1"}, {d, "b"}});
        items.AddItem("Main", "R2", {{"English", "Two"}, {s, "s2"}, {d, "a"}});
        items.AddItem("Main", "R3", {{"English", "Three"}, {s, "s3"}, {d, "c"}});
        // The destination's own Info column, e.g. GroupInfo, holds "text"; the second test checks
        // that saving the title leaves it as it was.
        items.AddInfo("I1", {{"English", "Info"}, {s, "i-s"}, {d, "i-d"}, {d + "Info", "text"}});
    }
    // With 0 the window lists item texts, and with 1 it lists info titles, as the two tests show.
    void Open(std::int16_t lastText)
    {
        Choice choice;
        choice.source = Source();
        choice.destination = Destination();
        choice.alternative = QStringLiteral("English");
        choice.lastText = lastText;
        OpenWindowWith(choice);
    }
    QVariant Stored(const QString& table, const QString& keyColumn, const QString& key) const
    {
        // The key is bound as ?1 and only the destination's column name is spliced into the query,
        // quoted.
        return db->Value("select " + Quoted(Destination()) + " from " + table + " where " + keyColumn + " = ?1", {key});
    }
};

TEST_P(LanguageNames, ScreenTextsAreListedInOrderEditedAndSaved)
{
    MakeNamedDb();
    Open(0);
    EXPECT_EQ(w->cmbLanguage[0]->Text(), Source());
    EXPECT_EQ(w->cmbLanguage[1]->Text(), Destination());
    EXPECT_EQ(Column(*w->lstDestination), (QStringList{"a", "b", "c"}));
    // The source list keeps the rows in the destination's order, not its own.
    EXPECT_EQ(Column(*w->lstSource), (QStringList{"s2", "s1", "s3"}));

    Edit(*w, "R1", "neu");
    Choose(*w->mSave);
    EXPECT_EQ(Stored("ItemTable", "Reference", "R1"), "neu");
    EXPECT_EQ(Stored("ItemTable", "Reference", "R2"), "a");
    // Only the destination column is written; the source text of R1 stays s1.
    EXPECT_EQ(db->Value("select " + Quoted(Source()) + " from ItemTable where Reference = 'R1'"), "s1");
    // "neu" sorts after "c", so after the reload R1 moves from second place to last.
    EXPECT_EQ(Column(*w->lstDestination), (QStringList{"a", "c", "neu"})) << "reloaded in the new order";
}

TEST_P(LanguageNames, InfoTitlesAndFormNamesAreEditedAndSaved)
{
    MakeNamedDb();
    Open(1);
    EXPECT_EQ(Column(*w->lstDestination), (QStringList{"i-d"}));
    Edit(*w, "I1", "info-neu");
    // The info edit is still unsaved when the list switches to form names; the checks after saving
    // show that it was kept.
    Choose(*w->mFormText);
    EXPECT_EQ(Column(*w->lstDestination), (QStringList{"Main-d"}));
    Edit(*w, "Main", "form-neu");
    Choose(*w->mSave);
    EXPECT_EQ(Stored("InfoTable", "Reference", "I1"), "info-neu");
    EXPECT_EQ(db->Value("select " + Quoted(Destination() + "Info") + " from InfoTable where Reference = 'I1'"), "text");
    EXPECT_EQ(Stored("FormTable", "Forms", "Main"), "form-neu");
}

// Keyword names and non-ASCII names appear on both the source side and the destination side.
INSTANTIATE_TEST_SUITE_P(Editor, LanguageNames,
                         ::testing::Values(NamesCase{"Order", "Group"}, NamesCase{"Ελληνικά", "Select"},
                                           NamesCase{"Select", "Français"}),
                         [](const ::testing::TestParamInfo<NamesCase>& info) {
                             // The names come from the index because googletest test names may
                             // hold only letters, digits and underscores.
                             return "Pair" + std::to_string(info.index);
                         });

// Languages that another tool named with characters no query can name: opening the database
// says which ones and how to cure it; renamed through the program, the texts show.
class UnreachableLanguageNames : public testsupport::EditorFixture {};

TEST_F(UnreachableLanguageNames, AreNamedToTheUserAndShowOnceRenamed)
{
    // A bracket and a double quote are the two characters that these names cannot carry in a
    // query.
    const QString bracketed = QStringLiteral("Ger[man]"), quoted = QStringLiteral("Ger\"man");
    auto& items = MakeDb({QStringLiteral("English"), QStringLiteral("French"), bracketed, quoted});
    items.AddForm("Main", {{"English", "Main"}, {bracketed, "Haupt"}});
    items.AddItem("Main", "R1", {{"English", "Open"}, {"French", "Ouvrir"}, {bracketed, "Auf"}, {quoted, "Offen"}});
    Choice choice;
    choice.destination = bracketed;
    choice.alternative = QStringLiteral("French");
    // The answer is queued before the window opens, because opening shows the warning at once.
    prompter.AnswerMsgBox(platform::gui::vbOK);
    OpenWindowWith(choice);
    ASSERT_EQ(prompter.Messages().size(), 1u);
    const QString told = prompter.Messages()[0].Prompt;
    // Each name that cannot be reached stands on its own line, between CR LF pairs.
    EXPECT_TRUE(told.contains("\r\n" + bracketed + "\r\n")) << told.toStdString();
    EXPECT_TRUE(told.contains("\r\n" + quoted + "\r\n")) << told.toStdString();
    EXPECT_TRUE(told.contains("New language name")) << told.toStdString();
    EXPECT_EQ(prompter.Messages()[0].Icon, platform::gui::vbExclamation);

    // Renamed, the language lists its texts; the other is still named.
    prompter.AnswerInputBox(bracketed).AnswerInputBox(QStringLiteral("German")).AnswerMsgBox(platform::gui::vbOK);
    testsupport::ChooseMenu(*w->mNewLanguage);
    ASSERT_EQ(prompter.Messages().size(), 2u);
    EXPECT_FALSE(prompter.Messages()[1].Prompt.contains(bracketed));
    EXPECT_TRUE(prompter.Messages()[1].Prompt.contains(quoted));
    EXPECT_EQ(w->cmbLanguage[1]->Text(), "German");
    // Only R1 has a text in the renamed language.
    EXPECT_EQ(Column(*w->lstDestination), (QStringList{"Auf"}));
}

} // namespace
