#pragma once
// The set-up the screen benchmarks share: a data directory and a settings file of the
// benchmark's own, the generated content, and the headless director at the design size.
#include <filesystem>
#include <string>

#include "engine/core/Director.h"
#include "engine/support/FileUtils.h"
#include "engine/support/UserDefault.h"

namespace benchsupport {

constexpr double kFrameBudgetSeconds = 1.0 / 60;  // a frame at 60 frames a second

inline void useHeadlessScreen(const std::string& name) {
    const std::string dir = (std::filesystem::temp_directory_path() / ("gx-" + name + "-bench")).string();
    std::filesystem::create_directories(dir);
    engine::FileUtils::resetForTests(dir);
    engine::FileUtils::shared().addSearchPath(GX_BUILT_RESOURCE_DIR);
    engine::UserDefault::resetForTests(dir + "/settings.sqlite");
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    director->setFrameSize({640, 1136});
    director->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::FixedWidth);
}

}  // namespace benchsupport
