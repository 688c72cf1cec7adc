/*
 * Gives the fight the current second through one replaceable function in a function-local static,
 * which starts as the system's local time; an empty replacement puts that back.
 */
#include "Fight/GXFightClock.h"

#include <ctime>

namespace {

int systemSeconds() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_sec;
}

std::function<int()>& currentClock() {
    static std::function<int()> current = systemSeconds;
    return current;
}

}  // namespace

int GXFightClock::localSeconds() {
    return currentClock()();
}

void GXFightClock::setClock(std::function<int()> replacement) {
    currentClock() = replacement ? std::move(replacement) : systemSeconds;
}
