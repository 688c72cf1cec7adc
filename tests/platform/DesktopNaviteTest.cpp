// The desktop host's stand-in services: device id, local sign-in, links, analytics, the
// simulated store and the web page panel.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include "../framework/ScreenHelpers.h"
#include "Framework/GXBuildSettings.h"
#include "Framework/GXScene.h"
#include "Framework/GXTools.h"
#include "Platform/GXDesktopIdentity.h"
#include "Platform/GXDesktopNavite.h"
#include "Platform/GXDesktopWebPanel.h"
#include "Platform/GXStoreConfirmLayer.h"
#include "Platform/MxWebView.h"
#include "PlatformFixture.h"
#include "engine/base/Crypto.h"
#include "engine/base/Log.h"
#include "engine/core/Transition.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/label/Label.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItem.h"

using namespace platformtest;
using engine::HttpReply;

namespace {

// Percent-decoding of what GXTools::UrlEncode produced.
std::string urlDecode(const std::string& text) {
    // An escape shrinks from three characters to one byte, so "%2B" becomes "+", and a multi-byte
    // UTF-8 character is put together again byte by byte. A literal plus sign stays a plus sign;
    // it is not turned into a space.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // The bound asks for two characters after the percent sign: in "%41" i is 0 and 0 + 2 < 3
        // holds. A percent sign too close to the end is copied as it stands.
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            // Together with the loop's own increment this steps over all three characters of the
            // escape.
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Walks the tree depth first, a parent before its children, so the results keep tree order and the
// root itself can match. It appends without clearing, so the caller starts with an empty vector.
template <class T>
void collect(engine::Node* root, std::vector<T*>& found) {
    if (auto* typed = dynamic_cast<T*>(root)) found.push_back(typed);
    for (const auto& child : root->getChildren()) collect(child.get(), found);
}

// The text button with that caption under `root`.
engine::MenuItemLabel* buttonWithCaption(engine::Node* root, const std::string& caption) {
    std::vector<engine::MenuItemLabel*> items;
    collect(root, items);
    for (auto* item : items) {
        if (item->getString() == caption) return item;
    }
    // The first match in tree order wins; null means that no text button under the root carries
    // the caption.
    return nullptr;
}

// Taps the middle of a node through the real dispatcher, so whatever lies above the node can take
// the touch first. Half the content size is a point in the node's own space, and the conversion
// makes it right wherever the node sits on the screen.
void tap(engine::Node* node) {
    const engine::Size size = node->getContentSize();
    engine::TouchDispatcher::current().tap(node->convertToWorldSpace({size.width / 2, size.height / 2}));
}

// Runs the real desktop host behind the GXNavite facade with a scene already on screen, because
// the store and page panels are looked up as children of that scene. Launch commands and
// notifications are recorded in the order they come, so a test can compare whole lists.
class DesktopNavite : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        scene = GXScene::create();
        director->runWithScene(scene);
        // The switch to a new scene happens in a tick; a tick of zero length makes it without
        // moving time on.
        director->tick(0);
    }
    void TearDown() override {
        // The observers capture this fixture and write into heard, while the notification centre
        // is shared by the whole process. They have to go before the fixture does.
        engine::NotificationCenter::shared().removeAllObservers(this);
        // Drops what a test changed with setEntryServer, since the build settings are shared by
        // later tests as well.
        GXBuildSettings::reload();
        PlatformTest::TearDown();
    }
    GXDesktopNavite& install(GXDesktopNavite::Options options = {}) {
        // Replaces any launcher the test passed in, so no test starts a real program. Returning
        // true reports the launch as successful.
        options.launcher = [this](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return true;
        };
        auto host = std::make_unique<GXDesktopNavite>(std::move(options));
        // The reference is taken before ownership moves to GXNavite. The object stays at its place
        // on the heap, so the reference holds until another host is installed. Calling install
        // again with the same data directory therefore plays a restart of the program.
        GXDesktopNavite& installed = *host;
        GXNavite::setHost(std::move(host));
        return installed;
    }
    // Notes the name alone, not the object that comes with it. Registering under this fixture lets
    // TearDown remove all the observers in one call.
    void listen(const std::string& name) {
        engine::NotificationCenter::shared().addObserver(this, name, [this, name](engine::Ref*) { heard.push_back(name); });
    }

