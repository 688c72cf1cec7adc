/*
 * Runs the request cycle and the common dialogs that screens inherit. postURLWithTag registers a
 * URL, notes the session and sends; requestFinish unregisters it, drops answers of ended sessions,
 * offers a retry after a failure, applies the shared user data and passes the rest to
 * netJsonDataProcess or processNetStateWith. Buttons of the resulting alerts come back through
 * alertLayerClickedButtonAtIndex, which may send again. The full URL is the key that joins these
 * steps: the registry, requestTargets_, sessionByUrl_ and the response cache all use it.
 */
#include "Framework/GXBaseLayer.h"

#include <sstream>

#include "Framework/GXAlertLayer.h"
#include "Framework/GXEndpoints.h"
#include "Framework/GXLayerDelegate.h"
#include "Framework/GXScene.h"
#include "Framework/GXScreenHooks.h"
#include "Framework/GXTools.h"
#include "Model/GXUser.h"
#include "Model/ModelDataTool.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/core/Director.h"
#include "engine/label/Label.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpResponse.h"
#include "engine/sprites/Animation.h"
#include "engine/sprites/Sprite.h"
#include "engine/support/NotificationCenter.h"
#include "engine/support/UserDefault.h"

namespace {

constexpr const char* kUnlockNotification = "unlockNotificationIdentifier";
constexpr const char* kUserDataNotification = "GX_KEY_UPDATE_USER_DATE_NOTIFICATION";
constexpr const char* kTeamsNotification = "UPDATE_TEMS_NOTIFICATION";
constexpr const char* kDataVersionKey = "data_version";
// The stage lists' two cached answers.
constexpr const char* kFightCacheKeys[] = {"gx_fight_cache_data", "gx_fight_cache_copy"};
// The full URLs the base cache wrote, one a line, so that a new data version empties them too.
constexpr const char* kCachedUrlsKey = "gx_cached_urls";

// A missing string counts as empty, so a request without a token still ends in "&token=".
std::string textOf(const engine::String* text) { return text ? text->getString() : std::string(); }

// postURLWithTag and postURLForTarget must both build the URL here, or the registry, target and
// session lookups would not match.
std::string requestUrlFor(const std::string& path) {
    return "http://" + textOf(GXUser::sharedInstance()->getHostName()) + "/" + path;
}

// Does nothing when no GXScene is running, as does startIndicator.
void stopIndicator() {
    if (GXScene* scene = GXScene::runningScene()) scene->stopLoadingAnimation();
}

void startIndicator() {
    if (GXScene* scene = GXScene::runningScene()) scene->startLoadingAnimation();
}

}  // namespace

bool GXBaseLayer::init() {
    if (!Layer::init()) return false;
    FailedRequest_ = nullptr;
    // canRequestUrl and removeRequesetUrl use this array unchecked, so a screen's own init has to
    // run this one before it posts.
    RequesetURLs_ = engine::Array::create();
    return true;
}

void GXBaseLayer::setLayerDelegate(GXLayerDelegate* delegate) {
    layerDelegate = delegate;
    // The token is watched weakly, so getLayerDelegate can tell that the delegate is gone without
    // touching the raw pointer. A null delegate leaves an empty token, which counts as expired.
    layerDelegateLife_ = delegate ? delegate->lifeToken() : std::weak_ptr<const void>();
}

engine::Size GXBaseLayer::getWinSize() const { return engine::Director::getInstance()->getWinSize(); }

engine::Node* GXBaseLayer::alertHost() {
    if (GXScene* scene = GXScene::runningScene()) return scene;
    return this;
}

// --- screen hooks -------------------------------------------------------------------------

void GXBaseLayer::setBackGroundImage(const std::string& name) {
    engine::Sprite* sprite = engine::Sprite::create(name);
    // Without the picture nothing is added and backGroundSprite keeps its value.
    if (!sprite) return;
    sprite->setPosition(convertToNodeSpace(engine::Director::getInstance()->getWinCenter()));
    addChild(sprite, 0);
    backGroundSprite = sprite;
}

void GXBaseLayer::cacheData(engine::HttpResponse* response, const std::string& body) {
    const std::string& url = response->getRequest()->getUrl();
    auto& settings = engine::UserDefault::shared();
    settings.setStringForKey(url, body);
    std::string index = settings.getStringForKey(kCachedUrlsKey);
    if (("\n" + index).find("\n" + url + "\n") == std::string::npos) {
        settings.setStringForKey(kCachedUrlsKey, index + url + "\n");
    }
    settings.flush();
}

