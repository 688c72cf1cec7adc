/*
 * Pins the exact results of the framework's helpers for signing, request building, text handling
 * and frame animations. Most are called directly and compared with literal values, while the
 * channel and the animations are read from the game's content through the search paths. The
 * request test goes through the fixture's server: an answer is registered, requests are created,
 * and frames are run until the answers reach the receiver. Where logging matters, a capture object
 * collects the lines written after its construction.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameworkFixture.h"
#include "Framework/GXBuildSettings.h"
#include "Framework/GXRequestForms.h"
#include "Framework/GXTools.h"
#include "engine/base/Array.h"
#include "engine/base/Crypto.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpResponse.h"
#include "engine/sprites/Animation.h"

using frameworktest::url;

namespace {

// A null array gives an empty list, so this cannot tell null from empty; a test that cares
// compares the pointer itself. The elements must be engine strings, as the cast is unchecked.
std::vector<std::string> texts(engine::Array* array) {
    std::vector<std::string> out;
    if (!array) return out;
    for (size_t i = 0; i < array->count(); ++i) {
        out.push_back(static_cast<engine::String*>(array->objectAtIndex(i))->getString());
    }
    return out;
}

// Receives the answers of the shared builder.
class Receiver : public engine::Ref {
public:
    GX_CREATE_FUNC(Receiver)
    bool init() { return true; }
    void finished(engine::HttpClient*, engine::HttpResponse* response) { bodies.push_back(response->getResponseData()); }
    std::vector<std::string> bodies;
};

}  // namespace

using Tools = frameworktest::FrameworkTest;

TEST_F(Tools, SignatureIsTheMiddleOfTheSaltedDigest) {
    // The stand-in entry server checks exactly this: characters 7..14 of md5(udid + salt).
    const std::string digest = engine::md5Hex("device-123" + GXBuildSettings::shared().getSignSalt());
    // Positions count from zero: substr(7, 8) takes the eight characters 7 to 14 of the 32.
    EXPECT_EQ(GXTools::getSc("device-123"), digest.substr(7, 8));
    // The digest has 32 characters for any input, so even an empty text or one of multi-byte
    // characters yields a full signature of eight lower-case hex digits.
    for (const char* text : {"", "a", "设备", "0123456789abcdef0123456789"}) {
        std::string sc = GXTools::getSc(text);
        ASSERT_EQ(sc.size(), 8u) << text;
        EXPECT_EQ(sc.find_first_not_of("0123456789abcdef"), std::string::npos) << sc;
    }
    // The length is passed separately because the first byte is zero. Each byte gives two digits,
    // so 0x0f becomes "0f" and keeps its leading zero.
    const unsigned char bytes[] = {0x00, 0x0f, 0xa5, 0xff};
    EXPECT_EQ(GXTools::bin2hex(bytes, 4), "000fa5ff");
}

TEST_F(Tools, SharedBuilderPostsTheTokenAndLogsItMasked) {
    // The answer is registered before the requests exist, and this one entry serves both of them.
    server->answer(url("role/getpayinfo"), engine::HttpReply::ok(R"({"ok":1})"));
    engine::RefPtr<Receiver> receiver(Receiver::create());  // outlives the frames run below
    engine::LogCapture log;
    auto* bare = GXTools::createHttpRequest("role/getpayinfo", "", engine::HttpRequest::Type::Post, receiver.get(),
                                            &Receiver::finished);
    auto* withParams = GXTools::createHttpRequest("role/getpayinfo", "a=1&ltoken=LT", engine::HttpRequest::Type::Post,
                                                  receiver.get(), &Receiver::finished);
    ASSERT_TRUE(bare && withParams);
    EXPECT_EQ(bare->getUrl(), url("role/getpayinfo"));
    // The token is always appended by the builder. With no parameters it stands alone, otherwise
    // it follows after an ampersand.
    EXPECT_EQ(bare->getRequestData(), "token=tok-secret-42");
    EXPECT_EQ(withParams->getRequestData(), "a=1&ltoken=LT&token=tok-secret-42");
    EXPECT_TRUE(log.contains("createHttpRequest : url=http://gs.test/role/getpayinfo postData=token=***"));
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.find("tok-secret-42"), std::string::npos) << line;
        // The value of ltoken has to be masked as well as the token. The search respects case, so
        // the parameter's name does not match "LT".
        EXPECT_EQ(line.find("LT"), std::string::npos) << line;
    }
    // Nothing was sent explicitly: creating the requests was enough, and running frames delivers
    // both answers.
    run(0.1);
    EXPECT_EQ(receiver->bodies.size(), 2u);

    EXPECT_EQ(GXTools::createHttpRequest("", "", engine::HttpRequest::Type::Post, receiver.get(), &Receiver::finished), nullptr);
    EXPECT_TRUE(log.contains("urlPath is null"));
    // Still two: the call with an empty path returned null and sent nothing.
    EXPECT_EQ(server->sent().size(), 2u);
}

// The text is read as three pairs. A pair that starts with a non-hex character counts as 0 without
// spoiling the others: G0, 80, 10 give 0, 128, 16. Any length other than six gives white.
TEST_F(Tools, ColourFromSixHexDigits) {
    struct Case {
        const char* text;
        engine::Color3B colour;
    } cases[] = {
        {"FF8000", {255, 128, 0}}, {"00ff7f", {0, 255, 127}}, {"G08010", {0, 128, 16}},
        {"F80", {255, 255, 255}},  {"", {255, 255, 255}},     {"FF80001", {255, 255, 255}},
    };
    for (const auto& c : cases) {
        engine::Color3B got = GXTools::color3FromString(c.text);
        EXPECT_TRUE(got.r == c.colour.r && got.g == c.colour.g && got.b == c.colour.b) << c.text;
    }
    engine::LogCapture log;
    GXTools::color3FromString("F80");
    EXPECT_TRUE(log.contains("error length"));
}

TEST_F(Tools, SplitKeepsInnerEmptyPiecesAndWholeCharacters) {
    using Pieces = std::vector<std::string>;
    // Empty pieces are kept at the front and in the middle, but not after a final separator:
    // "1,2,," would not be the same as "1,2" only because of its inner gap, while "1,2," is.
    EXPECT_EQ(texts(GXTools::splitStringWithChar("1,2,,3", ',')), (Pieces{"1", "2", "", "3"}));
    EXPECT_EQ(texts(GXTools::splitStringWithChar("1,2,", ',')), (Pieces{"1", "2"}));
    EXPECT_EQ(texts(GXTools::splitStringWithChar(",1", ',')), (Pieces{"", "1"}));
    EXPECT_EQ(texts(GXTools::splitStringWithChar("金币,晶石", ',')), (Pieces{"金币", "晶石"}));
    // A separator byte inside a multi-byte character is not a separator ("金" is E9 87 91).
    EXPECT_EQ(texts(GXTools::splitStringWithChar("金|x", '\x87')), (Pieces{"金|x"}));
    // An empty text gives null and not an empty array, so callers must check before they loop.
    EXPECT_EQ(GXTools::splitStringWithChar("", ','), nullptr);
}

TEST_F(Tools, OnlyPlainNamesMayBecomePartOfAResourcePath) {
    for (const char* name : {"fire", "t2", "boss_03", "ice-blue", "A9"}) EXPECT_TRUE(GXTools::isPlainResourceName(name)) << name;
    // The length is given for the name with the zero byte, since a plain literal would end at that
    // byte and become the acceptable name "a". That is also why this list holds std::string and
    // the one above does not.
    for (const std::string& name : std::vector<std::string>{"", "..", "../../etc/passwd", "a/b", "a\\b", "/abs", "x y", "%s", "火", std::string("a\0b", 3),
                             std::string("a\n")}) {
        EXPECT_FALSE(GXTools::isPlainResourceName(name)) << name;
    }
}

// The encoding is stricter than usual for "_", "-" and ".", which are escaped, while !'()*~ pass
// unchanged. Hex digits are lower case, a space becomes %20 and not "+", and a multi-byte
// character is escaped byte by byte.
TEST_F(Tools, UrlEncodingAndBase64) {
    EXPECT_EQ(GXTools::UrlEncode("a b_c"), "a%20b%5fc");
    EXPECT_EQ(GXTools::UrlEncode("x-y.z!'()*~"), "x%2dy%2ez!'()*~");
    EXPECT_EQ(GXTools::UrlEncode("a&b=c+d%"), "a%26b%3dc%2bd%25");
    EXPECT_EQ(GXTools::UrlEncode("星"), "%e6%98%9f");
    // Eight bytes are two groups of three and a rest of two, hence a single "=" at the end.
    EXPECT_EQ(GXTools::base64String("receipt?"), "cmVjZWlwdD8=");
}

// Sorting happens in place and compares bytes, not numbers: upper case comes before lower case,
// "x10" before "x2" because '1' is less than '2', and "x1.png" before "x10.png" because '.' is
// less than '0'.
TEST_F(Tools, SortIsByteOrder) {
    auto* names = engine::Array::create();
    for (const char* name : {"x2.png", "x10.png", "x1.png", "x", "X"}) names->addObject(engine::String::create(name));
    GXTools::sortArray(names);
    EXPECT_EQ(texts(names), (std::vector<std::string>{"X", "x", "x1.png", "x10.png", "x2.png"}));
}

TEST_F(Tools, ChannelIsTheWholeFileOrEmpty) {
    EXPECT_EQ(GXTools::getChannel(), "desktop");  // the generated content's channel.txt
    // This replaces the search paths, so the channel file of the content is no longer found and
    // the result is empty.
    engine::FileUtils::shared().setSearchPaths({dataDir});
    EXPECT_EQ(GXTools::getChannel(), "");
}

TEST_F(Tools, FrameAnimationsFromTheStarSheet) {
    // The numbers are the first and last frame and the count of digits, so 1 with two digits names
    // star01.png.
    engine::Animate* numbered = GXTools::actionWith("welcome/star.plist", "star", 1, 9, 2, 1.0f / 24);
    ASSERT_NE(numbered, nullptr);
    EXPECT_EQ(numbered->getAnimation()->getFrames().size(), 9u);
    EXPECT_FLOAT_EQ(numbered->getAnimation()->getDelayPerUnit(), 1.0f / 24);
    // Frames beyond the sheet are skipped.
    EXPECT_EQ(GXTools::actionWith("welcome/star.plist", "star", 8, 12, 2, 0.1f)->getAnimation()->getFrames().size(), 2u);

    engine::Animate* all = GXTools::actionWith("activity/ico_loading.plist", 0.1f);
    ASSERT_NE(all, nullptr);
    const auto& frames = all->getAnimation()->getFrames();
    ASSERT_EQ(frames.size(), 12u);
    // Name order as text: loading_1, loading_10, loading_11, loading_12, loading_2, ...
    EXPECT_EQ(frames[1].get(), engine::SpriteFrameCache::shared().spriteFrameByName("loading_10.png"));
    EXPECT_EQ(frames[4].get(), engine::SpriteFrameCache::shared().spriteFrameByName("loading_2.png"));
    EXPECT_EQ(GXTools::actionWith("no/such.plist", 0.1f), nullptr);
}

// The values go in as they are: the "+" of the device id is not escaped, and the signature is
// taken over the same raw id. Empty values keep their keys, so the order and number of fields do
// not change.
TEST_F(Tools, FirstContactIsSignedAndCarriesThePlatformKeyTwice) {
    EXPECT_EQ(GXRequestForms::initBody("dev+1", "pf9", "desktop"),
              "udid=dev+1&sc=" + GXTools::getSc("dev+1") + "&ver=1.5.0&pfid=pf9&channel=desktop&pfid=pf9");
    EXPECT_EQ(GXRequestForms::initBody("d", "", ""), "udid=d&sc=" + GXTools::getSc("d") + "&ver=1.5.0&pfid=&channel=&pfid=");
    // The settings drop a final slash from the server address, so the path can simply be joined
    // with one.
    EXPECT_EQ(GXRequestForms::initUrl(), GXBuildSettings::shared().getEntryServer() + "/init");
}