    GXScene* scene = nullptr;
    // One entry for each launch, holding the program and its arguments as separate strings.
    std::vector<std::vector<std::string>> launched;
    std::vector<std::string> heard;
};

}  // namespace

TEST_F(DesktopNavite, TheDeviceIdIsMadeOnceAndKeptForTheDataDirectory) {
    install();
    const std::string id = GXNavite::getInstance()->udid();
    // rfind with position 0 can match only at the very start, so this is a prefix test. The prefix
    // has 8 characters, which leaves 24 for the part that differs between data directories.
    EXPECT_EQ(id.rfind("desktop-", 0), 0u) << id;
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(GXNavite::getInstance()->udid(), id);
    EXPECT_TRUE(std::filesystem::exists(dataDir + "/" + GXDesktopIdentity::kFileName));
    // The mask keeps the read, write and execute bits of the group, and none of them may be set.
    EXPECT_EQ(std::filesystem::status(dataDir + "/" + GXDesktopIdentity::kFileName).permissions() &
                  std::filesystem::perms::group_all,
              std::filesystem::perms::none)
        << "the identity file is the owner's only";

    // A reopened store and a new host hold nothing in memory from before, so an equal id must have
    // come from disk.
    engine::UserDefault::resetForTests(dataDir + "/settings.sqlite");  // the program starts again
    install();
    EXPECT_EQ(GXNavite::getInstance()->udid(), id);

    const std::string other = dataDir + "/other/";  // another data directory
    std::filesystem::create_directories(other);
    // Both singletons have to move to the new directory: the file utilities lead to the identity
    // file, the settings store to the saved keys. Moving just one would let the old id through.
    engine::FileUtils::resetForTests(other);
    engine::UserDefault::resetForTests(other + "settings.sqlite");
    install();
    EXPECT_NE(GXNavite::getInstance()->udid(), id);
}

TEST_F(DesktopNavite, ADamagedSettingsStoreKeepsTheIdentity) {
    install();
    const std::string id = GXNavite::getInstance()->udid();
    // The store is reset before its file is overwritten, so the damage is not done underneath a
    // store still in use.
    engine::UserDefault::resetForTests();
    {
        // The inner block closes the stream, which puts the bytes on disk before the store is
        // opened again. They also replace the header by which SQLite recognises its files, so this
        // can't pass for a database.
        std::ofstream damage(dataDir + "/settings.sqlite", std::ios::binary | std::ios::trunc);
        damage << std::string(8192, '\x5a');
    }
    engine::UserDefault::resetForTests(dataDir + "/settings.sqlite");  // moves the damaged file aside
    install();
    // The settings no longer hold anything usable, so an equal id has to come from the identity
    // file.
    EXPECT_EQ(GXNavite::getInstance()->udid(), id);

    // An id that only the settings of an older version hold is carried into the identity file.
    const std::string older = dataDir + "/older/";
    std::filesystem::create_directories(older);
    engine::FileUtils::resetForTests(older);
    engine::UserDefault::resetForTests(older + "settings.sqlite");
    // Must be stored before the new host is asked for its id; otherwise the host would make a
    // fresh one and there would be nothing to carry over.
    engine::UserDefault::shared().setStringForKey(GXDesktopNavite::kDeviceIdKey, "desktop-0123456789abcdef01234567");
    install();
    EXPECT_EQ(GXNavite::getInstance()->udid(), "desktop-0123456789abcdef01234567");
    // Reads the file directly, past the host, to show that the id was written and not merely
    // returned.
    const auto stored = GXDesktopIdentity::read(older + GXDesktopIdentity::kFileName);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->deviceId, "desktop-0123456789abcdef01234567");

    // A damaged identity file gives a new id rather than a broken one.
    { std::ofstream(older + GXDesktopIdentity::kFileName, std::ios::trunc) << "{not json"; }
    // The settings are changed as well, because the earlier settings file still holds the older id
    // and could supply it. With both sources gone, a new id is the only way out.
    engine::UserDefault::resetForTests(older + "other.sqlite");
    install();
    EXPECT_EQ(GXNavite::getInstance()->udid().rfind("desktop-", 0), 0u);
}

