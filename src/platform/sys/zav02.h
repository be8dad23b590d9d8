#pragma once

// The maker's utility library (libZAV02.so), loaded at run time from the program folder.
// When it is missing, both calls are skipped silently.
//
// The library works on plain numbers only: Correct(a, b) answers a + b and changes nothing;
// its SetTopmost() answers whether the window should stay above others, and the platform side
// then sets Qt::WindowStaysOnTopHint.

#include <QString>

#include <cstddef>

namespace platform::zav02 {

// Loads the library from that folder (again); false when it is not there. Without a call,
// the first use loads it from app::Path().
bool Load(const QString& folder);
bool Loaded();
// The library's file in a folder.
QString FileName(const QString& folder);
// Returns the library's number, 0 when it is missing.
int Correct(int a, int b);
// The library's SetTopmost answer; false when the library is missing.
bool TopmostWanted();
// Keeps the widget's window above others; does nothing when the library is missing. A
// template on the widget type, so that this library itself needs no widget library.
template <class Widget>
void SetTopmost(Widget* widget)
{
    if (!widget || !TopmostWanted())
        return;
    auto* window = widget->window();
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        return;
    // Changing the flags of a shown window hides it; show it again as it was.
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (visible)
        window->show();
}
inline void SetTopmost(std::nullptr_t) {}

} // namespace platform::zav02
