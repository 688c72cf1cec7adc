// The welcome screen as the player meets it: the splash, the first contact and its answers,
// the server popup, the login and where it leads, the update alerts and the retry dialog.
// Answers come from the in-process HTTP server; taps go through the real touch dispatcher.

#include <gtest/gtest.h>

#include "../framework/FrameworkFixture.h"
#include "../framework/ScreenHelpers.h"
#include "../platform/RecordingHost.h"
#include "Framework/GXAlphaLayer.h"
#include "Framework/GXBuildSettings.h"
#include "Framework/GXItemSprite.h"
#include "Framework/GXScene.h"
#include "Framework/GXScreenHooks.h"
#include "Framework/GXTableView.h"
#include "Framework/GXTools.h"
#include "Home/GXMainScene.h"
#include "Login/GXLoginScreens.h"
#include "Login/GXRegisterScene.h"
#include "Login/GXWelcomeScene.h"
#include "Platform/GXNavite.h"
#include "engine/audio/NullAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/inspect/SceneQuery.h"
#include "engine/label/Label.h"
#include "engine/menu/Menu.h"
#include "engine/support/NotificationCenter.h"
#include "engine/support/UserDefault.h"
#include "engine/widgets/ControlSlider.h"

namespace {

using engine::HttpReply;
using frameworktest::alertsOnScreen;
using frameworktest::captionsOf;
using frameworktest::tapButton;
using frameworktest::tapNode;
using frameworktest::titleOf;

// Plays the screen against canned answers while frame time is advanced by run(), then checks what
// the player sees, what was sent, what is stored and what the host was asked to do. SetUp prepares
// the shared engine state, a test registers its answers, and show() puts the screen on stage, so
// answers and stored settings have to be in place before show(). Taps, notifications and direct
// calls on the screen then stand for the player, the platform and the updater. Requests are read
// back from the server member, platform calls from hostCalls.
constexpr const char* kEntry = "http://entry.test";
constexpr const char* kInitUrl = "http://entry.test/init";

// A first-contact answer with servers "s1".."sN" (host "h<i>.test", status i % 7).
std::string initAnswer(int ok, int servers, const std::string& extra = "") {
    // With servers = 0 the list stays empty, which is how a test gets an answer that offers no
    // server. For i = 2 the entry is host h2.test, id "2", name s2 and status 2; for i = 7 the
    // status wraps round to 0.
    std::string list;
    for (int i = 1; i <= servers; ++i) {
        if (i > 1) list += ",";
        list += R"({"host":"h)" + std::to_string(i) + R"(.test","id":")" + std::to_string(i) + R"(","name":"s)" +
                std::to_string(i) + R"(","status":)" + std::to_string(i % 7) + "}";
    }
    // extra is pasted in raw behind the list's closing bracket, so it must bring its own leading
    // comma: ,"token":"t0" makes the answer end in ],"token":"t0"}. Without that comma the whole
    // text is no longer JSON, and the screen would take it for a lost answer.
    return R"({"ok":)" + std::to_string(ok) + R"(,"msg":"更新提示","server_list":[)" + list + "]" + extra + "}";
}

// The pointers to the host and the screen are plain, not owning: the host belongs to GXNavite and
// the screen to the scene it was added to. welcome refers to the screen of the latest show(), so a
// test that starts the screen twice must not keep an older copy.
class WelcomeTest : public frameworktest::FrameworkTest {
protected:
    void SetUp() override {
        // The base comes first because user, director and server are inherited from it and the
        // lines below already use user.
        FrameworkTest::SetUp();
        // Host name and token are cleared so that a value found later, such as h1.test, has to
        // come from the answers of the test itself.
        user->setHostName(nullptr);
        user->setToken(nullptr);
        GXBuildSettings::shared().setEntryServer(kEntry);
        auto audioEngine = std::make_unique<engine::NullAudioEngine>();
        engine::AudioEngine::setShared(std::move(audioEngine));
        GXNavite::resetForTests();
        // The recorder writes into hostCalls, a member of the fixture, so tests can read the calls
        // without going through the host. Its key pk-7 is what the request bodies carry as pfid.
        auto recording = std::make_unique<platformtest::RecordingHost>(hostCalls);
        recording->startAllowed = true;
        recording->platformKeys = {"pk-7"};
        // The address is taken before the move; afterwards the unique_ptr is empty and GXNavite
        // holds the object.
        host = recording.get();
        GXNavite::setHost(std::move(recording));
    }
    void TearDown() override {
        // Cleanup runs roughly backwards through SetUp, with the base last because it takes away
        // the director and server state. The main scene is a shared instance that a successful
        // login leaves behind, so it is destroyed here and the next test can again tell whether
        // one was created.
        welcome = nullptr;
        GXMainScene::destroyMainScene();
        GXNavite::resetForTests();
        engine::AudioEngine::setShared(nullptr);
        // Reloading drops the entry server set in SetUp, which would otherwise stay in the shared
        // settings.
        GXBuildSettings::reload();
        FrameworkTest::TearDown();
    }

