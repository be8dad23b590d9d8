#pragma once

// What the screen shows against what the program set: for every control of a form, its Qt
// widget's text, caption, value, selection, visibility and enabled state against the
// control's properties, and the window's title and menu texts against their captions. Only
// controls that are shown have their texts compared (a hidden control's widget may wait).
//
//   DoEvents();                                  // one pass of the message loop
//   EXPECT_EQ(testsupport::WidgetMismatches(form), QStringList());

#include "platform/gui/gui.h"

#include <QStringList>

namespace testsupport {

// One line per difference, naming the control, e.g.
//   lblLanguage(1): the widget shows "" where the caption is "Translate to:"
QStringList WidgetMismatches(platform::gui::Form& form);

} // namespace testsupport
