#pragma once
// Where gxclient's log goes. Every line, at every level, is appended to one file in the data
// directory, so a run can be read in full afterwards; standard error shows only warnings,
// errors and milestones (the screen shown, the server chosen, the sign-in result), or
// everything with --verbose. The first line printed names the file. Lines arrive already
// free of secrets: the code that writes them masks tokens and keys.

#include <cstdio>
#include <memory>
#include <string>

#include "engine/base/Log.h"

namespace desktop {

class ClientLog {
public:
    static constexpr const char* kFileName = "gxclient.log";

    // Starts a new file in `dataDir` and routes the engine's log through it; false (with the
    // reason on standard error) when the file cannot be written: the log then stays on
    // standard error alone, filtered the same way.
    bool open(const std::string& dataDir, bool verbose);
    ~ClientLog();

    const std::string& path() const { return path_; }

private:
    void write(engine::LogLevel level, const std::string& line);

    std::string path_;
    std::FILE* file_ = nullptr;
    engine::LogLevel shownFrom_ = engine::LogLevel::Milestone;
    bool installed_ = false;
};

}  // namespace desktop
