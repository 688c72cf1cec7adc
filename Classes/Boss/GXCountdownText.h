#pragma once
// The countdown texts of the world boss lobby and the team wars. The screens tick once a second
// and show the value before they count it down, so a countdown of n shows n + 1 seconds; that
// total is split into hours, minutes and seconds, so the seconds never read 60 (59 shows one
// whole minute). A negative countdown shows zero.

#include <string>

struct GXCountdownText {
    int hours = 0;
    int minutes = 0;  // of the hour
    int seconds = 0;  // of the minute

    // The parts of the shown time for a countdown of `countdown` seconds.
    static GXCountdownText split(int countdown);
    // "%.2d小时 %.2d 分钟 %.2d 秒": the time until an event opens.
    static std::string startText(int countdown);
    // "结束倒计时 %.2d 分钟 %.2d 秒": the time until a war ends, in whole minutes (an hour
    // and more shows 60 minutes and more).
    static std::string endText(int countdown);
};
