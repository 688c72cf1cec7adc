#pragma once
// Checks a rendered frame against a picture checked in under the tests' reference directories,
// bit for bit. The frame is always written to the temporary directory as "gx-<name>" so that a
// difference can be looked at; with GX_UPDATE_REFERENCE=1 it replaces the reference instead
// (after a deliberate change of the look: write, look at it, check it in).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "engine/sdl/SdlRenderer.h"
#include "engine/textures/Image.h"

namespace testsupport {

inline void expectFrameMatchesReference(engine::SdlRenderer& frame, const std::string& referenceDir,
                                        const std::string& name) {
    const std::string shot = (std::filesystem::temp_directory_path() / ("gx-" + name)).string();
    ASSERT_TRUE(frame.writePng(shot));
    const std::string reference = referenceDir + "/" + name;
    if (std::getenv("GX_UPDATE_REFERENCE")) {
        std::filesystem::copy_file(shot, reference, std::filesystem::copy_options::overwrite_existing);
        GTEST_SKIP() << "wrote " << reference;
    }
    std::ifstream in(reference, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::optional<engine::Image> expected = engine::Image::decode(bytes.str(), reference);
    ASSERT_TRUE(expected) << "no reference picture " << reference << "; run with GX_UPDATE_REFERENCE=1";
    const engine::Image actual = frame.frameImage();
    ASSERT_EQ(expected->width(), actual.width());
    ASSERT_EQ(expected->height(), actual.height());
    EXPECT_TRUE(expected->pixels() == actual.pixels()) << "the frame differs from " << reference << "; see " << shot;
}

}  // namespace testsupport
