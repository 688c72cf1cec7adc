#pragma once
// The game world and its rules: the players, their creation, currencies, levels, VIP, the
// line-up and its combat power, store receipts, broadcasts. Every rule that decides an
// outcome lives here (fights in FightEngine), so endpoints stay thin. Not thread-safe by
// itself: the game server holds lock() for the whole of a request.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Catalogue.h"
#include "Clock.h"
#include "Player.h"
#include "StateStore.h"

struct PayPack {
    std::string pid;
    int price = 0;     // yuan; unique: the client's store knows a pack only by its price
    int crystals = 0;  // v_money2 credited (twice as many on the first recharge)
    std::string desc;
};

struct Broadcast {
    std::string id;
    std::string title;  // may carry <color#RRGGBB>...</color> runs
    std::string color;
    int freq = 1;
};

class World {
public:
    World(const Catalogue& catalogue, const Clock& clock, int maxVip, std::uint64_t fightSeed = 1);

    // Loads the stored world and keeps it up to date from now on; false with an error when the
    // file cannot be used.
    bool attachStore(std::unique_ptr<StateStore> store, std::string& error);
    // Writes a changed player (one transaction); false when the state file refused it.
    bool save(const Player& player);

    std::unique_lock<std::mutex> lock() { return std::unique_lock(mutex_); }
    std::int64_t now() const { return clock_.nowSeconds(); }
    const Catalogue& catalogue() const { return catalogue_; }

    Player* find(int uid);
    // A platform account key names a player first; without one, the device id does.
    Player* findByIdentity(const std::string& puid, const std::string& udid);
    Player* findByNickname(const std::string& nickname);
    // Who owns a card of this bid (any player), or nothing.
    std::pair<const Player*, const OwnedCard*> findCard(int bid) const;

    struct Creation {
        Player* player = nullptr;
        std::string refusal;  // set when player is null
    };
    // A new player with the chosen gold hero (1..12) and the starting line-up. Sending the same
    // creation again (a retry after a lost answer) gives the same player back.
    Creation createRole(const std::string& puid, const std::string& udid, const std::string& nickname,
                        int heroCid);
    static std::string nicknameRefusal(const std::string& nickname);
    static constexpr int kMaxNicknameCharacters = 8;

    OwnedCard& giveCard(Player& player, int type, int cid, int level = 1);

    // Line-up figures: hero combat power plus the armour's bonus, per position and in total.
    struct Power {
        int atkMin = 0;
        int atkMax = 0;
    };
    Power positionPower(const Player& player, int position) const;
    Power lineupPower(const Player& player) const;
    int maxLead(const Player& player) const { return player.openPositions; }
    int cardAtk(const OwnedCard& card) const;
    const LevelRow* levelRow(const OwnedCard& card) const;
    int expRate(const OwnedCard& card) const;

    static int expToNextLevel(int level) { return 100 * level; }
    int iExpPercent(const Player& player) const;
    static constexpr int kMaxPlayerLevel = 60;
    static constexpr int kDungeonTriesPerDay = 3;

    // Adds experience and applies the level-ups it brings (more line-up positions, a bigger bag,
    // action points). The "levelup" record when the level changed, else null.
    nlohmann::json gainExperience(Player& player, int exp);
    // The server's --seed, which every random outcome starts from.
    std::uint64_t seed() const { return fightSeed_; }
    // The seed of the player's next fight; every call moves on to the next one.
    std::uint64_t nextFightSeed(Player& player);

    const std::vector<PayPack>& payPacks() const { return payPacks_; }
    int vipFor(int paidYuan) const;
    // Yuan still to pay for the next VIP level, 0 at the top.
    int nextVip(const Player& player) const;
    std::string nextVipInfo(const Player& player) const;

    // Until the player's first validated recharge (the first one credits its crystals twice).
    static bool isFirstRecharge(const Player& player) { return player.paidYuan == 0 && player.receipts.empty(); }
    const PayPack* packForPrice(int price) const;

    struct Payment {
        const PayPack* pack = nullptr;
        bool credited = false;  // false: this order was credited before (a resent request)
        std::string refusal;
    };
    // Receipts of the desktop host's simulated store, as Base64 of the compact JSON
    // {"order","price","sid","ts","sig"}: sig is the hex HMAC-SHA256 of storeSigningText
    // under the store secret. Only a receipt signed with the secret, for one of this server's
    // ids and for a pack's price is credited, and an order only once.
    Payment pay(Player& player, const std::string& receipt);
    // The store secret shared with the simulated store (a setting, never logged). Without one
    // every receipt is refused.
    void setStoreSecret(std::string secret) { storeSecret_ = std::move(secret); }
    static std::string storeSigningText(const std::string& order, int price, const std::string& sid, long long ts);
    // The ids the entry server lists for this game server.
    static bool isOwnServerId(const std::string& sid) { return sid == "1" || sid == "2"; }

    std::vector<Broadcast> broadcasts() const { return broadcasts_; }
    void addBroadcast(Broadcast broadcast);

private:
    const Catalogue& catalogue_;
    const Clock& clock_;
    std::mutex mutex_;
    std::map<int, Player> players_;
    int nextUid_ = 1001;
    int nextBid_ = 1;
    int maxVip_;
    std::uint64_t fightSeed_;
    std::vector<PayPack> payPacks_;
    std::vector<int> vipSteps_;  // yuan paid in total for VIP 1, 2, ...
    std::vector<Broadcast> broadcasts_;
    std::string storeSecret_;
    std::unique_ptr<StateStore> store_;
};