    // The screen on stage, through the splash and the first answer.
    GXWelcomeScene* show(double seconds = 2.7) {
        // The default of 2.7 s is chosen from the timing of the screen: at 2.5 s nothing has been
        // sent, by 2.7 s the first contact is out and an undelayed answer has been handled. A
        // shorter time stops while the splash is up.
        GXScene* root = GXScene::create();
        welcome = GXWelcomeScene::create();
        root->addChild(welcome);
        // runWithScene is for a director without a scene, as at the start of a test or after
        // director->reset().
        if (director->getRunningScene())
            director->replaceScene(root);  // a second start of the screen in one test
        else
            director->runWithScene(root);
        run(seconds);
        return welcome;
    }
    engine::Scene& screen() { return *director->getRunningScene(); }
    bool sees(const std::string& text) { return engine::query::findVisibleText(screen(), text) != nullptr; }
    std::vector<std::string> serverOrder() const {
        std::vector<std::string> hosts;
        // The loop variable hides the fixture's server member: inside the loop the name means a
        // list entry, not the HTTP server.
        for (auto* server : welcome->getServerList()->as<Server>()) hosts.push_back(server->getHost()->getString());
        return hosts;
    }
    void tapStart() { tapNode(welcome->getStartMenu()->items().front()); }
    // Counts requests to the first generated server only, so a test has to leave h1.test selected
    // before it taps start.
    std::vector<engine::HttpTransfer> logins() const { return server->sentTo("http://h1.test/login"); }

    std::vector<std::string> hostCalls;
    platformtest::RecordingHost* host = nullptr;
    GXWelcomeScene* welcome = nullptr;
};

TEST_F(WelcomeTest, SplashThenFirstContactWithTheSignedBody) {
    // The reply is held back for a second so that the waiting text can be seen between sending at
    // about 2.7 s and the answer, which the later run(1.1) lets in.
    server->answer(kInitUrl, HttpReply::ok(initAnswer(1, 2)).after(1));
    show(2.5);
    EXPECT_TRUE(server->sentTo(kInitUrl).empty()) << "the splash is still up";
    EXPECT_EQ(hostCalls.front(), "login()") << "the platform sign-in is asked for 0.3 s after the screen shows";
    run(0.2);
    const auto sent = server->sentTo(kInitUrl);
    ASSERT_EQ(sent.size(), 1u);
    const std::string channel = GXTools::getChannel();
    // The comparison is byte for byte, so field order counts and so does pfid standing in the body
    // twice. The sc value is computed from the same device id that is sent as udid.
    EXPECT_EQ(sent[0].body, "udid=dev-1&sc=" + GXTools::getSc("dev-1") + "&ver=1.5.0&pfid=pk-7&channel=" + channel +
                                "&pfid=pk-7");
    EXPECT_TRUE(sees("连接中..."));
    EXPECT_FALSE(welcome->getStartMenu()->isVisible());
    run(1.1);
    EXPECT_FALSE(sees("连接中..."));
    EXPECT_TRUE(welcome->getStartMenu()->isVisible());
    EXPECT_TRUE(welcome->getServerMenu()->isVisible());
    // No server was stored as the last one, so the first of the list becomes the current host and
    // names the button.
    EXPECT_EQ(user->getHostName()->getString(), "h1.test");
    EXPECT_EQ(welcome->getServerButton()->getTitleLabel()->getString(), "s1");
}

