// The numbers of the stored settings at the edges of their ranges: a text inside the range is
// taken, one outside keeps the value the variable had. The remembered rows are wide variables
// that keep the 16-bit range of their stored settings.

#include "core/globals.h"
#include "core/settings.h"
#include "platform/sys/settings.h"
#include "support/fake_app.h"
#include "support/temp_settings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace {

using core::g;

// One row per stored setting under test. It holds the key the value is saved under, a reader that
// widens the global to qlonglong for comparison, and a setter that puts a known value into the
// global before loading. The last field says whether the accepted range is the 16-bit one;
// otherwise it is the 32-bit one.
struct RangedSetting {
    const char* key; // in the section "LastSettings"
    std::function<qlonglong()> read;
    std::function<void(int)> prime;
    bool sixteenBit;
};

// The rows are built anew on each call. The lambdas reach the globals directly, so a reader sees
// whatever LoadSettings left there.
std::vector<RangedSetting> RangedSettings()
{
    // clang-format off
    return {
        {"LastText", [] { return qlonglong(g.LastText); }, [](int v) { g.LastText = std::int16_t(v); }, true},
        {"LastListIndex", [] { return qlonglong(g.LastListIndex); }, [](int v) { g.LastListIndex = v; }, true},
        {"LastInfoListIndex", [] { return qlonglong(g.LastInfoListIndex); }, [](int v) { g.LastInfoListIndex = v; }, true},
        {"LastFormsListIndex", [] { return qlonglong(g.LastFormsListIndex); }, [](int v) { g.LastFormsListIndex = v; }, true},
        {"MainFormWindowState", [] { return qlonglong(g.MainFormWindow.WindowState); }, [](int v) { g.MainFormWindow.WindowState = std::int16_t(v); }, true},
        {"MainFormWindowLeft", [] { return qlonglong(g.MainFormWindow.Left); }, [](int v) { g.MainFormWindow.Left = v; }, false},
        {"MainFormWindowTop", [] { return qlonglong(g.MainFormWindow.Top); }, [](int v) { g.MainFormWindow.Top = v; }, false},
        {"MainFormWindowWidth", [] { return qlonglong(g.MainFormWindow.Width); }, [](int v) { g.MainFormWindow.Width = v; }, false},
        {"MainFormWindowHeight", [] { return qlonglong(g.MainFormWindow.Height); }, [](int v) { g.MainFormWindow.Height = v; }, false},
        {"FindFormWindowLeft", [] { return qlonglong(g.FindFormWindow.Left); }, [](int v) { g.FindFormWindow.Left = v; }, false},
        {"FindFormWindowTop", [] { return qlonglong(g.FindFormWindow.Top); }, [](int v) { g.FindFormWindow.Top = v; }, false},
        {"FrameHeight", [] { return qlonglong(g.FrameHeight); }, [](int v) { g.FrameHeight = v; }, false},
        {"FrameWidth", [] { return qlonglong(g.FrameWidth); }, [](int v) { g.FrameWidth = v; }, false},
    };
    // clang-format on
}

// Globals are reset before and after each test, so values loaded in one test never reach the next.
class SettingRanges : public ::testing::Test {
protected:
    void SetUp() override { core::ResetGlobals(); }
    void TearDown() override { core::ResetGlobals(); }

    testsupport::TempSettings settings;
    testsupport::FakeProgramFolder folder;
};

TEST_F(SettingRanges, EdgesOfTheSixteenAndThirtyTwoBitRanges)
{
    constexpr qlonglong min16 = std::numeric_limits<std::int16_t>::min();
    constexpr qlonglong max16 = std::numeric_limits<std::int16_t>::max();
    constexpr qlonglong min32 = std::numeric_limits<std::int32_t>::min();
    constexpr qlonglong max32 = std::numeric_limits<std::int32_t>::max();
    // 7 lies inside both ranges and equals none of the edges, so a rejected text shows as the
    // variable still reading 7.
    constexpr int before = 7;
    for (const RangedSetting& s : RangedSettings()) {
        const qlonglong low = s.sixteenBit ? min16 : min32;
        const qlonglong high = s.sixteenBit ? max16 : max32;
        // Each edge and the value one past it. For a 16-bit row, 32767 and -32768 are taken, while
        // 32768, -32769 and all four 32-bit edges keep 7. For a 32-bit row, every 16-bit value is
        // taken, as are 2147483647 and -2147483648, while 2147483648 and -2147483649 keep 7.
        for (const qlonglong stored : {max16, max16 + 1, min16, min16 - 1, max32, max32 + 1, min32, min32 - 1}) {
            SCOPED_TRACE(std::string(s.key) + " = " + std::to_string(stored));
            // The variable is primed before every load, so the value taken in the previous round
            // cannot pass for "kept".
            s.prime(before);
            // The number is stored as decimal text, the form LoadSettings finds in the store.
            platform::settings::SaveSetting("ZAV ITEMS", "LastSettings", s.key, QString::number(stored));
            core::LoadSettings();
            const bool inRange = stored >= low && stored <= high;
            EXPECT_EQ(s.read(), inRange ? stored : before);
        }
    }
}

} // namespace