TEST_F(DesktopNavite, SignInTakesANewPlatformTokenEachTimeAndPresentsTheLastOne) {
    GXBuildSettings::shared().setEntryServer("http://entry.test");
    std::vector<std::string> bodies;
    bool refuse = false;
    // The handler captures by reference, so bodies shows what was sent and flipping refuse changes
    // later answers without registering again. Tokens are numbered by the count of requests so
    // far: the first sign-in gets lt-1, the third lt-3.
    server->answer("http://entry.test/platform/signin", [&](const engine::HttpTransfer& transfer) {
        bodies.push_back(transfer.body);
        if (refuse) return HttpReply::ok(R"({"ok":0,"msg":"平台账号验证失败"})");
        return HttpReply::ok(R"({"ok":1,"ltoken":"lt-)" + std::to_string(bodies.size()) + R"("})");
    });
    install({.account = "玩家一号", .openLinks = false, .bbsUrl = {}, .weixinUrl = {}, .launcher = {}});
    GXNavite* navite = GXNavite::getInstance();
    EXPECT_EQ(navite->userPrimaryKey(), "");
    navite->login();
    EXPECT_FALSE(navite->canStartGame()) << "signed in before the platform answered";
    run(0.05);
    EXPECT_TRUE(navite->canStartGame());
    EXPECT_EQ(navite->userPrimaryKey(), "玩家一号");
    EXPECT_EQ(navite->getToken(), "lt-1");
    EXPECT_EQ(navite->getPlatformKey(), "desktop");
    EXPECT_EQ(navite->mmsubChannelId(), "desktop");
    ASSERT_EQ(bodies.size(), 1u);
    // No token is held before the first sign-in, and the field is then sent empty rather than left
    // out.
    EXPECT_EQ(bodies[0], "puid=" + GXTools::UrlEncode("玩家一号") + "&ltoken=");

    navite->delay(0);  // the platform logout after a game logout
    // The logout clears the session token at once, but the stored copy survives: the next request
    // body presents lt-1. No login() call is needed here, because the logout itself starts the new
    // sign-in.
    EXPECT_EQ(navite->getToken(), "");
    EXPECT_FALSE(navite->canStartGame());  // and asks the platform again
    run(0.05);
    EXPECT_EQ(navite->getToken(), "lt-2");
    EXPECT_EQ(bodies.back(), "puid=" + GXTools::UrlEncode("玩家一号") + "&ltoken=lt-1");

    // The next start of the program presents the token of the last sign-in.
    install({.account = "玩家一号", .openLinks = false, .bbsUrl = {}, .weixinUrl = {}, .launcher = {}});
    // The facade pointer from above is still good, since GXNavite passes calls to whichever host
    // is installed. The new host object has not signed in yet, so the lt-2 it presents was read
    // from storage.
    navite->login();
    run(0.05);
    EXPECT_EQ(bodies.back(), "puid=" + GXTools::UrlEncode("玩家一号") + "&ltoken=lt-2");
    EXPECT_EQ(navite->getToken(), "lt-3");

    // A refusal leaves the player signed out, says why, and keeps the token for a later try.
    engine::LogCapture log;
    install({.account = "玩家一号", .openLinks = false, .bbsUrl = {}, .weixinUrl = {}, .launcher = {}});
    // Set before login(), because the handler looks at the flag when the request arrives.
    refuse = true;
    navite->login();
    run(0.05);
    EXPECT_FALSE(navite->canStartGame());
    EXPECT_EQ(navite->getToken(), "");
    EXPECT_TRUE(log.contains("平台账号验证失败"));
    // Session and storage differ after a refusal: getToken() is empty, while the identity file
    // keeps the token of the last successful sign-in.
    EXPECT_EQ(GXDesktopIdentity::read(GXDesktopIdentity::defaultPath())->platformToken, "lt-3");

    install();  // no account given: the data directory's own
    refuse = false;
    navite->login();
    run(0.05);
    // The account name is built from the 12 characters that follow the 8 of "desktop-", so it
    // stays the same for as long as the device id does.
    EXPECT_EQ(navite->userPrimaryKey(), "local-" + navite->udid().substr(8, 12));
}

