/*
 * Runs the launch screen from the splash to the main scene. When the splash ends, the first
 * contact is posted; its answer brings the packages to fetch, the notice and the server list, and
 * the menus appear once no package is outstanding, unless the client itself must be updated.
 * Packages install one after another, driven by the updater's reports, which move downloadIndex_
 * through NeedDownloadArray_. The chosen server stands at index 0 of ServerList_ and in GXUser,
 * and the start button posts the login. Both answers come back through requestFinish(), told apart
 * by the request's tag.
 */
#include "Login/GXWelcomeScene.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "Framework/GXAlertLayer.h"
#include "Framework/GXAlphaLayer.h"
#include "Framework/GXBuildSettings.h"
#include "Framework/GXItemSprite.h"
#include "Framework/GXMenu.h"
#include "Framework/GXRequestForms.h"
#include "Framework/GXScene.h"
#include "Framework/GXTableView.h"
#include "Framework/GXTools.h"
#include "Home/GXMainScene.h"
#include "Login/GXRegisterScene.h"
#include "Model/GXUser.h"
#include "Model/ModelDataTool.h"
#include "Platform/GXNavite.h"
#include "Platform/MxWebView.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/label/Label.h"
#include "engine/layers/Layer.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItem.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpLogMask.h"
#include "engine/network/HttpResponse.h"
#include "engine/sprites/Sprite.h"
#include "engine/support/FileUtils.h"
#include "engine/support/NotificationCenter.h"
#include "engine/support/UserDefault.h"
#include "engine/widgets/ControlSlider.h"

namespace {

constexpr const char* kForegroundNotification = "ApplicationWillEnterForegroundNOtification";
constexpr const char* kNoticeClosedNotification = "closeSystemGGNotification";
constexpr const char* kHubMusic = "sound/bgSound.mp3";
constexpr const engine::Color3B kYellow{255, 255, 0};
constexpr const engine::Color3B kWhite{255, 255, 255};
// The menus lie below the splash and the popup above it. The logo shares the splash's level, so it
// is kept invisible until the splash has ended.
constexpr int kLogoZ = 6, kMenuZ = 5, kSplashZ = 6, kPopupZ = 8;

// Null model text reads as empty, so callers can compare, join and log it without a check.
std::string textOf(const engine::String* text) { return text ? text->getString() : std::string(); }

// Builds a throwaway label in the font of the popup's rows just to measure the name;
// setServerState() places the status icon by it. A label that cannot be made counts as width 0.
float nameWidth(const std::string& name) {
    engine::Label* label = engine::Label::create(name, GXServelCell::kNameFont, GXServelCell::kNameFontSize);
    return label ? label->getContentSize().width : 0;
}

}  // namespace

// --- GXWelcomeScene: layout -----------------------------------------------------------------

GXWelcomeScene::~GXWelcomeScene() {
    // The observers capture this screen's pointer, so they must not outlive it.
    engine::NotificationCenter::shared().removeAllObservers(this);
    // The updater reports to this screen: it goes first, stopping a running download.
    assetManager_.reset();
}

void GXWelcomeScene::setWebView(MxWebView* view) { WebView_ = view; }

