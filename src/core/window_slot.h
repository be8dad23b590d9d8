#pragma once

// The owner of a window that is created on first use, loaded again after it was unloaded, and
// let go when it is no longer wanted (the start screen, the dialog host, and the windows the
// main window opens).

#include <memory>
#include <utility>

namespace core {

template <class W>
class WindowSlot {
public:
    // A window's widgets must not outlive the application object: a slot that lives to the
    // process end is itself never destroyed (see ProcessSlot).
    WindowSlot() = default;
    ~WindowSlot() { Release(); }
    WindowSlot(const WindowSlot&) = delete;
    WindowSlot& operator=(const WindowSlot&) = delete;

    // The window, or nullptr while the slot is empty.
    W* Get() const { return window_.get(); }
    W* operator->() const { return window_.get(); }
    explicit operator bool() const { return window_ != nullptr; }

    // The window, created anew when the slot is empty or holds one that has been unloaded
    // (a window that is only hidden stays).
    template <class... Args>
    W& Loaded(Args&&... args)
    {
        if (!window_ || !window_->IsLoaded()) {
            Release();
            window_ = std::make_unique<W>(std::forward<Args>(args)...);
        }
        return *window_;
    }

    // Deletes the window; not from within the window's own events. The slot is empty
    // before the window goes, so that nothing its destructor runs finds it still held.
    void Release()
    {
        const std::unique_ptr<W> window = std::move(window_);
    }

    // Deletes the window when it has been unloaded.
    void ReleaseUnloaded()
    {
        if (window_ && !window_->IsLoaded())
            Release();
    }

private:
    std::unique_ptr<W> window_;
};

// A slot for the whole run of the program, never destroyed: its window stays until the
// process ends, after the application object.
template <class W>
WindowSlot<W>& ProcessSlot()
{
    static auto* slot = new WindowSlot<W>();
    return *slot;
}

} // namespace core