TEST_F(DesktopNavite, DeviceIdsAndAccountsAreMaskedInTheLog) {
    GXBuildSettings::shared().setEntryServer("http://entry.test");
    server->answer("http://entry.test/platform/signin", HttpReply::ok(R"({"ok":1,"ltoken":"lt-secret-1"})"));
    // Capturing starts before the host is installed, so lines written while it is set up are
    // searched too.
    engine::LogCapture log;
    install();
    GXNavite* navite = GXNavite::getInstance();
    navite->login();
    run(0.05);
    ASSERT_TRUE(navite->canStartGame());
    const std::string account = navite->userPrimaryKey();
    for (const std::string& secret : {navite->udid(), account, std::string("lt-secret-1")}) {
        for (const std::string& line : log.lines()) EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
    // The masked form has to appear; without this check a host that logged nothing at all would
    // pass the loop above.
    EXPECT_TRUE(log.contains(engine::maskedIdentifier(account)));
}

TEST_F(DesktopNavite, LinksAreLoggedAndOpenedOnlyWhenAllowedAndOnlyOverHttp) {
    engine::LogCapture log;
    install({.account = "p", .openLinks = false, .bbsUrl = "https://bbs.test/", .weixinUrl = {}, .launcher = {}});
    GXNavite::getInstance()->updateVersionWithURL("http://up.test/client.apk");
    GXNavite::getInstance()->openBBS();
    // The address is empty here, so the log says that there is none, which is a different message
    // from a link that is not opened.
    GXNavite::getInstance()->openWeixin();
    EXPECT_TRUE(launched.empty());
    EXPECT_TRUE(log.contains("client update at http://up.test/client.apk"));
    EXPECT_TRUE(log.contains("not opening https://bbs.test/"));
    EXPECT_TRUE(log.contains("WeChat (no address on the desktop)"));

    install({.account = "p", .openLinks = true, .bbsUrl = "https://bbs.test/t?id=1&x=2", .weixinUrl = {}, .launcher = {}});
    GXNavite::getInstance()->openBBS();
    GXNavite::getInstance()->updateVersionWithURL("HTTP://up.test/c.apk");
    // The address travels as a single argument with its & intact. The scheme is accepted in
    // capitals too, and the link is handed on exactly as it was given.
    EXPECT_EQ(launched, (std::vector<std::vector<std::string>>{{"xdg-open", "https://bbs.test/t?id=1&x=2"},
                                                               {"xdg-open", "HTTP://up.test/c.apk"}}));
    launched.clear();
    // Opening is still allowed at this point, so it is the form of the link that stops these:
    // another scheme or none, a leading dash that a program could take for an option, a space or
    // line break, or an address without a host.
    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "-e http://x", "http://a b",
                                "https://", "http:///path", "http://x\n", "ftp://files.test/a", "up.test/c.apk"}) {
        // Cleared for each address, or the message logged for the first one would satisfy the
        // check for all that follow.
        log.clear();
        GXNavite::getInstance()->updateVersionWithURL(refused);
        EXPECT_TRUE(log.contains("not an http or https link")) << refused;
    }
    EXPECT_TRUE(launched.empty());
}

