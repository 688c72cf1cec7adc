/*
 * Passes the platform's launch, background and foreground events to a delegate, dropping repeated
 * ones and those that come out of order.
 */
#include "engine/core/Application.h"

#include "engine/base/Log.h"

namespace engine {

Application& Application::shared() {
    static Application application;
    return application;
}

bool Application::launch() {
    if (launched_) return false;
    // Set before the delegate check, so a second launch returns false even after a failed first
    // one.
    launched_ = true;
    if (!delegate_) {
        logAt(LogLevel::Error, "application launched without a delegate");
        return false;
    }
    return delegate_->applicationDidFinishLaunching();
}

void Application::enterBackground() {
    if (inBackground_ || !launched_) return;
    inBackground_ = true;
    if (delegate_) delegate_->applicationDidEnterBackground();
}

void Application::enterForeground() {
    if (!inBackground_) return;
    inBackground_ = false;
    if (delegate_) delegate_->applicationWillEnterForeground();
}

// Assigning a fresh object puts all state back to its defaults.
void Application::reset() { *this = Application(); }

}  // namespace engine
