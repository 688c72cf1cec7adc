#pragma once
// The desktop host's stand-in for the phone's services, so the game is fully playable on Linux:
// - the device id is made once and kept in stored settings ("gx_desktop_udid"), so it is stable
//   for a data directory;
// - the platform sign-in completes at once with a local account (Options::account, by default
//   one named after the device id, so each data directory is its own player), after which the
//   player may start;
// - links (client update, forum, WeChat) are logged, and opened with xdg-open only when
//   Options::openLinks is set;
// - analytics events are logged;
// - the store is simulated: a purchase shows a confirmation panel and, on confirm, hands a
//   signed receipt to the transaction-finished path, as a phone's store would. One purchase
//   at a time: a second pay while the panel is open is refused (logged);
// - the web view is an engine panel that shows the page's text (GXDesktopWebPanel).

#include <functional>
#include <string>

#include "Platform/GXLinkOpener.h"
#include "Platform/GXNaviteHost.h"

class GXDesktopNavite : public GXNaviteHost {
public:
    static constexpr const char* kDeviceIdKey = "gx_desktop_udid";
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

    void login() override;
    void logout() override;
    void exit() override;
    bool canStartGame() override { return signedIn_; }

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
    // Shows the panel; on confirm, `receipt` makes the receipt of the purchase.
    void confirmPurchase(const std::string& product, const std::string& caption,
                         std::function<std::string()> receipt);
    void openLink(const char* what, const std::string& url);

    Options options_;
    GXLinkOpener opener_;
    bool signedIn_ = false;
    struct WebRect {
        int x = 0, y = 0, width = 0, height = 0;
    } webRect_;
};
