// Click, Change and KeyDown as the program relies on them, driven by code and by real events.

#include "platform/gui/gui.h"
#include "gui_test_support.h"
#include "support/gui_driver.h"
#include "support/scripted_prompter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace platform::gui;
using testsupport::PressKey;
using testsupport::TypeText;

class Events : public ::testing::Test {
protected:
    Events() { form.SetClientSize(6000, 4500); }
    Form form{QStringLiteral("frmEvents")};
    int clicks = 0;
    int changes = 0;
};

// Code that selects a row or sets a value runs Click once; the same value again runs nothing.
TEST_F(Events, ClickRunsOnceWhenCodeChangesTheSelectionOrValue)
{
    ListBox list(&form, "lstSource");
    ComboBox combo(&form, "cmbLanguage");
    CheckBox check(&form, "chkTO");
    OptionButton first(&form, "optTO", 0);
    OptionButton second(&form, "optTO", 1);
    for (const char* text : {"English", "German", "French"}) {
        list.AddItem(text);
        combo.AddItem(text);
    }
    int listClicks = 0, comboClicks = 0, checkClicks = 0, firstClicks = 0, secondClicks = 0;
    list.Click = [&] { ++listClicks; };
    combo.Click = [&] { ++comboClicks; };
    check.Click = [&] { ++checkClicks; };
    first.Click = [&] { ++firstClicks; };
    second.Click = [&] { ++secondClicks; };

    // Filling selects nothing and clicks nothing.
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_EQ(combo.ListIndex(), -1);
    EXPECT_EQ(combo.Text(), "");

    list.SetListIndex(2);
    list.SetListIndex(2);
    combo.SetListIndex(1);
    combo.SetListIndex(1);
    check.SetValue(1);
    check.SetValue(1);
    second.SetValue(true);
    second.SetValue(true);
    EXPECT_EQ(listClicks, 1);
    EXPECT_EQ(comboClicks, 1);
    EXPECT_EQ(checkClicks, 1);
    EXPECT_EQ(secondClicks, 1);
    EXPECT_EQ(list.Text(), "French");
    EXPECT_EQ(combo.Text(), "German");

    // Back to none is a change too; an option set to True clears the others of its container.
    list.SetListIndex(-1);
    check.SetValue(0);
    first.SetValue(true);
    EXPECT_EQ(listClicks, 2);
    EXPECT_EQ(checkClicks, 2);
    EXPECT_EQ(firstClicks, 1);
    EXPECT_FALSE(second.Value());
    EXPECT_EQ(secondClicks, 1);
    first.SetValue(false);
    EXPECT_FALSE(first.Value());

    // Values outside the list throw and change nothing.
    EXPECT_THROW(list.SetListIndex(3), platform::Error);
    EXPECT_THROW(combo.SetListIndex(-2), platform::Error);
    EXPECT_THROW(check.SetValue(3), platform::Error);
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_EQ(combo.ListIndex(), 1);
}

TEST_F(Events, OptionButtonsAreGroupedByTheirContainer)
{
    Frame left(&form, "fraLeft");
    Frame right(&form, "fraRight");
    OptionButton a(&left, "optA"), b(&left, "optB"), c(&right, "optC");
    a.SetValue(true);
    c.SetValue(true);
    EXPECT_TRUE(a.Value());
    EXPECT_TRUE(c.Value());
    b.SetValue(true);
    EXPECT_FALSE(a.Value());
    EXPECT_TRUE(c.Value());
}

