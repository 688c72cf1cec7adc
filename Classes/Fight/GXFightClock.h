#pragma once
// The local clock of the fight playback: two of its choices go by the parity of the current
// second (which side's passive skill comes first, which side bursts first). Tests choose it.

#include <functional>

class GXFightClock {
public:
    // Seconds of the current local time, 0 to 59.
    static int localSeconds();
    // nullptr goes back to the system clock.
    static void setClock(std::function<int()> clock);
};
