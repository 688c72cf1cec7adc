#pragma once
// Connects the user state's own two requests ("role/getpayinfo", "logout") to the framework:
// they go through the shared request builder, a refused logout shows its alert on the running
// scene, and an accepted one forgets the sign-in and returns to a new welcome screen (the
// platform bridge may take that step over with setLogoutSucceed). The launch sequence calls
// install().

#include <functional>

class GXUserRequests {
public:
    static void install();
    // Replaces what an accepted logout does (install() first).
    static void setLogoutSucceed(std::function<void()> logoutSucceed);
    // The default: reset the user state and return to a new welcome screen.
    static void returnToWelcomeAfterLogout();
};
