// The checks of each package entry before and while it is unpacked: names, kinds and sizes.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "Login/GXPackageEntryCheck.h"

namespace {

// The host system sits in the high byte of a zip entry's "version made by" field, and 3 stands for
// Unix.
constexpr std::uint32_t kMadeOnUnix = 3 << 8;
constexpr std::uint32_t kMadeOnDos = 0;

// Builds an entry as a zip header describes it. With mode 0 the kind follows the name: a trailing
// slash gives a directory, anything else, including an empty name, a regular file. The Unix mode
// belongs in the upper 16 bits of the attributes, so a plain 0644 file becomes 0x81A40000.
GXPackageEntry entry(std::string name, std::uint64_t size = 0, std::uint32_t madeBy = kMadeOnUnix, mode_t mode = 0) {
    if (mode == 0) mode = !name.empty() && name.back() == '/' ? (S_IFDIR | 0755) : (S_IFREG | 0644);
    return {std::move(name), size, madeBy, static_cast<std::uint32_t>(mode) << 16};
}

TEST(GXPackageEntryCheck, NamesAndKindsThatMayBeUnpacked) {
    struct Case {
        GXPackageEntry entry;
        const char* refusal;  // empty: admitted
    };
    // Climbing is judged by the path's parts, not by the characters: "a..b" passes, while "a/.."
    // is refused although it would only lead back to the storage itself.
    const Case cases[] = {
        {entry("welcome/"), ""},
        {entry("welcome/ico_server_1.png", 10), ""},
        {entry("a..b/c..txt", 1), ""},  // dots inside a name are fine
        {entry("dos.txt", 1, kMadeOnDos, 0), ""},
        {entry(""), "it has no name"},
        {entry("/etc/passwd", 1), "it leaves the storage directory"},
        {entry("../up.txt", 1), "it leaves the storage directory"},
        {entry("a/../../up.txt", 1), "it leaves the storage directory"},
        {entry("a/.."), "it leaves the storage directory"},
        {entry("..\\up.txt", 1), "its name holds a backslash"},
        {entry("bell\a.txt", 1), "its name holds a control character"},
        {entry("new\nline.txt", 1), "its name holds a control character"},
        {entry(std::string(512, 'n'), 1), "its name is too long"},
        {entry("link", 4, kMadeOnUnix, S_IFLNK | 0777), "it is a symbolic link"},
        {entry("fifo", 0, kMadeOnUnix, S_IFIFO | 0644), "it is neither a file nor a directory"},
        {entry("device", 0, kMadeOnUnix, S_IFCHR | 0644), "it is neither a file nor a directory"},
        {entry("dir-without-slash", 0, kMadeOnUnix, S_IFDIR | 0755), "its kind and its name disagree"},
        {entry("file-with-slash/", 0, kMadeOnUnix, S_IFREG | 0644), "its kind and its name disagree"},
        {entry("full-dir/", 5), "a directory with contents"},
    };
    for (const Case& test : cases) {
        // A new budget for each case, so that entries counted earlier cannot influence the answer.
        GXPackageBudget budget(GXPackageLimits{}, 1 << 20);
        EXPECT_EQ(budget.admit(test.entry), test.refusal) << test.entry.name;
    }
}

TEST(GXPackageEntryCheck, SizesAreBoundedByEntryInTotalAndAgainstTheDownload) {
    GXPackageLimits limits;
    limits.maxEntryBytes = 1000;
    limits.maxTotalBytes = 2500;
    limits.maxRatio = 10;
    limits.ratioFreeBytes = 100;
    limits.maxEntries = 3;

    // Shows that refused entries count towards the three allowed: a, b and c use them up although
    // b was turned down, so d is one too many. The size of b is not charged, or c would not fit.
    // The number is checked before the total, since 2000 + 600 would exceed 2500 as well.
    GXPackageBudget roomy(limits, 1000);  // the ratio allows 10000: the total bound holds
    EXPECT_EQ(roomy.totalAllowance(), 2500u);
    EXPECT_EQ(roomy.admit(entry("a", 1000)), "");
    EXPECT_EQ(roomy.admit(entry("b", 1001)), "it is larger than an entry may be");
    EXPECT_EQ(roomy.admit(entry("c", 1000)), "");
    EXPECT_EQ(roomy.admit(entry("d", 600)), "the package has too many entries");

    GXPackageBudget total(limits, 1000);
    EXPECT_EQ(total.admit(entry("a", 1000)), "");
    EXPECT_EQ(total.admit(entry("b", 1000)), "");
    // One byte too many: 1000 + 1000 + 501 = 2501 against 2500.
    EXPECT_EQ(total.admit(entry("c", 501)), "the package unpacks to more than it may");

    GXPackageBudget small(limits, 20);  // 20 bytes downloaded: 200 by the ratio
    EXPECT_EQ(small.totalAllowance(), 200u);
    EXPECT_EQ(small.admit(entry("a", 201)), "the package unpacks to more than it may");
    // Ten times one byte is 10, below the free 100, so the larger figure applies.
    EXPECT_EQ(GXPackageBudget(limits, 1).totalAllowance(), 100u) << "small packages are not held to the ratio";
}

TEST(GXPackageEntryCheck, CopiedBytesMayNotExceedWhatTheHeaderDeclared) {
    GXPackageLimits limits;
    limits.ratioFreeBytes = 0;
    limits.maxRatio = 10;
    // The ratio allows 10 * 100 = 1000 bytes, so the 611 taken below stay within it and only the
    // declared size can be exceeded.
    GXPackageBudget budget(limits, 100);
    ASSERT_EQ(budget.admit(entry("a", 600)), "");
    EXPECT_EQ(budget.take(600), "");
    // Admitting an entry starts a new count against its own declared size; the 600 bytes of the
    // first do not weigh on the second.
    ASSERT_EQ(budget.admit(entry("b", 10)), "");
    EXPECT_EQ(budget.take(10), "");
    EXPECT_EQ(budget.take(1), "it holds more than its header says");
    // The refused byte is counted too: 600 + 10 + 1.
    EXPECT_EQ(budget.unpackedBytes(), 611u);
}

}  // namespace
