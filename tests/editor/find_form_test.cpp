// The find dialog: its controls, opening it from the main window, the find and replace
// buttons, the histories, its keys, and its placement.

#include "language_search_fixture.h"

#include "core/routines.h"
#include "editor/find_form.h"
#include "support/scripted_prompter.h"

#include <cmath>

namespace {

namespace gui = platform::gui;
using languagetest::LightYellow;
using languagetest::WindowTest;
using testsupport::Click;
using testsupport::PressKey;

// Rows 0 to 2 of the list hold German texts containing "cat", and row 3 does not. A search for
// "cat" therefore hits rows 1 and 2 in turn, and the search after that reaches the end.
class Finding : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        work.AddForm("Main", {{"English", "Main window"}});
        work.AddItem("Main", "R1", {{"English", "A"}, {"German", "cat one"}});
        work.AddItem("Main", "R2", {{"English", "B"}, {"German", "cat two"}});
        work.AddItem("Main", "R3", {{"English", "C"}, {"German", "cat three cat"}});
        work.AddItem("Main", "R4", {{"English", "D"}, {"German", "none"}});
    }
    // The main window opens only on the first call. Each call presses Ctrl+F again, and the tests
    // keep using the reference they got first, across hiding and unloading.
    editor::FindForm& OpenDialog()
    {
        if (!w)
            w = &Open();
        PressKey(*w->txtTranslate, Qt::Key_F, Qt::ControlModifier);
        EXPECT_TRUE(w->FindDialog);
        return *w->FindDialog;
    }
    // Focus goes to the box before typing. Typed text is added to what the box already holds, so
    // "c" followed by "at" gives "cat".
    void TypeFind(editor::FindForm& d, int box, const QString& text)
    {
        d.cmbFind[box]->SetFocus();
        testsupport::TypeText(*d.cmbFind[box], text);
    }
    editor::Translate* w = nullptr;
};

TEST_F(Finding, ControlsAtTheirPlaces)
{
    auto& d = OpenDialog();
    EXPECT_EQ(d.Caption(), "Finding");
    EXPECT_EQ(d.ScaleWidth(), 6105);
    EXPECT_EQ(d.ScaleHeight(), 2040);
    EXPECT_TRUE(d.KeyPreview());
    // The combo boxes have no caption, so their expected caption is empty. The replace row starts
    // hidden.
    const struct {
        gui::Control* control;
        double left, top, width, height;
        int tab;
        QString caption;
        bool visible;
    } cases[] = {
        {d.cmbFind[0].get(), 1440, 90, 3210, 315, 0, "", true},
        {d.lblFind[0].get(), 90, 135, 1230, 240, 1, "Find what:", true},
        {d.lblFind[1].get(), 90, 495, 1230, 240, 2, "Replace with:", false},
        {d.cmbFind[1].get(), 1440, 450, 3210, 315, 3, "", false},
        {d.fraFind[0].get(), 45, 855, 4605, 1095, 4, "Options", true},
        {d.chkFind[0].get(), 225, 315, 2805, 195, 5, "Find whole word only", true},
        {d.chkFind[1].get(), 225, 675, 2805, 195, 6, "Match case", true},
        {d.cmdFind[0].get(), 4725, 90, 1320, 330, 7, "Find next", true},
        {d.cmdFind[1].get(), 4725, 495, 1320, 330, 8, "Cancel", true},
        {d.cmdFind[2].get(), 4770, 1620, 1320, 330, 9, "Replace", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.control->Name() + QString::number(c.control->Index())).toStdString());
        EXPECT_EQ(c.control->Left(), c.left);
        EXPECT_EQ(c.control->Top(), c.top);
        EXPECT_EQ(c.control->Width(), c.width);
        EXPECT_EQ(c.control->Height(), c.height);
        EXPECT_EQ(c.control->TabIndex(), c.tab);
        EXPECT_EQ(c.control->Visible(), c.visible);
        QString caption;
        // The caption accessor lives on each control type, so the control is cast to each type in
        // turn.
        if (auto* label = dynamic_cast<gui::Label*>(c.control))
            caption = label->Caption();
        else if (auto* frame = dynamic_cast<gui::Frame*>(c.control))
            caption = frame->Caption();
        else if (auto* box = dynamic_cast<gui::CheckBox*>(c.control))
            caption = box->Caption();
        else if (auto* button = dynamic_cast<gui::CommandButton*>(c.control))
            caption = button->Caption();
        EXPECT_EQ(caption, c.caption);
    }
    // The check boxes sit inside the frame. Their Top values of 315 and 675 are smaller than the
    // frame's own Top of 855.
    EXPECT_EQ(d.chkFind[0]->Parent(), d.fraFind[0].get());
    // As the default button, Find next runs when Enter is pressed on a control that does not use
    // Enter itself.
    EXPECT_TRUE(d.cmdFind[0]->Default());
}

