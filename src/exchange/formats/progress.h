#pragma once

// How the file formats and the database import report their progress without knowing the
// window that shows it. The import/export dialog implements it on its two bars (0 the lower,
// used by every long operation; 1 the upper, for the second count); tests record the calls.

#include <QString>

#include <cstdint>

namespace exchange {

class Progress {
public:
    virtual ~Progress() = default;
    // Resets and shows bar 0 or 1 with its status label; a negative index shows both.
    virtual void ShowProgress(int index) = 0;
    // Hides both bars and both labels.
    virtual void HideProgress() = 0;
    virtual void SetMax(int bar, std::int64_t max) = 0;
    virtual void SetValue(int bar, std::int64_t value) = 0;
    virtual void SetLabel(int bar, const QString& caption) = 0;
    // One pass of the message loop, where the operation lets it run.
    virtual void DoEvents() {}
    // True once the window reported to is gone; the operation then stops at the next row.
    virtual bool Abandoned() const { return false; }
};

// Reports nowhere.
class NoProgress : public Progress {
public:
    void ShowProgress(int) override {}
    void HideProgress() override {}
    void SetMax(int, std::int64_t) override {}
    void SetValue(int, std::int64_t) override {}
    void SetLabel(int, const QString&) override {}
};

} // namespace exchange
