#pragma once
// Assertions with a message. A failed assertion logs the message and calls the handler,
// which aborts by default; tests may install one that records instead.

#include <functional>
#include <string>

namespace engine {

using AssertHandler = std::function<void(const char* expression, const std::string& message,
                                         const char* file, int line)>;
// Returns the previous handler; an empty handler restores the default (abort).
AssertHandler setAssertHandler(AssertHandler handler);
void assertionFailed(const char* expression, const std::string& message, const char* file, int line);

}  // namespace engine

#define GX_ASSERT(condition, message)                                              \
    do {                                                                           \
        if (!(condition)) ::engine::assertionFailed(#condition, (message), __FILE__, __LINE__); \
    } while (false)