TEST_F(Finding, AnEmptyFindBoxDisablesTheButtonsUntilTyped)
{
    auto& d = OpenDialog();
    EXPECT_TRUE(d.Visible());
    EXPECT_FALSE(d.cmdFind[0]->Enabled());
    EXPECT_FALSE(d.cmdFind[2]->Enabled());
    TypeFind(d, 0, "c");
    EXPECT_TRUE(d.cmdFind[0]->Enabled());
    EXPECT_TRUE(d.cmdFind[2]->Enabled());
    // Typing updates the main window's search box and g.CurrentFind while the dialog is still
    // open.
    EXPECT_EQ(w->txtSearch->Text(), "c") << "the main window's search box follows at once";
    EXPECT_EQ(core::g.CurrentFind.FindText, "c");
    // The list turns light yellow as soon as there is find text.
    EXPECT_EQ(w->lstDestination->BackColor(), LightYellow);
    TypeFind(d, 0, "at");
    EXPECT_EQ(w->txtSearch->Text(), "cat");
}

TEST_F(Finding, OpeningTakesTheSearchBoxText)
{
    w = &Open();
    w->txtSearch->SetText("two");
    // The search button opens the dialog with the search box text already entered, so Find next is
    // enabled at once.
    Click(*w->cmdSearch);
    ASSERT_TRUE(w->FindDialog);
    auto& d = *w->FindDialog;
    EXPECT_TRUE(d.Visible());
    EXPECT_EQ(d.cmbFind[0]->Text(), "two");
    EXPECT_TRUE(d.cmdFind[0]->Enabled());
    Click(*d.cmdFind[0]);
    EXPECT_EQ(w->lstDestination->ListIndex(), 1);
}

TEST_F(Finding, FindNextKeepsAHistoryWithoutDuplicates)
{
    auto& d = OpenDialog();
    TypeFind(d, 0, "cat");
    Click(*d.cmdFind[0]);
    EXPECT_EQ(w->lstDestination->ListIndex(), 1);
    Click(*d.cmdFind[0]);
    EXPECT_EQ(w->lstDestination->ListIndex(), 2);
    // Two searches for the same text leave a single entry.
    EXPECT_EQ(Entries(*d.cmbFind[0]), QStringList({"cat"}));
    d.cmbFind[0]->SetText("Cat");
    // The answer is queued before the click, because this search runs past row 2 and reports the
    // end.
    prompter.AnswerMsgBox(gui::vbOK);
    Click(*d.cmdFind[0]);
    // The newest entry comes first.
    EXPECT_EQ(Entries(*d.cmbFind[0]), QStringList({"Cat", "cat"})) << "a text differing in case is another entry";
    EXPECT_FALSE(d.Visible()) << "the end of the search hides the dialog";
    EXPECT_EQ(w->lstDestination->ListIndex(), 0);

    // Cancel hides; the dialog keeps its histories until it is unloaded.
    OpenDialog();
    EXPECT_EQ(Entries(*d.cmbFind[0]), QStringList({"Cat", "cat"}));
    Click(*d.cmdFind[1]);
    EXPECT_FALSE(d.Visible());
    EXPECT_TRUE(d.IsLoaded());
    ASSERT_TRUE(d.Unload());
    OpenDialog();
    EXPECT_TRUE(Entries(*d.cmbFind[0]).isEmpty());
}

TEST_F(Finding, TheFirstReplaceOnlyRevealsTheReplaceRow)
{
    auto& d = OpenDialog();
    TypeFind(d, 0, "cat");
    // With the replace row hidden, Replace only shows the row. No text is changed, the selection
    // stays put, and replace mode stays off.
    Click(*d.cmdFind[2]);
    EXPECT_TRUE(d.lblFind[1]->Visible());
    EXPECT_TRUE(d.cmbFind[1]->Visible());
    EXPECT_FALSE(core::g.CurrentFind.ReplaceMode);
    EXPECT_EQ(w->lstDestination->List(0), "cat one");
    EXPECT_EQ(w->lstDestination->ListIndex(), 0);

    TypeFind(d, 1, "dog");
    EXPECT_EQ(core::g.CurrentFind.ReplaceText, "dog");
    // The second click replaces "cat" in the selected row 0 and moves to the next hit, row 1.
    Click(*d.cmdFind[2]);
    EXPECT_TRUE(core::g.CurrentFind.ReplaceMode);
    EXPECT_EQ(w->cmdSearch->Caption(), "Replace");
    EXPECT_EQ(w->lstDestination->List(0), "dog one");
    EXPECT_EQ(w->lstDestination->ListIndex(), 1);
    EXPECT_EQ(Entries(*d.cmbFind[1]), QStringList({"dog"}));

    // F3 in the dialog replaces now.
    PressKey(*d.cmbFind[0], Qt::Key_F3);
    EXPECT_EQ(w->lstDestination->List(1), "dog two");
    EXPECT_EQ(w->lstDestination->ListIndex(), 2);

    // Find next ends replace mode (and here reaches the end).
    prompter.AnswerMsgBox(gui::vbOK);
    // Starting from row 2, the search finds no further hit, so it reports the end, hides the
    // dialog and selects row 0.
    Click(*d.cmdFind[0]);
    EXPECT_FALSE(core::g.CurrentFind.ReplaceMode);
    EXPECT_EQ(w->cmdSearch->Caption(), "Search");
    EXPECT_EQ(w->lstDestination->List(2), "cat three cat");
    EXPECT_EQ(w->lstDestination->ListIndex(), 0);
    EXPECT_FALSE(d.Visible());

    // The main window's F3 searches in find mode and replaces in replace mode.
    PressKey(*w->txtTranslate, Qt::Key_F3);
    EXPECT_EQ(w->lstDestination->ListIndex(), 2);
    EXPECT_EQ(w->lstDestination->List(2), "cat three cat");
    core::g.CurrentFind.ReplaceMode = true;
    prompter.AnswerMsgBox(gui::vbOK);
    // In replace mode, the main window's F3 replaces only the first "cat" of row 2.
    PressKey(*w->txtTranslate, Qt::Key_F3);
    EXPECT_EQ(w->lstDestination->List(2), "dog three cat");

    // Opening again is find mode with the replace row hidden.
    OpenDialog();
    EXPECT_FALSE(core::g.CurrentFind.ReplaceMode);
    EXPECT_FALSE(d.cmbFind[1]->Visible());
    EXPECT_FALSE(d.lblFind[1]->Visible());
    EXPECT_EQ(d.cmbFind[1]->Text(), "");
    EXPECT_EQ(w->cmdSearch->Caption(), "Search");

    testsupport::ChooseMenu(*w->mSave);
    // Saving writes the replaced German text back to item R3 in the work database.
    EXPECT_EQ(work.Value("select German from ItemTable where Reference = 'R3'"), "dog three cat");
}

