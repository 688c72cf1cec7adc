#pragma once
// The game world and its rules: the players, their creation, currencies, levels, VIP, the
// line-up and its combat power, store receipts, broadcasts. Every rule that decides an
// outcome lives here (fights in FightEngine), so endpoints stay thin.
//
// Locking: requests for different players run in parallel. A request holds share() for its
// whole length and lockPlayer() for each player it reads or changes; world-wide state (the
// directory of players, the id counters, the credited orders, the broadcasts, the store)
// sits behind its own short locks inside. lock() stops every request: for test controls and
// tests that look at players from outside.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <optional>
#include <string>
#include <unordered_map>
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
    // file cannot be used. skipDamaged: players that cannot be read are left out instead.
    bool attachStore(std::unique_ptr<StateStore> store, std::string& error, bool skipDamaged = false);
    // Writes a changed player (one transaction); false when the state file refused it.
    bool save(const Player& player);
    // Saves a changed player; when the state file refuses it, the player goes back to how it
    // was before the change (with the orders it had credited), so the world never holds what
    // the store does not. Call with the player locked.
    bool commit(Player& player, const Player& before);

    // Every request holds this for its whole length.
    std::shared_lock<std::shared_mutex> share() { return std::shared_lock(gate_); }
    // Waits for the requests in flight and keeps new ones out.
    std::unique_lock<std::shared_mutex> lock() { return std::unique_lock(gate_); }
    // Which war the home screen's war entry opens ("sw_type" of the user record): 1 the
    // constellation war, 2 the sanctuary contest. A test control switches it.
    int warType() const { return warType_; }
    void setWarType(int type) { warType_ = type; }
    // One player's record, for the request that reads or changes it.
    std::unique_lock<std::mutex> lockPlayer(const Player& player);
    std::unique_lock<std::mutex> lockPlayer(const Player& player, std::defer_lock_t);  // not yet locked
    std::int64_t now() const { return clock_.nowSeconds(); }
    const Catalogue& catalogue() const { return catalogue_; }

    // Players are never removed, so a pointer stays valid; lock the player (lockPlayer) before
    // reading any of its record.
    Player* find(int uid);
    // Shows every player to visit. Reads every player: hold lock(), or call before serving.
    void forEachPlayer(const std::function<void(const Player&)>& visit) const;
    // A platform account key names a player first; without one, the device id does.
    Player* findByIdentity(const std::string& puid, const std::string& udid);
    Player* findByNickname(const std::string& nickname);
    // The player a card of this bid was given to (any player), or nothing. Only the directory
    // of bids is read: lock the owner (lockPlayer) and look for the card in its record, which
    // says whether the card is still there (a sold or used card keeps its entry here).
    const Player* cardOwner(int bid) const;

    struct Creation {
        Player* player = nullptr;
        std::string refusal;  // set when player is null
    };
    // A new player with the chosen gold hero (1..12) and the starting line-up, stored before
    // it joins the world (a store that refuses it refuses the creation). Sending the same
    // creation again (a retry after a lost answer) gives the same player back.
    Creation createRole(const std::string& puid, const std::string& udid, const std::string& nickname,
                        int heroCid);
    // Empty when the nickname may be used, else the rule that refuses it, as the player reads it.
    static std::string nicknameRefusal(const std::string& nickname);
    static constexpr const char* kSaveFailed = "服务器存档失败，请稍后再试";
    static constexpr int kMaxNicknameCharacters = 8;

    // A new card for a player of the world (call with the player locked).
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
    // The card's fight values at a level of its table: the table's, raised by its stars and
    // its quality (card score). Zero values without a table.
    LevelRow cardValues(const OwnedCard& card, int level) const;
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
    // Whether a new role is led through the tutorial (on unless the server skips it).
    void setTutorialForNewRoles(bool on) { tutorialForNewRoles_ = on; }
    bool tutorialForNewRoles() const { return tutorialForNewRoles_; }
    static std::string storeSigningText(const std::string& order, int price, const std::string& sid, long long ts);
    // The ids the entry server lists for this game server.
    static bool isOwnServerId(const std::string& sid) { return sid == "1" || sid == "2"; }

    std::vector<Broadcast> broadcasts() const;
    void addBroadcast(Broadcast broadcast);

    // A test control's choice for the next luck-box draw: exactly these cards (catalogue
    // entries) instead of random ones. Taking it disarms it; nothing armed gives an empty list.
    void forceNextDraw(std::vector<const CardType*> cards);
    std::vector<const CardType*> takeForcedDraw();

private:
    struct Entry {
        Player player;
        std::mutex mutex;
    };
    // What names a player, kept apart from the record: lookups read it without the player's
    // lock, while a request may be writing the record (undoing a change writes all of it).
    struct Identity {
        std::string puid;
        std::string udid;
        std::string nickname;
        int sign;  // the hero chosen at creation: a resent creation brings the same
        Player* player;
    };
    void addEntry(Player player);  // directory locked
    // A new card with the next bid, not yet in the bids' directory.
    OwnedCard& newCard(Player& player, int type, int cid, int level);
    const Identity* identityOwner(const std::string& puid, const std::string& udid) const;  // directory locked
    Player* nicknameOwner(const std::string& nickname);                                  // directory locked

    const Catalogue& catalogue_;
    const Clock& clock_;
    std::shared_mutex gate_;
    mutable std::shared_mutex directoryMutex_;  // the map itself; entries have their own locks
    std::map<int, Entry> players_;
    std::unordered_map<const Player*, std::mutex*> locks_;  // each entry's lock by its player
    std::vector<Identity> identities_;
    // Each bid ever given and its player. A lock of its own, taken last and held briefly:
    // cards are given while a player is locked, and bids are looked up without one.
    mutable std::mutex cardOwnersMutex_;
    std::unordered_map<int, const Player*> cardOwners_;
    std::atomic<int> nextUid_{1001};
    std::atomic<int> nextBid_{1};
    std::atomic<int> warType_{1};
    int maxVip_;
    std::uint64_t fightSeed_;
    std::vector<PayPack> payPacks_;
    std::vector<int> vipSteps_;  // yuan paid in total for VIP 1, 2, ...
    std::mutex receiptsMutex_;
    std::map<std::string, int> receiptOwners_;  // every credited order and the player it went to
    mutable std::mutex broadcastsMutex_;
    std::vector<Broadcast> broadcasts_;
    std::mutex forcedDrawMutex_;
    std::vector<const CardType*> forcedDraw_;
    bool tutorialForNewRoles_ = true;
    std::string storeSecret_;
    std::unique_ptr<StateStore> store_;
};
