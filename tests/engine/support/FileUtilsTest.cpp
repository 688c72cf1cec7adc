/*
 * Tests FileUtils against real files in a temporary directory: finding a name through the search
 * paths, reading, writing and removing files, and creating directories. The fixture resets the
 * shared FileUtils and lays out several small trees in which the same name holds different text,
 * so the content read back tells which tree was chosen. Found paths may be remembered between
 * calls, so several checks change the paths or the files and then ask for the same name again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "TempDirectory.h"
#include "engine/base/Log.h"
#include "engine/support/FileUtils.h"

namespace {

using engine::FileUtils;
namespace fs = std::filesystem;

// The reference to the shared object is bound when the fixture is constructed, before SetUp calls
// resetForTests. The reset therefore has to clear that object in place; a replacement would leave
// the reference dangling.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::resetForTests(dir.path("data"));
        // Two packaged trees and a downloaded one; "both.png" is in both packaged trees.
        dir.write("packaged/both.png", "packaged");
        dir.write("packaged/only_packaged.png", "p");
        dir.write("packaged/welcome/star.plist", "stars");
        dir.write("extra/both.png", "extra");
        dir.write("downloaded/both.png", "downloaded");
        // A directory with a picture's name, to show that a lookup accepts only files.
        fs::create_directories(dir.path("packaged/a_directory.png"));
    }
    std::string in(const std::string& name) const { return dir.path(name); }

    FileUtils& files = FileUtils::shared();
    TempDirectory dir;
};

TEST_F(FileUtilsTest, FullPathIsTheFirstSearchPathHoldingTheFile) {
    struct Case {
        const char* what;
        std::vector<std::string> searchPaths;
        std::string name, expected;
    };
    // One path ends with a slash and the other does not. The expected results have exactly one
    // slash at the join, so it is added only where it is missing.
    const std::string packaged = in("packaged"), extra = in("extra/");
    const Case cases[] = {
        {"first match in list order", {packaged, extra}, "both.png", packaged + "/both.png"},
        {"order decides", {extra, packaged}, "both.png", extra + "both.png"},
        {"later paths are searched", {extra, packaged}, "only_packaged.png", packaged + "/only_packaged.png"},
        {"names with directories", {extra, packaged}, "welcome/star.plist", packaged + "/welcome/star.plist"},
        {"duplicates are fine", {extra, extra, packaged}, "both.png", extra + "both.png"},
        {"nothing matches: the name itself", {extra, packaged}, "missing.png", "missing.png"},
        {"a directory is not a file", {packaged}, "a_directory.png", "a_directory.png"},
        {"absolute names as they are", {extra}, packaged + "/both.png", packaged + "/both.png"},
        {"no search paths", {}, "both.png", "both.png"},
        {"empty name", {packaged}, "", ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        files.setSearchPaths(test.searchPaths);
        EXPECT_EQ(files.fullPathForFilename(test.name), test.expected);
        // A relative name that is found comes back changed, so a changed result means the file
        // exists. An absolute name comes back as it was even when found, which is why it needs the
        // second condition. The missing, directory and empty names meet neither and must not
        // exist.
        EXPECT_EQ(files.isFileExist(test.name), test.expected != test.name || test.name.starts_with("/"));
    }
}

// Every step asks again for a name that has already been resolved, so an answer kept from before
// the change would give the text of the wrong tree.
TEST_F(FileUtilsTest, ChangingTheSearchPathsNeverLeavesAStaleAnswer) {
    files.addSearchPath(in("packaged"));
    EXPECT_EQ(files.getStringFromFile("both.png"), "packaged");

    // What the package updater does: the storage directory goes first, as often as it likes.
    files.addSearchPath(in("downloaded"), /*front=*/true);
    EXPECT_EQ(files.getStringFromFile("both.png"), "downloaded");
    auto paths = files.getSearchPaths();
    // The same directory is now in the list twice. Duplicates are kept and not merged, and each
    // path is stored with its closing slash.
    paths.insert(paths.begin(), in("downloaded/"));
    files.setSearchPaths(paths);
    EXPECT_EQ(files.getSearchPaths(),
              (std::vector<std::string>{in("downloaded/"), in("downloaded/"), in("packaged/")}));

    files.setSearchPaths({in("extra"), in("packaged")});
    EXPECT_EQ(files.getStringFromFile("both.png"), "extra");

    // A file that was missing is found once it appears; one written through us replaces the
    // answer at once.
    EXPECT_FALSE(files.isFileExist("late.png"));
    // Written behind the back of FileUtils, which gets no notice of it. A failed lookup must
    // therefore not be remembered, or the file would stay missing.
    dir.write("packaged/late.png", "late");
    EXPECT_TRUE(files.isFileExist("late.png"));
    // extra comes before packaged, so this new file has to hide the one just found there. The
    // write must drop the remembered path for that to happen.
    ASSERT_TRUE(files.writeStringToFile("new", in("extra/late.png")));
    EXPECT_EQ(files.getStringFromFile("late.png"), "new");
    // Removal has to drop the remembered path as well, so that the search goes on to the copy in
    // packaged.
    ASSERT_TRUE(files.removeFile(in("extra/late.png")));
    EXPECT_EQ(files.getStringFromFile("late.png"), "late");
}

