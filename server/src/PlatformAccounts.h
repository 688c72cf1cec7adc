#pragma once
// The stand-in platform's account service, the part of a phone platform that the game server
// trusts: a sign-in ("platform/signin", puid = the account, ltoken = the token of its last
// sign-in) gets a new random token, and a game login must present the account's current token.
//
// An account unknown to the platform is made by its first sign-in. From then on a sign-in must
// present the account's current token, or the one before it (the answer that carried the
// current one may have been lost); anything else is refused, so knowing an account's name is
// not enough to take it over. Accounts live in memory: after a restart the first sign-in of
// each account makes it anew. Thread-safe.

#include <map>
#include <mutex>
#include <string>

class PlatformAccounts {
public:
    struct SignIn {
        std::string token;    // empty when refused
        std::string refusal;  // why, for the player
    };
    SignIn signIn(const std::string& account, const std::string& presentedToken);
    // True when the token is the account's current one.
    bool verify(const std::string& account, const std::string& token) const;

    static constexpr const char* kRefusedSignIn = "平台账号验证失败，请重新登录平台账号";
    static constexpr const char* kRefusedLogin = "平台登录已失效，请重新登录";

private:
    struct Account {
        std::string current;
        std::string previous;
    };
    mutable std::mutex mutex_;
    std::map<std::string, Account> accounts_;
};