// A frame's options inside another container are a group of their own: a click on a chosen
// option keeps it chosen, in the outer group and in the inner one, and choosing in one group
// leaves the other's choice alone.
TEST_F(Events, AChosenOptionStaysChosenWhenClickedAgain)
{
    Frame outer(&form, "fraTO", 1);
    outer.Move(120, 120, 5000, 3000);
    OptionButton x(&outer, "optTO", 0), y(&outer, "optTO", 1);
    x.Move(120, 300, 1800, 300);
    y.Move(120, 700, 1800, 300);
    Frame inner(&outer, "fraTO", 3);
    inner.Move(2200, 300, 2400, 1500);
    OptionButton p(&inner, "optT", 0), q(&inner, "optT", 1);
    p.Move(120, 200, 1800, 300);
    q.Move(120, 600, 1800, 300);
    form.Show();
    int clicks = 0;
    for (OptionButton* option : {&x, &y, &p, &q})
        option->Click = [&] { ++clicks; };
    y.SetValue(true);
    p.SetValue(true);
    clicks = 0;

    struct Step {
        OptionButton* clicked;
        bool x, y, p, q;
        int clicks;
    };
    const Step steps[] = {
        {&y, false, true, true, false, 0}, // the chosen option of the outer group, clicked again
        {&p, false, true, true, false, 0}, // the chosen option of the inner group
        {&x, true, false, true, false, 1},
        {&q, true, false, false, true, 1},
        {&x, true, false, false, true, 0},
        {&q, true, false, false, true, 0},
    };
    int step = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(step++);
        clicks = 0;
        testsupport::Click(*s.clicked, 105, 150); // on the round box
        EXPECT_EQ(x.Value(), s.x);
        EXPECT_EQ(y.Value(), s.y);
        EXPECT_EQ(p.Value(), s.p);
        EXPECT_EQ(q.Value(), s.q);
        EXPECT_EQ(clicks, s.clicks);
    }
    // Code still clears a chosen option.
    q.SetValue(false);
    EXPECT_FALSE(q.Value());
    EXPECT_TRUE(x.Value());
}

// Change runs for every change of the text, typed or set; setting the same text is none.
TEST_F(Events, ChangeRunsForTypedAndSetText)
{
    TextBox box(&form, "txtTranslate");
    std::vector<QString> seen;
    box.Change = [&] { seen.push_back(box.Text()); };
    box.SetText("Hal");
    box.SetText("Hal");
    TypeText(box, "lo");
    PressKey(box, Qt::Key_Backspace);
    ASSERT_EQ(seen, (std::vector<QString>{"Hal", "Hall", "Hallo", "Hall"}));

    TextBox memo(&form, "txtInfo", 0, true);
    int memoChanges = 0;
    memo.Change = [&] { ++memoChanges; };
    memo.SetText("one");
    TypeText(memo, "x");
    EXPECT_EQ(memoChanges, 2);
    EXPECT_EQ(memo.Text().size(), 4);

    Label label(&form, "lblLanguage");
    int labelChanges = 0;
    label.Change = [&] { ++labelChanges; };
    label.SetCaption("Translate to:");
    label.SetCaption("Translate to:");
    label.SetCaption("Übersetzen nach:");
    EXPECT_EQ(labelChanges, 2);
}

// Enter typed into a multi-line box is a line break of the style the text was set with.
TEST_F(Events, TypedLineBreaksTakeTheStyleOfTheText)
{
    TextBox memo(&form, "txtInfo", 0, true);
    memo.SetText("a\r\nb");
    QTest::keyClick(memo.Widget(), Qt::Key_End, Qt::ControlModifier);
    PressKey(memo, Qt::Key_Return);
    TypeText(memo, "c");
    EXPECT_EQ(memo.Text(), "a\r\nb\r\nc");
}

TEST_F(Events, ComboBoxStylesEditAndClick)
{
    ComboBox edit(&form, "cmbFind", 0, ComboBox::DropDownCombo);
    edit.AddItem("cat");
    EXPECT_EQ(edit.Text(), ""); // adding an entry leaves the edit field alone
    std::vector<QString> changed;
    edit.Change = [&] { changed.push_back(edit.Text()); };
    edit.Click = [&] { ++clicks; };
    TypeText(edit, "do");
    edit.SetText("dog");
    EXPECT_EQ(changed, (std::vector<QString>{"d", "do", "dog"}));
    EXPECT_EQ(edit.ListIndex(), -1);
    EXPECT_EQ(clicks, 0);
    edit.AddItem("cow", 0);
    EXPECT_EQ(edit.Text(), "dog");
    EXPECT_EQ(edit.List(0), "cow");
    EXPECT_EQ(edit.ListCount(), 2);

    ComboBox list(&form, "cmbTO");
    list.AddItem("English");
    list.AddItem("German");
    list.Click = [&] { ++clicks; };
    list.SetText("German"); // a drop-down list selects the entry
    EXPECT_EQ(list.ListIndex(), 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_THROW(list.SetText("Klingon"), platform::Error);
    list.RemoveItem(1); // the selected entry goes: nothing selected, no Click
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_EQ(clicks, 1);
}

// The user's choice in the drop-down list runs Click once.
TEST_F(Events, UserChoiceInAComboRunsClick)
{
    ComboBox combo(&form, "cmbLanguage", 1);
    combo.Move(100, 100, 2000, 315);
    combo.AddItem("English");
    combo.AddItem("German");
    form.Show();
    combo.Click = [&] { ++clicks; };
    testsupport::ChooseComboEntry(combo, 1);
    EXPECT_EQ(combo.ListIndex(), 1);
    EXPECT_EQ(clicks, 1);
    PressKey(combo, Qt::Key_Up);
    EXPECT_EQ(combo.ListIndex(), 0);
    EXPECT_EQ(clicks, 2);
}

struct KeyCase {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int keyCode;
    int shift;
};

void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << "Qt key " << c.key << " -> " << c.keyCode;
}

