/*
 * Rotates a pair of tokens per account. signIn checks the presented token against the pair, keeps
 * it as the previous one and issues a new current one, while verify accepts the current one alone.
 * Both hold the mutex for the whole lookup and comparison.
 */
#include "PlatformAccounts.h"

#include "Sessions.h"
#include "engine/base/Crypto.h"
#include "engine/base/Log.h"

namespace {

constexpr std::size_t kTokenBytes = 16;
constexpr std::size_t kMaxAccountBytes = 128;

// Compares without stopping at the first difference, so the time taken tells nothing.
bool sameSecret(const std::string& a, const std::string& b)
{
    // Empty strings never match. A new account's previous token is empty, so an empty presented
    // token must not pass for it.
    if (a.size() != b.size() || a.empty()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

}  // namespace

PlatformAccounts::SignIn PlatformAccounts::signIn(const std::string& account, const std::string& presentedToken)
{
    if (account.empty() || account.size() > kMaxAccountBytes) return {{}, kRefusedSignIn};
    std::lock_guard lock(mutex_);
    // Inserts an empty Account only when the name is absent. The length check comes first, so a
    // name it refuses leaves no entry behind.
    auto [found, made] = accounts_.try_emplace(account);
    Account& known = found->second;
    if (!made && !sameSecret(presentedToken, known.current) && !sameSecret(presentedToken, known.previous)) {
        engine::logAt(engine::LogLevel::Warning, "platform: refused a sign-in of %s with a wrong token",
                      engine::maskedIdentifier(account).c_str());
        return {{}, kRefusedSignIn};
    }
    // Keeps the token that was presented, not the old current one. With previous A and current B,
    // a sign-in with A leaves A and a new C, so a client that loses the answer again can still
    // retry with A.
    known.previous = made ? std::string() : presentedToken;
    known.current = Sessions::randomHex(kTokenBytes);
    engine::log("platform: %s signed in%s", engine::maskedIdentifier(account).c_str(), made ? " (new account)" : "");
    return {known.current, {}};
}

bool PlatformAccounts::verify(const std::string& account, const std::string& token) const
{
    std::lock_guard lock(mutex_);
    const auto found = accounts_.find(account);
    return found != accounts_.end() && sameSecret(token, found->second.current);
}
