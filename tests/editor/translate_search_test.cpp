// Search and replace in the main window: the matching rules, the search box with Enter, F3,
// the end of a search, replacing in the list and in the info texts, and the search colours.

#include "language_search_fixture.h"

#include "support/scripted_prompter.h"

namespace {

namespace gui = platform::gui;
using languagetest::LightYellow;
using languagetest::WindowTest;
using testsupport::PressKey;

// MatchText returns the 1-based position of a hit, or 0 for none. In whole-word mode only the
// first occurrence from start is judged: "cats then cat" gives 0. With info set, CR LF also
// separates words: in "line\r\ncat", c is character 7. Start 2 in "cat cat" finds 5, start 4 is
// past the end, and an empty find text gives 0.
TEST(MatchText, WholeWordMatchCaseAndOnlyTheFirstOccurrence)
{
    const struct {
        const char* text;
        const char* find;
        bool whole, matchCase, info;
        int start, expected;
    } cases[] = {
        {"cats", "cat", true, false, false, 1, 0},
        {"scat", "cat", true, false, false, 1, 0},
        {"cat!", "cat", true, false, false, 1, 0},
        {"cat", "cat", true, false, false, 1, 1},
        {"a cat b", "cat", true, false, false, 1, 3},
        {"cat b", "cat", true, false, false, 1, 1},
        {"a cat", "cat", true, false, false, 1, 3},
        {"cats then cat", "cat", true, false, false, 1, 0},
        {"cats then cat", "cat", false, false, false, 1, 1},
        {"line\r\ncat", "cat", true, false, true, 1, 7},
        {"line\r\ncat", "cat", true, false, false, 1, 0},
        {"cat\r\nline", "cat", true, false, true, 1, 1},
        {"CAT", "cat", false, false, false, 1, 1},
        {"CAT", "cat", false, true, false, 1, 0},
        {"cat", "CAT", false, false, false, 1, 1},
        {"cat cat", "cat", false, false, false, 2, 5},
        {"cat", "cat", false, false, false, 4, 0},
        {"~", "~", false, false, false, 1, 1},
        {"a  b", "  ", false, false, false, 1, 2},
        {"a  b", "  ", true, false, false, 1, 0},
        {"\u65e5\u672c\u8a9e", "\u672c", false, false, false, 1, 2},
        {"\u00e9t\u00e9", "\u00c9T\u00c9", false, false, false, 1, 1},
        {"anything", "", false, false, false, 1, 0},
    };
    // MatchText reads its options from the global CurrentFind, so each case sets them here and
    // ResetGlobals afterwards keeps them from reaching later tests.
    auto& options = core::g.CurrentFind;
    for (const auto& c : cases) {
        options.FindText = QString::fromUtf8(c.find);
        options.WholeWord = c.whole;
        options.MatchCase = c.matchCase;
        EXPECT_EQ(editor::Translate::MatchText(QString::fromUtf8(c.text), c.start, c.info), c.expected)
            << c.text << " / " << c.find << " whole " << c.whole << " case " << c.matchCase << " info " << c.info;
    }
    core::ResetGlobals();
}

// Destination texts are chosen so that "cat" hits rows 1 to 4 in different ways: a capital letter,
// a word followed by "!", two occurrences, and a match inside a word. Row 0 is selected at the
// start.
class ListSearch : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        work.AddForm("Main", {{"English", "Main window"}});
        // Listed by source A..E.
        work.AddItem("Main", "R1", {{"English", "A"}, {"German", "cats and cat"}});
        work.AddItem("Main", "R2", {{"English", "B"}, {"German", "Cat"}});
        work.AddItem("Main", "R3", {{"English", "C"}, {"German", "cat! cat"}});
        work.AddItem("Main", "R4", {{"English", "D"}, {"German", "x cat cat y"}});
        work.AddItem("Main", "R5", {{"English", "E"}, {"German", "scat"}});
        w = &Open();
        ASSERT_EQ(w->lstDestination->ListIndex(), 0);
    }
    // Clicks, focuses and then types, as a user would; the typed text becomes
    // CurrentFind.FindText.
    void SearchFor(const QString& text)
    {
        testsupport::Click(*w->txtSearch);
        w->txtSearch->SetFocus();
        testsupport::TypeText(*w->txtSearch, text);
    }
    // F3 goes to the translation box, so the search follows the list side rather than the info
    // texts.
    void F3() { PressKey(*w->txtTranslate, Qt::Key_F3); }
    editor::Translate* w = nullptr;
};

