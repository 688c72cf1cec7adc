#pragma once
// The desktop host's stand-in for the phone's services, so the game is fully playable on Linux:
// - the device id is made once and kept, with the token of the last platform sign-in, in the
//   data directory's identity file (GXDesktopIdentity), so it is stable for a data directory and
//   survives a damaged settings store (an id stored by older versions under "gx_desktop_udid"
//   is taken over);
// - the platform sign-in uses a local account (Options::account, by default one named after
//   the device id, so each data directory is its own player): the stand-in platform's account
//   service ("platform/signin" beside the entry server) answers it with a new token, which the
//   game's login presents as "ltoken". The sign-in runs when the game asks for it and takes one
//   exchange on loopback; the player may start once it has succeeded. A failed or refused
//   sign-in is logged and tried again when the player next taps start;
// - links (client update, forum, WeChat) are logged, and opened with xdg-open only when
//   Options::openLinks is set;
// - analytics events are logged;
// - the store is simulated: a purchase shows a confirmation panel and, on confirm, hands a
//   signed receipt to the transaction-finished path, as a phone's store would. One purchase
//   at a time: a second pay while the panel is open is refused (logged);
// - the web view is an engine panel that shows the page's text (GXDesktopWebPanel).

#include <functional>
#include <memory>
#include <string>

#include "Platform/GXDesktopIdentity.h"
#include "Platform/GXLinkOpener.h"
#include "Platform/GXNaviteHost.h"

class GXDesktopNavite : public GXNaviteHost {
public:
    // Where older versions kept the device id, read once to carry it into the identity file.
    static constexpr const char* kDeviceIdKey = "gx_desktop_udid";
    static constexpr const char* kSignInPath = "/platform/signin";
    // The payment kind of the simulated store's receipts (Base64, then URL-encoded).
    static constexpr int kStoreKind = 2;

    struct Options {
        std::string account;  // empty: "local-" and part of the device id
        bool openLinks = false;
        std::string bbsUrl;
        std::string weixinUrl;
        GXLinkOpener::Launcher launcher;  // tests replace the program starter
    };

    explicit GXDesktopNavite(Options options);
    ~GXDesktopNavite() override;

    void login() override;
    void logout() override;
    void exit() override;
    bool canStartGame() override;

    std::string getDeviceIdString() override;
    std::string getUserPrimaryKey() override;
    std::string getTokenString() override;
    std::string getPlatformKey() override { return "desktop"; }
    std::string mmChannelId() override { return "desktop"; }

    void openUrl(const std::string& url) override;
    void openBBS() override;
    void openWXinApp() override;

    void umengEventAdd(const std::string& event) override;
    // The recharge screen passes the pack's price and the game server's id.
    void sdkPay(int price, const std::string& serverId) override;
    void startPayProduct(int kind, const std::string& productId, const std::string& b, const std::string& c,
                         const std::string& d) override;

    void displayWebView(int x, int y, int width, int height) override;
    void updateURL(const std::string& url) override;
    void removeWebView() override;

    // The store product of a pack price ("cs_6" for 6 yuan); empty for unknown prices.
    static std::string productForPrice(int price);
    // The receipt the stand-in game server checks: the compact JSON {"order", "price", "sid",
    // "ts", "sig"}, sig being the hex HMAC-SHA256 under the store secret (a build setting) of
    // order, price, sid and ts, each on a line of its own.
    static std::string storeReceipt(int price, const std::string& serverId, const std::string& order, long long ts);

private:
    std::string account();
    void loadIdentity();
    void signInAnswered(const std::string& body, bool transferred);
    // Shows the panel; on confirm, `receipt` makes the receipt of the purchase.
    void confirmPurchase(const std::string& product, const std::string& caption,
                         std::function<std::string()> receipt);
    void openLink(const char* what, const std::string& url);

    Options options_;
    GXLinkOpener opener_;
    bool signedIn_ = false;
    bool signingIn_ = false;
    GXDesktopIdentity identity_;  // loaded on first use
    // Lets a sign-in answer that arrives after this host was replaced find nothing to change.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    struct WebRect {
        int x = 0, y = 0, width = 0, height = 0;
    } webRect_;
};