TEST_F(Finding, EnterAndF3RunOneSearchEach)
{
    auto& d = OpenDialog();
    TypeFind(d, 0, "cat");
    // Enter in the find box runs the default button once.
    PressKey(*d.cmbFind[0], Qt::Key_Return);
    EXPECT_EQ(w->lstDestination->ListIndex(), 1);
    PressKey(*d.cmbFind[0], Qt::Key_F3);
    EXPECT_EQ(w->lstDestination->ListIndex(), 2);
    // From the last hit on, one more search reaches the end: a second one would select row 1.
    d.chkFind[0]->SetFocus();
    prompter.AnswerMsgBox(gui::vbOK);
    PressKey(*d.chkFind[0], Qt::Key_Return);
    // Exactly one end-of-search message proves that Enter ran a single search.
    EXPECT_EQ(prompter.Messages().size(), 1u);
    EXPECT_EQ(w->lstDestination->ListIndex(), 0);
}

TEST_F(Finding, TheCheckBoxesSetTheOptions)
{
    auto& d = OpenDialog();
    // The click turns WholeWord on and leaves MatchCase alone.
    Click(*d.chkFind[0]);
    EXPECT_TRUE(core::g.CurrentFind.WholeWord);
    EXPECT_FALSE(core::g.CurrentFind.MatchCase);
    // The keyboard toggles them too (a second click this soon would be a double click).
    d.chkFind[1]->SetFocus();
    PressKey(*d.chkFind[1], Qt::Key_Space);
    EXPECT_TRUE(core::g.CurrentFind.MatchCase);
    d.chkFind[0]->SetFocus();
    PressKey(*d.chkFind[0], Qt::Key_Space);
    EXPECT_FALSE(core::g.CurrentFind.WholeWord);

    // A new loading shows the options kept for the run.
    ASSERT_TRUE(d.Unload());
    OpenDialog();
    // After reloading, the boxes show WholeWord off and MatchCase on, as left in g.CurrentFind.
    EXPECT_EQ(d.chkFind[0]->Value(), 0);
    EXPECT_EQ(d.chkFind[1]->Value(), 1);
    EXPECT_TRUE(core::g.CurrentFind.MatchCase);
}

TEST_F(Finding, PlacedWhereItWasOrCentred)
{
    w = &Open();
    const struct {
        std::int32_t left, top;
        bool centred;
    } cases[] = {{1500, 1200, false}, {0, 900, true}, {-30, 900, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        core::g.FindFormWindow.Left = c.left;
        core::g.FindFormWindow.Top = c.top;
        auto& d = OpenDialog();
        if (c.centred) {
            // A tolerance of 15 allows for rounding when placing the dialog.
            EXPECT_NEAR(d.Left(), (gui::Screen::Width() - d.Width()) / 2, 15);
            EXPECT_NEAR(d.Top(), (gui::Screen::Height() - d.Height()) / 2, 15);
        } else {
            EXPECT_NEAR(d.Left(), c.left, 15);
            EXPECT_NEAR(d.Top(), c.top, 15);
        }
        const double left = d.Left(), top = d.Top();
        ASSERT_TRUE(d.Unload());
        // Unloading rounds the dialog's position and stores it back in g.FindFormWindow, where the
        // next case overwrites it.
        EXPECT_EQ(core::g.FindFormWindow.Left, std::lround(left));
        EXPECT_EQ(core::g.FindFormWindow.Top, std::lround(top));
    }
}

} // namespace
