/*
 * Logs a failed assertion and passes it to the installed handler, or aborts if there is none.
 */
#include "engine/base/Assert.h"

#include <cstdlib>

#include "engine/base/Log.h"

namespace engine {
namespace {
AssertHandler& handler() {
    static AssertHandler current;
    return current;
}
}  // namespace

// Returns the old handler so that the caller can put it back later.
AssertHandler setAssertHandler(AssertHandler newHandler) {
    AssertHandler previous = std::move(handler());
    handler() = std::move(newHandler);
    return previous;
}

void assertionFailed(const char* expression, const std::string& message, const char* file, int line) {
    logAt(LogLevel::Error, "Assert failed: %s (%s) at %s:%d", message.c_str(), expression, file, line);
    if (handler()) {
        handler()(expression, message, file, line);
        // A handler that returns lets execution continue after the failed check.
        return;
    }
    std::abort();
}

}  // namespace engine
