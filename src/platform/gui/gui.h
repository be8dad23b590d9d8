#pragma once

// Forms and controls over Qt Widgets.
//
// A control keeps the properties the program sets as its truth (positions and sizes in
// twips as doubles, captions, flags) and makes its Qt widget follow them; reading a property
// gives back exactly what was set. 15 twips are one pixel. Events are plain std::function
// members named after the event; a control array is a std::vector of controls whose
// handlers are bound with their index by the owner.
//
// Event rules the program relies on:
// - Click runs when the user clicks, and when code changes ListIndex / Value to a new value
//   (once; not when the value stays the same).
// - Change runs on every change of a text box's text, typed or set by code, and on every
//   change of a label's caption.
// - KeyDown(KeyCode, Shift): the form's KeyDown runs first when KeyPreview is on, then the
//   control's; either may set KeyCode to 0 to swallow the key. Key codes: see enum KeyCodes.
//   Tab and Shift+Tab move the focus and reach no handler.
// - SetFocus runs LostFocus of the control that had the focus and GotFocus of the new one,
//   synchronously and in that order, before it returns, also when the window is not active.
// - Mouse events carry button (1 left, 2 right, 4 middle), shift and X, Y in twips relative
//   to the control; the pressed control receives the moves and the release until the release.
//   A click (press and release of the left button) runs MouseDown, MouseUp, then Click.
// - Enter presses the form's Default button (or the focused button) and Esc its Cancel
//   button; such a key reaches neither KeyDown nor the widget.
// - Controls created later lie above those created earlier; ZOrderTop raises one.
// - An error that a handler lets through reaches the code whose call ran the handler (a
//   property set, SetFocus, Unload). Where Qt ran it for a user's event or action, it is
//   shown as a run-time error message box and the program goes on.
// - Adding, removing and clearing rows of a list or combo box runs no Click; adding keeps the
//   selection on its row (none at first), removing the selected row selects none.
//
// The declarations live in the headers below, one per part; this header gathers them all.

#include "platform/error.h"
#include "platform/gui/constants.h"
#include "platform/gui/control.h"
#include "platform/gui/controls.h"
#include "platform/gui/form.h"
#include "platform/gui/grid.h"
#include "platform/gui/pacing.h"
#include "platform/gui/pointer.h"
#include "platform/gui/prompter.h"

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>
