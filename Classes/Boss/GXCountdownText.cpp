/*
 * Turns a countdown in seconds into display texts; both texts go through split, so they agree on
 * the time shown.
 */
#include "Boss/GXCountdownText.h"

#include <algorithm>
#include <cstdio>

// 3725 is shown as 3726, which splits into 1 hour, 2 minutes and 6 seconds.
GXCountdownText GXCountdownText::split(int countdown) {
    // In 64 bits, so that the largest countdown does not overflow when one is added.
    const long long shown = std::max(0LL, static_cast<long long>(countdown) + 1);
    GXCountdownText parts;
    parts.hours = static_cast<int>(shown / 3600);
    parts.minutes = static_cast<int>(shown % 3600 / 60);
    parts.seconds = static_cast<int>(shown % 60);
    return parts;
}

std::string GXCountdownText::startText(int countdown) {
    const GXCountdownText parts = split(countdown);
    char text[64];
    std::snprintf(text, sizeof text, "%.2d小时 %.2d 分钟 %.2d 秒", parts.hours, parts.minutes, parts.seconds);
    return text;
}

std::string GXCountdownText::endText(int countdown) {
    const GXCountdownText parts = split(countdown);
    char text[64];
    // The hours are folded back into minutes, so 3725 reads 62 minutes and 06 seconds.
    std::snprintf(text, sizeof text, "结束倒计时 %.2d 分钟 %.2d 秒", parts.hours * 60 + parts.minutes, parts.seconds);
    return text;
}