class KeyCodes : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyCodes, ReachTheHandlerAsTheProgramNamesThem)
{
    Form form("frmKeys");
    TextBox box(&form, "txtTranslate");
    int code = -1, shift = -1;
    box.KeyDown = [&](int& k, int s) {
        code = k;
        shift = s;
    };
    PressKey(box, GetParam().key, GetParam().modifiers);
    EXPECT_EQ(code, GetParam().keyCode);
    EXPECT_EQ(shift, GetParam().shift);
}

INSTANTIATE_TEST_SUITE_P(
    Gui, KeyCodes,
    ::testing::Values(KeyCase{Qt::Key_Return, {}, 13, 0}, KeyCase{Qt::Key_Enter, Qt::KeypadModifier, 13, 0},
                      KeyCase{Qt::Key_Escape, {}, 27, 0}, KeyCase{Qt::Key_PageUp, {}, 33, 0},
                      KeyCase{Qt::Key_PageDown, {}, 34, 0}, KeyCase{Qt::Key_Up, {}, 38, 0},
                      KeyCase{Qt::Key_Down, {}, 40, 0}, KeyCase{Qt::Key_Delete, {}, 46, 0},
                      KeyCase{Qt::Key_F, Qt::ControlModifier, 70, 2}, KeyCase{Qt::Key_A, Qt::ShiftModifier, 65, 1},
                      KeyCase{Qt::Key_Z, Qt::AltModifier, 90, 4}, KeyCase{Qt::Key_F3, {}, 114, 0},
                      KeyCase{Qt::Key_F5, Qt::ShiftModifier | Qt::ControlModifier, 116, 3},
                      KeyCase{Qt::Key_F1, {}, 112, 0}, KeyCase{Qt::Key_Home, {}, 36, 0},
                      KeyCase{Qt::Key_Left, {}, 37, 0}, KeyCase{Qt::Key_5, {}, 53, 0},
                      KeyCase{Qt::Key_Backspace, {}, 8, 0}, KeyCase{Qt::Key_Space, {}, 32, 0}));

// With key preview the form sees the key first, then the control, then the widget types it;
// a handler that sets the key code to 0 ends it there.
TEST_F(Events, KeyPreviewRunsTheFormFirstAndTheKeyReachesTheWidget)
{
    TextBox box(&form, "txtTranslate");
    std::vector<QString> order;
    form.KeyDown = [&](int& k, int) { order.push_back("form " + QString::number(k)); };
    box.KeyDown = [&](int& k, int) { order.push_back("box " + QString::number(k)); };
    box.Change = [&] { order.push_back("change " + box.Text()); };

    TypeText(box, "a"); // without key preview only the control sees it
    form.SetKeyPreview(true);
    TypeText(box, "b");
    EXPECT_EQ(order, (std::vector<QString>{"box 65", "change a", "form 66", "box 66", "change ab"}));

    order.clear();
    form.KeyDown = [&](int& k, int) {
        order.push_back("form " + QString::number(k));
        if (k == 'X')
            k = 0;
    };
    TypeText(box, "x");
    EXPECT_EQ(order, (std::vector<QString>{"form 88"}));
    box.KeyDown = [&](int& k, int) {
        order.push_back("box " + QString::number(k));
        k = 0;
    };
    TypeText(box, "y");
    EXPECT_EQ(box.Text(), "ab");
}

// A key that reaches the window itself (no control has the focus) is the form's.
TEST_F(Events, KeysToTheWindowGoToTheFormsKeyDown)
{
    Label label(&form, "lblOnly");
    std::vector<int> keys;
    form.KeyDown = [&](int& k, int) { keys.push_back(k); };
    testsupport::PressKey(form, Qt::Key_F3);
    testsupport::PressKey(form, Qt::Key_Escape);
    EXPECT_EQ(keys, (std::vector<int>{vbKeyF3, vbKeyEscape}));
}

TEST_F(Events, KeyPressSeesTheCharacterAndCanSwallowIt)
{
    TextBox box(&form, "txtSearch");
    box.KeyPress = [&](int& ascii) {
        if (ascii == '~')
            ascii = 0;
    };
    TypeText(box, "a~b");
    EXPECT_EQ(box.Text(), "ab");
}

