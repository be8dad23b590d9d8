#pragma once

// Drives our GUI layer's widgets with real Qt events, as a user would: typing, keys,
// mouse presses, moves and releases at positions in twips relative to a control, list rows,
// combo entries and menu items; and grabs a form into an image.
//
// Mouse events go through the window (so Qt routes them as it routes a user's: the pressed
// widget keeps the moves and the release) when the form is shown, else straight to the
// widget under the position. Keys go to the control's widget.

#include "platform/gui/gui.h"

#include <QEvent>
#include <QImage>
#include <QObject>
#include <QString>

#include <limits>

namespace testsupport {

void TypeText(platform::gui::Control& control, const QString& text);
void PressKey(platform::gui::Control& control, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A key to the form's window itself, as when no control has the focus.
void PressKey(platform::gui::Form& form, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Positions in twips relative to the control's top-left corner (outside it too); kCentre: the
// control's centre. Moves carry the buttons held since the press.
constexpr double kCentre = std::numeric_limits<double>::quiet_NaN();
void MousePress(platform::gui::Control& control, double x = kCentre, double y = kCentre,
                Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void MouseMove(platform::gui::Control& control, double x, double y, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void MouseRelease(platform::gui::Control& control, double x = kCentre, double y = kCentre,
                  Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void Click(platform::gui::Control& control, double x = kCentre, double y = kCentre,
           Qt::MouseButton button = Qt::LeftButton);
void DoubleClick(platform::gui::Control& control, double x = kCentre, double y = kCentre);

// Clicks a row of a list box (scrolling it into view first).
void ClickListRow(platform::gui::ListBox& list, int row);
// Opens the drop-down list of a combo box and clicks an entry.
void ChooseComboEntry(platform::gui::ComboBox& combo, int index);
// The index of the combo box's entry that reads `text`; -1 when none does.
int EntryOf(const platform::gui::ComboBox& combo, const QString& text);
// Opens the item's menus from the menu bar down and chooses the item with Enter.
void ChooseMenu(platform::gui::MenuItem& item);

// The form's window as painted now.
QImage Grab(platform::gui::Form& form);

// Counts the paint events of the widgets it is installed on as an event filter, letting them
// through.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace testsupport