TEST_F(DesktopNavite, AnalyticsEventsAreLogged) {
    engine::LogCapture log;
    install();
    // One payment gives two events, one named by amount alone and one by product and amount, so
    // both names are looked for.
    GXNavite::getInstance()->uMengPayEvent(30, "月卡");
    EXPECT_TRUE(log.contains("analytics event pay_30"));
    EXPECT_TRUE(log.contains("analytics event 月卡_30"));
}

// The main scene's validation request, as it sends it, stands in until the main scene exists.
TEST_F(DesktopNavite, AConfirmedPurchaseReachesPayOrderWithAnEncodedReceipt) {
    install().login();
    // The receipt arrives already encoded for a form field and goes into the body as it is.
    // Encoding it here once more would turn each % into %25, and the decoding below would no
    // longer give Base64.
    GXNavite::setMainSceneHooks({.destroyMainScene = {}, .postIAPValidateData = [](int, const std::string& receipt) {
                                     GXTools::createHttpRequest(
                                         "pay/order_1/",
                                         "receiptData=" + receipt + "&pfid=" + GXNavite::getInstance()->getPlatformKey() +
                                             "&payChannel=iap&ver=1.5.0",
                                         engine::HttpRequest::Type::Post, GXUser::sharedInstance(),
                                         [](engine::HttpClient*, engine::HttpResponse*) {});
                                 }});
    server->answer(url("pay/order_1/"), HttpReply::ok(R"({"ok":1})"));
    engine::LogCapture log;

    // The amount chooses the pack: 6 is the one whose panel offers 60 crystals for 6 yuan.
    GXNavite::getInstance()->pay(6, "s1");
    auto* panel = dynamic_cast<GXStoreConfirmLayer*>(scene->getChildByName(GXStoreConfirmLayer::kName));
    ASSERT_NE(panel, nullptr);
    // A second tap on a pack while the panel is open starts no second purchase.
    GXNavite::getInstance()->pay(30, "s1");
    EXPECT_EQ(frameworktest::findAll<GXStoreConfirmLayer>(scene).size(), 1u);
    EXPECT_TRUE(log.contains("refused, a purchase is already open"));
    std::vector<engine::Label*> labels;
    collect(panel, labels);
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [](engine::Label* label) { return label->getString() == "购买60晶石，支付6元？"; }));
    // The panel goes away within the tap itself, but the receipt still has to pass through the
    // hook and the request, which is why frames are run before looking at the server.
    tap(buttonWithCaption(panel, "确认支付"));
    EXPECT_EQ(scene->getChildByName(GXStoreConfirmLayer::kName), nullptr);
    run(0.1);

    const auto sent = server->sentTo(url("pay/order_1/"));
    ASSERT_EQ(sent.size(), 1u);
    const std::string& body = sent[0].body;
    // The receipt is the first field, so it ends at the first &, a character that an encoded value
    // can't contain. The name with its equals sign is 12 characters long, which makes end - 12 the
    // length of the value.
    const size_t end = body.find('&');
    const std::string receiptField = body.substr(std::string("receiptData=").size(), end - 12);
    // These three Base64 characters have a meaning of their own in a form body; a bare plus sign,
    // for instance, is read there as a space.
    EXPECT_EQ(receiptField.find_first_of("+/="), std::string::npos);
    // Takes the two layers off in reverse order, percent-encoding first and Base64 second.
    const std::optional<std::string> receipt = engine::base64Decode(urlDecode(receiptField));
    ASSERT_TRUE(receipt);
    // Signed by the store with the secret it shares with the game server.
    const nlohmann::json fields = nlohmann::json::parse(*receipt);
    EXPECT_EQ(fields["price"], 6);
    EXPECT_EQ(fields["sid"], "s1");
    EXPECT_EQ(fields["order"].get<std::string>().rfind("desk-", 0), 0u) << *receipt;
    // The signed text is order, price, sid and ts joined by line breaks in exactly this order,
    // with none at the end. A different order, separator or number format would give another
    // digest and fail the comparison below.
    const std::string signingText = fields["order"].get<std::string>() + "\n6\ns1\n" + std::to_string(fields["ts"].get<long long>());
    EXPECT_EQ(fields["sig"], engine::hmacSha256Hex(GXBuildSettings::shared().getStoreSecret(), signingText));
    // The hook's own text ends at the version; the token field after it is added on the way to the
    // server.
    EXPECT_NE(body.find("&pfid=desktop&payChannel=iap&ver=1.5.0&token="), std::string::npos) << body;
    // The receipt in plain form must stay out of the log, although the purchase itself is logged.
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find(*receipt), std::string::npos) << line;
}

