#pragma once
// The host over the Java bridge: every operation calls a static method of the activity class
// (kJNIPakageName), and the web view calls instance methods of the activity object. A method
// the host does not offer gives the answer of a host without it (GXNaviteHost): empty texts,
// canStartGame true, void calls skipped; skipped purchases and analytics events are logged.

#include "Platform/GXNaviteHost.h"

inline constexpr const char* kJNIPakageName = "com/kavrin/orv/ORV";

class GXAndroidNavite : public GXNaviteHost {
public:
    void login() override;
    void logout() override;
    void exit() override;
    bool canStartGame() override;

    std::string getDeviceIdString() override;
    std::string getUserPrimaryKey() override;
    std::string getTokenString() override;
    std::string getUrlEncodeExtraString() override;
    std::string getPlatformKey() override;
    std::string mmChannelId() override;

    void openUrl(const std::string& url) override;
    void openBBS() override;
    void openWXinApp() override;

    void umengEventAdd(const std::string& event) override;
    void sdkPay(int kind, const std::string& productId) override;
    void startPayProduct(int kind, const std::string& a, const std::string& b, const std::string& c,
                         const std::string& d) override;

    void displayWebView(int x, int y, int width, int height) override;
    void updateURL(const std::string& url) override;
    void removeWebView() override;
};
