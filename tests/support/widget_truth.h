#pragma once

// What the screen shows against what the program set: for every control of a form, its Qt
// widget's text, caption, value, selection, visibility and enabled state against the
// control's properties, and the window's title and menu texts against their captions. Only
// controls that are shown have their texts compared (a hidden control's widget may wait).
//
//   DoEvents();                                  // one pass of the message loop
//   EXPECT_EQ(testsupport::WidgetMismatches(form), QStringList());

#include "platform/gui/gui.h"

#include <QEvent>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QWidget>

namespace testsupport {

// One line per difference, naming the control, e.g.
//   lblLanguage(1): the widget shows "" where the caption is "Translate to:"
QStringList WidgetMismatches(platform::gui::Form& form);

// Whether `widget`, or one of its parents below `top`, lies under a shown sibling stacked above
// it that fills its background over the whole of it: shown, yet not on the screen.
bool Covered(const QWidget& widget, const QWidget& top);

// Installed as an event filter: counts the events of one type (a Paint, a Show) that reach the
// objects it watches, and which objects they reached.
class EventCounter : public QObject {
public:
    explicit EventCounter(QEvent::Type type) : type_(type) {}
    int count = 0;
    QList<QObject*> reached;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == type_) {
            ++count;
            reached << watched;
        }
        return false;
    }

private:
    QEvent::Type type_;
};

} // namespace testsupport
