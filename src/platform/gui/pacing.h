#pragma once

// Gates for what a long operation asks for after every row: a repaint of its progress, a pass
// of the message loop. Done for every row, those cost more than the work; done at most every
// few tens of milliseconds, they cost nothing measurable and the window still answers at once.
// The clock is platform::app's tick counter, so tests can stand it still or move it.

#include <cstdint>

namespace platform::gui {

// At most every kRepaintInterval ms a progress label or bar repaints at once; in between it
// takes its value and leaves the repaint to the next pass of the message loop.
inline constexpr int kRepaintInterval = 50;
// The message loop an operation runs after every row actually runs when this much time has
// passed since its last run, so that the close box and Cancel stop the operation within 50 ms.
inline constexpr int kMessageLoopInterval = 25;

class Pacer {
public:
    explicit Pacer(int intervalMs) : interval_(intervalMs) {}
    // True the first time and then whenever the interval has passed since the last true.
    // One read of the tick counter: cheap enough to ask after every row.
    bool Due();
    // Makes the next Due() true.
    void Reset() { started_ = false; }
    // Shuts the gate for one interval from now: something shown only once an operation has
    // lasted that long (a display that would come and go within a moment) asks Due() for it.
    void Start();

private:
    int interval_;
    bool started_ = false;
    std::int32_t last_ = 0;
};

// The message loop after a row: one pass of DoEvents when kMessageLoopInterval ms have passed
// since the last pass through here (the first call runs one). One gate for every window.
// Returns whether the pass ran.
bool PacedDoEvents();
// Makes the next PacedDoEvents() run its pass (tests start from a known state).
void ResetPacedDoEvents();

} // namespace platform::gui
