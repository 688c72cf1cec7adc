/*
 * Stands in for the platform behind GXNaviteHost, so that a test can check which calls reached it
 * and in what order. Actions append a line to a list owned by the test, while most getters return
 * fixed or settable answers and leave no trace.
 */
#pragma once
// A host that records every call the game makes, as "name(arguments)" lines, and answers from
// fields a test sets.

#include <deque>
#include <string>
#include <vector>

#include "Platform/GXNaviteHost.h"

namespace platformtest {

class RecordingHost : public GXNaviteHost {
public:
    // A reference, so the list must outlive the host; the test can still read it after handing the
    // host over.
    std::vector<std::string>& calls;
    bool startAllowed = false;
    // With "a" and "b" queued, three requests get "a", "b" and "".
    std::deque<std::string> platformKeys;  // answered in turn, then empty
    std::string platformToken = "ltoken-3";

    explicit RecordingHost(std::vector<std::string>& record) : calls(record) {}

    void login() override { calls.push_back("login()"); }
    void logout() override { calls.push_back("logout()"); }
    void exit() override { calls.push_back("exit()"); }
    // Not recorded, so asking repeatedly doesn't disturb a comparison of the whole list.
    bool canStartGame() override { return startAllowed; }
    std::string getDeviceIdString() override { return "dev-1"; }
    std::string getUserPrimaryKey() override { return "puid-2"; }
    std::string getTokenString() override { return platformToken; }
    std::string getUrlEncodeExtraString() override { return "a%3Db"; }
    // Unlike the other getters this one is recorded, even when the queue is empty, so a test can
    // count the requests.
    std::string getPlatformKey() override {
        calls.push_back("getPlatformKey()");
        if (platformKeys.empty()) return {};
        std::string key = platformKeys.front();
        platformKeys.pop_front();
        return key;
    }
    std::string mmChannelId() override { return "chid-4"; }
    void openUrl(const std::string& url) override { calls.push_back("openUrl(" + url + ")"); }
    void openBBS() override { calls.push_back("openBBS()"); }
    void openWXinApp() override { calls.push_back("openWXinApp()"); }
    void umengEventAdd(const std::string& event) override { calls.push_back("umengEventAdd(" + event + ")"); }
    void sdkPay(int kind, const std::string& product) override {
        calls.push_back("sdkPay(" + std::to_string(kind) + "," + product + ")");
    }
    // Arguments are joined by bare commas, so an empty one still shows: kind 1 with "a", "", "c",
    // "d" gives "startPayProduct(1,a,,c,d)".
    void startPayProduct(int kind, const std::string& a, const std::string& b, const std::string& c,
                         const std::string& d) override {
        calls.push_back("startPayProduct(" + std::to_string(kind) + "," + a + "," + b + "," + c + "," + d + ")");
    }
    void displayWebView(int x, int y, int w, int h) override {
        calls.push_back("displayWebView(" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) +
                        "," + std::to_string(h) + ")");
    }
    void updateURL(const std::string& url) override { calls.push_back("updateURL(" + url + ")"); }
    void removeWebView() override { calls.push_back("removeWebView()"); }
};

}  // namespace platformtest