// Callers append names directly to the writable path, so the slash is added when it is missing and
// not doubled when it is there.
TEST_F(FileUtilsTest, WritablePathAlwaysEndsWithASlash) {
    EXPECT_EQ(files.getWritablePath(), in("data/"));
    files.setWritablePath(in("elsewhere/"));
    EXPECT_EQ(files.getWritablePath(), in("elsewhere/"));
    files.setWritablePath(in("again"));
    EXPECT_EQ(files.getWritablePath() + "resource/", in("again/resource/"));
}

TEST_F(FileUtilsTest, WholeFilesAreReadAndWrittenByteForByte) {
    // The length is given because the text holds a zero byte; without it the string would end
    // after the first 8 bytes. The 17 are 11 single bytes and two characters of 3 bytes each in
    // UTF-8. The line endings would reveal any text conversion.
    const std::string bytes("\x89PNG\r\n\x1a\n\0\xff 渠道", 17);
    ASSERT_TRUE(files.writeStringToFile(bytes, in("channel.txt")));
    EXPECT_EQ(files.getStringFromFile(in("channel.txt")), bytes);
    const std::vector<unsigned char> data(bytes.begin(), bytes.end());
    EXPECT_EQ(files.getDataFromFile(in("channel.txt")), data);

    // Shorter than what was there before, so bytes left over from the old content would show.
    ASSERT_TRUE(files.writeDataToFile({'a', 0, 'b'}, in("channel.txt")));  // replaces it
    EXPECT_EQ(files.getStringFromFile(in("channel.txt")), std::string("a\0b", 3));
    ASSERT_TRUE(files.writeStringToFile("", in("empty.txt")));
    EXPECT_TRUE(files.isFileExist(in("empty.txt")));
    EXPECT_EQ(files.getStringFromFile(in("empty.txt")), "");

    // The iterator does not go into subdirectories, and need not: the files above were written
    // directly into this directory.
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << "a temporary file is left";
    }
}

// Reading gives the same empty result for a missing file, a directory and a file with no content,
// so a caller who must tell them apart has to ask isFileExist.
TEST_F(FileUtilsTest, MissingFilesReadAsEmptyAndFailedWritesAreReported) {
    files.addSearchPath(in("packaged"));
    EXPECT_EQ(files.getStringFromFile("channel.txt"), "");
    EXPECT_TRUE(files.getDataFromFile("channel.txt").empty());
    EXPECT_EQ(files.getStringFromFile(in("packaged/a_directory.png")), "");

    engine::LogCapture log;
    // Writing does not create missing parent directories; that is left to createDirectory.
    EXPECT_FALSE(files.writeStringToFile("x", in("no/such/directory/file.txt")));
    EXPECT_TRUE(log.contains("cannot write " + in("no/such/directory/file.txt")));
    EXPECT_FALSE(files.removeFile(in("never-there")));
}

TEST_F(FileUtilsTest, CreateDirectoryMakesParentsWithTheModeLessTheUmask) {
    struct Case {
        mode_t umask, mode, expected;
    };
    // The expected mode is the requested one without the bits set in the umask: 0777 with umask
    // 022 gives 0755.
    const Case cases[] = {
        {022, 0700, 0700},  // the default mode: private whatever the umask
        {077, 0700, 0700},
        {022, 0777, 0755},
        {0, 0777, 0777},
    };
    // The umask belongs to the whole process and can be read only by setting it, so the old value
    // is kept here and put back after the loop.
    const mode_t saved = ::umask(0);
    int n = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "umask " << std::oct << test.umask << " mode " << test.mode);
        ::umask(test.umask);
        // Each case gets a tree of its own, since directories left by an earlier case would keep
        // the mode they were made with.
        const std::string leaf = in("made" + std::to_string(n++) + "/extResources/deep");
        // The 0700 cases leave the argument out, which tests the default as well.
        bool made = test.mode == 0700 ? files.createDirectory(leaf) : files.createDirectory(leaf, test.mode);
        ASSERT_TRUE(made);
        // The parent is checked too: directories made on the way get the same mode as the last
        // one.
        for (const std::string& level : {leaf, fs::path(leaf).parent_path().string()}) {
            struct stat info {};
            ASSERT_EQ(::stat(level.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, test.expected) << level;
        }
        EXPECT_TRUE(files.createDirectory(leaf)) << "an existing directory counts as success";
        EXPECT_TRUE(files.isDirectoryExist(leaf));
    }
    ::umask(saved);

    engine::LogCapture log;
    // A regular file is in the way, first as a parent and then as the target itself. Only an
    // existing directory counts as success.
    EXPECT_FALSE(files.createDirectory(in("packaged/both.png/sub")));
    EXPECT_FALSE(files.createDirectory(in("packaged/both.png")));
    EXPECT_TRUE(log.contains("cannot create directory " + in("packaged/both.png")));
}

}  // namespace