TEST_F(ListSearch, EnterAndF3MoveToTheNextHitAndTheEndSelectsTheFirstEntry)
{
    SearchFor("cat");
    EXPECT_EQ(core::g.CurrentFind.FindText, "cat");
    PressKey(*w->txtSearch, Qt::Key_Return);
    // Row 0 contains cat too, but the search starts at the row after the selected one, so Enter
    // lands on row 1.
    EXPECT_EQ(w->lstDestination->ListIndex(), 1);
    EXPECT_EQ(w->lstSource->ListIndex(), 1) << "the other list follows";
    for (int expected : {2, 3, 4}) {
        F3();
        EXPECT_EQ(w->lstDestination->ListIndex(), expected);
    }
    EXPECT_TRUE(prompter.Messages().empty());

    prompter.AnswerMsgBox(gui::vbOK);
    F3();
    ASSERT_EQ(prompter.Messages().size(), 1u);
    EXPECT_EQ(prompter.Messages()[0].Prompt, "The end of search has been reached");
    EXPECT_EQ(prompter.Messages()[0].Buttons, gui::vbOKOnly);
    EXPECT_EQ(prompter.Messages()[0].Icon, 0);
    EXPECT_EQ(w->lstDestination->ListIndex(), 0) << "no wrap-around: the first entry is selected";
    EXPECT_EQ(w->barStatus->Style(), gui::StatusBar::Normal);
    EXPECT_EQ(gui::Screen::MousePointer(), gui::vbDefault);
}

// With whole word on, row 2 is passed over because its first occurrence, "cat!", does not count as
// a word. With match case also on, starting from row 0, row 1's "Cat" no longer matches either.
TEST_F(ListSearch, WholeWordAndMatchCase)
{
    auto& options = core::g.CurrentFind;
    SearchFor("cat");
    options.WholeWord = true;
    F3();
    EXPECT_EQ(w->lstDestination->ListIndex(), 1) << "Cat alone";
    F3();
    EXPECT_EQ(w->lstDestination->ListIndex(), 3) << "cat! is no word, and only the first occurrence counts";

    options.MatchCase = true;
    testsupport::ClickListRow(*w->lstDestination, 0);
    F3();
    EXPECT_EQ(w->lstDestination->ListIndex(), 3) << "Cat is no hit with match case";
}

// Row 4 is the last one, so the first F3 already reaches the end, shows the message and selects
// row 0.
TEST_F(ListSearch, ASearchFromTheLastEntryEndsAtOnce)
{
    SearchFor("cat");
    testsupport::ClickListRow(*w->lstDestination, 4);
    prompter.AnswerMsgBox(gui::vbOK);
    F3();
    EXPECT_EQ(prompter.Messages().size(), 1u);
    EXPECT_EQ(w->lstDestination->ListIndex(), 0);
}

// With an empty search box, neither F3 nor Enter moves the selection, shows a message or leaves a
// busy pointer.
TEST_F(ListSearch, AnEmptySearchBoxSearchesNothing)
{
    testsupport::ClickListRow(*w->lstDestination, 2);
    F3();
    PressKey(*w->txtSearch, Qt::Key_Return);
    EXPECT_EQ(w->lstDestination->ListIndex(), 2);
    EXPECT_TRUE(prompter.Messages().empty());
    EXPECT_EQ(gui::Screen::MousePointer(), gui::vbDefault);
}

TEST_F(ListSearch, SearchOnlyBlanksAndTilde)
{
    // Neither text is in any entry: both run to the end without a fault.
    for (const QString find : {"   ", "~"}) {
        SCOPED_TRACE(find.toStdString());
        w->txtSearch->SetText(find);
        prompter.AnswerMsgBox(gui::vbOK);
        F3();
        EXPECT_EQ(w->lstDestination->ListIndex(), 0);
    }
    EXPECT_EQ(prompter.Messages().size(), 2u);
}

