// Starting the desktop's link opener: only web links, only through an argument vector.

#include <gtest/gtest.h>

#include "Platform/GXLinkOpener.h"

TEST(LinkOpener, OnlyAbsoluteHttpAndHttpsLinksCount) {
    for (const char* link : {"http://a.test", "https://a.test/p?q=1&r=%20", "HTTPS://A.TEST/"}) {
        EXPECT_TRUE(GXLinkOpener::isWebLink(link)) << link;
    }
    for (const char* link : {"", "a.test", "ftp://a.test", "file:///etc/passwd", "javascript:x", "http://",
                             "https:///x", "http://a b", "http://a\tb", "http://a\x7f", "-http://a.test",
                             "http:/a.test", " http://a.test"}) {
        EXPECT_FALSE(GXLinkOpener::isWebLink(link)) << link;
    }
}

TEST(LinkOpener, ProgramsStartWithoutAShell) {
    EXPECT_TRUE(GXLinkOpener::spawnDetached({"true"}));
    // Through a shell this would be a command line; as one program name it is only missing.
    EXPECT_FALSE(GXLinkOpener::spawnDetached({"true; false"}));
    EXPECT_FALSE(GXLinkOpener::spawnDetached({"/nonexistent/xdg-open"}));
}