TEST_F(WelcomeTest, TheLastServerComesFirstAndThePopupShowsTwoAServer) {
    // Stored before show() because the order of the list is settled when the answer is handled.
    engine::UserDefault::shared().setStringForKey("lastselserver", "h3.test");
    server->answer(kInitUrl, HttpReply::ok(initAnswer(1, 7)));
    show();
    // The remembered server changes places with the first one instead of pushing the others down:
    // h1, h2, h3 becomes h3, h2, h1, and h4 to h7 stay where they were.
    EXPECT_EQ(serverOrder(), (std::vector<std::string>{"h3.test", "h2.test", "h1.test", "h4.test", "h5.test",
                                                         "h6.test", "h7.test"}));
    EXPECT_EQ(user->getHostName()->getString(), "h3.test");
    // Status 3 has no icon.
    EXPECT_EQ(welcome->getStatusIcon(), nullptr);

    tapNode(welcome->getServerButton());
    run(0.1);
    ASSERT_NE(welcome->getServerTable(), nullptr);
    // Two servers share a row, so seven need (7 + 1) / 2 = 4 rows. Row r shows entry 2r on the
    // left and 2r + 1 on the right.
    EXPECT_EQ(welcome->numberOfCellsInTableView(welcome->getServerTable()), 4u);
    EXPECT_FALSE(welcome->getServerMenu()->isVisible());
    // Start is disabled while the popup is open, so a touch cannot log in on a server the player
    // is just about to change.
    EXPECT_FALSE(welcome->getStartMenu()->isEnabled());
    auto* lastRow = static_cast<GXServelCell*>(welcome->getServerTable()->cellAtIndex(3));
    ASSERT_NE(lastRow, nullptr);
    EXPECT_EQ(lastRow->getMenu(false), nullptr) << "seven servers leave the right half of the last row empty";
    auto* firstRow = static_cast<GXServelCell*>(welcome->getServerTable()->cellAtIndex(0));
    auto* current = static_cast<engine::MenuItemLabel*>(firstRow->getMenu(true)->items().front());
    // Yellow marks the current server, which after the reordering is the left name of the first
    // row.
    EXPECT_EQ(static_cast<engine::Label*>(current->getLabel())->getColor(), (engine::Color3B{255, 255, 0}));
    auto* secondRow = static_cast<GXServelCell*>(welcome->getServerTable()->cellAtIndex(1));
    // The left of row 1 is entry 2, and after the swap that is h1.test with status 1. An icon
    // taken from the original order would be that of status 3, which does not exist.
    EXPECT_EQ(engine::query::shownImage(*secondRow->getStateSprite(true)), "welcome/ico_server_1.png");

    // The right name of the second row is the fourth server: it becomes current and first.
    tapNode(secondRow->getMenu(false)->items().front());
    run(0.1);
    EXPECT_EQ(welcome->getServerListPopup(), nullptr);
    EXPECT_TRUE(welcome->getServerMenu()->isVisible());
    EXPECT_TRUE(welcome->getStartMenu()->isEnabled());
    EXPECT_EQ(user->getHostName()->getString(), "h4.test");
    EXPECT_EQ(serverOrder().front(), "h4.test");
    EXPECT_EQ(welcome->getServerButton()->getTitleLabel()->getString(), "s4");
    ASSERT_NE(welcome->getStatusIcon(), nullptr);
    EXPECT_EQ(engine::query::shownImage(*welcome->getStatusIcon()), "welcome/ico_server_4.png");
}

TEST_F(WelcomeTest, LoginSendsTheHostValuesAndANewPlayerGoesToRegistration) {
    // The token arrives with the first answer and must come back as the last field of the login
    // body.
    server->answer(kInitUrl, HttpReply::ok(initAnswer(1, 2, R"(,"token":"first-token")")));
    server->answer("http://h1.test/login", HttpReply::ok(R"({"ok":1,"reg":1})"));
    show();
    tapStart();
    // Checked without running a frame: the tap itself sends the request. The assert also guards
    // the index used next.
    ASSERT_EQ(logins().size(), 1u);
    // The %3D is an encoded "=", so the host's extra value a=b stays one value and cannot be read
    // as a further field.
    EXPECT_EQ(logins()[0].body,
              "ver=1.5.0&pfid=pk-7&puid=puid-2&udid=dev-1&chid=&ltoken=ltoken-3&extra=a%3Db&token=first-token");
    EXPECT_EQ(engine::UserDefault::shared().getStringForKey("lastselserver"), "h1.test");
    run(0.1);
    // One scene on the stack means that registration replaced the welcome screen and was not
    // pushed on top of it.
    ASSERT_EQ(director->getSceneCount(), 1u);
    EXPECT_FALSE(engine::query::findAllOfKind<GXRegisterScene>(screen()).empty());
    EXPECT_FALSE(GXMainScene::hasSharedInstance()) << "registration comes before the main scene";
}

