/*
 * Formats printf-style messages and hands them to one process-wide sink, or to stderr when none is
 * set. The public log functions differ in the level they pass to write, which formats the line,
 * then takes the mutex to check the minimum level and deliver it. LogCapture swaps itself in as
 * the sink and stores lines until it is destroyed.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>

namespace engine {
namespace {

std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}
LogSink& currentSink() {
    static LogSink sink;
    return sink;
}
LogLevel& minimumLevel() {
    static LogLevel level = LogLevel::Debug;
    return level;
}

void write(LogLevel level, const char* format, va_list args) {
    va_list copy;
    // The first vsnprintf only measures and uses up its argument list, so it works on a copy and
    // leaves args for the second pass.
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length < 0) return;
    std::string line(static_cast<size_t>(length), '\0');
    // The extra byte is the string's own terminator, which vsnprintf overwrites with another zero.
    std::vsnprintf(line.data(), line.size() + 1, format, args);

    // Held while the sink runs, so lines arrive one at a time. A sink must not log or change the
    // sink or level itself, as this mutex is not recursive.
    std::lock_guard lock(sinkMutex());
    if (level < minimumLevel()) return;
    if (currentSink()) {
        currentSink()(level, line);
    } else {
        std::fprintf(stderr, "[%s] %s\n", logLevelName(level), line.c_str());
    }
}

}  // namespace

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Milestone: return "milestone";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "";
}

void logMilestone(const char* format, ...) {
    va_list args;
    va_start(args, format);
    write(LogLevel::Milestone, format, args);
    va_end(args);
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    write(LogLevel::Info, format, args);
    va_end(args);
}

void logAt(LogLevel level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    write(level, format, args);
    va_end(args);
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard lock(sinkMutex());
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

void setMinimumLogLevel(LogLevel level) {
    std::lock_guard lock(sinkMutex());
    minimumLevel() = level;
}

LogCapture::LogCapture() {
    // The sink refers to this object, so it must stay at its address while installed. Lines below
    // the minimum level do not get here.
    previous_ = setLogSink([this](LogLevel, const std::string& line) {
        std::lock_guard lock(mutex_);
        lines_.push_back(line);
    });
}

// Puts back the sink found at construction; nested captures must therefore end in reverse order.
LogCapture::~LogCapture() { setLogSink(std::move(previous_)); }

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool LogCapture::contains(const std::string& text) const {
    std::lock_guard lock(mutex_);
    for (const auto& line : lines_) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

void LogCapture::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace engine
