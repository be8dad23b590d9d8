// Info-text editing: the two info boxes, the write into InfoTable when the destination box is
// left (inside the transaction), the search side and its colours.

#include "core/globals.h"
#include "platform/dao/dao.h"
#include "support/editor_fixture.h"
#include "support/editor_readback.h"
#include "support/gui_driver.h"

namespace {

using testsupport::Column;
using testsupport::InTransaction;

namespace gui = platform::gui;
using testsupport::Choice;

// The back colour the tests expect on the info box that a find text searches.
constexpr gui::OleColor LightYellow = 0x00C0FFFFu;

// Each test opens the window on three info items, with lastText set to 1 and sorted by source. The
// tests show that txtInfo[0] is the destination (German) info box and txtInfo[1] the source
// (English) one.
class InfoText : public testsupport::EditorFixture {
protected:
    // Listed by source: I2 Loading, I3 Printing, I1 Saving.
    void SetUp() override
    {
        // I2 has no GermanInfo and I3 an empty EnglishInfo, so a missing info text is covered both
        // as a null and as an empty value.
        auto& d = MakeDb();
        d.AddInfo("I1", {{"English", "Saving"}, {"German", "Sichern"}, {"EnglishInfo", "Writes all."},
                         {"GermanInfo", "Schreibt alles."}});
        d.AddInfo("I2", {{"English", "Loading"}, {"German", "Laden"}, {"EnglishInfo", "Reads."}});
        d.AddInfo("I3", {{"English", "Printing"}, {"German", "Drucken"}, {"EnglishInfo", ""}, {"GermanInfo", "Druckt."}});
        Choice choice;
        choice.lastText = 1;
        choice.sortBySource = true;
        OpenWindowWith(choice);
        ASSERT_EQ(Column(*w->lstSource), QStringList({"Loading", "Printing", "Saving"}));
    }
    static constexpr int Loading = 0, Printing = 1, Saving = 2;

