/*
 * Feeds property list text to the plist reader and checks the engine objects that come out, or the
 * log line when nothing does. Bodies are wrapped by plistOf, parsed directly or written to a
 * temporary directory and read by name, and the resulting tree is flattened by describe so that
 * one string comparison covers its types, values and nesting. File lookups work because the
 * fixture puts the temporary directory on the search path.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "TempDirectory.h"
#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/support/FileUtils.h"
#include "engine/support/Plist.h"

namespace {

using namespace engine;

// The line breaks around the body are whitespace inside <plist>, so the reader has to skip them.
// With an empty body they are all that is left, and that must still count as an empty plist.
std::string plistOf(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n" + body + "\n</plist>\n";
}

// All the openings come first, then all the closings: 2 levels give
// <array><array></array></array>.
std::string nestedArrays(int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += "<array>";
    for (int i = 0; i < levels; ++i) text += "</array>";
    return text;
}

// A short description of a parsed value, so that one string compares a whole tree.
std::string describe(const Ref* value) {
    // Each kind gets its own mark, so a right value of the wrong type still fails: the integer 2
    // is "i2", the real 2 is "d2" and the string 2 is "s'2'".
    if (auto* s = dynamic_cast<const String*>(value)) return "s'" + s->getString() + "'";
    if (auto* i = dynamic_cast<const Integer*>(value)) return "i" + std::to_string(i->getValue());
    if (auto* d = dynamic_cast<const Double*>(value)) {
        std::ostringstream out;
        // A stream prints six significant digits by default, which is why 4294967296 held as a
        // Double reads "d4.29497e+09".
        out << "d" << d->getValue();
        return out.str();
    }
    if (auto* b = dynamic_cast<const Bool*>(value)) return b->getValue() ? "true" : "false";
    if (auto* a = dynamic_cast<const Array*>(value)) {
        std::string text;
        // The space goes in only once there is text before it, so items are parted but not
        // preceded by one: "[i1 [] {} s'x']".
        for (const auto& item : *a) text += (text.empty() ? "" : " ") + describe(item.get());
        return "[" + text + "]";
    }
    if (auto* dict = dynamic_cast<const Dictionary*>(value)) {
        std::string text = "{";
        // Entries come out in the dictionary's own iteration order, and the expected strings count
        // on that being sorted by key.
        for (const auto& [key, item] : *dict) text += key + "=" + describe(item.get()) + ";";
        return text + "}";
    }
    return value ? "?" : "null";
}

class PlistTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first because the search path is added to the fresh state. Names such as
        // "bad.plist" then resolve inside this test's directory.
        FileUtils::resetForTests(dir.path("data"));
        FileUtils::shared().addSearchPath(dir.path());
    }
    void TearDown() override { AutoreleasePool::framePool().drain(); }
    TempDirectory dir;
};

TEST_F(PlistTest, ReadsASpriteSheetDescription) {
    dir.write("activity/ico_loading.plist", plistOf(R"(<dict>
    <key>frames</key>
    <dict>
        <key>loading_2.png</key>
        <dict>
            <key>frame</key><string>{{66,2},{62,62}}</string>
            <key>offset</key><string>{0,-1}</string>
            <key>rotated</key><true/>
            <key>sourceSize</key><string>{64,64}</string>
        </dict>
        <key>loading_1.png</key>
        <dict>
            <key>x</key><integer>2</integer>
            <key>y</key><integer>2</integer>
            <key>offsetX</key><real>-0.5</real>
            <key>rotated</key><false/>
        </dict>
    </dict>
    <key>metadata</key>
    <dict>
        <key>format</key><integer>2</integer>
        <key>textureFileName</key><string>ico_loading.png</string>
    </dict>
</dict>)"));

    Dictionary* sheet = plist::readDictionary("activity/ico_loading.plist");
    ASSERT_NE(sheet, nullptr);
    auto* frames = sheet->objectForKey<Dictionary>("frames");
    ASSERT_NE(frames, nullptr);
    // The file lists loading_2.png first, so this also pins the sorted order of the keys.
    EXPECT_EQ(frames->allKeyStrings(), (std::vector<std::string>{"loading_1.png", "loading_2.png"}));
    EXPECT_EQ(describe(frames->objectForKey("loading_2.png")),
              "{frame=s'{{66,2},{62,62}}';offset=s'{0,-1}';rotated=true;sourceSize=s'{64,64}';}");
    EXPECT_EQ(describe(frames->objectForKey("loading_1.png")), "{offsetX=d-0.5;rotated=false;x=i2;y=i2;}");
    EXPECT_EQ(describe(sheet->objectForKey("metadata")), "{format=i2;textureFileName=s'ico_loading.png';}");
}

TEST_F(PlistTest, EveryValueKindReadsAsItsEngineObject) {
    // The less obvious rows: 2147483647 is the largest 32-bit integer and stays an Integer, while
    // 4294967296 does not fit and becomes a Double. Data stays Base64 text with its whitespace
    // dropped, dates stay strings, and of two equal keys the later value wins.
    const std::pair<const char*, const char*> cases[] = {
        {"<string>a &amp; b &lt;c&gt;</string>", "s'a & b <c>'"},
        {"<string>  kept  </string>", "s'  kept  '"},
        {"<string/>", "s''"},
        {"<string>第一章</string>", "s'第一章'"},
        {"<string><![CDATA[<raw> & ]]></string>", "s'<raw> & '"},
        {"<string>a &lt; <![CDATA[<b>]]> c</string>", "s'a < <b> c'"},
        {"<date>2026-12-23T06:00:00Z</date>", "s'2026-12-23T06:00:00Z'"},
        {"<integer>-42</integer>", "i-42"},
        {"<integer> +7 </integer>", "i7"},
        {"<integer>2147483647</integer>", "i2147483647"},
        {"<integer>4294967296</integer>", "d4.29497e+09"},
        {"<real>0.25</real>", "d0.25"},
        {"<real>1e3</real>", "d1000"},
        {"<real>-3</real>", "d-3"},
        {"<true/>", "true"},
        {"<false/>", "false"},
        {"<data>\n  AAEC\n  /w==\n</data>", "s'AAEC/w=='"},
        {"<array><integer>1</integer><array/><dict/><string>x</string></array>", "[i1 [] {} s'x']"},
        {"<dict><key>k</key><string>1</string><key>k</key><string>2</string></dict>", "{k=s'2';}"},
        {"<dict><key></key><true/></dict>", "{=true;}"},
    };
    for (const auto& [body, expected] : cases) {
        EXPECT_EQ(describe(plist::parse(plistOf(body), "case")), expected) << body;
    }
}

TEST_F(PlistTest, ABadFileGivesNothingAndOneClearLogLine) {
    // Each row pairs a whole file with a part of the message it must cause. The 300 nested arrays
    // go past the limit of 256, so the reader has to give up with a message rather than recurse
    // on.
    const std::pair<std::string, const char*> cases[] = {
        {"not xml at all", "not well-formed XML"},
        {"<plist><dict><key>a</key></plist>", "not well-formed XML"},
        {"bplist00\x01\x02", "binary property lists are not read"},
        {"<?xml version=\"1.0\"?><dict/>", "the root element is <dict>, not <plist>"},
        {plistOf(""), "<plist> is empty"},
        {plistOf("<dict/><dict/>"), "<plist> holds more than one value"},
        {plistOf("<dict><key>a</key></dict>"), "<key>a</key> has no value"},
        {plistOf("<dict><string>a</string></dict>"), "<dict> holds <string> where a <key> belongs"},
        {plistOf("<dict>loose<key>a</key><true/></dict>"), "text 'loose' outside a value"},
        {plistOf("<array><integer>12x</integer></array>"), "<integer> '12x' is not a whole number"},
        {plistOf("<integer></integer>"), "<integer> is empty"},
        {plistOf("<real>fast</real>"), "<real> 'fast' is not a number"},
        {plistOf("<data>@@@@</data>"), "<data> is not Base64"},
        {plistOf("<true>yes</true>"), "<true/> holds text"},
        {plistOf("<string>a<b/></string>"), "<string> holds the element <b>"},
        {plistOf("<set><string>a</string></set>"), "unknown element <set>"},
        {plistOf(nestedArrays(300)), "nested deeper than 256 levels"},
    };
    for (const auto& [content, fault] : cases) {
        SCOPED_TRACE(fault);
        dir.write("bad.plist", content);
        // Created afresh in each round, so the count below covers this file alone: one fault must
        // not set off a string of follow-up messages.
        LogCapture log;
        EXPECT_EQ(plist::readDictionary("bad.plist"), nullptr);
        ASSERT_EQ(log.lines().size(), 1u);
        // rfind with start 0 can match only at the very beginning, so this asks whether the line
        // starts with the file's name.
        EXPECT_EQ(log.lines()[0].rfind("plist bad.plist: ", 0), 0u) << log.lines()[0];
        EXPECT_TRUE(log.contains(fault)) << log.lines()[0];
    }
}

TEST_F(PlistTest, TheRootMustBeTheKindAskedFor) {
    dir.write("list.plist", plistOf("<array><string>a</string></array>"));
    LogCapture log;
    // Reading it as an array first shows that the file is sound, so the null from readDictionary
    // is due to the root's kind alone.
    ASSERT_NE(plist::readArray("list.plist"), nullptr);
    EXPECT_EQ(plist::readDictionary("list.plist"), nullptr);
    EXPECT_TRUE(log.contains("plist list.plist: the root is an array, not a dict"));
    EXPECT_EQ(plist::readArray("missing.plist"), nullptr);
    EXPECT_TRUE(log.contains("plist missing.plist: file not found"));
}

}  // namespace
