/*
 * Plays the platform's part on the desktop: sign-in, links, purchases and a web view. The device
 * id is loaded or made on first use and names the account unless one is configured; the sign-in
 * answer arrives through a callback and sets signedIn_, on which the user key and token depend.
 * Both kinds of purchase pass through confirmPurchase, whose panel ends in a receipt or an error
 * sent through GXNavite. Open panels are looked up by name in the current scene, not remembered
 * here.
 */
#include "Platform/GXDesktopNavite.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <random>
#include <string_view>

#include <nlohmann/json.hpp>

#include "Framework/GXBuildSettings.h"
#include "Framework/GXTools.h"
#include "Model/JsonValue.h"
#include "Platform/GXDesktopWebPanel.h"
#include "Platform/GXNavite.h"
#include "Platform/GXStoreConfirmLayer.h"
#include "engine/base/Crypto.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpResponse.h"
#include "engine/support/UserDefault.h"

namespace {

// loadIdentity accepts or makes only ids that start with this, and account relies on it when it
// cuts the prefix off.
constexpr std::string_view kDeviceIdPrefix = "desktop-";

// The packs of the stand-in game server, by price in yuan.
struct StorePack {
    // The lookup key: packForPrice returns the first exact match, so two packs must not share a
    // price.
    int price;
    const char* product;
    const char* caption;
};
constexpr std::array<StorePack, 6> kStorePacks{{{6, "cs_6", "60晶石"},
                                                 {30, "cs_30", "300晶石"},
                                                 {98, "cs_98", "980晶石"},
                                                 {198, "cs_198", "1980晶石"},
                                                 {328, "cs_328", "3280晶石"},
                                                 {648, "cs_648", "6480晶石"}}};

// Each draw adds eight digits and the surplus is cut off: 24 digits take three draws, 12 would
// take two and lose four digits.
std::string randomHex(size_t digits) {
    std::random_device source;
    std::string hex;
    while (hex.size() < digits) {
        char piece[9];
        std::snprintf(piece, sizeof piece, "%08x", static_cast<unsigned>(source()));
        hex += piece;
    }
    hex.resize(digits);
    return hex;
}

bool storePanelOnStage() {
    engine::Scene* scene = GXDesktopOverlay::currentScene();
    return scene && scene->getChildByName(GXStoreConfirmLayer::kName);
}

GXDesktopWebPanel* webPanelOnStage() {
    engine::Scene* scene = GXDesktopOverlay::currentScene();
    return scene ? dynamic_cast<GXDesktopWebPanel*>(scene->getChildByName(GXDesktopWebPanel::kName)) : nullptr;
}

const StorePack* packForPrice(int price) {
    for (const StorePack& pack : kStorePacks) {
        if (pack.price == price) return &pack;
    }
    return nullptr;
}

// Unique for every purchase of the process and across runs: the stand-in server refuses a
// receipt it has already credited.
std::string newOrderId() {
    // Tells apart two orders made within the same millisecond; the time and the random tail do so
    // across runs.
    static int orders = 0;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return "desk-" + std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()) + "-" +
           std::to_string(++orders) + "-" + randomHex(8);
}

}  // namespace

// opener_ is built from options_, not from the emptied parameter, so options_ must be declared
// before opener_ in the class.
GXDesktopNavite::GXDesktopNavite(Options options)
    : options_(std::move(options)), opener_(options_.openLinks, options_.launcher) {}

GXDesktopNavite::~GXDesktopNavite() = default;

// --- platform account ----------------------------------------------------------------------

std::string GXDesktopNavite::account() {
    // A configured name wins. Otherwise the 8 characters of the prefix are skipped and the next 12
    // used: "desktop-0123456789abcdef01234567" becomes "local-0123456789ab".
    if (!options_.account.empty()) return options_.account;
    // One player per data directory: the device id names the account.
    return "local-" + getDeviceIdString().substr(kDeviceIdPrefix.size(), 12);
}

void GXDesktopNavite::login() {
    // One request at a time; signInAnswered clears the flag again.
    if (signingIn_) return;
    signingIn_ = true;
    getDeviceIdString();  // the identity file holds the token of the last sign-in
    const std::string body = "puid=" + GXTools::UrlEncode(account()) + "&ltoken=" + identity_.platformToken;
    auto* request = engine::HttpRequest::create();
    request->setUrl(GXBuildSettings::shared().getEntryServer() + kSignInPath);
    request->setRequestType(engine::HttpRequest::Type::Post);
    request->setRequestData(body);
    // The answer may come after this object is gone. The callback holds only a weak reference and
    // tests it before it touches any member.
    std::weak_ptr<bool> alive = alive_;
    request->setResponseCallback(nullptr, [this, alive](engine::HttpClient*, engine::HttpResponse* response) {
        if (alive.expired()) return;
        signInAnswered(response->getResponseData(), response->isSucceeded());
    });
    engine::HttpClient::shared().send(request);
}