// In replace mode F3 first replaces the first occurrence in the selected row, marks that row and
// then moves to the next hit; ChangeMarks.Item(4) is the mark for list row 3.
TEST_F(ListSearch, ReplaceChangesTheFirstOccurrenceMarksTheRowAndSearchesOn)
{
    auto& options = core::g.CurrentFind;
    SearchFor("cat");
    options.ReplaceMode = true;
    options.ReplaceText = "dog";
    testsupport::ClickListRow(*w->lstDestination, 3);
    F3();
    EXPECT_EQ(w->lstDestination->List(3), "x dog cat y");
    EXPECT_EQ(w->ChangeMarks.Item(4), "+");
    EXPECT_TRUE(core::g.DataChanged);
    EXPECT_TRUE(core::g.ListsChanged);
    EXPECT_EQ(w->lstDestination->ListIndex(), 4) << "moved on to the next hit";

    // A row without a hit is left alone; the search moves on.
    testsupport::ClickListRow(*w->lstDestination, 1);
    options.MatchCase = true;
    F3();
    EXPECT_EQ(w->lstDestination->List(1), "Cat");
    EXPECT_EQ(w->lstDestination->ListIndex(), 2);

    testsupport::ChooseMenu(*w->mSave);
    EXPECT_EQ(work.Value("select German from ItemTable where Reference = 'R4'"), "x dog cat y");
    EXPECT_EQ(work.Value("select German from ItemTable where Reference = 'R3'"), "cat! cat");
}

// The searched list gets the light yellow background and the other list the button face colour.
// Clicking the source list switches the search to the source side.
TEST_F(ListSearch, TheSearchedSideIsHighlighted)
{
    SearchFor("cat");
    EXPECT_EQ(w->lstDestination->BackColor(), LightYellow);
    EXPECT_EQ(w->lstSource->BackColor(), gui::vbButtonFace);

    testsupport::ClickListRow(*w->lstSource, 0);
    EXPECT_TRUE(core::g.SearchInSource);
    EXPECT_EQ(w->lstSource->BackColor(), LightYellow);
    EXPECT_EQ(w->lstDestination->BackColor(), gui::vbWindowBackground);
    testsupport::ClickListRow(*w->lstSource, 2);
    prompter.AnswerMsgBox(gui::vbOK);
    PressKey(*w->lstSource, Qt::Key_F3);
    EXPECT_EQ(prompter.Messages().size(), 1u) << "no source text holds cat";
    EXPECT_EQ(w->lstSource->ListIndex(), 0);

    // Once the search box is empty, each control returns to its plain colour: the source side and
    // txtInfo[1] get button face, the destination side and txtInfo[0] get window background.
    w->txtSearch->SetText("");
    for (auto* control : {static_cast<gui::Control*>(w->lstSource.get()), static_cast<gui::Control*>(w->txtInfo[1].get())})
        EXPECT_EQ(control->BackColor(), gui::vbButtonFace);
    for (auto* control : {static_cast<gui::Control*>(w->lstDestination.get()), static_cast<gui::Control*>(w->txtInfo[0].get())})
        EXPECT_EQ(control->BackColor(), gui::vbWindowBackground);

    // Focus with an empty search box leaves the colours alone.
    testsupport::ClickListRow(*w->lstDestination, 0);
    EXPECT_FALSE(core::g.SearchInSource);
    EXPECT_EQ(w->lstDestination->BackColor(), gui::vbWindowBackground);
}

// Entering the search box selects all of its text, so SelStart 0 and SelLength 3 cover "cat".
TEST_F(ListSearch, TheSearchBoxSelectsItsTextWhenEntered)
{
    w->txtSearch->SetText("cat");
    testsupport::Click(*w->txtTranslate);
    w->txtTranslate->SetFocus();
    w->txtSearch->SetFocus();
    EXPECT_EQ(w->txtSearch->SelStart(), 0);
    EXPECT_EQ(w->txtSearch->SelLength(), 3);
}

// Opens on info titles, Open(1), with the focus in the destination info box. InfoFocus makes F3
// search the info texts instead of the list.
class InfoSearch : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        work.AddInfo("I1", {{"English", "A"}, {"German", "Eins"}, {"GermanInfo", "Liest\r\ncat"}});
        work.AddInfo("I2", {{"English", "B"}, {"German", "Zwei"}});
        work.AddInfo("I3", {{"English", "C"}, {"German", "Drei"}, {"GermanInfo", "cat cat"}});
        w = &Open(1);
        ASSERT_EQ(w->lstDestination->ListIndex(), 0);
        ASSERT_EQ(w->txtInfo[0]->Text(), "Liest\r\ncat");
        testsupport::Click(*w->txtInfo[0]);
        w->txtInfo[0]->SetFocus();
        ASSERT_TRUE(w->InfoFocus);
    }
    void F3() { PressKey(*w->txtInfo[0], Qt::Key_F3); }
    editor::Translate* w = nullptr;
};

