/*
 * Passes the game's requests to the installed host and brings the host's events back through the
 * main thread queue. Logout runs in stages: logout asks through GXUser, logoutSucceed resets the
 * game's side, and delay finally tells the host. A finished purchase is encoded, stored as pending
 * and then offered to the main scene's hook. The single instance holds the host, the hooks and the
 * cached platform key for all of this.
 */
#include "Platform/GXNavite.h"

#include "Framework/GXBuildSettings.h"
#include "Framework/GXScreenHooks.h"
#include "Framework/GXTools.h"
#include "Framework/GXUserRequests.h"
#include "Model/GXUser.h"
#include "Platform/GXNaviteHost.h"
#include "Platform/GXPendingReceipts.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/support/NotificationCenter.h"
#include "engine/support/UserDefault.h"

// Starts with the do-nothing base host; setHost and resetForTests also put one in place of
// nothing, so the forwarding methods use host_ without a null check.
GXNavite::GXNavite() : host_(std::make_unique<GXNaviteHost>()) {}

GXNavite::~GXNavite() = default;

GXNavite* GXNavite::getInstance() {
    // Lives for the whole process: timers and hooks refer to it until the end.
    static GXNavite* instance = new GXNavite();
    return instance;
}

void GXNavite::setHost(std::unique_ptr<GXNaviteHost> host) {
    GXNavite* navite = getInstance();
    // Replacing the host leaves platformKey_ alone, so a key already cached from the previous host
    // stays in use.
    navite->host_ = host ? std::move(host) : std::make_unique<GXNaviteHost>();
    GXUserRequests::setLogoutSucceed([] { GXNavite::getInstance()->logoutSucceed(); });
}

void GXNavite::setMainSceneHooks(MainSceneHooks hooks) { getInstance()->hooks_ = std::move(hooks); }

void GXNavite::resetForTests() {
    GXNavite* navite = getInstance();
    // Cancels a platform logout still waiting in the scheduler, which would otherwise reach the
    // fresh host.
    engine::Director::getInstance()->getScheduler().unscheduleAllForTarget(navite);
    navite->host_ = std::make_unique<GXNaviteHost>();
    navite->hooks_ = {};
    navite->platformKey_.clear();
}

// --- sign-in -------------------------------------------------------------------------------

void GXNavite::login() { host_->login(); }

// Goes to the user model, not to the host; the host hears of the logout only from delay.
void GXNavite::logout() { GXUser::sharedInstance()->logout(); }

void GXNavite::logoutSucceed() {
    GXUser::sharedInstance()->reset();
    GXScreenHooks::returnToWelcome();
    if (hooks_.destroyMainScene) {
        hooks_.destroyMainScene();
    } else {
        engine::log("navite: no main scene to destroy");
    }
    // The platform logs out only once the welcome screen is back.
    engine::Director::getInstance()->getScheduler().scheduleOnce(&GXNavite::delay, this, kHostLogoutDelay);
}

// Uses whichever host is installed when the timer fires, not the one present when the logout was
// accepted.
void GXNavite::delay(float) { host_->logout(); }

void GXNavite::exit() { host_->exit(); }

bool GXNavite::canStartGame() { return host_->canStartGame(); }

// --- identifiers ---------------------------------------------------------------------------

std::string GXNavite::udid() { return host_->getDeviceIdString(); }

std::string GXNavite::userPrimaryKey() { return host_->getUserPrimaryKey(); }

std::string GXNavite::getToken() { return host_->getTokenString(); }

std::string GXNavite::getUrlEncodeExtra() { return host_->getUrlEncodeExtraString(); }

std::string GXNavite::getPlatformKey() {
    if (platformKey_.empty()) platformKey_ = host_->getPlatformKey();
    return platformKey_;
}

std::string GXNavite::mmsubChannelId() { return host_->mmChannelId(); }

// --- links, analytics, payment ---------------------------------------------------------------

void GXNavite::updateVersionWithURL(const std::string& url) { host_->openUrl(url); }

void GXNavite::openBBS() { host_->openBBS(); }

void GXNavite::openWeixin() { host_->openWXinApp(); }

void GXNavite::uMengPayEvent(int price, const std::string& name) {
    host_->umengEventAdd("pay_" + std::to_string(price));
    host_->umengEventAdd(name + "_" + std::to_string(price));
}

// The desktop host reads these two arguments as the pack's price and the game server's id.
void GXNavite::pay(int kind, const std::string& productId) { host_->sdkPay(kind, productId); }

void GXNavite::iapProductWithProductId(int kind, const std::string& a, const std::string& b, const std::string& c,
                                       const std::string& d) {
    host_->startPayProduct(kind, a, b, c, d);
}

void GXNavite::clearAllCache() {
    engine::UserDefault& settings = engine::UserDefault::shared();
    // The keys stay in the settings with empty values; they are not removed.
    settings.setStringForKey("gx_fight_cache_data", "");
    settings.setStringForKey("gx_fight_cache_copy", "");
    settings.flush();
}

// --- from the host ---------------------------------------------------------------------------

void GXNavite::hostPostNotification(std::string name) {
    // The closure owns the name because it may run after the host's call has returned.
    engine::MainThreadQueue::shared().post(
        [name = std::move(name)] { engine::NotificationCenter::shared().postNotification(name); });
}

void GXNavite::hostPaySucceeded() { hostPostNotification("NeedRefresDisplayhUserDataNOtification"); }

void GXNavite::hostTransactionFinished(std::string receipt, int kind) {
    engine::log("type=%d", kind);
    // Encoding, storing and the hook lookup all happen inside the queued job, so the host's thread
    // does not touch hooks_. The hook is looked up when the job runs, so one installed after the
    // receipt arrived is still used.
    engine::MainThreadQueue::shared().post([receipt = std::move(receipt), kind] {
        // Kept first: the hub may be gone (logged out) or its answer may never come.
        const std::string encoded = encodeReceipt(kind, receipt);
        GXPendingReceipts::add(kind, encoded);
        const MainSceneHooks& hooks = getInstance()->hooks_;
        // Returning here loses nothing, as the receipt is already stored. Neither this path nor
        // the hook call below removes it from the pending receipts.
        if (!hooks.postIAPValidateData) {
            engine::log("navite: a purchase finished before the hub; it is sent after the next sign-in");
            return;
        }
        hooks.postIAPValidateData(kind, encoded);
    });
}

// Base64 can contain '+', '/' and '=', which have meanings of their own in URL-encoded data, so
// the URL step must come second. Encode a receipt only once: for kind 2 "abc" becomes "YWJj", and
// a second pass would encode that again. The pending store and the hook both receive the encoded
// form.
std::string GXNavite::encodeReceipt(int kind, const std::string& receipt) {
    if (kind != 2) return receipt;
    return GXTools::UrlEncode(GXTools::base64String(receipt));
}

std::string GXNavite::appKey(int kind) { return GXBuildSettings::shared().paymentKit(kind).appKey; }

std::string GXNavite::appId(int kind) { return GXBuildSettings::shared().paymentKit(kind).appId; }