void GXDesktopNavite::signInAnswered(const std::string& body, bool transferred) {
    // Cleared before any test, so that every outcome, refusal included, allows another attempt.
    signingIn_ = false;
    const JsonValue answer = JsonValue::parse(body);
    const std::string token = answer["ltoken"].getString();
    const std::string who = engine::maskedIdentifier(account());
    if (!transferred || !answer.isObject()) {
        engine::logAt(engine::LogLevel::Warning,
                      "desktop: the platform sign-in of %s got no answer; tried again at the next start", who.c_str());
        return;
    }
    // Success takes both ok equal to 1 and a token. Each early return leaves the stored token as
    // it was.
    if (answer["ok"].getInt() != 1 || token.empty()) {
        engine::logAt(engine::LogLevel::Warning, "desktop: the platform refused the sign-in of %s: %s", who.c_str(),
                      answer["msg"].getString().c_str());
        return;
    }
    identity_.platformToken = token;
    // A failed write is only logged; the sign-in still holds for this run with the token in
    // memory.
    identity_.write(GXDesktopIdentity::defaultPath());
    signedIn_ = true;
    engine::log("desktop: signed in as the local account %s", who.c_str());
}

// login only sends the request, and signedIn_ changes when the answer is handled. The caller
// therefore does not wait here: it gets the present state and has to ask again later.
bool GXDesktopNavite::canStartGame() {
    // A sign-in that failed (the platform was not up yet) is tried again when the player asks.
    if (!signedIn_) login();
    return signedIn_;
}

void GXDesktopNavite::logout() {
    // The token stays in identity_ and in the file, so the next login sends it again; meanwhile
    // getTokenString and getUserPrimaryKey return empty strings.
    signedIn_ = false;
    engine::log("desktop: the local account %s signed out", engine::maskedIdentifier(account()).c_str());
}

void GXDesktopNavite::exit() {
    engine::log("desktop: exit");
    engine::Director::getInstance()->end();
}

void GXDesktopNavite::loadIdentity() {
    const std::string path = GXDesktopIdentity::defaultPath();
    // rfind with position 0 tests only the start of the string. A stored id without the prefix is
    // treated like a missing file.
    if (auto stored = GXDesktopIdentity::read(path); stored && stored->deviceId.rfind(kDeviceIdPrefix, 0) == 0) {
        identity_ = *stored;
        return;
    }
    // Read before the settings store, which only older versions wrote to.
    identity_ = {};
    identity_.deviceId = engine::UserDefault::shared().getStringForKey(kDeviceIdKey);
    if (identity_.deviceId.rfind(kDeviceIdPrefix, 0) == 0) {
        engine::log("desktop: device id %s taken over from the settings",
                    engine::maskedIdentifier(identity_.deviceId).c_str());
    } else {
        // The prefix and 24 random digits make an id of 32 characters.
        identity_.deviceId = std::string(kDeviceIdPrefix) + randomHex(24);
        engine::log("desktop: new device id %s", engine::maskedIdentifier(identity_.deviceId).c_str());
    }
    // Reached for an id taken over as well as for a new one, so that the next start finds it in
    // the file.
    identity_.write(path);
}

std::string GXDesktopNavite::getDeviceIdString() {
    // An empty id means not loaded yet. loadIdentity always leaves one behind, so the file is read
    // once per object.
    if (identity_.deviceId.empty()) loadIdentity();
    return identity_.deviceId;
}

std::string GXDesktopNavite::getUserPrimaryKey() { return signedIn_ ? account() : std::string(); }

std::string GXDesktopNavite::getTokenString() { return signedIn_ ? identity_.platformToken : std::string(); }

// --- links and analytics ---------------------------------------------------------------------

void GXDesktopNavite::openLink(const char* what, const std::string& url) {
    // An unset address is normal here: the request is logged and nothing is opened.
    if (url.empty()) {
        engine::log("desktop: %s (no address on the desktop)", what);
        return;
    }
    engine::log("desktop: %s %s", what, url.c_str());
    opener_.open(url);
}

void GXDesktopNavite::openUrl(const std::string& url) { openLink("client update at", url); }

void GXDesktopNavite::openBBS() { openLink("player forum", options_.bbsUrl); }

void GXDesktopNavite::openWXinApp() { openLink("WeChat", options_.weixinUrl); }

void GXDesktopNavite::umengEventAdd(const std::string& event) {
    engine::log("desktop: analytics event %s", event.c_str());
}

// --- simulated store -------------------------------------------------------------------------

std::string GXDesktopNavite::productForPrice(int price) {
    const StorePack* pack = packForPrice(price);
    return pack ? pack->product : std::string();
}

