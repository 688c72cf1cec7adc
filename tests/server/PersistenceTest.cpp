/*
 * Runs servers on a state file, ends them and starts new ones on the same file, then judges from
 * the answers what was kept. The inner blocks carry that order: a server is destroyed at the end
 * of its block, before the next one or another connection opens the file. The options are shared
 * between the blocks, so both servers use the same path. Some tests open a second SQLite
 * connection to lock the file or to change a row behind the server's back.
 */
#include <sqlite3.h>

#include <fstream>
#include <iterator>

#include "ServerHarness.h"

TEST(Persistence, ThePlayerSurvivesARestartWithTheStateFile)
{
    ServerOptions options = test::serverOptions();
    options.statePath = test::tempPath("world.db");
    // Both ids are declared outside the blocks, because the second server's new ids are compared
    // with them after the first server is gone.
    int uid = 0;
    int lastBid = 0;
    {
        test::RunningServer running(options);
        auto created = running.signUp("小明", "p1", 4);
        ASSERT_EQ(created["ok"], 1);
        uid = created["userdata"]["uid"];
        const std::string token = created["token"];
        auto paid = running.post("pay/order_1/", "receiptData=" + clientUrlEncode(test::storeReceipt("o1", 6)) + "&pfid=&payChannel=iap&ver=1.5.0&token=" + token);
        ASSERT_EQ(paid["ok"], 1);
        // Declared after the server, so the lock is released before the server is destroyed at the
        // end of the block.
        auto lock = running.server->world().lock();  // the server's threads own the world
        for (const auto& card : running.server->world().find(uid)->cards) lastBid = std::max(lastBid, card.bid);
    }
    {
        test::RunningServer restarted(options);
        auto login = restarted.post("login", test::loginBody("p1", "dev-p1", restarted.ltokens->of("p1")));
        ASSERT_EQ(login["ok"], 1);
        // A login carries reg when the account has no player yet, so its absence shows that the
        // stored player was found.
        EXPECT_FALSE(login.contains("reg"));
        EXPECT_EQ(login["userdata"]["uid"], uid);
        EXPECT_EQ(login["userdata"]["nickname"], "小明");
        EXPECT_EQ(login["userdata"]["v_money2"], 220);  // the first recharge counts twice
        EXPECT_EQ(login["team"][0]["ico"], 4);
        // The order stays credited once, and new ids continue after the stored ones.
        auto resent = restarted.post("pay/order_1/", "receiptData=" + clientUrlEncode(test::storeReceipt("o1", 6)) + "&pfid=&payChannel=iap&ver=1.5.0&token=" +
                                                         login["token"].get<std::string>());
        EXPECT_EQ(resent["userdata"]["v_money2"], 220);
        auto second = restarted.signUp("小红", "p2");
        // Both uids and card ids have to go on above the stored ones; starting over would give a
        // new player the ids of an existing one.
        EXPECT_GT(second["userdata"]["uid"].get<int>(), uid);
        EXPECT_GT(second["team"][0]["bid"].get<int>(), lastBid);
        // The nickname belongs to a player loaded from the file, so the check for taken names has
        // to cover stored players too.
        EXPECT_EQ(restarted.signUp("小明", "p3")["msg"], "该昵称已被使用");
    }
    std::filesystem::remove(options.statePath);
}

TEST(Persistence, AnUnreadableStateFileStopsTheStart)
{
    ServerOptions options = test::serverOptions();
    options.statePath = test::tempPath("garbage.db");
    // The stream is a temporary, destroyed at the end of this statement, so the text is written
    // and the file closed before the server tries to open it.
    std::ofstream(options.statePath) << "this is not a database, just some text that is long enough";
    std::string error;
    ManualClock clock;
    EXPECT_FALSE(GxServer::start(options, error, &clock));
    // The error has to name the file, so whoever starts the server knows which one could not be
    // read.
    EXPECT_NE(error.find(options.statePath), std::string::npos) << error;
    std::filesystem::remove(options.statePath);
}

