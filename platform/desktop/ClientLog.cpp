#include "ClientLog.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace desktop {

bool ClientLog::open(const std::string& dataDir, bool verbose) {
    shownFrom_ = verbose ? engine::LogLevel::Debug : engine::LogLevel::Milestone;
    path_ = (std::filesystem::path(dataDir) / kFileName).lexically_normal().string();
    file_ = std::fopen(path_.c_str(), "w");
    if (file_) {
        std::fprintf(stderr, "gxclient: the whole log goes to %s%s\n", path_.c_str(),
                     verbose ? "" : " (here: warnings, errors and milestones; --verbose shows all)");
    } else {
        std::fprintf(stderr, "gxclient: cannot write the log file %s: %s\n", path_.c_str(), std::strerror(errno));
    }
    engine::setMinimumLogLevel(engine::LogLevel::Debug);
    engine::setLogSink([this](engine::LogLevel level, const std::string& line) { write(level, line); });
    installed_ = true;
    return file_ != nullptr;
}

ClientLog::~ClientLog() {
    if (installed_) engine::setLogSink(nullptr);
    if (file_) std::fclose(file_);
}

// Called with the engine's log lock held: lines from several threads do not interleave.
void ClientLog::write(engine::LogLevel level, const std::string& line) {
    const char* name = engine::logLevelName(level);
    if (file_) {
        std::fprintf(file_, "[%s] %s\n", name, line.c_str());
        // Warnings and worse reach the disk at once, so a crash right after keeps them.
        if (level >= engine::LogLevel::Warning) std::fflush(file_);
    }
    if (level >= shownFrom_) std::fprintf(stderr, "[%s] %s\n", name, line.c_str());
}

}  // namespace desktop