bool GXWelcomeScene::init() {
    if (!GXBaseTableLayer::init()) return false;
    engine::logMilestone("screen: %s", kind());
    DownloadCacheArray_ = engine::Array::create();
    downloadIndex_ = 0;
    noticeId_ = 0;
    noticeShown_ = false;
    // Set before the foreground observer is added further down, so a return to the app during the
    // splash sends nothing.
    waitingForFirstAnswer_ = true;

    // Comes before the first picture is loaded, so that installed packages can already supply the
    // pictures of this screen.
    createDownloadedDir();
    const engine::Size win = getWinSize();
    const engine::Size content = getContentSize();

    setBackGroundImage("welcome/login_bg.jpg");

    logo_ = engine::Sprite::create("welcome/Logo.png");
    if (logo_) {
        // The logo sits 230 above the background picture's position; the screen's centre stands in
        // when there is no such picture.
        const engine::Point base =
            backGroundSprite ? backGroundSprite->getPosition() : engine::Director::getInstance()->getWinCenter();
        logo_->setPosition({base.x, base.y + 230});
        logo_->setVisible(false);
        addChild(logo_, kLogoZ);
    }

    serverButton_ = GXItemSprite::createWithTitle("cardImage/get_card_title2.png", "");
    if (serverButton_) {
        engine::Label* title = serverButton_->getTitleLabel();
        title->setPosition({title->getPosition().x, title->getPosition().y + 4});
        title->setColor(kYellow);
        serverButton_->ignoreAnchorPointForPosition(false);
        serverItem_ = engine::MenuItemSprite::create(serverButton_, nullptr,
                                                     engine::menuCallback(this, &GXWelcomeScene::showServerList));
        serverItem_->setPosition({win.width * 0.5f, 260});
        engine::Label* hint = engine::Label::create("点击选区", "Helvetica-Bold", 24);
        hint->setPosition({serverItem_->getPosition().x + 140, 36});
        serverItem_->addChild(hint);
        serverMenu_ = engine::Menu::create({serverItem_});
        serverMenu_->setPosition({0, 0});
        // Both menus start hidden; showMenus() brings them up when no package is outstanding.
        serverMenu_->setVisible(false);
        addChild(serverMenu_, kMenuZ);
    }

    const float serverHalfHeight = serverButton_ ? serverButton_->getContentSize().height / 2 : 0;
    auto* start = engine::MenuItemImage::create("welcome/buttonStar0.png", "welcome/buttonStar1.png",
                                                engine::menuCallback(this, &GXWelcomeScene::menuBtEvent));
    startMenu_ = engine::Menu::create();
    if (start) {
        start->setTag(1);
        // Halfway between the bottom and the lower edge of the server button: a half height of 40
        // gives (260 - 40) / 2 = 110.
        start->setPosition({win.width * 0.5f, (260 - serverHalfHeight) * 0.5f});
        startMenu_->addItem(start);
    }
    startMenu_->setPosition({0, 0});
    startMenu_->setVisible(false);
    addChild(startMenu_, kMenuZ);

    splash_ = engine::Sprite::create("welcome/qidong.jpg");
    if (splash_) {
        const engine::Size picture = splash_->getContentSize();
        // The larger ratio makes the picture cover the window and lets the rest hang over: 640 by
        // 960 in a window of 640 by 1136 is scaled by 1.183 and becomes 757 wide.
        splash_->setScale(std::max(win.width / picture.width, win.height / picture.height));
        splash_->setPosition(engine::Director::getInstance()->getWinCenter());
        addChild(splash_, kSplashZ);
        splash_->runAction(engine::Sequence::create(
            {engine::DelayTime::create(2), engine::FadeOut::create(0.3f), engine::DelayTime::create(0.3f),
             engine::CallFunc::create(this, &GXWelcomeScene::welcomeAnimationEnd)}));
    } else {
        // Without the picture the same 2 + 0.3 + 0.3 seconds pass, so the first contact goes out
        // at the same moment on either path.
        runAction(engine::Sequence::create(
            {engine::DelayTime::create(2.6f), engine::CallFunc::create(this, &GXWelcomeScene::welcomeAnimationEnd)}));
    }

    engine::NotificationCenter::shared().addObserver(this, kForegroundNotification,
                                                     [this](engine::Ref* object) { applicationWillEnterForeground(object); });
    setKeypadEnabled(true);

    progressBar_ = engine::ControlSlider::create("welcome/load_0.png", "welcome/load_2.png", "welcome/load_1.png");
    if (progressBar_) {
        progressBar_->setMinimumValue(0);
        progressBar_->setMaximumValue(100);
        if (engine::Sprite* progress = progressBar_->getProgressSprite())
            progress->setPosition({2, progress->getPosition().y});
        // A slider serves as the progress bar: with touch off, only setValue() moves it.
        progressBar_->setTouchEnabled(false);
        progressBar_->setPosition({content.width * 0.5f, 200});
        progressBar_->setValue(0);
        progressBar_->setVisible(false);
        addChild(progressBar_);
    }
    progressLabel_ = engine::Label::create("", "Helvetica-Bold", 20);
    progressLabel_->setPosition({content.width * 0.5f, 200 + 30});
    progressLabel_->setVisible(false);
    addChild(progressLabel_);
    return true;
}

// Makes the directory that packages are unpacked into and keeps its path in storagePath_, which
// getAssetsManager() later hands to the updater. A failure is only logged: the screen goes on, and
// the search path is added all the same.
void GXWelcomeScene::createDownloadedDir() {
    storagePath_ = engine::FileUtils::shared().getWritablePath() + kStorageDirectoryName;
    // Private to the player; a directory there already is fine.
    if (!GXAssetManager::createDirectory(storagePath_)) engine::log("can not create directory %s", storagePath_.c_str());
    engine::log("%s", storagePath_.c_str());
    // First, so that packages installed at an earlier start win over the shipped files.
    engine::FileUtils::shared().addSearchPath(storagePath_, true);
}

void GXWelcomeScene::onEnter() {
    GXBaseTableLayer::onEnter();
    // onEnter() can run more than once for one screen; the flag lets only the first run schedule
    // the platform login.
    if (sdkLoaded_) return;
    sdkLoaded_ = true;
    scheduleOnce(&GXWelcomeScene::loadSDK, 0.3f);
}

void GXWelcomeScene::loadSDK(float) { GXNavite::getInstance()->login(); }

// Ends both the splash and the delay that replaces it. The first contact goes out only here, so
// its answer cannot bring up menus or alerts while the splash is showing.
void GXWelcomeScene::welcomeAnimationEnd() {
    if (logo_) logo_->setVisible(true);
    if (splash_) splash_->removeFromParent();
    splash_ = nullptr;
    if (!GXUser::sharedInstance()->backGroundMusicOff)
        engine::AudioEngine::shared().playBackgroundMusic("sound/welcome.mp3", true);
    loadingGameServers();
}

