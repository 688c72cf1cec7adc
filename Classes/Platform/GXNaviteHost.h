#pragma once
// What the host around the game (the phone's Java activity, the desktop program) offers to the
// game: the platform account, the payment kits, analytics, the device identifiers, a web view
// and links to other apps. The game reaches it only through GXNavite.
//
// Every method has the answer of a host that does not offer it: texts are empty, the player may
// start, and everything else does nothing. A real host overrides what it offers. Every call is
// made on the engine's main thread.

#include <string>

class GXNaviteHost {
public:
    virtual ~GXNaviteHost() = default;

    // --- platform account ----------------------------------------------------------------
    virtual void login() {}
    virtual void logout() {}
    virtual void exit() {}
    // True when the platform sign-in is complete (a host without the notion lets the player in).
    virtual bool canStartGame() { return true; }

    // --- identifiers -----------------------------------------------------------------------
    virtual std::string getDeviceIdString() { return {}; }
    virtual std::string getUserPrimaryKey() { return {}; }
    virtual std::string getTokenString() { return {}; }
    // Extra login data, already URL-encoded.
    virtual std::string getUrlEncodeExtraString() { return {}; }
    virtual std::string getPlatformKey() { return {}; }
    virtual std::string mmChannelId() { return {}; }

    // --- links ---------------------------------------------------------------------------
    virtual void openUrl(const std::string& /*url*/) {}
    virtual void openBBS() {}
    virtual void openWXinApp() {}

    // --- analytics and payment ---------------------------------------------------------------
    virtual void umengEventAdd(const std::string& /*event*/) {}
    virtual void sdkPay(int /*kind*/, const std::string& /*productId*/) {}
    virtual void startPayProduct(int /*kind*/, const std::string& /*a*/, const std::string& /*b*/,
                                 const std::string& /*c*/, const std::string& /*d*/) {}

    // --- web view over the game -------------------------------------------------------------
    // The rectangle is in design units as the game gives it; how it maps to pixels is the host's.
    virtual void displayWebView(int /*x*/, int /*y*/, int /*width*/, int /*height*/) {}
    virtual void updateURL(const std::string& /*url*/) {}
    virtual void removeWebView() {}
};
