// The translation edit box with real key events: what each key commits into the destination
// list and the row marks, where the selection goes, the Delete key of the list, Esc and F5.

#include "core/globals.h"
#include "support/editor_actions.h"
#include "support/editor_fixture.h"
#include "support/editor_readback.h"
#include "support/gui_driver.h"

#include <QTest>

#include <memory>

namespace {

using testsupport::Column;
using testsupport::Key;
using testsupport::Marks;
using testsupport::Rows;
using testsupport::Select;
using testsupport::Type;

namespace gui = platform::gui;
using testsupport::Choice;

// Each test starts from the window that SetUp opens on five items of one form, sorted by source
// text; the entries read back show German as the edited column. Tests that loop reopen the window
// for each case with the same choice, so no commit, mark or flag carries over from one case to the
// next.
class EditBox : public testsupport::EditorFixture {
protected:
    // Listed by source: R1 Alpha, R2 Bravo, R3 Charlie (no German yet), R4 Delta, R5 (no
    // English) Echo in German.
    void SetUp() override
    {
        // R3's empty German and R5's empty English are the two empty texts the tests rely on: an
        // empty text is listed as "~", and R3 is the one empty entry that the Empty panel counts
        // at the start.
        auto& d = MakeDb();
        d.AddForm("Main", {{"English", "Main window"}, {"German", "Hauptfenster"}});
        d.AddItem("Main", "R1", {{"English", "Alpha"}, {"German", "Eins"}, {"French", "Un"}});
        d.AddItem("Main", "R2", {{"English", "Bravo"}, {"German", "Zwei"}, {"French", "Deux"}});
        d.AddItem("Main", "R3", {{"English", "Charlie"}, {"German", ""}, {"French", "Trois"}});
        d.AddItem("Main", "R4", {{"English", "Delta"}, {"German", "Vier"}, {"French", "Quatre"}});
        d.AddItem("Main", "R5", {{"English", ""}, {"German", "Echo"}, {"French", ""}});
        Choice choice;
        choice.sortBySource = true;
        OpenWindowWith(choice);
        // The empty source text of R5 is listed as "~" and comes first, which is why Echo ends up
        // at row 0.
        ASSERT_EQ(Column(*w->lstSource), QStringList({"~", "Alpha", "Bravo", "Charlie", "Delta"}));
    }
    // Rows by their order above.
    static constexpr int Echo = 0, Alpha = 1, Bravo = 2, Charlie = 3, Delta = 4;
};

TEST_F(EditBox, TableOfCommitsByTheKeysThatCommitAndMove)
{
    // marks is the delete mark followed by the change mark, so " +" means changed only and "  "
    // means untouched. selected is the list index after the key: from Bravo (2), Enter goes to
    // Charlie (3), Up to Alpha (1), Page Down to Delta (4) and Page Up to Echo (0).
    struct Case {
        const char* name;
        Qt::Key key;
        QString typed;
        QString entry;  // of the row afterwards
        QString marks;  // delete mark and change mark
        int selected;   // afterwards
    };
    // The keys differ on an unchanged text: Enter and Page Down compare it with the entry and set
    // no mark, while Page Up sets the change mark even for the same "Zwei". Blanks only and an
    // empty box both commit "~", but blanks around real text are kept and a change of case counts
    // as a change.
    const Case cases[] = {
        {"Enter writes a new text", Qt::Key_Return, "Zwo", "Zwo", " +", Charlie},
        {"Down as Enter", Qt::Key_Down, "Zwo", "Zwo", " +", Charlie},
        {"Up moves up", Qt::Key_Up, "Zwo", "Zwo", " +", Alpha},
        {"Page Down to the last row", Qt::Key_PageDown, "Zwo", "Zwo", " +", Delta},
        {"Page Up to the first row", Qt::Key_PageUp, "Zwo", "Zwo", " +", Echo},
        {"blanks only commit ~", Qt::Key_Return, "   ", "~", " +", Charlie},
        {"an empty box commits ~", Qt::Key_Return, "", "~", " +", Charlie},
        {"outer blanks are kept", Qt::Key_Return, " Zwei ", " Zwei ", " +", Charlie},
        {"a change of case is a change", Qt::Key_Return, "zwei", "zwei", " +", Charlie},
        {"the same text writes nothing", Qt::Key_Return, "Zwei", "Zwei", "  ", Charlie},
        {"Page Down with the same text writes nothing", Qt::Key_PageDown, "Zwei", "Zwei", "  ", Delta},
        {"Page Up marks even the same text", Qt::Key_PageUp, "Zwei", "Zwei", " +", Echo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh window for each case, so marks, flags and the selection from the previous case
        // are not seen.
        OpenWindowWith([] {
            Choice choice;
            choice.sortBySource = true;
            return choice;
        }());
        Select(*w, Bravo);
        // Guards the starting point: the box must hold Bravo's entry before anything is typed.
        ASSERT_EQ(w->txtTranslate->Text(), "Zwei");
        Type(*w, c.typed);
        Key(*w, c.key);
        EXPECT_EQ(w->lstDestination->List(Bravo), c.entry);
        EXPECT_EQ(Marks(*w, Bravo), c.marks);
        EXPECT_EQ(w->lstDestination->ListIndex(), c.selected);
        EXPECT_EQ(w->lstSource->ListIndex(), c.selected);
        // The box mirrors the newly selected row, except that "~" shows as an empty box. After
        // Page Up it holds "Echo"; after a move to Charlie, whose entry is "~", it is empty.
        EXPECT_EQ(w->txtTranslate->Text(), w->lstDestination->List(c.selected) == "~" ? "" : w->lstDestination->List(c.selected))
            << "the new row is loaded into the box";
        EXPECT_TRUE(w->txtTranslate->HasFocus());
        // A selection length equal to the text length means the whole text is selected, so the
        // next typing replaces it.
        EXPECT_EQ(w->txtTranslate->SelLength(), w->txtTranslate->Text().size()) << "its text is selected";
        // The shared LastListIndex follows the selection that the key produced.
        EXPECT_EQ(core::g.LastListIndex, c.selected);
        // Only the edited row may carry a mark.
        for (int other : {Echo, Alpha, Charlie, Delta})
            EXPECT_EQ(Marks(*w, other), "  ") << "row " << other;
    }
}

// Keys that move stop at the ends of the list. Enter on Delta, the last row, and Up on Echo, the
// first, still commit the text, and the selection stays where it was.
TEST_F(EditBox, EnterOnTheLastRowAndUpOnTheFirstCommitAndStay)
{
    Select(*w, Delta);
    Type(*w, "Vierzig");
    Key(*w, Qt::Key_Return);
    EXPECT_EQ(w->lstDestination->ListIndex(), Delta);
    EXPECT_EQ(w->lstDestination->List(Delta), "Vierzig");
    EXPECT_EQ(Marks(*w, Delta), " +");

    Select(*w, Echo);
    Type(*w, "Echo!");
    Key(*w, Qt::Key_Up);
    EXPECT_EQ(w->lstDestination->ListIndex(), Echo);
    EXPECT_EQ(w->lstDestination->List(Echo), "Echo!");
    EXPECT_EQ(Marks(*w, Echo), " +");
}

TEST_F(EditBox, ADeletedRowIsRestoredOnlyByANewText)
{
    // The Delete key of the destination list marks the row deleted: the entry becomes the marker
    // text, the delete mark is set and both changed flags go up, while the edit box keeps showing
    // the old text.
    testsupport::ClickListRow(*w->lstDestination, Bravo);
    testsupport::PressKey(*w->lstDestination, Qt::Key_Delete);
    EXPECT_EQ(w->lstDestination->List(Bravo), ">>> deleted <<<");
    EXPECT_EQ(Marks(*w, Bravo), "+ ");
    EXPECT_TRUE(core::g.DataChanged);
    EXPECT_TRUE(core::g.ListsChanged);
    EXPECT_EQ(w->txtTranslate->Text(), "Zwei") << "the edit box keeps its text";

    // Selected again, the row shows the marker; Enter then changes nothing.
    Select(*w, Alpha);
    Select(*w, Bravo);
    EXPECT_EQ(w->txtTranslate->Text(), ">>> deleted <<<");
    // The box holds exactly the marker, so Enter sees no difference from the entry and leaves the
    // delete mark as it was.
    Key(*w, Qt::Key_Return);
    EXPECT_EQ(w->lstDestination->List(Bravo), ">>> deleted <<<");
    EXPECT_EQ(Marks(*w, Bravo), "+ ");

    // Only a text different from the marker restores the row: the delete mark is cleared and the
    // change mark set instead.
    Select(*w, Bravo);
    Type(*w, "Zwo");
    Key(*w, Qt::Key_Return);
    EXPECT_EQ(w->lstDestination->List(Bravo), "Zwo");
    EXPECT_EQ(Marks(*w, Bravo), " +");
}

TEST_F(EditBox, DeleteThenPageDownOrPageUpKeepsTheDeleteMark)
{
    for (Qt::Key key : {Qt::Key_PageDown, Qt::Key_PageUp}) {
        SCOPED_TRACE(key == Qt::Key_PageDown ? "Page Down" : "Page Up");
        Choice choice;
        choice.sortBySource = true;
        OpenWindowWith(choice);
        Select(*w, Bravo);
        // Select loads "Zwei" into the box first; the click back onto the list row lets the Delete
        // key act on the list.
        testsupport::ClickListRow(*w->lstDestination, Bravo);
        testsupport::PressKey(*w->lstDestination, Qt::Key_Delete);
        w->txtTranslate->SetFocus(); // still showing the old text
        // Unlike Enter on an unchanged text, Page Down and Page Up here commit the old text back
        // and keep the delete mark, so both marks are set ("++").
        Key(*w, key);
        EXPECT_EQ(w->lstDestination->List(Bravo), "Zwei");
        EXPECT_EQ(Marks(*w, Bravo), "++");
    }
}

TEST_F(EditBox, LeavingTheBoxCommitsIntoTheLoadedRow)
{
    // The text is committed into Alpha, the row the box was loaded from, and not into Delta, the
    // row being clicked; Delta then loads its own unchanged entry.
    Select(*w, Alpha);
    Type(*w, "Einst");
    testsupport::ClickListRow(*w->lstDestination, Delta); // the focus leaves the box first
    EXPECT_EQ(w->lstDestination->List(Alpha), "Einst");
    EXPECT_EQ(Marks(*w, Alpha), " +");
    EXPECT_EQ(w->lstDestination->List(Delta), "Vier");
    EXPECT_EQ(w->txtTranslate->Text(), "Vier");
    EXPECT_EQ(Marks(*w, Delta), "  ");
}

TEST_F(EditBox, KeysThatDoNotCommitStillMarkTheWorkAsChanged)
{
    // Cursor moves, modifier keys and F2 set both changed flags, while the entry, the marks and
    // the selection stay as they were. Each key gets a fresh window so that it starts with both
    // flags clear.
    const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End, Qt::Key_Shift, Qt::Key_Control,
                            Qt::Key_F2};
    for (Qt::Key key : keys) {
        const std::unique_ptr<char[]> keyName(QTest::toString(key)); // the caller deletes it
        SCOPED_TRACE(keyName.get());
        Choice choice;
        choice.sortBySource = true;
        OpenWindowWith(choice);
        Select(*w, Bravo);
        ASSERT_FALSE(core::g.DataChanged) << "loading a row changes nothing";
        ASSERT_FALSE(core::g.ListsChanged);
        Key(*w, key);
        EXPECT_TRUE(core::g.DataChanged);
        EXPECT_TRUE(core::g.ListsChanged);
        EXPECT_EQ(w->lstDestination->List(Bravo), "Zwei");
        EXPECT_EQ(Marks(*w, Bravo), "  ");
        EXPECT_EQ(w->lstDestination->ListIndex(), Bravo);
    }
}

// Esc puts the row's entry back into the box without committing what was typed, but the flags set
// by the typing stay set.
TEST_F(EditBox, EscBringsBackTheEntryAndKeepsTheFlags)
{
    Select(*w, Charlie);
    Type(*w, "Drei");
    Key(*w, Qt::Key_Escape);
    EXPECT_EQ(w->txtTranslate->Text(), "") << "an empty entry (~) comes back as an empty box";
    EXPECT_EQ(w->lstDestination->List(Charlie), "~");
    EXPECT_EQ(Marks(*w, Charlie), "  ");
    EXPECT_TRUE(core::g.DataChanged);
    EXPECT_TRUE(core::g.ListsChanged);

    Select(*w, Bravo);
    Type(*w, "Zwo");
    Key(*w, Qt::Key_Escape);
    EXPECT_EQ(w->txtTranslate->Text(), "Zwei");
    // The tooltip follows the restored entry as well.
    EXPECT_EQ(w->txtTranslate->ToolTipText(), "Zwei");
}

TEST_F(EditBox, F5TakesOverTheSourceText)
{
    // A deleted row is restored with the source text.
    testsupport::ClickListRow(*w->lstDestination, Bravo);
    testsupport::PressKey(*w->lstDestination, Qt::Key_Delete);
    Select(*w, Bravo);
    // F5 copies the row's source text into the box and commits it at once, which clears the delete
    // mark and sets the change mark.
    Key(*w, Qt::Key_F5);
    EXPECT_EQ(w->txtTranslate->Text(), "Bravo");
    EXPECT_EQ(w->txtTranslate->ToolTipText(), "Bravo");
    EXPECT_EQ(w->lstDestination->List(Bravo), "Bravo");
    EXPECT_EQ(Marks(*w, Bravo), " +");
    EXPECT_EQ(w->lstDestination->ListIndex(), Bravo) << "the selection stays";
    EXPECT_TRUE(w->txtTranslate->HasFocus());

    // An empty source text puts "~" into the box, and the row is committed as "~"; F5 on a
    // box showing "~" empties it.
    Select(*w, Echo);
    // Echo's source text is empty and listed as "~"; that "~" lands in the box and is committed. A
    // second F5 on a box holding "~" empties it, and an empty box commits as "~", so the entry
    // stays the same.
    Key(*w, Qt::Key_F5);
    EXPECT_EQ(w->txtTranslate->Text(), "~");
    EXPECT_EQ(w->lstDestination->List(Echo), "~");
    EXPECT_EQ(Marks(*w, Echo), " +");
    Key(*w, Qt::Key_F5);
    EXPECT_EQ(w->txtTranslate->Text(), "");
    EXPECT_EQ(w->lstDestination->List(Echo), "~");
}

TEST_F(EditBox, LoadingARowShowsItsNumberAndLengthWithoutMarkingAnything)
{
    Select(*w, Charlie);
    // The Index panel counts from one: Charlie at row 3 shows 4 and Bravo at row 2 shows 3.
    EXPECT_EQ(w->barStatus->PanelText("Index"), "Index: 4");
    // The tooltip shows the entry as listed, "~" for Charlie's empty German.
    EXPECT_EQ(w->txtTranslate->ToolTipText(), "~");
    Select(*w, Bravo);
    EXPECT_EQ(w->barStatus->PanelText("Index"), "Index: 3");
    // lblLen shows the length of the box text with a blank on each side: 4 for "Zwei", and 3 after
    // typing "Zwo".
    EXPECT_EQ(w->lblLen->Caption(), " 4 ");
    EXPECT_FALSE(core::g.DataChanged);
    EXPECT_FALSE(core::g.ListsChanged);

    Type(*w, "Zwo");
    EXPECT_EQ(w->lblLen->Caption(), " 3 ");
    // Typing alone, before any commit, already sets DataChanged.
    EXPECT_TRUE(core::g.DataChanged);
}

TEST_F(EditBox, TheEmptyCountFollowsEveryCommit)
{
    // The starting count of 1 is Charlie's empty German. Emptying Alpha raises it to 2, and
    // filling Charlie brings it back to 1.
    EXPECT_EQ(w->barStatus->PanelText("Empty"), "Empty: 1");
    Select(*w, Alpha);
    Type(*w, "");
    Key(*w, Qt::Key_Return);
    EXPECT_EQ(w->barStatus->PanelText("Empty"), "Empty: 2");
    // The Enter above already moved the selection from Alpha to Bravo.
    Key(*w, Qt::Key_Down); // Bravo unchanged, on to Charlie
    ASSERT_EQ(w->lstDestination->ListIndex(), Charlie);
    Type(*w, "Drei");
    Key(*w, Qt::Key_Return);
    EXPECT_EQ(w->barStatus->PanelText("Empty"), "Empty: 1");
}

TEST_F(EditBox, WithoutARowKeysAndFocusWriteNothing)
{
    // Nothing selected.
    core::g.LastListIndex = -1;
    // With LastListIndex at -1, RefreshLists leaves no row selected, so the keys that follow have
    // no row to commit into or load from.
    w->RefreshLists();
    ASSERT_EQ(w->lstDestination->ListIndex(), -1);
    w->txtTranslate->SetFocus();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_F5, Qt::Key_Left})
        Key(*w, key);
    testsupport::ClickListRow(*w->lstDestination, Alpha);
    // The click then only selects Alpha; every entry is still as the database holds it.
    EXPECT_EQ(Column(*w->lstDestination), QStringList({"Echo", "Eins", "Zwei", "~", "Vier"}));
    for (int r = Echo; r <= Delta; ++r)
        EXPECT_EQ(Marks(*w, r), "  ");
    EXPECT_FALSE(core::g.DataChanged);

    // Empty lists: the box is locked, and nothing happens either.
    MakeDb();
    OpenWindowWith();
    ASSERT_EQ(w->lstDestination->ListCount(), 0);
    EXPECT_TRUE(w->txtTranslate->Locked());
    w->txtTranslate->SetFocus();
    Key(*w, Qt::Key_Return);
    Key(*w, Qt::Key_Left);
    w->lstDestination->SetFocus();
    // Delete in the empty list marks nothing and sets no flag either.
    testsupport::PressKey(*w->lstDestination, Qt::Key_Delete);
    EXPECT_FALSE(core::g.DataChanged);
    EXPECT_EQ(w->References.Count(), 0);
}

} // namespace
