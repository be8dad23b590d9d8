// Focus: LostFocus of the old control, then GotFocus of the new one, synchronously and once
// per change, for SetFocus as for the user's clicks and Tab.

#include "platform/gui/gui.h"
#include "gui_test_support.h"
#include "support/gui_driver.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace platform::gui;

class Focus : public ::testing::Test {
protected:
    Focus()
    {
        form.SetClientSize(6000, 4500);
        edit.Move(100, 100, 3000, 315);
        list.Move(100, 600, 3000, 1500);
        search.Move(100, 2400, 3000, 315);
        edit.SetTabIndex(0);
        list.SetTabIndex(1);
        search.SetTabIndex(2);
        list.AddItem("one");
        list.AddItem("two");
        Track(edit, "edit");
        Track(list, "list");
        Track(search, "search");
    }

    void Track(Control& control, const QString& name)
    {
        control.GotFocus = [this, name] { log.push_back("got " + name); };
        control.LostFocus = [this, name] { log.push_back("lost " + name); };
    }

    Form form{QStringLiteral("frmFocus")};
    TextBox edit{&form, QStringLiteral("txtTranslate")};
    ListBox list{&form, QStringLiteral("lstDestination")};
    TextBox search{&form, QStringLiteral("txtSearch")};
    std::vector<QString> log;
};

TEST_F(Focus, SetFocusRunsLostThenGotBeforeItReturnsOnAHiddenForm)
{
    edit.SetFocus();
    EXPECT_EQ(log, (std::vector<QString>{"got edit"}));
    list.SetFocus();
    EXPECT_EQ(log, (std::vector<QString>{"got edit", "lost edit", "got list"}));
    EXPECT_EQ(form.ActiveControl(), &list);
    EXPECT_TRUE(list.HasFocus());
    EXPECT_FALSE(edit.HasFocus());
    list.SetFocus(); // no change, no events
    EXPECT_EQ(log.size(), 3u);
}

// The editor's moves: from a key handler of the edit box the focus goes to the list and
// back; every handler has run when SetFocus returns.
TEST_F(Focus, NestedMovesFromAKeyHandlerRunInOrder)
{
    form.Show();
    edit.SetFocus();
    log.clear();
    edit.KeyDown = [&](int& key, int) {
        if (key != vbKeyReturn)
            return;
        list.SetFocus();
        log.push_back("select");
        list.SetListIndex(1);
        edit.SetFocus();
        log.push_back("done");
    };
    testsupport::PressKey(edit, Qt::Key_Return);
    EXPECT_EQ(log, (std::vector<QString>{"lost edit", "got list", "select", "lost list", "got edit", "done"}));
}

// A second window takes the activation; SetFocus on the first one still runs the pair at once.
TEST_F(Focus, WorksWhenTheWindowIsNotTheActiveOne)
{
    form.Show();
    Form other("frmOther");
    TextBox otherBox(&other, "txtOther");
    other.Show();
    QApplication::processEvents();
    edit.SetFocus();
    list.SetFocus();
    EXPECT_EQ(log.back(), "got list");
    EXPECT_EQ(form.ActiveControl(), &list);
    EXPECT_EQ(other.ActiveControl(), &otherBox);
    // When the first window becomes active again Qt gives its focus back to the list: no
    // second pair.
    const size_t before = log.size();
    form.Window()->activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(log.size(), before);
}

TEST_F(Focus, ShowingGivesTheFirstControlInTabOrderTheFocus)
{
    search.SetTabIndex(0);
    edit.SetTabIndex(1);
    form.Show();
    EXPECT_EQ(log, (std::vector<QString>{"got search"}));
    QApplication::processEvents(); // the window's activation changes nothing more
    EXPECT_EQ(log, (std::vector<QString>{"got search"}));
}

// The user's Tab and click go through the same routine, once each.
TEST_F(Focus, TabAndClickRunThePairOnce)
{
    form.Show();
    QApplication::processEvents();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.Window(), 1000));
    log.clear();
    ASSERT_EQ(form.ActiveControl(), &edit);
    form.SetKeyPreview(true);
    form.KeyDown = [&](int& key, int) { log.push_back("key " + QString::number(key)); };
    edit.KeyDown = form.KeyDown;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // moves the focus, is no key
    EXPECT_EQ(log, (std::vector<QString>{"lost edit", "got list"}));
    testsupport::Click(search);
    EXPECT_EQ(log, (std::vector<QString>{"lost edit", "got list", "lost list", "got search"}));
    EXPECT_EQ(QApplication::focusWidget(), search.Widget());
    QTest::keyClick(search.Widget(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(form.ActiveControl(), &list);
    EXPECT_EQ(log.back(), "got list");
}

// In a window that is not the active one Qt moves its focus widget without telling; the
// GUI layer follows a click or a Tab there all the same.
TEST_F(Focus, ClicksAndTabInAnInactiveWindowStillRunThePair)
{
    form.Show();
    Form other("frmOther");
    other.Show();
    QApplication::processEvents();
    ASSERT_FALSE(form.Window()->isActiveWindow());
    edit.SetFocus();
    log.clear();
    QTest::keyClick(edit.Widget(), Qt::Key_Tab);
    EXPECT_EQ(log, (std::vector<QString>{"lost edit", "got list"}));
    testsupport::MousePress(search);
    EXPECT_EQ(log, (std::vector<QString>{"lost edit", "got list", "lost list", "got search"}));
    testsupport::MouseRelease(search);
}

TEST_F(Focus, ControlsThatCannotTakeTheFocusThrow)
{
    Label label(&form, "lblLen");
    Frame frame(&form, "fraSelect");
    TextBox inner(&frame, "txtInner");
    EXPECT_THROW(label.SetFocus(), platform::Error);
    edit.SetEnabled(false);
    EXPECT_THROW(edit.SetFocus(), platform::Error);
    list.SetVisible(false);
    EXPECT_THROW(list.SetFocus(), platform::Error);
    frame.SetVisible(false);
    EXPECT_THROW(inner.SetFocus(), platform::Error);
    EXPECT_TRUE(log.empty());
    frame.SetVisible(true);
    EXPECT_NO_THROW(inner.SetFocus());
}

// Hiding the focused control moves the focus on, through the same routine.
TEST_F(Focus, HidingTheFocusedControlMovesTheFocusOnOnce)
{
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.Window(), 1000));
    list.SetFocus();
    log.clear();
    list.SetVisible(false);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "lost list");
    EXPECT_NE(form.ActiveControl(), &list);
}

} // namespace