void GXBaseLayer::clearCache() {
    auto& settings = engine::UserDefault::shared();
    for (const char* key : kFightCacheKeys) settings.setStringForKey(key, "");
    // Answers cached under their URL belong to the old data version as much as the lists do.
    std::istringstream urls(settings.getStringForKey(kCachedUrlsKey));
    // The index has to be read before it is removed below, as it is the only record of which keys
    // hold cached answers.
    for (std::string url; std::getline(urls, url);) {
        if (!url.empty()) settings.removeKey(url);
    }
    settings.removeKey(kCachedUrlsKey);
    settings.flush();
}

void GXBaseLayer::guideAction(int) {}

void GXBaseLayer::userDataUpdate() { engine::NotificationCenter::shared().postNotification(kUserDataNotification); }

void GXBaseLayer::layerDidAppear() {}

void GXBaseLayer::layoutSubLayers() {}

void GXBaseLayer::netJsonDataProcess(JsonValue, engine::HttpResponse*) {}

// --- sending ------------------------------------------------------------------------------

void GXBaseLayer::postURL(const std::string& path, const std::string& params) { postURLWithTag(path, params, "0"); }

engine::HttpRequest* GXBaseLayer::postURLWithTag(const std::string& path, const std::string& params,
                                                 const std::string& tag) {
    const std::string url = requestUrlFor(path);
    // This call also registers the URL, so nothing between here and the send may return early: the
    // URL would stay blocked until removeRequesetUrl is called.
    if (!canRequestUrl(url)) return nullptr;  // the same URL is outstanding from this layer
    requestTargets_.take(url);  // a target left by a failure nobody retried is not this request's
    stopIndicator();

    auto* request = engine::HttpRequest::create();
    request->setUrl(url);
    request->setTag(tag);
    request->setRequestType(engine::HttpRequest::Type::Post);
    request->setResponseCallback(this, &GXBaseLayer::requestFinish);
    request->setRequestData(params + "&token=" + textOf(GXUser::sharedInstance()->getToken()));
    // One entry per URL is enough because the registry lets one normal send out at a time. A retry
    // does not pass here, so it keeps the session of the first send.
    sessionByUrl_[url] = GXUser::sessionGeneration();
    engine::HttpClient::shared().send(request);

    requestPending = true;
    startIndicator();
    return request;
}

engine::HttpRequest* GXBaseLayer::postURLForTarget(const std::string& path, const std::string& params,
                                                    int targetId, const std::string& tag) {
    const std::string url = requestUrlFor(path);
    // A retry is out without being registered; its target must stay its own.
    if (requestTargets_.isResending(url)) return nullptr;
    engine::HttpRequest* request = postURLWithTag(path, params, tag);
    // Remembered after the send step because postURLWithTag clears any target stored for the URL;
    // the other way round, this id would be lost.
    if (request) requestTargets_.remember(url, targetId);
    return request;
}

bool GXBaseLayer::markClosed() {
    if (closed_) return false;
    closed_ = true;
    return true;
}

bool GXBaseLayer::canRequestUrl(const std::string& url) {
    // Check and registration belong together: a true result means the caller now holds the URL and
    // is expected to send.
    if (url.empty() || RequesetURLs_->indexOfString(url) != engine::Array::npos) return false;
    RequesetURLs_->addObject(engine::String::create(url));
    return true;
}

void GXBaseLayer::removeRequesetUrl(const std::string& url) {
    size_t index = RequesetURLs_->indexOfString(url);
    // A URL that is not listed is no error; the answer to a retry arrives that way, since the
    // retry was not registered.
    if (index != engine::Array::npos) RequesetURLs_->removeObjectAtIndex(index);
}

// --- receiving ----------------------------------------------------------------------------