// --- first contact and answers ---------------------------------------------------------------

void GXWelcomeScene::loadingGameServers() {
    GXNavite* host = GXNavite::getInstance();
    const std::string body = GXRequestForms::initBody(host->udid(), host->getPlatformKey(), GXTools::getChannel());
    engine::log("postData=%s", engine::maskSecretFields(body).c_str());

    // This also runs when the app returns to the foreground; the check keeps a second call from
    // adding another label before the answer has removed the first.
    if (!connectingLabel_) {
        connectingLabel_ = engine::Label::create("连接中...", "Helvetica", 30);
        connectingLabel_->setPosition({getContentSize().width * 0.5f, 180});
        addChild(connectingLabel_);
    }

    auto* request = engine::HttpRequest::create();
    request->setUrl(GXRequestForms::initUrl());
    request->setRequestType(engine::HttpRequest::Type::Post);
    // The tag stays with the request, so requestFinish() can tell this answer from a login's, also
    // when the same request is sent again after a failure.
    request->setTag(kInitTag);
    request->setRequestData(body);
    request->setResponseCallback(this, &GXWelcomeScene::requestFinish);
    engine::HttpClient::shared().send(request);
}

// Takes the answers to the first contact and to the login. The signs of waiting are undone first,
// whatever the outcome, so a failure leaves neither label nor animation behind. After that the
// order counts: the system record is stored before the package list is filtered from it, and the
// packages are started before the notice and the menus are decided, because checkUpdate() answers
// for both.
void GXWelcomeScene::requestFinish(engine::HttpClient*, engine::HttpResponse* response) {
    engine::HttpRequest* request = response->getRequest();
    removeRequesetUrl(request->getUrl());
    if (GXScene* scene = GXScene::runningScene()) scene->stopLoadingAnimation();
    if (connectingLabel_) connectingLabel_->removeFromParent();
    connectingLabel_ = nullptr;
    waitingForFirstAnswer_ = false;
    requestPending = false;

    const JsonValue value = JsonValue::parse(response->getResponseData());
    // An error page from a proxy or a failing entry server says nothing about servers: on the
    // first contact it is a lost answer like a time-out, and the player gets the retry.
    const bool unusableFirstAnswer = request->getTag() != kLoginTag &&
                                     (response->getResponseCode() >= kFirstServerErrorStatus || !value.isObject());
    // For a login only a failed transfer leads to the retry; its HTTP status and its body are not
    // judged here.
    if (!response->isSucceeded() || unusableFirstAnswer) {
        if (response->isSucceeded())
            engine::logAt(engine::LogLevel::Warning, "first contact: HTTP %ld with %s; offering a retry",
                          response->getResponseCode(), value.isObject() ? "a JSON answer" : "no JSON answer");
        // Kept for the alert's button: under kRetryAlertTag, alertLayerClickedButtonAtIndex()
        // sends this very request again.
        setFailedRequest(request);
        GXAlertLayer::showInLayer(alertHost(), "网络不给力!", nullptr, "重新连接", this, kRetryAlertTag);
        return;
    }

    if (!value["system"].isNull()) GXUser::sharedInstance()->setgxSystem(ModelDataTool::initSystemWithJsonBoxValue(value["system"]));

    // Only the first contact names packages; a login answer leaves the list as it was.
    if (request->getTag() != kLoginTag) {
        // With nothing to fetch, startDownload() shows the menus right away; a forced update found
        // later in the same answer hides them again in serverListDataProcess().
        filterNeedDownloadFile();
        startDownload();
    }

    checkDataVersion(value);

    if (!value["affiche"].isNull()) {
        noticeId_ = value["affiche"].getInt();
        // While packages are outstanding the notice waits: the startDownload() call that ends the
        // sequence opens it from noticeId_.
        if (noticeId_ > 0 && !checkUpdate()) openNoticeIfAny();
    }

    netJsonDataProcess(value, response);
}