// I2 has no GermanInfo, and "~" matches that empty text at position 1, with one character
// selected.
TEST_F(InfoSearch, TildeFindsAnEmptyInfoText)
{
    w->txtSearch->SetText("~");
    F3();
    EXPECT_EQ(w->lstDestination->ListIndex(), 1);
    EXPECT_EQ(w->LastFoundPos, 1);
    EXPECT_TRUE(w->txtInfo[0]->HasFocus());
    EXPECT_EQ(w->txtInfo[0]->SelStart(), 0);
    EXPECT_EQ(w->txtInfo[0]->SelLength(), 1);
}

// "Liest\r\ncat" puts the word after CR LF at position 8, shown as SelStart 7 because the
// selection counts from 0. Unlike the list search, F3 then visits each hit in row 2, at 1 and then
// at 5, before the end message resets to row 0 and position 0.
TEST_F(InfoSearch, WholeWordsAfterLineBreaksAndEveryHitInARow)
{
    core::g.CurrentFind.WholeWord = true;
    w->txtSearch->SetText("cat");
    EXPECT_EQ(w->txtInfo[0]->BackColor(), LightYellow);
    EXPECT_EQ(w->lstDestination->BackColor(), gui::vbWindowBackground);
    F3();
    EXPECT_EQ(w->lstDestination->ListIndex(), 0);
    EXPECT_EQ(w->LastFoundPos, 8);
    EXPECT_EQ(w->txtInfo[0]->SelStart(), 7);
    EXPECT_EQ(w->txtInfo[0]->SelLength(), 3);
    F3();
    EXPECT_EQ(w->lstDestination->ListIndex(), 2);
    EXPECT_EQ(w->LastFoundPos, 1);
    F3();
    EXPECT_EQ(w->lstDestination->ListIndex(), 2);
    EXPECT_EQ(w->LastFoundPos, 5);
    prompter.AnswerMsgBox(gui::vbOK);
    F3();
    EXPECT_EQ(prompter.Messages().size(), 1u);
    EXPECT_EQ(w->lstDestination->ListIndex(), 0);
    EXPECT_EQ(w->LastFoundPos, 0);
}

// Each F3 replaces one occurrence and writes the info text into the open transaction. The row
// stays selected, LastReplacePos moves from 1 to 5, and db still reads the old text.
TEST_F(InfoSearch, ReplaceWritesEachOccurrenceIntoTheTransaction)
{
    auto& options = core::g.CurrentFind;
    testsupport::ClickListRow(*w->lstDestination, 2);
    testsupport::Click(*w->txtInfo[0]);
    w->txtInfo[0]->SetFocus();
    w->txtSearch->SetText("cat");
    options.ReplaceMode = true;
    options.ReplaceText = "dog";
    const QString stored = "select GermanInfo from InfoTable where Reference = \"I3\"";

    F3();
    EXPECT_EQ(w->txtInfo[0]->Text(), "dog cat");
    EXPECT_EQ(w->LastReplacePos, 1);
    EXPECT_EQ(InTransaction(stored, "GermanInfo"), "dog cat");
    EXPECT_EQ(w->lstDestination->ListIndex(), 2) << "the search does not move on";
    F3();
    EXPECT_EQ(InTransaction(stored, "GermanInfo"), "dog dog");
    EXPECT_EQ(w->LastReplacePos, 5);
    EXPECT_EQ(work.Value("select GermanInfo from InfoTable where Reference = 'I3'"), "cat cat") << "not committed";
    EXPECT_TRUE(core::g.DataChanged);
}

// Ctrl+F pressed in the search box moves the focus to the info box and shows the find dialog with
// the search text already filled in.
TEST_F(InfoSearch, CtrlFGivesTheInfoBoxTheFocusAndOpensTheFindDialog)
{
    w->txtSearch->SetText("cat");
    testsupport::Click(*w->txtSearch);
    w->txtSearch->SetFocus();
    PressKey(*w->txtSearch, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(w->FindDialog);
    EXPECT_TRUE(w->FindDialog->Visible());
    EXPECT_EQ(w->FindDialog->cmbFind[0]->Text(), "cat");
    EXPECT_EQ(w->ActiveControl(), w->txtInfo[0].get());
}

} // namespace