TEST_F(WelcomeTest, AKnownPlayerGetsTheMainSceneAndARefusalStaysHere) {
    server->answer(kInitUrl, HttpReply::ok(initAnswer(1, 1)));
    // One-time answers are used up in the order they were queued: the first tap gets the refusal
    // with ok 5, the second the success.
    server->answerOnce("http://h1.test/login", HttpReply::ok(R"({"ok":5,"msg":"服务器维护中"})"));
    server->answerOnce("http://h1.test/login",
                       HttpReply::ok(R"({"ok":1,"reg":0,"token":"game-token","signindata":[]})"));
    // Capturing starts before the screen exists, so the line logged at the very end of the login
    // is caught as well.
    engine::LogCapture log;
    show();
    tapStart();
    run(0.1);
    ASSERT_EQ(alertsOnScreen().size(), 1u);
    EXPECT_EQ(titleOf(alertsOnScreen()[0]), "服务器维护中");
    tapButton(alertsOnScreen()[0], "确定");
    run(0.1);
    // The second tap shows that a refusal leaves the start button usable once its alert is closed.
    tapStart();
    run(0.1);
    EXPECT_EQ(user->getToken()->getString(), "game-token");
    ASSERT_TRUE(GXMainScene::hasSharedInstance());
    EXPECT_EQ(GXMainScene::sharedInstance()->getParent(), director->getRunningScene());
    // The empty signindata array leads to this log line; the main scene is shown all the same.
    EXPECT_TRUE(log.contains("无签到奖励"));
}

TEST_F(WelcomeTest, WithoutAServerTheStartButtonSaysSoAndSendsNothing) {
    engine::LogCapture log;
    server->answer(kInitUrl, HttpReply::ok(initAnswer(1, 0)));
    show();
    EXPECT_TRUE(log.contains("serverLiset is null"));
    EXPECT_EQ(welcome->getServerButton()->getTitleLabel()->getString(), "");
    // The first contact is already counted, so the test compares with this number instead of
    // expecting no requests at all.
    const size_t sentBefore = server->sent().size();
    tapStart();
    run(0.1);
    EXPECT_EQ(server->sent().size(), sentBefore);
    ASSERT_EQ(alertsOnScreen().size(), 1u);
    EXPECT_EQ(titleOf(alertsOnScreen()[0]), GXWelcomeScene::kNoServerMessage);
}