void GXWelcomeScene::netJsonDataProcess(JsonValue value, engine::HttpResponse* response) {
    const std::string& tag = response->getRequest()->getTag();
    if (tag != kLoginTag) {
        serverListDataProcess(value);
        const std::string tips = value["wechat_tips"].getString();
        if (!tips.empty()) storeServerText(kWechatTipsKey, tips);
    } else if (value["ok"].getInt() == kStatusSuccess) {
        engine::logMilestone("sign-in: %s", value["reg"].getInt() == 1 ? "a new player, on to registration" : "signed in");
        // The hub's music; played here so that registration does not build the main scene.
        if (!GXUser::sharedInstance()->backGroundMusicOff)
            engine::AudioEngine::shared().playBackgroundMusic(kHubMusic, true);
        if (value["reg"].getInt() == 1) {
            engine::Director::getInstance()->replaceScene(GXRegisterScene::scene());
            return;  // the player has no role yet: no main scene, no sign-in panel
        }
        filterUserData(value);
        GXUser::sharedInstance()->setToken(engine::String::create(value["token"].getString()));
        GXMainScene* main = GXMainScene::sharedInstance();
        main->switchLayerWithIndex(GXMainScene::kHomeTab);
        // The shared main scene may already hang in a scene. A node has one parent, so only a free
        // one is put into a new scene.
        if (!main->getParent()) {
            GXScene* scene = GXScene::create();
            scene->addChild(main);
            engine::Director::getInstance()->replaceScene(scene);
        }
    } else {
        const std::string message = value["msg"].getString();
        engine::logMilestone("sign-in refused (%d): %s", value["ok"].getInt(), message.c_str());
        if (!message.empty()) GXAlertLayer::showInLayer(this, message);
    }

    if (!value["signindata"].isNull()) {
        engine::Array* awards = ModelDataTool::initAwardsArrayWithJsonBoxValue(value["signindata"]);
        // The panel needs a main scene that exists already: asking hasSharedInstance() first keeps
        // an answer that did not lead there from building one just for the awards.
        if (!awards || awards->empty())
            engine::log("无签到奖励");
        else if (GXMainScene::hasSharedInstance())
            GXMainScene::sharedInstance()->showSignInLayerWithArray(awards);
    }
}

void GXWelcomeScene::serverListDataProcess(JsonValue value) {
    if (value.isNull()) return;
    const int status = value["ok"].getInt();
    GXUser* user = GXUser::sharedInstance();
    // kOptionalUpdateAlertTag is both a status from the server and the tag of the alert: play goes
    // on as with 1 and 2, and the update is only offered.
    if (status == 1 || status == 2 || status == kOptionalUpdateAlertTag) {
        const std::string token = value["token"].getString();
        if (!token.empty()) user->setToken(engine::String::create(token));
        // With packages outstanding the menus stay hidden here; the end of the download sequence
        // shows them.
        if (!checkUpdate()) showMenus();

        engine::Array* servers = ModelDataTool::initServerArrayWithJsonBoxValue(value["server_list"]);
        if (!servers) servers = engine::Array::create();
        // The server of the last login moves to the front by a swap: A, B, C with C stored becomes
        // C, B, A. A stored host that is no longer listed changes nothing, and the first server
        // sent is taken.
        const std::string last = engine::UserDefault::shared().getStringForKey(kLastServerKey);
        if (!last.empty()) {
            for (size_t i = 0; i < servers->count(); ++i) {
                auto* server = static_cast<Server*>(servers->objectAtIndex(i));
                if (textOf(server->getHost()) == last) {
                    servers->exchangeObjectAtIndex(0, i);
                    break;
                }
            }
        }
        setServerList(servers);
        if (!servers->empty()) {
            // serverAt() reads ServerList_, so the list has to be set before this.
            makeCurrent(serverAt(0));
        } else {
            engine::log("serverLiset is null");
        }

        if (status == kOptionalUpdateAlertTag && !value["msg"].isNull()) {
            // Kept before the alert opens, because its button leads to lazyLoadingUrl(), which
            // reads updateUrl_. An answer without the field leaves the earlier value.
            if (!value["system"]["url_update"].isNull()) updateUrl_ = value["system"]["url_update"].getString();
            GXAlertLayer::showInLayer(alertHost(), value["msg"].getString(), "取消", "升级", this,
                                      kOptionalUpdateAlertTag);
        }
        return;
    }

    if (!value["system"]["url_update"].isNull()) updateUrl_ = value["system"]["url_update"].getString();
    if (status == kForcedUpdateAlertTag || status == 0) {
        // This client is too old to play: the menus stay hidden, whatever the package sequence did.
        updateRequired_ = true;
        if (startMenu_) startMenu_->setVisible(false);
        if (serverMenu_) serverMenu_->setVisible(false);
        GXAlertLayer::showInLayer(alertHost(), value["msg"].getString(), nullptr, "升级", this, kForcedUpdateAlertTag);
        return;
    }
    // Any other status leaves the server list and the current server as they were and shows at
    // most a message.
    const std::string message = value["msg"].getString();
    if (!message.empty()) GXAlertLayer::showInLayer(this, message);
}

bool GXWelcomeScene::storeServerText(const char* key, const std::string& text) {
    // Text that is too long is dropped whole, not cut, and the value stored earlier under the key
    // stays.
    if (text.size() > kMaxStoredTextBytes) {
        engine::logAt(engine::LogLevel::Warning, "setting %s not stored: the server sent %zu bytes, at most %zu are kept",
                      key, text.size(), kMaxStoredTextBytes);
        return false;
    }
    auto& settings = engine::UserDefault::shared();
    settings.setStringForKey(key, text);
    settings.flush();
    return true;
}

