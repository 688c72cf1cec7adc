#include "GiftEndpoints.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <memory>
#include <mutex>

#include "GameServer.h"
#include "engine/base/Log.h"

namespace {

constexpr size_t kMaxCodeBytes = 64;
constexpr int kFailuresPerMinute = 5;
constexpr std::int64_t kFailureWindow = 60;
const char* const kThisServer = "1";

// Codes of letters, digits and "-": anything else is refused before a look-up.
bool wellFormed(const std::string& code)
{
    if (code.empty() || code.size() > kMaxCodeBytes) return false;
    return std::all_of(code.begin(), code.end(), [](unsigned char c) { return std::isalnum(c) || c == '-'; });
}

std::string rewardText(const GiftCode& gift)
{
    std::string text;
    if (gift.silver) text += "银币x" + std::to_string(gift.silver);
    if (gift.crystals) text += std::string(text.empty() ? "" : "，") + "水晶x" + std::to_string(gift.crystals);
    return text;
}

// The codes, how often each was claimed and each player's wrong tries. Requests of different
// players run in parallel, so every claim goes through the lock. Who claimed a code is the
// player's own record (stored with it); the counts over all players start from those records.
class GiftBook {
public:
    explicit GiftBook(const World& world)
    {
        for (GiftCode gift : {GiftCode{1, "VIP-2024", 1000, 0, 1000, 0, {kThisServer}},
                              GiftCode{2, "WELCOME", 0, 100, 1000, 0, {kThisServer}},
                              GiftCode{3, "OLD-2020", 500, 0, 1000, 1'600'000'000, {kThisServer}},
                              GiftCode{4, "LIMIT-1", 100, 0, 1, 0, {kThisServer}},
                              GiftCode{5, "OTHER-SRV", 100, 0, 1000, 0, {"2"}}})
            codes_[gift.code] = gift;
        world.forEachPlayer([this](const Player& player) {
            for (int id : player.giftsClaimed) ++uses_[id];
        });
    }

    GameAnswer claim(GameRequest& request)
    {
        std::lock_guard lock(mutex_);
        Player& player = *request.player;
        const std::int64_t now = request.world.now();
        // The form has decoded the value already; it is taken as it is (nothing trimmed).
        const std::string code = request.form.text("cardno");
        if (tooManyFailures(player.uid, now)) return {{{"ok", 0}, {"msg", "尝试过于频繁，请稍后再试"}}};
        if (code.empty()) return {{{"ok", 0}, {"msg", "请输入礼包码"}}};
        const auto found = wellFormed(code) ? codes_.find(code) : codes_.end();
        if (found == codes_.end()) return refusal(player, now, code, "礼包码无效");
        const GiftCode& gift = found->second;
        if (gift.expires != 0 && now >= gift.expires) return refusal(player, now, code, "礼包码无效");
        auto& claimed = player.giftsClaimed;
        if (std::find(claimed.begin(), claimed.end(), gift.id) != claimed.end())
            return refusal(player, now, code, "已领取过该礼包");
        if (uses_[gift.id] >= gift.maxUses) return refusal(player, now, code, "该礼包已被领完");
        const std::string sid = request.form.text("sid");
        if (std::find(gift.serverIds.begin(), gift.serverIds.end(), sid) == gift.serverIds.end())
            return refusal(player, now, code, "该礼包不能在本服领取");
        // A save the store refuses undoes the player's claim but not this count: the code is
        // then refused a use early, never given one too many.
        ++uses_[gift.id];
        claimed.push_back(gift.id);
        player.money1 += gift.silver;
        player.money2 += gift.crystals;
        engine::log("gifts: player %d claimed code %s", player.uid, maskedGiftCode(code).c_str());
        GameAnswer answer;
        answer.body = {{"ok", 1}, {"msg", "领取成功：" + rewardText(gift)}};
        answer.changed = &player;
        return answer;
    }

private:
    bool tooManyFailures(int uid, std::int64_t now)
    {
        auto& times = failures_[uid];
        while (!times.empty() && now - times.front() >= kFailureWindow) times.pop_front();
        return static_cast<int>(times.size()) >= kFailuresPerMinute;
    }

    GameAnswer refusal(const Player& player, std::int64_t now, const std::string& code, const char* msg)
    {
        failures_[player.uid].push_back(now);
        engine::log("gifts: player %d: code %s refused (%s)", player.uid, maskedGiftCode(code).c_str(), msg);
        return {{{"ok", 0}, {"msg", msg}}};
    }

    std::mutex mutex_;
    std::map<std::string, GiftCode> codes_;
    std::map<int, int> uses_;                           // code id -> claims over all players
    std::map<int, std::deque<std::int64_t>> failures_;  // uid -> times of wrong codes
};

}  // namespace

std::string maskedGiftCode(const std::string& code) { return code.substr(0, std::min<size_t>(2, code.size())) + "***"; }

void addGiftEndpoints(GameServer& server, const World& world)
{
    auto book = std::make_shared<GiftBook>(world);
    server.add("gift/get_gift", GameServer::Access::Session, GameServer::Envelope::Full,
               [book](GameRequest& request) { return book->claim(request); });
}
