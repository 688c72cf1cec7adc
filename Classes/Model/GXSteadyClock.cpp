/*
 * Reads the time through one replaceable function, so a deadline taken before setClock is not
 * comparable with readings after it.
 */
#include "Model/GXSteadyClock.h"

#include <chrono>
#include <ctime>

namespace {

double systemSeconds() {
#ifdef CLOCK_BOOTTIME
    // Linux and Android: the monotonic clock that also counts the time spent suspended.
    timespec now{};
    if (clock_gettime(CLOCK_BOOTTIME, &now) == 0) return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
#endif
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A function-local static is built on first use, so the clock also works during another file's
// static initialisation.
std::function<double()>& currentClock() {
    static std::function<double()> current = systemSeconds;
    return current;
}

}  // namespace

double GXSteadyClock::nowSeconds() { return currentClock()(); }

void GXSteadyClock::setClock(std::function<double()> replacement) {
    currentClock() = replacement ? std::move(replacement) : systemSeconds;
}