namespace {

// Another program's connection to the state file, as a test holds it.
class OtherConnection {
public:
    explicit OtherConnection(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
    ~OtherConnection() { sqlite3_close(db_); }
    // Not copyable, because two objects holding the same handle would both close it.
    OtherConnection(const OtherConnection&) = delete;
    OtherConnection& operator=(const OtherConnection&) = delete;
    bool exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }
    int rows(const std::string& sql)
    {
        int count = 0;
        // The callback runs once per result row and counts it. It must return 0, since any other
        // value makes sqlite3_exec stop; the comma expression does the counting first and then
        // yields that 0.
        sqlite3_exec(db_, sql.c_str(), [](void* n, int, char**, char**) { return ++*static_cast<int*>(n), 0; }, &count, nullptr);
        return count;
    }

private:
    sqlite3* db_ = nullptr;
};

// The same order name stands for a resend of the same 6-yuan purchase, so calling this twice gives
// the retry the tests need.
std::string payBody(const std::string& order, const std::string& token)
{
    return "receiptData=" + clientUrlEncode(test::storeReceipt(order, 6)) + "&pfid=&payChannel=iap&ver=1.5.0&token=" + token;
}

}  // namespace

TEST(Persistence, AChangeTheStoreRefusesIsNeitherAcknowledgedNorKeptNorLost)
{
    ServerOptions options = test::serverOptions();
    options.statePath = test::tempPath("locked.db");
    // A short wait for the store, so the refused changes below do not hold the test up.
    options.storeWaitMs = 50;
    {
        test::RunningServer running(options);
        const std::string token = running.signUp("小明", "p1")["token"];
        const std::string sync = "ver=1.5.0&pfid=&token=" + token;

        OtherConnection other(options.statePath);
        // The exclusive transaction keeps the server from writing until the ROLLBACK. The player
        // signs up before it, because that change has to be stored.
        ASSERT_TRUE(other.exec("BEGIN EXCLUSIVE"));
        // Refused twice: a retry of a change that was not stored is no success either.
        for (int attempt = 0; attempt < 2; ++attempt) {
            auto paid = running.post("pay/order_1/", payBody("o1", token));
            EXPECT_EQ(paid["ok"], 0) << paid;
            EXPECT_EQ(paid["msg"], World::kSaveFailed);
        }
        EXPECT_EQ(running.post("shop/use_skip_fight", test::emptyBody(token))["ok"], 0);
        EXPECT_EQ(running.signUp("小红", "p2")["msg"], World::kSaveFailed);
        // Still answered while the file is locked. The balance of 100 and the 3 skips show that
        // the refused changes were also undone in the running world, not just left out of the
        // file.
        auto unchanged = running.post("main/sync", sync)["userdata"];
        EXPECT_EQ(unchanged["v_money2"], 100);
        EXPECT_EQ(unchanged["skip_fight"], 3);
        // The refused sign-up left no player behind, so the account is still asked to register.
        EXPECT_EQ(running.post("login", test::loginBody("p2", "dev-p2", running.ltokens->of("p2")))["reg"], 1);
        // The test control reports a failed save by HTTP status 400, not by an ok member, and the
        // vip read next must still be 0.
        auto control = running.http->Post("/_test/vip", R"({"nickname":"小明","value":2})", "application/json");
        ASSERT_TRUE(control);
        EXPECT_EQ(control->status, 400);
        EXPECT_EQ(running.post("main/sync", sync)["userdata"]["vip"], 0);

        // Once the store takes changes again, the same order is credited, once.
        ASSERT_TRUE(other.exec("ROLLBACK"));
        EXPECT_EQ(running.post("pay/order_1/", payBody("o1", token))["ok"], 1);
        // The order is sent a second time after its success. The balance stays at 100 plus 60
        // doubled, 220, so neither the two refused tries nor this resend added to it.
        EXPECT_EQ(running.post("pay/order_1/", payBody("o1", token))["userdata"]["v_money2"], 220);  // the first, doubled
    }
    {
        test::RunningServer restarted(options);
        auto login = restarted.post("login", test::loginBody("p1", "dev-p1", restarted.ltokens->of("p1")));
        EXPECT_EQ(login["userdata"]["v_money2"], 220);
        // Six yuan do not reach VIP1, which starts at 10, so a 0 here also shows that the refused
        // change to vip 2 was not stored.
        EXPECT_EQ(login["userdata"]["vip"], 0);
        EXPECT_EQ(login["userdata"]["skip_fight"], 3);
        EXPECT_EQ(restarted.post("login", test::loginBody("p2", "dev-p2", restarted.ltokens->of("p2")))["reg"], 1);
    }
    std::filesystem::remove(options.statePath);
}