void GXWelcomeScene::showMenus() {
    // A download sequence that is still running when a forced update is found ends here too; the
    // flag makes that call do nothing.
    if (updateRequired_) return;
    if (startMenu_) startMenu_->setVisible(true);
    if (serverMenu_) serverMenu_->setVisible(true);
}

// Needs a server that is not null; the callers see to that. The host name goes to GXUser, where
// menuBtEvent() looks for it, so without this call the start button only reports that no server is
// chosen.
void GXWelcomeScene::makeCurrent(Server* server) {
    GXUser* user = GXUser::sharedInstance();
    user->setHostName(server->getHost());
    user->setServer(server);
    engine::logMilestone("server chosen: %s (%s)", textOf(server->getName()).c_str(), textOf(server->getHost()).c_str());
    if (serverButton_) serverButton_->getTitleLabel()->setString(textOf(server->getName()));
    setServerState(server);
}

Server* GXWelcomeScene::serverAt(size_t index) const {
    return ServerList_ ? static_cast<Server*>(ServerList_->objectAtIndex(index)) : nullptr;
}

// The old icon goes in any case, so a null server or a status without an icon leaves the button
// bare.
void GXWelcomeScene::setServerState(Server* server) {
    if (statusIcon_) statusIcon_->removeFromParent();
    statusIcon_ = nullptr;
    if (!server || !serverButton_) return;
    statusIcon_ = GXServelCell::createStateSprite(server->getStatus());
    if (!statusIcon_) return;
    const engine::Size button = serverButton_->getContentSize();
    statusIcon_->setAnchorPoint({1, 0.5f});
    // The icon's right edge ends 20 before a centred name: a button 400 wide and a name 160 wide
    // give 200 - 80 - 20 = 100.
    statusIcon_->setPosition({button.width / 2 - nameWidth(textOf(server->getName())) / 2 - 20, button.height / 2});
    serverButton_->addChild(statusIcon_);
}

// --- resource packages -----------------------------------------------------------------------

engine::Array* GXWelcomeScene::getCacheList() {
    // The names of the installed packages are stored as one JSON array. Nothing stored, or text
    // that is no array, gives null, which filterNeedDownloadFile() takes for nothing installed.
    const std::string stored = engine::UserDefault::shared().getStringForKey(kDownloadCacheKey);
    if (stored.empty()) return nullptr;
    const JsonValue names = JsonValue::parse(stored);
    if (!names.isArray()) return nullptr;
    engine::Array* list = engine::Array::create();
    for (size_t i = 0; i < names.size(); ++i) list->addObject(engine::String::create(names[i].getString()));
    return list;
}

void GXWelcomeScene::addToCacheList(const std::string& name) {
    nlohmann::json names = nlohmann::json::array();
    // The stored list is read, extended and written back whole; text that cannot be read as a list
    // is replaced by one that holds just the new name.
    if (engine::Array* cached = getCacheList()) {
        for (auto& entry : *cached) names.push_back(static_cast<engine::String*>(entry.get())->getString());
    }
    names.push_back(name);
    auto& settings = engine::UserDefault::shared();
    settings.setStringForKey(kDownloadCacheKey, names.dump());
    settings.flush();
}

std::vector<std::string> GXWelcomeScene::refusedPackages() {
    std::vector<std::string> names;
    const JsonValue stored = JsonValue::parse(engine::UserDefault::shared().getStringForKey(kRefusedPackagesKey));
    // The array test sits in the loop condition, so stored text of another kind gives an empty
    // list.
    for (size_t i = 0; stored.isArray() && i < stored.size(); ++i) names.push_back(stored[i].getString());
    return names;
}

void GXWelcomeScene::storeRefusedPackages(const std::vector<std::string>& names) {
    auto& settings = engine::UserDefault::shared();
    settings.setStringForKey(kRefusedPackagesKey, names.empty() ? std::string() : nlohmann::json(names).dump());
    settings.flush();
}

// Sorts the listed packages into refused, installed and needed, and keeps the server's order for
// the download: a, b, c with a installed and b refused leaves c. Packages are told apart by name
// alone, so new content under an installed name is not fetched. The index returns to 0 together
// with the new list, as it has a meaning only within that list.
void GXWelcomeScene::filterNeedDownloadFile() {
    engine::Array* needed = engine::Array::create();
    GXSystem* system = GXUser::sharedInstance()->getgxSystem();
    engine::Array* packages = system ? system->getresourcePackage() : nullptr;
    engine::Array* cached = getCacheList();
    // A refused package stays refused while it is listed under its name; one no longer listed is
    // forgotten, so the list only holds what the entry server still offers.
    const std::vector<std::string> refused = refusedPackages();
    std::vector<std::string> stillRefused;
    if (packages) {
        for (auto& entry : *packages) {
            const std::string& name = static_cast<engine::String*>(entry.get())->getString();
            if (std::find(refused.begin(), refused.end(), name) != refused.end()) {
                stillRefused.push_back(name);
                engine::log("package %s was refused for its content; it waits for a new package", name.c_str());
                continue;
            }
            if (!cached || cached->indexOfString(name) == engine::Array::npos) needed->addObject(entry.get());
        }
    }
    // Written only after a change. The comparison minds the order, so the same names listed in
    // another order are stored again too.
    if (stillRefused != refused) storeRefusedPackages(stillRefused);
    setNeedDownloadArray(needed);
    downloadIndex_ = 0;
}