TEST_F(DesktopNavite, ACancelledOrUnknownPurchaseIsAPurchaseError) {
    install();
    bool validated = false;
    GXNavite::setMainSceneHooks({.destroyMainScene = {}, .postIAPValidateData = [&](int, const std::string&) {
                                     validated = true;
                                 }});
    listen("In_app_parchase_Error");
    // This entry finds the pack by its product id, while pay() finds it by amount; both lead to
    // the same confirm panel.
    GXNavite::getInstance()->iapProductWithProductId(4, "gx.crystal.300", "", "", "");
    auto* panel = scene->getChildByName(GXStoreConfirmLayer::kName);
    ASSERT_NE(panel, nullptr);
    tap(buttonWithCaption(panel, "取消"));
    // No panel opens for an amount without a pack. The error is reported straight away, so
    // together with the cancelled purchase the list holds the same name twice.
    GXNavite::getInstance()->pay(7, "s1");  // no such pack
    run(0.1);
    EXPECT_FALSE(validated);
    EXPECT_EQ(heard, (std::vector<std::string>{"In_app_parchase_Error", "In_app_parchase_Error"}));
    EXPECT_EQ(scene->getChildByName(GXStoreConfirmLayer::kName), nullptr);
}

TEST_F(DesktopNavite, TheStorePanelKeepsTouchesFromTheScreenBeneath) {
    install();
    int beneath = 0;
    auto* item = engine::MenuItemFont::create("beneath", [&](engine::Ref*) { ++beneath; });
    auto* menu = engine::Menu::create({item});
    scene->addChild(menu);
    run(0.02);
    GXNavite::getInstance()->pay(6, "s1");
    // The tap is aimed at the item's position whatever covers it, so a count of 0 means that the
    // panel took the touch.
    tap(item);
    EXPECT_EQ(beneath, 0);
    tap(buttonWithCaption(scene->getChildByName(GXStoreConfirmLayer::kName), "取消"));
    run(0.02);
    tap(item);
    // The same tap now counts, which shows that the panel held back the first one and not a
    // misplaced item.
    EXPECT_EQ(beneath, 1);
}