// Enter presses the default button and Esc the cancel button, instead of reaching KeyDown;
// a form has one of each at most.
TEST_F(Events, EnterAndEscPressTheDefaultAndCancelButtons)
{
    TextBox box(&form, "cmbFind");
    CommandButton findNext(&form, "cmdFind", 0), cancel(&form, "cmdFind", 1), other(&form, "cmdOther");
    std::vector<QString> order;
    findNext.Click = [&] { order.push_back("find next"); };
    cancel.Click = [&] { order.push_back("cancel"); };
    other.Click = [&] { order.push_back("other"); };
    form.SetKeyPreview(true);
    form.KeyDown = [&](int& k, int) { order.push_back("form " + QString::number(k)); };
    other.SetDefault(true);
    findNext.SetDefault(true);
    cancel.SetCancel(true);
    EXPECT_FALSE(other.Default());

    PressKey(box, Qt::Key_Return);
    PressKey(box, Qt::Key_Escape);
    PressKey(other, Qt::Key_Return); // a focused button takes Enter itself
    EXPECT_EQ(order, (std::vector<QString>{"find next", "cancel", "other"}));

    order.clear();
    findNext.SetEnabled(false); // a disabled default button leaves Enter to the handlers
    PressKey(box, Qt::Key_Return);
    EXPECT_EQ(order, (std::vector<QString>{"form 13"}));
}

TEST_F(Events, UserClicksOnButtonsAndChecksRunClick)
{
    CommandButton button(&form, "cmdSearch");
    CheckBox check(&form, "chkFind");
    button.Move(100, 100, 960, 315);
    check.Move(100, 600, 2000, 300);
    form.Show();
    int buttonClicks = 0, checkClicks = 0;
    button.Click = [&] { ++buttonClicks; };
    check.Click = [&] { ++checkClicks; };
    testsupport::Click(button);
    testsupport::Click(check, 100, 150);
    EXPECT_EQ(buttonClicks, 1);
    EXPECT_EQ(checkClicks, 1);
    EXPECT_EQ(check.Value(), 1);
    button.Press();
    EXPECT_EQ(buttonClicks, 2);
    button.SetEnabled(false);
    button.Press();
    EXPECT_EQ(buttonClicks, 2);
}

// An error that a handler lets through reaches the code that set the value; where the user's
// event ran the handler, it is reported as a run-time error and the program goes on.
TEST_F(Events, HandlerErrorsReachTheCodeOrAreReportedForUserEvents)
{
    ListBox list(&form, "lstSource");
    CheckBox check(&form, "chkTO");
    CommandButton button(&form, "cmdOK");
    list.Move(100, 100, 2000, 1500);
    check.Move(100, 1800, 2000, 300);
    button.Move(100, 2400, 1000, 315);
    list.AddItem("one");
    list.AddItem("two");
    auto fail = [] { throw platform::Error(5, "Invalid procedure call or argument"); };
    list.Click = fail;
    check.Click = fail;
    button.Click = fail;
    EXPECT_THROW(list.SetListIndex(1), platform::Error);
    EXPECT_EQ(list.ListIndex(), 1);
    EXPECT_THROW(check.SetValue(1), platform::Error);

    form.Show();
    testsupport::ScriptedPrompter prompter;
    prompter.AnswerMsgBox(vbOK).AnswerMsgBox(vbOK).AnswerMsgBox(vbOK);
    testsupport::ClickListRow(list, 0);
    testsupport::Click(check, 100, 150);
    testsupport::Click(button);
    ASSERT_EQ(prompter.Messages().size(), 3u);
    EXPECT_EQ(prompter.Messages()[0].Prompt, "Run-time error '5':\n\nInvalid procedure call or argument");
    EXPECT_EQ(prompter.Messages()[0].Icon, vbCritical);
    EXPECT_EQ(list.ListIndex(), 0);
    EXPECT_EQ(check.Value(), 0);

    // A failing Unload handler keeps the form, which can be unloaded later.
    form.UnloadEvent = [](int&) { throw platform::Error(91, "Object variable not set"); };
    EXPECT_THROW(form.Unload(), platform::Error);
    EXPECT_TRUE(form.IsLoaded());
    EXPECT_FALSE(form.IsUnloading());
    form.UnloadEvent = nullptr;
    EXPECT_TRUE(form.Unload());
}

} // namespace
