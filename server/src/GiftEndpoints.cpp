#include "GiftEndpoints.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <memory>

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

// The codes and who used them. Kept with the server (not stored): a restart forgets the uses.
struct GiftBook {
    std::map<std::string, GiftCode> codes;
    std::map<std::string, std::vector<int>> usedBy;  // code -> uids
    std::map<int, std::deque<std::int64_t>> failures;  // uid -> times of wrong codes

    GiftBook()
    {
        codes["VIP-2024"] = {"VIP-2024", 1000, 0, 1000, 0, {kThisServer}};
        codes["WELCOME"] = {"WELCOME", 0, 100, 1000, 0, {kThisServer}};
        codes["OLD-2020"] = {"OLD-2020", 500, 0, 1000, 1'600'000'000, {kThisServer}};
        codes["LIMIT-1"] = {"LIMIT-1", 100, 0, 1, 0, {kThisServer}};
        codes["OTHER-SRV"] = {"OTHER-SRV", 100, 0, 1000, 0, {"2"}};
    }

    bool tooManyFailures(int uid, std::int64_t now)
    {
        auto& times = failures[uid];
        while (!times.empty() && now - times.front() >= kFailureWindow) times.pop_front();
        return static_cast<int>(times.size()) >= kFailuresPerMinute;
    }
};

GameAnswer refusal(GiftBook& book, const Player& player, std::int64_t now, const std::string& code, const char* msg)
{
    book.failures[player.uid].push_back(now);
    engine::log("gifts: player %d: code %s refused (%s)", player.uid, maskedGiftCode(code).c_str(), msg);
    return {{{"ok", 0}, {"msg", msg}}};
}

GameAnswer claim(GiftBook& book, GameRequest& request)
{
    Player& player = *request.player;
    const std::int64_t now = request.world.now();
    // The form has decoded the value already; it is taken as it is (nothing trimmed).
    const std::string code = request.form.text("cardno");
    if (book.tooManyFailures(player.uid, now)) return {{{"ok", 0}, {"msg", "尝试过于频繁，请稍后再试"}}};
    if (code.empty()) return {{{"ok", 0}, {"msg", "请输入礼包码"}}};
    const auto found = wellFormed(code) ? book.codes.find(code) : book.codes.end();
    if (found == book.codes.end()) return refusal(book, player, now, code, "礼包码无效");
    const GiftCode& gift = found->second;
    if (gift.expires != 0 && now >= gift.expires) return refusal(book, player, now, code, "礼包码无效");
    auto& users = book.usedBy[code];
    if (std::find(users.begin(), users.end(), player.uid) != users.end())
        return refusal(book, player, now, code, "已领取过该礼包");
    if (static_cast<int>(users.size()) >= gift.maxUses) return refusal(book, player, now, code, "该礼包已被领完");
    const std::string sid = request.form.text("sid");
    if (std::find(gift.serverIds.begin(), gift.serverIds.end(), sid) == gift.serverIds.end())
        return refusal(book, player, now, code, "该礼包不能在本服领取");
    users.push_back(player.uid);
    player.money1 += gift.silver;
    player.money2 += gift.crystals;
    engine::log("gifts: player %d claimed code %s", player.uid, maskedGiftCode(code).c_str());
    GameAnswer answer;
    answer.body = {{"ok", 1}, {"msg", "领取成功：" + rewardText(gift)}};
    answer.changed = &player;
    return answer;
}

}  // namespace

std::string maskedGiftCode(const std::string& code) { return code.substr(0, std::min<size_t>(2, code.size())) + "***"; }

void addGiftEndpoints(GameServer& server)
{
    auto book = std::make_shared<GiftBook>();
    server.add("gift/get_gift", GameServer::Access::Session, GameServer::Envelope::Full,
               [book](GameRequest& request) { return claim(*book, request); });
}