TEST_F(DesktopNavite, TheWebViewShowsThePageTextScrollsAndClosesWithTheNotification) {
    install();
    std::string page = "<html><body><h1>公告</h1>";
    // The entity in the source has to come out as a plain & in the shown text.
    for (int i = 1; i <= 60; ++i) page += "<p>第" + std::to_string(i) + "条 &amp; 说明</p>";
    page += "</body></html>";
    server->answer("http://entry.test/notice", HttpReply::ok(page));
    listen("closeSystemGGNotification");

    engine::RefPtr<MxWebView> web = MxWebView::create();  // kept beyond the frame
    web->showWebView("http://entry.test/notice", 69.76f, 159.6f, 500, 650);
    auto* panel = dynamic_cast<GXDesktopWebPanel*>(scene->getChildByName(GXDesktopWebPanel::kName));
    ASSERT_NE(panel, nullptr);
    // The placeholder is there before any frame has run, so the player sees the panel while the
    // page is still loading.
    EXPECT_EQ(panel->getLines(), std::vector<std::string>{"加载中…"});
    run(0.1);
    // One line for the heading and 60 for the paragraphs. Fatal, because the indexes 0 and 60 are
    // read next.
    ASSERT_EQ(panel->getLines().size(), 61u);
    EXPECT_EQ(panel->getLines()[0], "公告");
    EXPECT_EQ(panel->getLines()[60], "第60条 & 说明");
    const size_t visible = panel->getVisibleLineCount();
    // The page must be longer than the window, or the last possible first line, 61 minus the
    // visible lines, would be 0 and the scrolling checks would prove nothing.
    ASSERT_GT(visible, 5u);
    ASSERT_LT(visible, 61u);

    // Dragging up inside the page shows later lines; it stops at the last screenful.
    auto& touches = engine::TouchDispatcher::current();
    // Design y runs upwards, so the growing y moves the finger up. The check asks that the first
    // line moved, not by how many lines.
    touches.touchBegan(1, {300, 400});
    touches.touchMoved(1, {300, 400 + 3.5f * GXDesktopWebPanel::kFontSize * 1.5f});
    touches.touchEnded(1, {300, 400 + 3.5f * GXDesktopWebPanel::kFontSize * 1.5f});
    EXPECT_GT(panel->getFirstLine(), 0u);
    // A target beyond the end is held at the last full window: with 20 visible lines, say, the
    // first line would stop at 61 - 20 = 41.
    panel->scrollToLine(1000);
    EXPECT_EQ(panel->getFirstLine(), 61u - visible);

    // A touch outside the page belongs to the game.
    int beneath = 0;
    auto* item = engine::MenuItemFont::create("beneath", [&](engine::Ref*) { ++beneath; });
    auto* menu = engine::Menu::create({item});
    // Puts the item around x 30, left of the page, whose frame begins at x 69.76.
    menu->setPosition(30, 60);
    item->setPosition(0, 0);
    scene->addChild(menu);
    run(0.02);
    tap(item);
    EXPECT_EQ(beneath, 1);

    tap(buttonWithCaption(panel, "关闭"));
    EXPECT_EQ(heard, std::vector<std::string>{"closeSystemGGNotification"});
    EXPECT_EQ(scene->getChildByName(GXDesktopWebPanel::kName), nullptr);
    web->removeWebView();  // the welcome screen removes it too: nothing left to remove
}

TEST_F(DesktopNavite, APageThatDoesNotLoadSaysSo) {
    install();
    // The reply has a readable body of its own, yet the panel must show the fixed failure text for
    // an error status just as for a transfer that failed.
    server->answer("http://entry.test/missing", HttpReply::status(404, "<h1>Not Found</h1>"));
    server->answer("http://entry.test/down", HttpReply::transferFailure());
    engine::RefPtr<MxWebView> web = MxWebView::create();  // kept beyond the frame
    // One view shows both addresses in turn, without being removed in between, so the second round
    // also covers showing a page while an earlier panel is still up.
    for (const char* address : {"http://entry.test/missing", "http://entry.test/down"}) {
        web->showWebView(address, 0, 0, 400, 300);
        run(0.1);
        auto* panel = dynamic_cast<GXDesktopWebPanel*>(scene->getChildByName(GXDesktopWebPanel::kName));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->getLines(), std::vector<std::string>{"页面加载失败，请稍后再试"}) << address;
    }
    web->removeWebView();
    EXPECT_EQ(scene->getChildByName(GXDesktopWebPanel::kName), nullptr);
}

TEST_F(DesktopNavite, APanelOpenedDuringATransitionStaysWithTheIncomingScene) {
    install();
    auto* next = GXScene::create();
    // The transition lasts 0.3 s: after 0.1 s it is still under way, and the 0.5 s run further
    // down carries it past its end.
    director->pushScene(engine::TransitionMoveInT::create(0.3f, next));
    run(0.1);
    ASSERT_TRUE(director->isInTransition());
    // Opened in the middle of the transition. A panel attached to the transition itself, or to the
    // outgoing scene, would be missing from next at the end.
    GXNavite::getInstance()->pay(6, "s1");
    run(0.5);
    EXPECT_FALSE(director->isInTransition());
    EXPECT_EQ(director->getRunningScene(), next);
    EXPECT_NE(next->getChildByName(GXStoreConfirmLayer::kName), nullptr);
}
