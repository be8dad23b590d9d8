/*
 * Sets the application-wide pointer for a span of work and puts it back when the span's object
 * goes out of scope. End, run early or by the destructor, and the PointerBack destructor both make
 * their change through resume.
 */
#include "platform/gui/pointer.h"

#include "platform/error.h"
#include "platform/gui/constants.h"
#include "platform/gui/form.h"

namespace platform::gui {

void NormalPointerAtEnd::End()
{
    // pending_ lets End act only once: after an early End, the destructor's own call finds it
    // false and changes nothing.
    if (!pending_)
        return;
    pending_ = false;
    resume([] { Screen::SetMousePointer(vbDefault); });
}

Hourglass::Hourglass()
{
    Screen::SetMousePointer(vbHourglass);
}

int MsgBoxUnderNormalPointer(const QString& prompt, int buttons, const QString& title)
{
    class PointerBack {
    public:
        // Reads the pointer before any change, so the destructor brings back the caller's pointer
        // rather than the default one, also when MsgBox throws.
        PointerBack() : pointer_(Screen::MousePointer()) {}
        ~PointerBack()
        {
            resume([&] { Screen::SetMousePointer(pointer_); });
        }
        PointerBack(const PointerBack&) = delete;
        PointerBack& operator=(const PointerBack&) = delete;

    private:
        int pointer_;
    };
    // Declared before the pointer is set to the default, so it captures the caller's pointer.
    const PointerBack back;
    Screen::SetMousePointer(vbDefault);
    return MsgBox(prompt, buttons, title);
}

} // namespace platform::gui
