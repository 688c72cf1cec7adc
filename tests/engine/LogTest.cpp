/*
 * Checks that log captures nest: the inner one takes the lines while it lives, then logging
 * returns to the outer.
 */
#include "engine/base/Log.h"

#include <gtest/gtest.h>

TEST(Log, CaptureSeesFormattedLinesAndRestoresPreviousSink) {
    engine::LogCapture outer;
    {
        engine::LogCapture inner;
        engine::log("connect %s:%d", "127.0.0.1", 8700);
        EXPECT_EQ(inner.lines(), std::vector<std::string>{"connect 127.0.0.1:8700"});
    }
    engine::log("after");
    EXPECT_EQ(outer.lines(), std::vector<std::string>{"after"});
}
