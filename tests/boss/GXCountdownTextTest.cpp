// The countdown texts of the boss lobby and the team wars, on the values where a split of the
// countdown alone would go wrong: the shown time is the countdown plus one second, carried
// into the minutes and hours, so the seconds never read 60.
#include "Boss/GXCountdownText.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    int countdown;
    const char* start;
    const char* end;
};

TEST(CountdownText, ShowsTheCountdownPlusOneSecondCarried) {
    const Case cases[] = {
        {5, "00小时 00 分钟 06 秒", "结束倒计时 00 分钟 06 秒"},
        {61, "00小时 01 分钟 02 秒", "结束倒计时 01 分钟 02 秒"},
        {3599, "01小时 00 分钟 00 秒", "结束倒计时 60 分钟 00 秒"},
        {3600, "01小时 00 分钟 01 秒", "结束倒计时 60 分钟 01 秒"},
        {86399, "24小时 00 分钟 00 秒", "结束倒计时 1440 分钟 00 秒"},
        {0, "00小时 00 分钟 01 秒", "结束倒计时 00 分钟 01 秒"},
        {-7, "00小时 00 分钟 00 秒", "结束倒计时 00 分钟 00 秒"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.countdown);
        EXPECT_EQ(GXCountdownText::startText(c.countdown), c.start);
        EXPECT_EQ(GXCountdownText::endText(c.countdown), c.end);
    }
}

}  // namespace
