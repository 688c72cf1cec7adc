#pragma once
// The client's steady clock: seconds that only move forward, whatever the device's date and
// time are set to, and that keep counting while the device sleeps. Countdowns the server
// starts (the arena's "lock_time") are kept as deadlines on it, so they end when the server's
// do. Tests choose it.

#include <functional>

class GXSteadyClock {
public:
    // Seconds since an arbitrary start.
    static double nowSeconds();
    // nullptr goes back to the system's clock.
    static void setClock(std::function<double()> clock);
};