TEST_F(WelcomeTest, UpdateAlertsOptionalAndForced) {
    // Code -1002 is the optional update: the alert offers a cancel button and the menus appear
    // behind it. The forced codes below leave one button and no menus.
    server->answer(kInitUrl, HttpReply::ok(initAnswer(-1002, 1, R"(,"system":{"url_update":"http://dl.test/new.apk"})")));
    show();
    EXPECT_TRUE(welcome->getStartMenu()->isVisible()) << "an optional update lets the player go on";
    ASSERT_EQ(alertsOnScreen().size(), 1u);
    EXPECT_EQ(captionsOf(alertsOnScreen()[0]), (std::vector<std::string>{"升级", "取消"}));
    tapButton(alertsOnScreen()[0], "升级");
    run(0.35);
    EXPECT_NE(std::find(hostCalls.begin(), hostCalls.end(), "openUrl(http://dl.test/new.apk)"), hostCalls.end());

    for (int forced : {-1003, 0}) {
        SCOPED_TRACE(forced);
        // Each round needs a fresh stage, or the alert of the round before would be counted too.
        // The reset leaves no running scene, so show() takes the runWithScene path, and welcome is
        // stale until show() sets it again.
        director->reset();
        // A new transport knows none of the earlier answers, and server has to point to it before
        // the next answer is registered.
        server = &engine::InProcessHttpTransport::installShared();
        server->answer(kInitUrl, HttpReply::ok(initAnswer(forced, 1, R"(,"system":{"url_update":"http://dl.test/x"})")));
        show();
        EXPECT_FALSE(welcome->getStartMenu()->isVisible());
        EXPECT_FALSE(welcome->getServerMenu()->isVisible());
        ASSERT_EQ(alertsOnScreen().size(), 1u);
        EXPECT_EQ(captionsOf(alertsOnScreen()[0]), std::vector<std::string>{"升级"});
    }
}

TEST_F(WelcomeTest, ALostFirstContactOffersAReconnectThatSendsTheSameBytes) {
    // The one-time failure is served before the standing answer, so the first request is lost and
    // the retry succeeds.
    server->answerOnce(kInitUrl, HttpReply::transferFailure());
    server->answer(kInitUrl, HttpReply::ok(initAnswer(1, 2)));
    show();
    ASSERT_EQ(alertsOnScreen().size(), 1u);
    EXPECT_EQ(titleOf(alertsOnScreen()[0]), "网络不给力!");
    EXPECT_EQ(captionsOf(alertsOnScreen()[0]), std::vector<std::string>{"重新连接"});
    tapButton(alertsOnScreen()[0], "重新连接");
    run(0.1);
    const auto sent = server->sentTo(kInitUrl);
    ASSERT_EQ(sent.size(), 2u);
    // The retry repeats the stored request, so even the signed part is unchanged.
    EXPECT_EQ(sent[1].body, sent[0].body);
    EXPECT_TRUE(welcome->getStartMenu()->isVisible());
}

TEST_F(WelcomeTest, AnErrorPageOrANonJsonFirstAnswerIsALostAnswerWithItsRetry) {
    struct Case {
        const char* what;
        HttpReply reply;
    };
    // The second case has a valid body under a 503, so the status alone must be enough to reject
    // it. The last one is valid JSON but an array, where the screen needs an object.
    const std::vector<Case> cases = {
        {"an HTML error page with 500", HttpReply::status(500, "<html><body>Internal Server Error</body></html>")},
        {"a 503 carrying JSON", HttpReply::status(503, initAnswer(1, 2))},
        {"a 200 that is not JSON", HttpReply::ok("<html>proxy login</html>")},
        {"a 200 JSON array", HttpReply::ok("[1,2]")},
    };
    for (const Case& bad : cases) {
        SCOPED_TRACE(bad.what);
        // Each case begins without answers, so nothing registered for the case before can serve
        // this one.
        server->clearAnswers();
        server->answerOnce(kInitUrl, bad.reply);
        server->answer(kInitUrl, HttpReply::ok(initAnswer(1, 2)));
        show();
        ASSERT_EQ(alertsOnScreen().size(), 1u);
        EXPECT_EQ(titleOf(alertsOnScreen()[0]), "网络不给力!");
        EXPECT_FALSE(welcome->getStartMenu()->isVisible());
        tapButton(alertsOnScreen()[0], "重新连接");
        run(0.1);
        EXPECT_TRUE(alertsOnScreen().empty());
        EXPECT_TRUE(welcome->getStartMenu()->isVisible());
        // Two servers prove that the list was filled from the good answer, not from the rejected
        // one.
        EXPECT_EQ(welcome->getServerList()->count(), 2u);
    }
}

TEST_F(WelcomeTest, TextsForTheSettingsAreStoredOnlyWithinTheirBound) {
    server->answerOnce(kInitUrl, HttpReply::ok(initAnswer(1, 1, R"(,"wechat_tips":"关注我们")")));
    show();
    EXPECT_EQ(engine::UserDefault::shared().getStringForKey("wechat_tips"), "关注我们");

    // One byte over the bound is the smallest text that must be refused; 'x' takes a single byte,
    // so length and byte count agree. A refused text leaves the stored one as it was.
    const std::string huge(GXWelcomeScene::kMaxStoredTextBytes + 1, 'x');
    server->answerOnce(kInitUrl, HttpReply::ok(initAnswer(1, 1, R"(,"wechat_tips":")" + huge + "\"")));
    show();
    EXPECT_EQ(engine::UserDefault::shared().getStringForKey("wechat_tips"), "关注我们") << "the long text replaced it";
}

TEST_F(WelcomeTest, ALostLoginIsResentAsItWas) {
    server->answer(kInitUrl, HttpReply::ok(initAnswer(1, 1, R"(,"token":"t0")")));
    server->answerOnce("http://h1.test/login", HttpReply::transferFailure());
    server->answer("http://h1.test/login", HttpReply::ok(R"({"ok":1,"reg":1})"));
    show();
    tapStart();
    run(0.1);
    ASSERT_EQ(alertsOnScreen().size(), 1u);
    tapButton(alertsOnScreen()[0], "重新连接");
    run(0.1);
    ASSERT_EQ(logins().size(), 2u);
    // Equal bodies mean the token t0 and the host values are sent again as they were, not gathered
    // anew.
    EXPECT_EQ(logins()[1].body, logins()[0].body);
    EXPECT_FALSE(engine::query::findAllOfKind<GXRegisterScene>(screen()).empty());
}

TEST_F(WelcomeTest, ForegroundResendsOnlyAfterTheFirstAnswer) {
    server->answer(kInitUrl, HttpReply::ok(initAnswer(1, 1)));
    // Stops at 1.0 s, with the splash up. The run(1.7) below brings the total to 2.7 s, the point
    // at which the screen's own request has gone out.
    show(1.0);
    engine::NotificationCenter::shared().postNotification("ApplicationWillEnterForegroundNOtification");
    run(1.7);
    EXPECT_EQ(server->sentTo(kInitUrl).size(), 1u) << "the splash was still up: only its own first contact";
    engine::NotificationCenter::shared().postNotification("ApplicationWillEnterForegroundNOtification");
    run(0.1);
    EXPECT_EQ(server->sentTo(kInitUrl).size(), 2u);
}

TEST_F(WelcomeTest, PackagesStillMissingAreDownloadedBeforeTheMenusAndTheNotice) {
    engine::UserDefault::shared().setStringForKey("k_download_cache_list", R"(["a.pak"])");
    // Names that are not zips are refused by the updater at once, so no download thread runs here;
    // the sequence goes on as it does after a failed package.
    server->answer(kInitUrl, HttpReply::ok(initAnswer(
                                 1, 1,
                                 R"(,"affiche":5,"system":{"resource_url":"http://dl.test/","resource_package":["a.pak","b.pak","c.pak"]})")));
    show();
    // Three packages are offered and a.pak is in the cache list, so b.pak and c.pak remain.
    EXPECT_EQ(welcome->getNeedDownloadArray()->count(), 2u);
    // The index has moved past both entries: 2 equals the size of the list, which ends the
    // sequence and lets the menus appear.
    EXPECT_EQ(welcome->getDownloadIndex(), 2);
    EXPECT_TRUE(welcome->getStartMenu()->isVisible());
    EXPECT_FALSE(welcome->getProgressBar()->isVisible());
    EXPECT_NE(std::find(hostCalls.begin(), hostCalls.end(), "updateURL(http://entry.test/init/affiche?id=5)"),
              hostCalls.end());
    EXPECT_EQ(engine::UserDefault::shared().getStringForKey("k_download_cache_list"), R"(["a.pak"])")
        << "failed packages are not recorded";

    // The page's shield takes every touch until the host says the page is closed.
    EXPECT_FALSE(engine::query::findAllOfKind<GXAlphaLayer>(screen()).empty());
    engine::NotificationCenter::shared().postNotification("closeSystemGGNotification");
    EXPECT_EQ(hostCalls.back(), "removeWebView()");
    EXPECT_TRUE(engine::query::findAllOfKind<GXAlphaLayer>(screen()).empty());
}

TEST_F(WelcomeTest, DownloadReportsDriveTheProgressDisplayAndTheCacheList) {
    server->answer(kInitUrl, HttpReply::ok(initAnswer(1, 1)));
    show();
    GXSystem* system = GXSystem::create();
    engine::Array* packages = engine::Array::create();
    for (const char* name : {"p1.pak", "p2.pak", "p3.pak"}) packages->addObject(engine::String::create(name));
    // The system object is built by hand because the first answer had none;
    // filterNeedDownloadFile() reads the packages from the user.
    system->setresourcePackage(packages);
    user->setgxSystem(system);
    welcome->filterNeedDownloadFile();
    EXPECT_EQ(welcome->getNeedDownloadArray()->count(), 3u);

    // The reports the updater sends for the first package.
    welcome->onProgress(40);
    EXPECT_FLOAT_EQ(welcome->getProgressBar()->getValue(), 40);
    EXPECT_EQ(welcome->getProgressLabel()->getString(), "更新资源:p1.pak [40.0%]");
    // Success records the package, then goes straight on to p2.pak and p3.pak, so the index jumps
    // from 0 to 3 within this call.
    welcome->onSuccess("p1.pak");
    EXPECT_EQ(engine::UserDefault::shared().getStringForKey("k_download_cache_list"), R"(["p1.pak"])");
    // The other two are refused at once (not zips) and skipped.
    EXPECT_EQ(welcome->getDownloadIndex(), 3);
    EXPECT_TRUE(welcome->getStartMenu()->isVisible());
    welcome->filterNeedDownloadFile();
    EXPECT_EQ(welcome->getNeedDownloadArray()->count(), 2u) << "the skipped packages are left for next time";
}

TEST_F(WelcomeTest, APackageRefusedForItsContentWaitsForANewOneButANetworkFailureIsRetried) {
    server->answer(kInitUrl, HttpReply::ok(initAnswer(1, 1)));
    show();
    auto listPackages = [this](std::initializer_list<const char*> names) {
        GXSystem* system = GXSystem::create();
        engine::Array* packages = engine::Array::create();
        for (const char* name : names) packages->addObject(engine::String::create(name));
        system->setresourcePackage(packages);
        user->setgxSystem(system);
        welcome->filterNeedDownloadFile();
        // The names are copied into strings, so a result stays valid when the next call rebuilds
        // the array.
        std::vector<std::string> needed;
        for (auto* name : welcome->getNeedDownloadArray()->as<engine::String>()) needed.push_back(name->getString());
        return needed;
    };
    EXPECT_EQ(listPackages({"bomb.pak", "cut.pak"}), (std::vector<std::string>{"bomb.pak", "cut.pak"}));
    // bomb.pak fails for its content; cut.pak is then skipped at once (not a zip), as after a
    // transfer failure: it is not recorded.
    welcome->onError(GXAssetManager::UNCOMPRESS);
    EXPECT_EQ(welcome->getDownloadIndex(), 2);
    EXPECT_EQ(engine::UserDefault::shared().getStringForKey("k_download_refused_list"), R"(["bomb.pak"])");

    // The same offer again: bomb.pak is held back by its refusal, while cut.pak is still wanted.
    EXPECT_EQ(listPackages({"bomb.pak", "cut.pak"}), std::vector<std::string>{"cut.pak"});
    // The entry server offers a new package instead: it is downloaded, and the old refusal is forgotten.
    EXPECT_EQ(listPackages({"bomb2.pak", "cut.pak"}), (std::vector<std::string>{"bomb2.pak", "cut.pak"}));
    // bomb.pak is no longer offered, so its entry is dropped and the list cannot grow with names
    // that are gone.
    EXPECT_EQ(engine::UserDefault::shared().getStringForKey("k_download_refused_list"), "");
}

TEST_F(WelcomeTest, TheFrameworkOpensThisScreenOnceInstalled) {
    GXLoginScreens::install();
    GXScreenHooks::returnToWelcome();
    run(0.1);
    EXPECT_EQ(engine::query::findAllOfKind<GXWelcomeScene>(screen()).size(), 1u);
    // TearDown does not touch the hooks, so the test removes what install() set.
    GXScreenHooks::reset();
}

TEST_F(WelcomeTest, TheBackKeyAsksTheHostToExit) {
    server->answer(kInitUrl, HttpReply::ok(initAnswer(1, 1)));
    show();
    // Called directly, as the platform would on its back key; no frame is needed before the host
    // is asked.
    welcome->keyBackClicked();
    EXPECT_EQ(hostCalls.back(), "exit()");
}

}  // namespace
