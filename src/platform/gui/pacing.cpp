// The repaint and message-loop gates.

#include "platform/gui/pacing.h"

#include "platform/gui/form.h"
#include "platform/sys/app.h"

namespace platform::gui {

bool Pacer::Due()
{
    const std::int32_t now = app::TickCount();
    // The counter wraps: the distance is taken modulo 2^32. A counter that went back (a test's
    // clock set back) opens the gate too, rather than keeping it shut for weeks.
    const auto passed = static_cast<std::int32_t>(static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(last_));
    if (started_ && passed >= 0 && passed < interval_)
        return false;
    started_ = true;
    last_ = now;
    return true;
}

void Pacer::Start()
{
    started_ = true;
    last_ = app::TickCount();
}

namespace {

Pacer& LoopGate()
{
    static Pacer gate(kMessageLoopInterval);
    return gate;
}

} // namespace

bool PacedDoEvents()
{
    if (!LoopGate().Due())
        return false;
    DoEvents();
    return true;
}

void ResetPacedDoEvents()
{
    LoopGate().Reset();
}

} // namespace platform::gui
