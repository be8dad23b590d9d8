/*
 * Sends real Qt key and mouse events to controls of the GUI layer along the path a user's event
 * would take. Keys go to the control's widget, or to an editable combo box's line edit. Mouse
 * positions arrive in twips and become pixels; when the window is shown the events go through its
 * QWindow via QTest so Qt routes them, and otherwise they are built by hand and sent to the
 * deepest child, with a process-wide record of held buttons standing in for the mouse state. Combo
 * entries and menu items are chosen by clicks and keys on opened popups, after which activation is
 * given back to the owning window.
 */
#include "support/gui_driver.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace testsupport {

using namespace platform::gui;

namespace {

// An editable combo box takes typed text in its line edit, so keys are aimed there rather than at
// the combo widget.
QWidget* KeyTarget(Control& control)
{
    QWidget* widget = control.Widget();
    if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->lineEdit())
        return combo->lineEdit();
    return widget;
}

QPoint PixelPoint(Control& control, double x, double y)
{
    const QWidget* widget = control.Widget();
    // kCentre is NaN, so a NaN in either coordinate picks the widget's centre; otherwise twips are
    // divided by TwipsPerPixel and rounded, so at 15 twips per pixel 300 twips would give pixel
    // 20.
    if (std::isnan(x) || std::isnan(y))
        return widget->rect().center();
    return QPoint(qRound(x / TwipsPerPixel), qRound(y / TwipsPerPixel));
}

Qt::MouseButtons& HeldButtons()
{
    // Held buttons persist across calls for the whole process, which lets a hand-built move after
    // a press report the pressed button.
    static Qt::MouseButtons held;
    return held;
}

// Sends a mouse event the way a user's arrives: through the window when it is shown, else to
// the deepest widget under the point.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    QWidget* window = widget->window();
    // A shown window with a native handle gets the event through QTest on its QWindow, at the
    // point mapped into window coordinates; the held-buttons record is not touched on this path.
    if (window->isVisible() && window->windowHandle()) {
        const QPoint inWindow = widget->mapTo(window, pos);
        QWindow* handle = window->windowHandle();
        switch (type) {
        case QEvent::MouseButtonPress: QTest::mousePress(handle, button, modifiers, inWindow); break;
        case QEvent::MouseButtonRelease: QTest::mouseRelease(handle, button, modifiers, inWindow); break;
        case QEvent::MouseButtonDblClick: QTest::mouseDClick(handle, button, modifiers, inWindow); break;
        default: QTest::mouseMove(handle, inWindow); break;
        }
        return;
    }
    // childAt finds the deepest child under the point; when there is none, the widget itself takes
    // the event and the point needs no mapping.
    QWidget* target = widget->childAt(pos);
    if (!target)
        target = widget;
    const QPoint local = target == widget ? pos : target->mapFrom(widget, pos);
    Qt::MouseButtons& held = HeldButtons();
    // A double click counts as a press for the held set, and a release clears only its own button.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
        held |= button;
    else if (type == QEvent::MouseButtonRelease)
        held &= ~Qt::MouseButtons(button);
    // A move names no button of its own but reports the whole held set.
    QMouseEvent event(type, QPointF(local), QPointF(target->mapToGlobal(local)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, modifiers);
    QApplication::sendEvent(target, &event);
}

// Closing a popup gives the activation back to the window below it, as a window manager does
// (the offscreen platform leaves it with the popup).
void Reactivate(QWidget* window)
{
    QApplication::processEvents(); // the popup's own activation may still be on its way
    if (window && window->isVisible() && !window->isActiveWindow()) {
        window->activateWindow();
        QApplication::processEvents();
    }
}

} // namespace

void TypeText(Control& control, const QString& text)
{
    QTest::keyClicks(KeyTarget(control), text);
}

void PressKey(Control& control, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(KeyTarget(control), key, modifiers);
}

void PressKey(Form& form, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(form.Window(), key, modifiers);
}

void MousePress(Control& control, double x, double y, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    SendMouse(control.Widget(), QEvent::MouseButtonPress, PixelPoint(control, x, y), button, modifiers);
}

void MouseMove(Control& control, double x, double y, Qt::KeyboardModifiers modifiers)
{
    SendMouse(control.Widget(), QEvent::MouseMove, PixelPoint(control, x, y), Qt::NoButton, modifiers);
}

void MouseRelease(Control& control, double x, double y, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    SendMouse(control.Widget(), QEvent::MouseButtonRelease, PixelPoint(control, x, y), button, modifiers);
}

void Click(Control& control, double x, double y, Qt::MouseButton button)
{
    MousePress(control, x, y, button);
    MouseRelease(control, x, y, button);
}