    // Reads GermanInfo as the open transaction sees it, so writes that are not yet committed are
    // visible.
    QVariant StoredInTransaction(const QString& reference)
    {
        return InTransaction("select GermanInfo from InfoTable where Reference = \"" + reference + "\"", "GermanInfo");
    }
    // Into the destination info box, the cursor at the end.
    void TypeInfo(int box, const QString& text)
    {
        testsupport::Click(*w->txtInfo[box]);
        w->txtInfo[box]->SetFocus();
        // Ctrl+End puts the cursor after the existing text, so the typing appends; on a box
        // showing "~" the tilde stays in front.
        testsupport::PressKey(*w->txtInfo[box], Qt::Key_End, Qt::ControlModifier);
        testsupport::TypeText(*w->txtInfo[box], text);
    }
};

// A null and an empty info text both show as "~", in whichever box they fall.
TEST_F(InfoText, AMissingInfoTextShowsTilde)
{
    testsupport::ClickListRow(*w->lstDestination, Loading);
    EXPECT_EQ(w->txtInfo[0]->Text(), "~");
    EXPECT_EQ(w->txtInfo[1]->Text(), "Reads.");
    testsupport::ClickListRow(*w->lstDestination, Printing);
    EXPECT_EQ(w->txtInfo[0]->Text(), "Druckt.");
    EXPECT_EQ(w->txtInfo[1]->Text(), "~");
    EXPECT_FALSE(core::g.DataChanged) << "showing writes nothing";
}

TEST_F(InfoText, LeavingTheBoxWritesIntoTheRowThatWasEdited)
{
    testsupport::ClickListRow(*w->lstDestination, Loading);
    TypeInfo(0, " Liest.");
    EXPECT_TRUE(core::g.InfoChanged);
    // The click first takes the focus from the info box, which writes I2's text, and only then
    // moves the selection and loads I1.
    testsupport::ClickListRow(*w->lstDestination, Saving); // the box is left before the selection moves

    EXPECT_EQ(StoredInTransaction("I2"), "~ Liest.") << "typed after the ~, it is kept";
    EXPECT_EQ(db->Value("select GermanInfo from InfoTable where Reference = 'I2'"), QVariant()) << "not committed";
    EXPECT_EQ(w->txtInfo[0]->Text(), "Schreibt alles.");
    EXPECT_FALSE(core::g.InfoChanged);
    EXPECT_TRUE(core::g.DataChanged);
    EXPECT_TRUE(core::g.ListsChanged);
    // Loading Saving only shows I1's stored text; the stored value itself is unchanged.
    EXPECT_EQ(StoredInTransaction("I1"), "Schreibt alles.");

    // Clearing the box stores an empty text.
    testsupport::Click(*w->txtInfo[0]);
    w->txtInfo[0]->SetFocus();
    w->txtInfo[0]->SetSelStart(0);
    w->txtInfo[0]->SetSelLength(static_cast<int>(w->txtInfo[0]->Text().size()));
    testsupport::PressKey(*w->txtInfo[0], Qt::Key_Delete);
    w->lstDestination->SetFocus();
    EXPECT_EQ(StoredInTransaction("I1"), "");
}

TEST_F(InfoText, EveryLeaveAfterOneEditWritesAgain)
{
    testsupport::ClickListRow(*w->lstDestination, Printing);
    TypeInfo(0, "!");
    w->lstDestination->SetFocus();
    ASSERT_EQ(StoredInTransaction("I3"), "Druckt.!");
    // DataChanged is cleared by hand so that the second leave shows whether it writes; without new
    // typing it still does, with the same value.
    core::g.DataChanged = false;
    w->txtInfo[0]->SetFocus();
    w->lstDestination->SetFocus();
    EXPECT_TRUE(core::g.DataChanged) << "written a second time";
    EXPECT_EQ(StoredInTransaction("I3"), "Druckt.!");
}

// Edits in the source info box are never stored, and they do not set DataChanged.
TEST_F(InfoText, TheSourceBoxIsNeverWritten)
{
    testsupport::ClickListRow(*w->lstDestination, Loading);
    TypeInfo(1, " Changed.");
    w->lstDestination->SetFocus();
    EXPECT_EQ(InTransaction("select EnglishInfo from InfoTable where Reference = \"I2\"", "EnglishInfo"), "Reads.");
    EXPECT_FALSE(core::g.DataChanged);
}

TEST_F(InfoText, FocusChoosesTheSearchSideAndWithAFindTextItsColours)
{
    struct Case {
        int box;
        QString find;
        bool searchInSource;
        gui::OleColor destinationBox, sourceBox, destinationList, sourceList;
    };
    const gui::OleColor marker = 0x00123456u; // a colour nobody sets, to see what is left alone
    // Without a find text only the search side changes, and all four colours keep the marker. With
    // one, the focused box turns light yellow, the destination list gets the window background,
    // and the source list, plus the source box when box 0 is focused, get the button face.
    const Case cases[] = {
        {0, "", false, marker, marker, marker, marker},
        {1, "", true, marker, marker, marker, marker},
        {0, "x", false, LightYellow, gui::vbButtonFace, gui::vbWindowBackground, gui::vbButtonFace},
        {1, "x", true, gui::vbWindowBackground, LightYellow, gui::vbWindowBackground, gui::vbButtonFace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        SCOPED_TRACE(c.find.toStdString());
        core::g.CurrentFind.FindText = c.find;
        // SearchInSource starts out opposite to the expected side, and the focus goes to the list
        // first, so each case sees the focus arrive in the box and change the side.
        core::g.SearchInSource = !c.searchInSource;
        w->InfoFocus = false;
        w->lstDestination->SetFocus();
        for (gui::Control* control : std::initializer_list<gui::Control*>{w->txtInfo[0].get(), w->txtInfo[1].get(),
                                                                          w->lstDestination.get(), w->lstSource.get()})
            control->SetBackColor(marker);
        testsupport::Click(*w->txtInfo[c.box]);
        w->txtInfo[c.box]->SetFocus();
        EXPECT_TRUE(w->InfoFocus);
        EXPECT_EQ(core::g.SearchInSource, c.searchInSource);
        EXPECT_EQ(w->txtInfo[0]->BackColor(), c.destinationBox);
        EXPECT_EQ(w->txtInfo[1]->BackColor(), c.sourceBox);
        EXPECT_EQ(w->lstDestination->BackColor(), c.destinationList);
        EXPECT_EQ(w->lstSource->BackColor(), c.sourceList);
    }
}

TEST_F(InfoText, OutsideTheInfoKindNothingIsShownOrWritten)
{
    // After switching to screen texts, ShowInfoTexts leaves the box text alone, and SaveInfoText
    // writes nothing even with InfoChanged set and a row given.
    testsupport::ChooseMenu(*w->mScreenText);
    ASSERT_FALSE(w->mInfoText->Checked());
    w->txtInfo[0]->SetText("left alone");
    w->ShowInfoTexts();
    EXPECT_EQ(w->txtInfo[0]->Text(), "left alone");
    core::g.InfoChanged = true;
    w->InfoRow = 0;
    w->SaveInfoText();
    EXPECT_FALSE(core::g.DataChanged);
}

TEST_F(InfoText, GetInfoTextReadsTheStoredText)
{
    // GetInfoText gives an empty string alike for a null value, a missing record and a missing
    // column.
    EXPECT_EQ(w->GetInfoText("I1", "English"), "Writes all.");
    EXPECT_EQ(w->GetInfoText("I2", "German"), "") << "Null";
    EXPECT_EQ(w->GetInfoText("none", "English"), "") << "no record";
    EXPECT_EQ(w->GetInfoText("I1", "Klingon"), "") << "no column";
}

TEST_F(InfoText, AMissingInfoColumnLeavesItsBoxAsItWas)
{
    platform::dao::Workspace::Default().Rollback(); // lets go of the file for the schema change
    // Without the GermanInfo column, loading a row leaves the destination box showing what it had,
    // while the source box still fills from EnglishInfo.
    db->Exec("alter table InfoTable drop column GermanInfo");
    Choice choice;
    choice.lastText = 1;
    choice.sortBySource = true;
    OpenWindowWith(choice);
    testsupport::ClickListRow(*w->lstDestination, Loading);
    w->txtInfo[0]->SetText("shown before");
    testsupport::ClickListRow(*w->lstDestination, Saving);
    EXPECT_EQ(w->txtInfo[0]->Text(), "shown before");
    EXPECT_EQ(w->txtInfo[1]->Text(), "Writes all.") << "the other box is filled";
    EXPECT_FALSE(core::g.InfoChanged);
}

TEST_F(InfoText, AnInfoTextThatCannotBeWrittenIsReported)
{
    platform::dao::Workspace::Default().Rollback(); // lets go of the file for the schema change
    // The trigger makes each update of InfoTable fail with a known message, so the test can check
    // that the database's error text is passed on in the message box.
    db->Exec("create trigger refuse before update on InfoTable begin select raise(abort, 'refused by the test'); end");
    Choice choice;
    choice.lastText = 1;
    choice.sortBySource = true;
    OpenWindowWith(choice);
    testsupport::ClickListRow(*w->lstDestination, Loading);
    TypeInfo(0, " Liest.");
    prompter.AnswerMsgBox(gui::vbOK);
    w->lstDestination->SetFocus();
    ASSERT_EQ(prompter.Messages().size(), 1u);
    EXPECT_TRUE(prompter.Messages()[0].Prompt.startsWith("The info text could not be written:"));
    EXPECT_TRUE(prompter.Messages()[0].Prompt.contains("refused by the test"));
    EXPECT_EQ(prompter.Messages()[0].Icon, gui::vbCritical);
    EXPECT_TRUE(core::g.InfoChanged) << "leaving the box again tries again";
}

} // namespace
