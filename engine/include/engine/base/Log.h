#pragma once
// Log output of the engine and the game. Lines go to standard error by default; tests can
// capture them. Safe to call from any thread.

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// Milestone: the few steps a player or tester follows a run by (the screen shown, the server
// chosen, the sign-in result); hosts print them with warnings and errors by default.
enum class LogLevel { Debug, Info, Milestone, Warning, Error };

// printf-style line at Info level (the game's ordinary log line).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logMilestone(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logAt(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Replaces where lines go; an empty sink restores standard error. Returns the previous sink.
using LogSink = std::function<void(LogLevel, const std::string&)>;
LogSink setLogSink(LogSink sink);
// "debug", "info", "milestone", "warning", "error".
const char* logLevelName(LogLevel level);

// Lines below this level are dropped (default: Debug, everything kept).
void setMinimumLogLevel(LogLevel level);

// Collects every line written while it lives (for tests); restores the previous sink after.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;
    bool contains(const std::string& text) const;  // some line contains text
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    LogSink previous_;
};

}  // namespace engine