void GXBaseLayer::requestFinish(engine::HttpClient*, engine::HttpResponse* response) {
    engine::HttpRequest* request = response->getRequest();
    // Done before any early return and before the handlers, so that a handler may post to the same
    // URL again.
    removeRequesetUrl(request->getUrl());
    requestPending = false;
    stopIndicator();
    const std::string& body = response->getResponseData();
    // Posted before the checks below, so listeners get it for failed and dropped answers as well.
    engine::NotificationCenter::shared().postNotification(kUnlockNotification);

    // An answer for a session that has ended (a logout since it was sent) reaches no one: the
    // reset user must not take its figures, nor the welcome screen its alerts.
    const auto session = sessionByUrl_.find(request->getUrl());
    // Sent in session 3 and answered in session 4, the request is dropped here, its target with
    // it. This comes before the failure branch, so a failure from an ended session offers no
    // retry.
    if (session != sessionByUrl_.end() && session->second != GXUser::sessionGeneration()) {
        engine::log("request: an answer of an ended session dropped (%s)", request->getUrl().c_str());
        sessionByUrl_.erase(session);
        requestTargets_.take(request->getUrl());
        return;
    }
    // A failed transfer keeps its entry, so that the retry's answer is still checked against the
    // session of the first send.
    if (response->isSucceeded() && session != sessionByUrl_.end()) sessionByUrl_.erase(session);

    if (!response->isSucceeded()) {
        if (closed_) return;  // nobody is left to retry for
        // The failed request is no longer out, so postURLForTarget may use this URL again until
        // the retry is tapped.
        requestTargets_.setResending(request->getUrl(), false);  // until the retry button
        setFailedRequest(request);
        GXAlertLayer* alert =
            GXAlertLayer::showInLayer(alertHost(), "网络不给力!", nullptr, "重新连接", this, kNetworkFailureAlertTag);
        // Each alert retries the request that failed under it, even when a later failure has
        // replaced FailedRequest meanwhile (a purchase validation must not be lost that way).
        if (alert) alert->setUserObject(request);
        return;
    }

    // The handlers below see the target this request was sent for; it is forgotten with them.
    answerTarget_ = requestTargets_.take(request->getUrl());
    // The destructor clears answerTarget_ on each way out of the code below, so a later answer
    // cannot see an old id.
    struct ForgetTarget {
        std::optional<int>& target;
        ~ForgetTarget() { target.reset(); }
    } forgetTarget{answerTarget_};

    const JsonValue value = JsonValue::parse(body);
    // Runs before "ok" is looked at, so refused answers and those of closed screens also update
    // the user.
    filterUserData(value);

    // Has to come before cacheData below: a new version empties the cache first, and the answer
    // that brought it is then stored in the fresh one.
    checkDataVersion(value);

    if (value.isObject() && value.has("dialog_award")) {
        GXUser::sharedInstance()->setdialogAward(value["dialog_award"].getInt());
    }

    if (value.isObject() && value["ok"].getInt() == kStatusSuccess) {
        if (closed_) return;
        if (value.has("msg")) GXAlertLayer::showInLayer(alertHost(), value["msg"].getString());
        // The closed_ check above keeps this handler and the message from a screen that has been
        // closed.
        netJsonDataProcess(value, response);
        if (cacheResponse) cacheData(response, body);
        return;
    }

    // Reached when "ok" is not 1: the arena data is built anew and replaced, after filterUserData
    // has already updated the existing data. A closed screen's answer does this too.
    if (value.has("arena_data")) {
        GXUser::sharedInstance()->setArenaData(ModelDataTool::initAthleticsWithJsonBoxValue(value["arena_data"]));
    }
    // An answer without "ok" ends here without any message.
    if (!closed_ && !value.isNull() && value.has("ok")) processNetStateWith(value);
}

void GXBaseLayer::checkDataVersion(const JsonValue& value) {
    const JsonValue dataVersion = value["system"]["data_version"];
    if (dataVersion.isNull()) return;
    auto& settings = engine::UserDefault::shared();
    const int version = dataVersion.getInt();
    // With 7 stored, an answer carrying 8 clears the cache and stores 8, and the next 8 returns
    // here. With nothing stored the default is 0, so a first version of 5 also clears.
    if (version == settings.getIntegerForKey(kDataVersionKey, 0)) return;
    // Cleared before the new number is stored: if the run ends in between, the old number remains
    // and the next answer clears again.
    clearCache();
    settings.setIntegerForKey(kDataVersionKey, version);
    settings.flush();
}

// Each member is optional and applied on its own, so an answer may carry any mix of them.
void GXBaseLayer::filterUserData(JsonValue value) {
    GXUser* user = GXUser::sharedInstance();
    if (value.has("userdata")) {
        ModelDataTool::initGXUserWithJsonBoxValue(value["userdata"]);
        // Sent before the members below are applied, so the new teams are announced separately by
        // their own notification.
        userDataUpdate();
    }
    if (value.has("team")) {
        user->setTeams(ModelDataTool::initTeamsArrayWithJsonBoxValue(value["team"]));
        engine::NotificationCenter::shared().postNotification(kTeamsNotification);
    }
    if (value.has("award_card")) user->addAwardCard(ModelDataTool::initEquipArrayWithJsonBoxValue(value["award_card"]));
    if (value.has("arena_data")) ModelDataTool::updateAthleticsWithJsonBox(value["arena_data"]);
    if (value.has("levelup")) user->setLevelUp(ModelDataTool::initLevelUpWithJsonBoxValue(value["levelup"]));
}

