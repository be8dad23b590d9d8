#pragma once

// The application-wide pointer over a span of work: what a command sets for its span is put
// back on every way out, a thrown error included.

#include "platform/gui/prompter.h"

#include <QString>

namespace platform::gui {

// The normal pointer on every way out of the span, whatever the span showed meanwhile (an
// hourglass set further down included). End() puts it back earlier, once.
class NormalPointerAtEnd {
public:
    NormalPointerAtEnd() = default;
    ~NormalPointerAtEnd() { End(); }
    NormalPointerAtEnd(const NormalPointerAtEnd&) = delete;
    NormalPointerAtEnd& operator=(const NormalPointerAtEnd&) = delete;

    void End();

private:
    bool pending_ = true;
};

// The hourglass while a command works; the normal pointer afterwards, on every way out.
class Hourglass : public NormalPointerAtEnd {
public:
    Hourglass();
};

// A message box under the normal pointer; the pointer the caller showed comes back after it,
// also when the box fails.
int MsgBoxUnderNormalPointer(const QString& prompt, int buttons = vbOKOnly, const QString& title = QString());

} // namespace platform::gui