// True while downloadIndex_ points at a package, which holds back the menus, the notice and a new
// first contact. The updater asks the same method as its delegate before a transfer;
// startDownload() has just checked the condition, so the answer is yes then.
bool GXWelcomeScene::checkUpdate() {
    return NeedDownloadArray_ && downloadIndex_ < static_cast<int>(NeedDownloadArray_->count());
}

std::string GXWelcomeScene::currentPackageName() const {
    // To be called before the index moves on: after the last package downloadIndex_ equals the
    // count and points at none.
    if (!NeedDownloadArray_) return {};
    return textOf(static_cast<engine::String*>(NeedDownloadArray_->objectAtIndex(downloadIndex_)));
}

// One step of the sequence: starts the package at downloadIndex_ or, past the last one, ends the
// sequence by hiding the bar and letting the menus and the notice appear. The next step comes from
// onSuccess(), from onError() or from the skip below, each after moving the index on by one, so a
// failing package is not tried twice in one sequence.
void GXWelcomeScene::startDownload() {
    if (!checkUpdate()) {
        if (progressBar_) progressBar_->setVisible(false);
        progressLabel_->setVisible(false);
        showMenus();
        if (noticeId_ >= 1) openNoticeIfAny();
        return;
    }
    if (progressBar_) progressBar_->setVisible(true);
    progressLabel_->setVisible(true);
    const std::string name = currentPackageName();
    GXSystem* system = GXUser::sharedInstance()->getgxSystem();
    // Address and name are joined as they are, with no slash put between them.
    const std::string url = (system ? textOf(system->getresourceUrl()) : std::string()) + name;
    if (progressBar_) progressBar_->setValue(0);
    setDownloadDesWithProgress(0, name);
    if (!getAssetsManager(url, name)->update()) {
        // Refused at once (no zip URL, no transfer handle): no report will come, so the
        // sequence would wait for ever with the menus hidden. Skipped like a failure instead.
        engine::log("package %s not started; it is tried again at the next start", name.c_str());
        // The index moves before the call, so this ends: with three packages that all fail to
        // start, the fourth call finds none left and shows the menus.
        ++downloadIndex_;
        startDownload();
    }
}

void GXWelcomeScene::setDownloadDesWithProgress(float percent, const std::string& name) {
    char text[512];
    // A percent of 42 reads "[42.0%]"; text longer than the buffer is cut off.
    std::snprintf(text, sizeof text, "更新资源:%s [%.1f%%]", name.c_str(), percent);
    progressLabel_->setString(text);
}

// One updater serves the whole sequence: it is built for the first package and then only gets the
// next address and name. Its storage path, delegate and timeout stay. The package's name is passed
// as the version, which is why onSuccess() can record the version it receives as an installed
// package.
GXAssetManager* GXWelcomeScene::getAssetsManager(const std::string& packageUrl, const std::string& version) {
    if (!assetManager_) {
        assetManager_ = std::make_unique<GXAssetManager>(packageUrl, version, storagePath_);
        assetManager_->setDelegate(this);
        assetManager_->setConnectionTimeout(kPackageConnectTimeout);
    } else {
        assetManager_->setPackageUrl(packageUrl);
        assetManager_->setPackageVersion(version);
    }
    return assetManager_.get();
}

void GXWelcomeScene::onProgress(int percent) {
    if (progressBar_) progressBar_->setValue(static_cast<float>(percent));
    setDownloadDesWithProgress(static_cast<float>(percent), currentPackageName());
}

void GXWelcomeScene::onSuccess(const char* version) {
    engine::log("package %s installed", version);
    // Recorded before the next step, so that the following filterNeedDownloadFile() leaves this
    // package out. The updater may be started again from inside this call, as its worker has
    // finished before the report is delivered.
    addToCacheList(version);
    ++downloadIndex_;
    startDownload();
}

void GXWelcomeScene::onError(GXAssetManager::ErrorCode code) {
    if (code == GXAssetManager::NO_NEW_VERSION) engine::log("no new version");
    if (code == GXAssetManager::NETWORK) engine::log("network error");
    // Read first: once the index has moved on, it would be the name of the next package.
    const std::string name = currentPackageName();
    // Only refused content is remembered. After another error the package stands in neither stored
    // list, so the next first contact finds it needed again.
    if (code == GXAssetManager::UNCOMPRESS) {
        // Downloading the same bytes again would fail the same way at every start.
        std::vector<std::string> refused = refusedPackages();
        if (std::find(refused.begin(), refused.end(), name) == refused.end()) refused.push_back(name);
        storeRefusedPackages(refused);
        engine::logAt(engine::LogLevel::Warning,
                      "package %s refused for its content; not tried again while the entry server lists it",
                      name.c_str());
    } else {
        engine::log("package %s not installed (error %d); it is tried again at the next start", name.c_str(),
                    static_cast<int>(code));
    }
    ++downloadIndex_;
    startDownload();
}

