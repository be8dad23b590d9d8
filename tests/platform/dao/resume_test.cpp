// platform::resume, the helper every "failing step is skipped" sequence is written with.
#include "platform/error.h"

#include <gtest/gtest.h>

TEST(Resume, SwallowsPlatformErrorsAndReportsThem)
{
    int after = 0;
    EXPECT_FALSE(platform::resume([] { throw platform::Error(3, "boom"); }));
    EXPECT_TRUE(platform::resume([&] { after = 1; }));
    EXPECT_EQ(after, 1);
    EXPECT_THROW(platform::resume([] { throw std::logic_error("not ours"); }), std::logic_error);
}