void GXBaseLayer::processNetStateWith(JsonValue value) {
    if (!value.isObject()) return;
    const int status = value["ok"].getInt();
    const std::string message = value["msg"].getString();
    // Screens with status codes of their own can override this method, but must pass the common
    // ones on to keep these dialogs.
    switch (status) {
        case kStatusRelogin:
            GXScreenHooks::returnToWelcome();
            return;
        case kStatusNeedRecharge:
            // Shown on this layer, not on alertHost, so the dialog belongs to the screen that will
            // handle its button.
            GXAlertLayer::showInLayer(this, message, "取消", "去充值", this, kRechargeAlertTag);
            return;
        case kStatusNeedActionPoints:
            GXAlertLayer::showInLayer(this, message, "取消", "购买", this, kBuyActionPointAlertTag);
            return;
        case 2:
        case 3:
        case 102:
        case 103:
            return;  // the screen shows nothing for these
        default:
            if (value.has("msg")) GXAlertLayer::showInLayer(alertHost(), message);
            return;
    }
}

// Handles the three common dialogs by tag. A screen that overrides this for its own alerts must
// pass these tags on, or their buttons would only close the alert.
void GXBaseLayer::alertLayerClickedButtonAtIndex(engine::Node* alert, int index) {
    if (index == kCancel) return;
    switch (alert->getTag()) {
        case kRechargeAlertTag:
            GXScreenHooks::openRecharge();
            return;
        case kBuyActionPointAlertTag:
            // Goes through the registry, so it is refused while an earlier purchase request to
            // this URL is still out.
            postURLWithTag(GXPath::ShopBuyActionPoint, "", "101");
            return;
        case kNetworkFailureAlertTag: {
            // The identical request again (URL, body with the old token, tag, target); the URL is
            // not registered again.
            engine::HttpRequest* retry = alert->getUserObjectAs<engine::HttpRequest>();
            // The request attached to the alert comes first; FailedRequest_ holds just the latest
            // failure and is a fallback.
            if (!retry) retry = FailedRequest_.get();
            if (retry) {
                // Set before the send so that postURLForTarget refuses this URL while the retry is
                // out; the registry does not know of it. A second failure resets the mark in
                // requestFinish.
                requestTargets_.setResending(retry->getUrl(), true);
                engine::HttpClient::shared().send(retry);
                requestPending = true;
                startIndicator();
            }
            return;
        }
        default:
            return;
    }
}

// --- decorations --------------------------------------------------------------------------

void GXBaseLayer::startStarAnimation() {
    struct Star {
        engine::Point position;
        float scale;
        float wait;
    };
    // Positions follow the layer's size when this is called. At 960 × 640 the stars stand at (790,
    // 460), (190, 370) and (530, 320).
    const engine::Size size = getContentSize();
    const Star stars[] = {
        {{size.width - 170, size.height - 180}, 0.7f, 4.0f},
        {{size.width / 2 - 290, size.height - 270}, 1.0f, 4.8f},
        {{size.width / 2 + 50, size.height / 2}, 1.0f, 5.6f},
    };
    for (const Star& star : stars) {
        // Created without a picture, so there is nothing to see until the first twinkle supplies a
        // frame.
        engine::Sprite* sprite = engine::Sprite::create();
        sprite->setPosition(star.position);
        sprite->setScale(star.scale);
        addChild(sprite, 0);
        engine::Animate* twinkle = GXTools::actionWith("welcome/star.plist", "star", 1, 9, 2, 1.0f / 24);
        // The wait is inside the repeated sequence, so it comes before each twinkle; the different
        // waits of 4, 4.8 and 5.6 seconds keep the stars out of step.
        sprite->runAction(engine::RepeatForever::create(
            engine::Sequence::create({engine::DelayTime::create(star.wait), twinkle})));
    }
}

engine::LabelAtlas* GXBaseLayer::createLelveLabelWithNumber(int rank) {
    // Zero has a strip of its own with one wide cell, so it is taken out before the digit strips.
    if (rank == 0) return engine::LabelAtlas::create("0", "homeImage/jjc_ico_norank.png", 128, 46, '0');
    // Each digit picks a cell counted from '0'. Rank 12 takes two 48-wide cells of ranknum_3, 96
    // in all; rank 25 takes two 40-wide cells of ranknum_4, 80 in all, so callers should not
    // assume one label size.
    const std::string text = std::to_string(rank);
    if (rank == 1) return engine::LabelAtlas::create(text, "numeric/ranknum_1.png", 48, 64, '0');
    if (rank >= 2 && rank <= 5) return engine::LabelAtlas::create(text, "numeric/ranknum_2.png", 48, 64, '0');
    if (rank >= 6 && rank <= 20) return engine::LabelAtlas::create(text, "numeric/ranknum_3.png", 48, 64, '0');
    return engine::LabelAtlas::create(text, "numeric/ranknum_4.png", 40, 54, '0');
}