void DoubleClick(Control& control, double x, double y)
{
    QWidget* widget = control.Widget();
    QWidget* window = widget->window();
    const QPoint pos = PixelPoint(control, x, y);
    if (window->isVisible() && window->windowHandle()) {
        // Press, release, and the second press that Qt turns into the double click.
        QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                           widget->mapTo(window, pos));
        return;
    }
    // Without a window handle the sequence is built by hand as press, release, double click,
    // release.
    Click(control, x, y);
    SendMouse(widget, QEvent::MouseButtonDblClick, pos, Qt::LeftButton, Qt::NoModifier);
    SendMouse(widget, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoModifier);
}

void ClickListRow(ListBox& list, int row)
{
    list.Refresh(); // the rows are announced to the view
    auto* view = qobject_cast<QListView*>(list.Widget());
    ASSERT_TRUE(view);
    const QModelIndex index = view->model()->index(row, 0);
    ASSERT_TRUE(index.isValid()) << "no row " << row;
    view->scrollTo(index);
    const QPoint center = view->visualRect(index).center();
    // visualRect is in viewport coordinates, and mapping to the view gives the point relative to
    // the view widget that SendMouse expects.
    const QPoint inList = view->viewport()->mapTo(view, center);
    SendMouse(view, QEvent::MouseButtonPress, inList, Qt::LeftButton, Qt::NoModifier);
    SendMouse(view, QEvent::MouseButtonRelease, inList, Qt::LeftButton, Qt::NoModifier);
}

int EntryOf(const ComboBox& combo, const QString& text)
{
    for (int i = 0; i < combo.ListCount(); ++i)
        if (combo.List(i) == text)
            return i;
    return -1;
}

void ChooseComboEntry(ComboBox& combo, int index)
{
    auto* box = qobject_cast<QComboBox*>(combo.Widget());
    ASSERT_TRUE(box);
    // The popup is opened first so the view has laid out the entry and visualRect gives its place.
    box->showPopup();
    QAbstractItemView* view = box->view();
    const QModelIndex item = view->model()->index(index, 0);
    ASSERT_TRUE(item.isValid()) << "no entry " << index;
    view->scrollTo(item);
    const QPoint center = view->visualRect(item).center();
    // Through the popup's own window, as the user's click comes.
    QWidget* popup = view->window();
    if (popup->windowHandle())
        QTest::mouseClick(popup->windowHandle(), Qt::LeftButton, Qt::NoModifier, view->viewport()->mapTo(popup, center));
    else
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, center);
    // If the click did not close the popup, it is hidden here so later steps do not meet an open
    // popup.
    if (box->view()->isVisible())
        box->hidePopup();
    Reactivate(box->window());
}

void ChooseMenu(MenuItem& item)
{
    QAction* action = item.Action();
    ASSERT_TRUE(action);
    // The chain of menus from the menu bar down to the item.
    std::vector<QAction*> chain;
    // Walks upward: the first widget associated with an action is the menu holding it, and that
    // menu's menuAction is its item in the parent; the walk stops at the first owner that is not a
    // QMenu, leaving the top-level action first in the chain.
    for (QAction* a = action;;) {
        chain.insert(chain.begin(), a);
        QWidget* owner = nullptr;
        for (QObject* o : a->associatedObjects()) {
            if (auto* w = qobject_cast<QWidget*>(o)) {
                owner = w;
                break;
            }
        }
        auto* menu = qobject_cast<QMenu*>(owner);
        if (!menu)
            break;
        a = menu->menuAction();
    }
    QMenuBar* bar = nullptr;
    // The top-level action must belong to a menu bar, found among its associated objects.
    for (QObject* o : chain.front()->associatedObjects()) {
        if ((bar = qobject_cast<QMenuBar*>(o)))
            break;
    }
    ASSERT_TRUE(bar) << "the menu is not on a menu bar";
    bar->setActiveAction(chain.front());
    QMenu* open = chain.front()->menu();
    // Each deeper level is entered by selecting its action and pressing Right; the last action is
    // triggered with Return, which ends the walk with no menu left open.
    for (size_t i = 1; i < chain.size() && open; ++i) {
        open->setActiveAction(chain[i]);
        if (i + 1 < chain.size()) {
            QTest::keyClick(open, Qt::Key_Right);
            open = chain[i]->menu();
        } else {
            QTest::keyClick(open, Qt::Key_Return);
            open = nullptr;
        }
    }
    // When the chain holds only the top-level action, the loop never runs and its menu is still
    // open here, so Escape closes it.
    if (open)
        QTest::keyClick(open, Qt::Key_Escape);
    bar->setActiveAction(nullptr);
    Reactivate(bar->window());
}

QImage Grab(Form& form)
{
    // Refreshing first has pending changes painted before the window is grabbed.
    form.Refresh();
    return form.Window()->grab().toImage();
}

} // namespace testsupport