// --- server popup -----------------------------------------------------------------------------

void GXWelcomeScene::showServerList(engine::Ref*) {
    // A popup that is still open goes first, so there are never two.
    closeServerList();
    if (serverMenu_) serverMenu_->setVisible(false);
    // While the popup is open the start button is off and the server button hidden;
    // selectedsubLayerWithCell() undoes both, so no login starts in the middle of a choice.
    startMenu_->setEnabled(false);

    const engine::Size content = getContentSize();
    auto* popup = engine::LayerColor::create({0, 0, 0, 127}, content.width, kPopupHeight);
    popup->ignoreAnchorPointForPosition(false);
    popup->setAnchorPoint({0.5f, 0.5f});
    popup->setPosition(engine::Director::getInstance()->getWinCenter());
    addChild(popup, kPopupZ);
    popup_ = popup;

    if (auto* top = engine::Sprite::create("fightImage/fight_all_gold.png")) {
        top->setAnchorPoint({0.5f, 1});
        top->setPosition({content.width * 0.5f, kPopupHeight});
        popup->addChild(top);
    }
    if (auto* bottom = engine::Sprite::create("fightImage/fight_all_gold.png")) {
        bottom->setAnchorPoint({0.5f, 0});
        bottom->setPosition({content.width * 0.5f, 0});
        popup->addChild(bottom);
    }
    serverTable_ = GXTableView::create(this, {content.width, kPopupHeight});
    serverTable_->setDelegate(this);
    serverTable_->setVerticalFillOrder(engine::VerticalFillOrder::TopDown);
    serverTable_->setPosition({0, 0});
    popup->addChild(serverTable_);
    // Comes after the delegate and the fill order, so that the rows are built with both in place.
    serverTable_->reloadData();
}

// The table is a child of the popup and goes with it, so both pointers are cleared together. Does
// nothing when no popup is open.
void GXWelcomeScene::closeServerList() {
    if (popup_) popup_->removeFromParent();
    popup_ = nullptr;
    serverTable_ = nullptr;
}

engine::Size GXWelcomeScene::cellSizeForTable(engine::TableView* table) {
    return {table->getViewSize().width, kRowHeight};
}

unsigned GXWelcomeScene::numberOfCellsInTableView(engine::TableView*) {
    // Two servers share a row, rounded up: five give (5 + 1) / 2 = 3 rows, and none gives 0.
    return ServerList_ ? static_cast<unsigned>((ServerList_->count() + 1) / 2) : 0;
}

engine::TableViewCell* GXWelcomeScene::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    // A reused cell still shows the servers of its former row, so the right side is set again or
    // cleared. The left side needs no clearing: the row count gives each row a left server. With
    // five servers, row 2 holds index 4 on the left and nothing on the right.
    auto* cell = static_cast<GXServelCell*>(table->dequeueCell());
    if (!cell) {
        cell = GXServelCell::create();
        cell->setContentSize(cellSizeForTable(table));
        cell->setDelegate(this);
    }
    const size_t left = 2 * static_cast<size_t>(idx);
    if (Server* server = serverAt(left)) {
        // The current server stands at index 0, left in the first row, hence the yellow. The name
        // comes before the icon, which is placed by the name's width.
        cell->setLeftItem(textOf(server->getName()), idx == 0 ? kYellow : kWhite);
        cell->setStateSpriteWithState(server->getStatus(), true);
    }
    if (Server* server = serverAt(left + 1)) {
        cell->setRightItem(textOf(server->getName()), kWhite);
        cell->setStateSpriteWithState(server->getStatus(), false);
    } else {
        cell->clearRightItem();
    }
    return cell;
}

void GXWelcomeScene::selectedsubLayerWithCell(GXBaseTableViewCell* cell, int side) {
    GXTableCellDelegate::selectedsubLayerWithCell(cell, side);  // the click
    // The right side of row 2 gives 2 * 2 + 1 = 5. Worked out before closeServerList(), which
    // removes the table and its cells.
    const size_t index = 2 * static_cast<size_t>(cell->getIdx()) + static_cast<size_t>(side);
    // Holds a reference of its own, so the server stays alive through the calls below.
    engine::RefPtr<Server> server = serverAt(index);
    closeServerList();
    if (serverMenu_) serverMenu_->setVisible(true);
    startMenu_->setEnabled(true);
    if (!server) return;
    // A swap: the former first server takes the place of the chosen one. It keeps the current
    // server at index 0, where tableCellAtIndex() colours it.
    ServerList_->exchangeObjectAtIndex(0, index);
    makeCurrent(server.get());
}

