// The text-kind and sort order commands of the Options menu: what they write back before they
// reload, the panes, the check marks and the search colours.

#include "core/globals.h"
#include "support/editor_actions.h"
#include "support/editor_fixture.h"
#include "support/editor_readback.h"

namespace {

using testsupport::Choose;
using testsupport::Column;
using testsupport::Edit;
using testsupport::InTransaction;
using testsupport::Marks;
using testsupport::RowOf;

namespace gui = platform::gui;
using testsupport::Choice;

// The search colour for a list, the same value the language fixture uses.
constexpr gui::OleColor LightYellow = 0x00C0FFFFu;

class Commands : public testsupport::EditorFixture {
protected:
    // Two screen texts, one form name and one info text, each in English and German. The window
    // opens with screen texts and sort by destination checked.
    void SetUp() override
    {
        auto& d = MakeDb();
        d.AddForm("Main", {{"English", "Main window"}, {"German", "Hauptfenster"}});
        d.AddItem("Main", "R1", {{"English", "Open"}, {"German", "Auf"}});
        d.AddItem("Main", "R2", {{"English", "Close"}, {"German", "Zu"}});
        d.AddInfo("I1", {{"English", "Saving"}, {"German", "Sichern"}});
        OpenWindowWith();
    }
    // Names are read in this fixed order, kind items before order items, so the expected lists
    // follow it.
    QStringList Checked() const
    {
        QStringList names;
        for (gui::MenuItem* item : {w->mScreenText, w->mInfoText, w->mFormText, w->mSortByDestination, w->mSortbySource})
            if (item->Checked())
                names << item->Name();
        return names;
    }
};

// Choosing the checked kind or order item writes nothing back: R1 keeps its mark, the lists stay
// flagged as changed, and the transaction still holds the old text.
TEST_F(Commands, ChoosingTheCheckedItemDoesNothing)
{
    for (auto item : {&editor::Translate::mScreenText, &editor::Translate::mSortByDestination}) {
        // A new window per item keeps the edit of one round from carrying into the next.
        OpenWindowWith(); // a new window each time
        SCOPED_TRACE((w.get()->*item)->Name().toStdString());
        Edit(*w, "R1", "Offen");
        const QStringList checked = Checked();
        Choose(*(w.get()->*item));
        EXPECT_EQ(Checked(), checked);
        EXPECT_EQ(Marks(*w, RowOf(*w, "R1")), " +") << "nothing was written back";
        EXPECT_TRUE(core::g.ListsChanged);
        EXPECT_EQ(InTransaction("select German from ItemTable where Reference = \"R1\"", "German"), "Auf");
    }
}

// Switching kind writes the pending edits of the kind being left into the open transaction before
// reloading. Nothing is committed to the file, so DataChanged stays set.
TEST_F(Commands, SwitchingKindWritesTheEditsOfTheKindLeft)
{
    Edit(*w, "R1", "Offen");
    Choose(*w->mFormText);
    EXPECT_EQ(Checked(), QStringList({"mFormText", "mSortByDestination"}));
    EXPECT_EQ(core::g.LastText, 2);
    EXPECT_EQ(InTransaction("select German from ItemTable where Reference = \"R1\"", "German"), "Offen");
    EXPECT_EQ(Column(*w->lstDestination), QStringList({"Hauptfenster"}));

    // In the form names list, rows are keyed by the form name.
    Edit(*w, "Main", "Hauptansicht");
    Choose(*w->mScreenText);
    EXPECT_EQ(core::g.LastText, 0);
    EXPECT_EQ(InTransaction("select German from FormTable where Forms = \"Main\"", "German"), "Hauptansicht");
    EXPECT_TRUE(Column(*w->lstDestination).contains("Offen")) << "read back from the transaction";
    // R1 was written, so its marks are cleared after the reload.
    EXPECT_EQ(Marks(*w, RowOf(*w, "R1")), "  ");

    EXPECT_TRUE(core::g.DataChanged) << "the work still needs a save";
    EXPECT_EQ(db->Value("select German from ItemTable where Reference = 'R1'"), "Auf") << "nothing committed";
}

// After the reload sorted by source, the destination column follows the source order, Close then
// Open, and the edit "A-zu" of R2 survives.
TEST_F(Commands, ChangingTheOrderKeepsTheEdits)
{
    Edit(*w, "R2", "A-zu");
    Choose(*w->mSortbySource);
    EXPECT_TRUE(core::g.SortBySource);
    EXPECT_EQ(Checked(), QStringList({"mScreenText", "mSortbySource"}));
    EXPECT_EQ(Column(*w->lstSource), QStringList({"Close", "Open"}));
    EXPECT_EQ(Column(*w->lstDestination), QStringList({"A-zu", "Auf"}));

    Choose(*w->mSortByDestination);
    EXPECT_FALSE(core::g.SortBySource);
    EXPECT_EQ(Checked(), QStringList({"mScreenText", "mSortByDestination"}));
}

TEST_F(Commands, EachKindArrangesItsPanes)
{
    struct Case {
        gui::MenuItem* item;
        bool infoShown;
        bool formFilterShown;
    };
    const Case cases[] = {
        {w->mInfoText, true, false},
        {w->mFormText, false, false},
        {w->mScreenText, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item->Name().toStdString());
        // Set before each command to show that every kind clears it.
        w->InfoFocus = true;
        Choose(*c.item);
        EXPECT_FALSE(w->InfoFocus);
        EXPECT_EQ(w->txtInfo[0]->Visible(), c.infoShown);
        EXPECT_EQ(w->txtInfo[1]->Visible(), c.infoShown);
        // The info pane is tagged "VIS" while it is shown, and the tag is cleared otherwise.
        EXPECT_EQ(w->txtInfo[0]->Tag(), c.infoShown ? "VIS" : "");
        EXPECT_EQ(w->cmbForms->Visible(), c.formFilterShown);
        EXPECT_EQ(w->lblForms->Visible(), c.formFilterShown);
    }
    // The order command leaves the info panes of the info kind alone.
    Choose(*w->mInfoText);
    Choose(*w->mSortbySource);
    EXPECT_TRUE(w->txtInfo[0]->Visible());
    EXPECT_EQ(Column(*w->lstDestination), QStringList({"Sichern"}));
}

TEST_F(Commands, WithAFindTextTheSearchedListIsColoured)
{
    // Painted on all four controls before each command, so any other colour afterwards was set by
    // the command.
    const gui::OleColor marker = 0x00123456u;
    struct Case {
        QString find;
        bool searchInSource;
        gui::OleColor destinationList, sourceList;
    };
    const Case cases[] = {
        {"", false, marker, marker},
        {"x", false, LightYellow, marker},
        {"x", true, marker, LightYellow},
    };
    // The kind alternates so each command really changes kind; choosing the checked item would do
    // nothing.
    bool toInfo = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.find.toStdString() + (c.searchInSource ? " source" : " destination"));
        core::g.CurrentFind.FindText = c.find;
        core::g.SearchInSource = c.searchInSource;
        for (gui::Control* control : std::initializer_list<gui::Control*>{w->txtInfo[0].get(), w->txtInfo[1].get(),
                                                                          w->lstDestination.get(), w->lstSource.get()})
            control->SetBackColor(marker);
        Choose(toInfo ? *w->mInfoText : *w->mScreenText);
        toInfo = !toInfo;
        // With a find text, only the searched list turns light yellow: the destination list, or
        // the source list when SearchInSource is set. With no find text, nothing is recoloured.
        EXPECT_EQ(w->lstDestination->BackColor(), c.destinationList);
        EXPECT_EQ(w->lstSource->BackColor(), c.sourceList);
        // Whenever there is a find text, the info panes are reset to the window and button-face
        // colours.
        EXPECT_EQ(w->txtInfo[0]->BackColor(), c.find.isEmpty() ? marker : gui::vbWindowBackground);
        EXPECT_EQ(w->txtInfo[1]->BackColor(), c.find.isEmpty() ? marker : gui::vbButtonFace);
    }
}

} // namespace