TEST(Persistence, ADamagedStoredPlayerIsNamedAndStopsTheStartUnlessToldToSkipIt)
{
    ServerOptions options = test::serverOptions();
    options.statePath = test::tempPath("damaged.db");
    int damagedUid = 0;
    {
        test::RunningServer running(options);
        damagedUid = running.signUp("小明", "p1")["userdata"]["uid"];
        ASSERT_EQ(running.signUp("小红", "p2")["ok"], 1);
    }
    {
        OtherConnection other(options.statePath);
        // Puts a text where the level number belongs. The state remains valid JSON, so it is the
        // type of one member that makes the player unreadable.
        ASSERT_TRUE(other.exec("UPDATE players SET state = json_set(state, '$.level', 'high') WHERE uid = " +
                               std::to_string(damagedUid)));
    }
    std::string error;
    ManualClock clock;
    EXPECT_FALSE(GxServer::start(options, error, &clock));
    // The message has to name the player, the damaged member and the flag that skips such players,
    // which together tell the operator what to do.
    EXPECT_NE(error.find("stored player " + std::to_string(damagedUid)), std::string::npos) << error;
    EXPECT_NE(error.find("\"level\""), std::string::npos) << error;
    EXPECT_NE(error.find("--skip-damaged-players"), std::string::npos) << error;

    options.skipDamagedPlayers = true;
    {
        test::RunningServer started(options);
        // The skipped player is not in the world, so their account is treated as new, while the
        // other player logs in as before.
        EXPECT_EQ(started.post("login", test::loginBody("p1", "dev-p1", started.ltokens->of("p1")))["reg"], 1);
        EXPECT_EQ(started.post("login", test::loginBody("p2", "dev-p2", started.ltokens->of("p2")))["ok"], 1);
        // The damaged row keeps its uid: a new player does not overwrite it.
        EXPECT_GT(started.signUp("小刚", "p3")["userdata"]["uid"].get<int>(), damagedUid + 1);
    }
    {
        OtherConnection other(options.statePath);
        // Counted in the file once the server has ended, so the start and the new sign-up are both
        // shown to have left the damaged row alone.
        EXPECT_EQ(other.rows("SELECT 1 FROM players WHERE json_extract(state, '$.level') = 'high' AND uid = " +
                             std::to_string(damagedUid)), 1);  // left as it was
    }
    std::filesystem::remove(options.statePath);
}

TEST(Persistence, AGiftCodeClaimedBeforeARestartIsNotGivenAgain)
{
    ServerOptions options = test::serverOptions();
    options.statePath = test::tempPath("gifts.db");
    // The codes are passed in their encoded form, where %2d stands for the hyphen.
    auto claim = [](test::RunningServer& server, const std::string& token, const std::string& code) {
        return server.post("gift/get_gift", "pfid=&sid=1&cardno=" + code + "&token=" + token);
    };
    {
        test::RunningServer running(options);
        const std::string token = running.signUp("小明", "p1")["token"];
        EXPECT_EQ(claim(running, token, "VIP%2d2024")["ok"], 1);
        EXPECT_EQ(claim(running, token, "LIMIT%2d1")["ok"], 1);  // its only use
    }
    {
        test::RunningServer restarted(options);
        const std::string first = restarted.post("login", test::loginBody("p1", "dev-p1", restarted.ltokens->of("p1")))["token"];
        // The claim is remembered for this player across the restart, while the last claim of the
        // block shows the same code still works for someone else.
        EXPECT_EQ(claim(restarted, first, "VIP%2d2024")["msg"], "已领取过该礼包");
        const std::string second = restarted.signUp("小红", "p2")["token"];
        // This player has not used the code, so the refusal comes from its use limit, which must
        // count the claim stored before the restart.
        EXPECT_EQ(claim(restarted, second, "LIMIT%2d1")["msg"], "该礼包已被领完") << "the uses of every player count";
        EXPECT_EQ(claim(restarted, second, "VIP%2d2024")["ok"], 1);
    }
    std::ifstream stored(options.statePath, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(stored)), std::istreambuf_iterator<char>());
    // Searches the raw bytes for the decoded spelling, with the hyphen, which is how the code
    // would appear if it were stored as plain text.
    EXPECT_EQ(bytes.find("VIP-2024"), std::string::npos) << "the state file keeps no code";
    std::filesystem::remove(options.statePath);
}
