#pragma once
// Helpers shared by the server suites: request bodies written exactly as the client writes
// them, and a small world on the test ranges with a manual clock.

#include <map>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Catalogue.h"
#include "Clock.h"
#include "EntryServer.h"
#include "Form.h"
#include "GameServer.h"
#include "Ranges.h"
#include "Sessions.h"
#include "World.h"
#include "engine/base/Crypto.h"

namespace test {

inline const char* kSalt = "gx-standin-salt1";
inline const char* kStoreSecret = "test-store-secret";

// A receipt of the simulated store, as the game server receives it before form decoding
// (Base64 of the signed JSON), for a pack price on server "1".
inline std::string storeReceipt(const std::string& order, int price, const std::string& sid = "1",
                                const std::string& secret = kStoreSecret)
{
    const long long ts = 1700000000;
    const nlohmann::json receipt = {{"order", order},
                                    {"price", price},
                                    {"sid", sid},
                                    {"ts", ts},
                                    {"sig", engine::hmacSha256Hex(secret, World::storeSigningText(order, price, sid, ts))}};
    return engine::base64Encode(receipt.dump());
}

inline ContentRanges testRanges()
{
    auto loaded = ContentRanges::load(GX_TEST_RANGES_FILE);
    if (!loaded.ranges) throw std::runtime_error(loaded.error);
    return *loaded.ranges;
}

// "init": udid, signature, version, platform key, channel, then the platform key again.
inline std::string initBody(const std::string& udid, const std::string& channel = "test\n",
                            const std::string& salt = kSalt)
{
    return "udid=" + udid + "&sc=" + EntryServer::signature(udid, salt) + "&ver=1.5.0&pfid=&channel=" + channel + "&pfid=";
}

// ltoken: the platform token of the account's sign-in (PlatformTokens below).
inline std::string loginBody(const std::string& puid, const std::string& udid, const std::string& ltoken,
                             const std::string& token = "")
{
    return "ver=1.5.0&pfid=&puid=" + puid + "&udid=" + udid + "&chid=&ltoken=" + ltoken + "&extra=&token=" + token;
}

inline std::string createRoleBody(const std::string& nickname, int cid, const std::string& puid,
                                  const std::string& udid, const std::string& ltoken, const std::string& token = "")
{
    return "nickname=" + clientUrlEncode(nickname) + "&cid=" + std::to_string(cid) + "&puid=" + puid +
           "&udid=" + udid + "&chid=&pfid=&ltoken=" + ltoken + "&token=" + token;
}

// The platform sign-in of each account, made once and remembered, as a device keeps it.
class PlatformTokens {
public:
    explicit PlatformTokens(PlatformAccounts& platform) : platform_(platform) {}
    const std::string& of(const std::string& puid)
    {
        auto [found, made] = tokens_.try_emplace(puid);
        if (made) found->second = platform_.signIn(puid, "").token;
        return found->second;
    }

private:
    PlatformAccounts& platform_;
    std::map<std::string, std::string> tokens_;
};

// A screen's send without parameters.
inline std::string emptyBody(const std::string& token) { return "&token=" + token; }

// The world, its sessions and the game server, in-process.
struct Game {
    ContentRanges ranges = testRanges();
    Catalogue catalogue = *Catalogue::build(ranges).catalogue;
    ManualClock clock;
    std::uint64_t seed = 1;  // the server's --seed
    World world{catalogue, clock, ranges["vip"].max, seed};
    Sessions sessions{clock, 3600};
    GameServer server{world, sessions, SocketEndpoint{"127.0.0.1", 8601}};
    PlatformTokens ltokens{server.platform()};

    explicit Game(std::uint64_t worldSeed = 1) : seed(worldSeed) { world.setStoreSecret(kStoreSecret); }

    nlohmann::json post(const std::string& path, const std::string& body)
    {
        auto text = server.handle(path, body);
        EXPECT_TRUE(text.has_value()) << path;
        return text ? nlohmann::json::parse(*text) : nlohmann::json();
    }
    // Creates a player and returns its token.
    std::string signUp(const std::string& nickname = "小明", int cid = 3, const std::string& puid = "p1")
    {
        auto answer = post("login/createrole", createRoleBody(nickname, cid, puid, "dev-" + puid, ltokens.of(puid)));
        EXPECT_EQ(answer["ok"], 1) << answer.dump();
        return answer.value("token", "");
    }
};

}  // namespace test
