#pragma once
// The game's one door to the host around it (GXNaviteHost): platform sign-in and logout, the
// device and account identifiers, payments, analytics and links. The host is installed once at
// start (the Java bridge on the phone, the desktop stand-in on Linux); without one the game
// gets the answers of a host that offers nothing.
//
// The other direction, host to game, arrives on whatever thread the host uses; the entry points
// at the end hand their work to the engine's main thread, where notifications are posted and
// requests are sent. Receipts, tokens and keys are never written to the log.

#include <functional>
#include <memory>
#include <string>

#include "engine/base/Ref.h"

class GXNaviteHost;

class GXNavite : public engine::Ref {
public:
    // Seconds between the welcome screen returning after a logout and the platform logout.
    static constexpr float kHostLogoutDelay = 0.3f;

    static GXNavite* getInstance();
    // Installs the host (nullptr: a host that offers nothing). Also takes over what happens when
    // the game server accepts a logout (logoutSucceed below).
    static void setHost(std::unique_ptr<GXNaviteHost> host);
    GXNaviteHost& host() const { return *host_; }

    // What the main scene does for the bridge, installed by the main scene's layer when it
    // starts (the bridge sits below it). Unset hooks are logged and skipped.
    struct MainSceneHooks {
        std::function<void()> destroyMainScene;
        // Sends a finished purchase for validation; the receipt is already encoded.
        std::function<void(int kind, const std::string& receipt)> postIAPValidateData;
    };
    static void setMainSceneHooks(MainSceneHooks hooks);

    // --- sign-in ---------------------------------------------------------------------------
    void login();
    // Asks the game server to log out; its answer leads to logoutSucceed.
    void logout();
    // The server accepted the logout: the user state is reset, a new welcome screen replaces
    // the running scene, the main scene is destroyed and, 0.3 s later, the platform logs out.
    void logoutSucceed();
    void delay(float dt);
    void exit();
    bool canStartGame();

    // --- identifiers -----------------------------------------------------------------------
    std::string udid();
    std::string userPrimaryKey();
    std::string getToken();
    std::string getUrlEncodeExtra();
    // The first non-empty answer of the host is kept for the rest of the process; until then
    // every call asks the host again.
    std::string getPlatformKey();
    std::string mmsubChannelId();

    // --- links, analytics, payment ------------------------------------------------------------
    void updateVersionWithURL(const std::string& url);
    void openBBS();
    void openWeixin();
    // Two analytics events after a validated purchase: "pay_<price>", then "<name>_<price>".
    void uMengPayEvent(int price, const std::string& name);
    void pay(int kind, const std::string& productId);
    void iapProductWithProductId(int kind, const std::string& a, const std::string& b, const std::string& c,
                                 const std::string& d);

    // Empties the stored fight caches ("gx_fight_cache_data", "gx_fight_cache_copy") and flushes.
    void clearAllCache();

    // --- from the host: any thread, delivered on the main thread -----------------------------
    static void hostPostNotification(std::string name);
    // A purchase completed on the host's side: the user state asks for the new pay information.
    static void hostPaySucceeded();
    // A purchase finished with its receipt: logged as "type=<kind>", encoded (encodeReceipt),
    // kept among the pending receipts (GXPendingReceipts) and handed to the main scene for
    // validation; without a main scene it waits there for the next sign-in.
    static void hostTransactionFinished(std::string receipt, int kind);
    // Kind 2 receipts travel as Base64 and then URL-encoded; other kinds unchanged.
    static std::string encodeReceipt(int kind, const std::string& receipt);
    // The payment kit's application key and id for a kind (build settings; empty for kinds
    // without a kit). Any thread.
    static std::string appKey(int kind);
    static std::string appId(int kind);

    // Tests: the default host, no hooks, no cached key, nothing scheduled.
    static void resetForTests();

private:
    GXNavite();
    ~GXNavite() override;

    std::unique_ptr<GXNaviteHost> host_;
    MainSceneHooks hooks_;
    std::string platformKey_;
};