std::string GXDesktopNavite::storeReceipt(int price, const std::string& serverId, const std::string& order,
                                          long long ts) {
    // The signature covers all four fields in this order, so whoever checks it must rebuild the
    // same text. The line breaks keep neighbours apart: price 6 on server "30" and price 63 on
    // server "0" would otherwise both read "630".
    const std::string signingText = order + "\n" + std::to_string(price) + "\n" + serverId + "\n" + std::to_string(ts);
    const nlohmann::json receipt = {
        {"order", order},
        {"price", price},
        {"sid", serverId},
        {"ts", ts},
        {"sig", engine::hmacSha256Hex(GXBuildSettings::shared().getStoreSecret(), signingText)}};
    return receipt.dump();
}

void GXDesktopNavite::sdkPay(int price, const std::string& serverId) {
    const StorePack* pack = packForPrice(price);
    if (!pack) {
        engine::logAt(engine::LogLevel::Warning, "desktop store: no pack costs %d yuan", price);
        // The same notification as for a cancelled purchase, so the game hears of an end although
        // no panel was opened.
        GXNavite::hostPostNotification("In_app_parchase_Error");
        return;
    }
    engine::log("desktop store: %s for server %s", pack->product, serverId.c_str());
    // The receipt is passed as a function, so order number and time are taken when the player
    // confirms, not when the panel opens. It copies price and serverId because it runs after this
    // call has returned.
    confirmPurchase(pack->product, std::string("购买") + pack->caption + "，支付" + std::to_string(price) + "元？",
                    [price, serverId] {
                        const auto now = std::chrono::system_clock::now().time_since_epoch();
                        return storeReceipt(price, serverId, newOrderId(),
                                            std::chrono::duration_cast<std::chrono::seconds>(now).count());
                    });
}

// Only the product id goes into the receipt, as plain unsigned text; kind is just logged and the
// other arguments are ignored.
void GXDesktopNavite::startPayProduct(int kind, const std::string& productId, const std::string&, const std::string&,
                                      const std::string&) {
    engine::log("desktop store: product %s (kind %d)", productId.c_str(), kind);
    // The payment kits' own products: the stand-in server has no receipt check for them.
    confirmPurchase(productId, "购买 " + productId + "？", [productId] { return "kit:" + productId + ":" + newOrderId(); });
}

void GXDesktopNavite::confirmPurchase(const std::string& product, const std::string& caption,
                                      std::function<std::string()> receipt) {
    if (storePanelOnStage()) {
        // A second tap on a pack while the first purchase is being confirmed.
        engine::logAt(engine::LogLevel::Warning, "desktop store: %s refused, a purchase is already open", product.c_str());
        // No error is posted, because the notification names no product and could be taken for the
        // end of the purchase still open.
        return;
    }
    // The first function runs on payment, the second on cancelling. Neither captures this object,
    // so the panel does not depend on its lifetime.
    auto* panel = GXStoreConfirmLayer::create(
        caption,
        [product, receipt = std::move(receipt)] {
            engine::log("desktop store: %s paid", product.c_str());
            GXNavite::hostTransactionFinished(receipt(), kStoreKind);
        },
        [product] {
            engine::log("desktop store: %s cancelled", product.c_str());
            GXNavite::hostPostNotification("In_app_parchase_Error");
        });
    // A panel that cannot be made or shown will never call back, so the purchase is ended here.
    if (!panel || !panel->showOverCurrentScene()) GXNavite::hostPostNotification("In_app_parchase_Error");
}

// --- web view --------------------------------------------------------------------------------

void GXDesktopNavite::displayWebView(int x, int y, int width, int height) {
    // Kept so that updateURL can reopen the view in the same place after it was removed.
    webRect_ = {x, y, width, height};
    // The old panel goes first, since the lookup by name expects a single one on the scene.
    if (GXDesktopWebPanel* old = webPanelOnStage()) old->removeFromParent();
    auto* panel = GXDesktopWebPanel::create(
        {static_cast<float>(x), static_cast<float>(y), static_cast<float>(width), static_cast<float>(height)});
    if (panel) panel->showOverCurrentScene();
}

void GXDesktopNavite::updateURL(const std::string& url) {
    GXDesktopWebPanel* panel = webPanelOnStage();
    if (!panel) {
        displayWebView(webRect_.x, webRect_.y, webRect_.width, webRect_.height);
        // displayWebView returns nothing, so the new panel is looked up again; if none could be
        // shown, the address is dropped.
        panel = webPanelOnStage();
    }
    if (panel) panel->loadURL(url);
}

void GXDesktopNavite::removeWebView() {
    // Does nothing when no panel is open, and leaves webRect_ untouched for a later updateURL.
    if (GXDesktopWebPanel* panel = webPanelOnStage()) panel->removeFromParent();
}