// --- login ------------------------------------------------------------------------------------

void GXWelcomeScene::menuBtEvent(engine::Ref*) {
    GXNavite* host = GXNavite::getInstance();
    if (!host->canStartGame()) {
        engine::log("不允许开始游戏");
        return;
    }
    GXUser* user = GXUser::sharedInstance();
    const std::string hostName = textOf(user->getHostName());
    if (hostName.empty()) {
        // No server to log in to (the list came empty): say so and send nothing.
        engine::log("no game server chosen; login not sent");
        GXAlertLayer::showInLayer(this, kNoServerMessage);
        return;
    }
    // serverListDataProcess() reads this at the next list to put the server first. It is stored
    // when a login is sent, not when a server is tapped.
    storeServerText(kLastServerKey, hostName);

    const std::string params = "ver=" + GXBuildSettings::shared().getClientVersion() + "&pfid=" + host->getPlatformKey() +
                               "&puid=" + host->userPrimaryKey() + "&udid=" + host->udid() + "&chid=" +
                               "&ltoken=" + host->getToken() + "&extra=" + host->getUrlEncodeExtra();
    // Under this tag requestFinish() leaves the package list alone and netJsonDataProcess() reads
    // the answer as a login's.
    postURLWithTag("login", params, kLoginTag);
}

// --- notice page, updates, dialogs --------------------------------------------------------------

void GXWelcomeScene::openNoticeIfAny() {
    if (noticeId_ < 1) return;
    showWebView(GXBuildSettings::shared().getEntryServer() + "/init/affiche?id=" + std::to_string(noticeId_));
}

void GXWelcomeScene::showWebView(const std::string& url) {
    // requestFinish() and startDownload() may both ask for the notice. The flag lets the first one
    // through and is not cleared on closing, so a later answer does not open the page again on
    // this screen.
    if (noticeShown_) return;
    noticeShown_ = true;
    engine::NotificationCenter::shared().addObserver(
        this, kNoticeClosedNotification, [this](engine::Ref* object) { removeSystemNotification(object); });
    webViewShield_ = GXAlphaLayer::create();
    webViewShield_->setTouchPriority(kNoticeShieldPriority);
    webViewShield_->setPosition({0, 0});
    // One level above the server popup, so the shield covers that as well while the page is open.
    addChild(webViewShield_, kPopupZ + 1);
    setWebView(MxWebView::create());
    const engine::Size content = getContentSize();
    // The position follows the content size, the 500 by 650 do not: content of 640 by 960 gives
    // about 69.8 and 134.9.
    WebView_->showWebView(url, content.width * 0.109f, content.height * 0.1405f, 500, 650);
}

void GXWelcomeScene::removeSystemNotification(engine::Ref*) {
    // Added by showWebView() and removed here, so this screen listens for the closing only while a
    // page is open.
    engine::NotificationCenter::shared().removeObserver(this, kNoticeClosedNotification);
    if (webViewShield_) webViewShield_->removeFromParent();
    webViewShield_ = nullptr;
    if (WebView_) WebView_->removeWebView();
    setWebView(nullptr);
}

void GXWelcomeScene::lazyLoadingUrl() { GXNavite::getInstance()->updateVersionWithURL(updateUrl_); }

void GXWelcomeScene::alertLayerClickedButtonAtIndex(engine::Node* alert, int index) {
    if (index == kCancel) return;
    switch (alert->getTag()) {
        case kOptionalUpdateAlertTag:
        case kForcedUpdateAlertTag:
            // updateUrl_ is read when the delay of 0.3 seconds is over, not at the tap.
            runAction(engine::Sequence::create(
                {engine::DelayTime::create(0.3f), engine::CallFunc::create(this, &GXWelcomeScene::lazyLoadingUrl)}));
            return;
        case kRetryAlertTag:
            if (engine::HttpRequest* failed = getFailedRequest()) {
                // The same request goes out again with its tag and callback, so its answer passes
                // through requestFinish() like the first one, which stops the animation and may
                // offer the retry once more.
                engine::HttpClient::shared().send(failed);
                requestPending = true;
                if (GXScene* scene = GXScene::runningScene()) scene->startLoadingAnimation();
            }
            return;
        default:
            return;
    }
}

// Coming back to the app repeats the first contact, so the server list, the notice number and the
// packages are read afresh. A package whose transfer failed earlier gets another try that way.
void GXWelcomeScene::applicationWillEnterForeground(engine::Ref*) {
    // While the first contact is still outstanding (the splash included) nothing is sent again;
    // nor while packages are downloading: a fresh answer would restart the sequence mid-way.
    if (waitingForFirstAnswer_ || checkUpdate()) return;
    loadingGameServers();
}

void GXWelcomeScene::keyBackClicked() { GXNavite::getInstance()->exit(); }
