#include <fstream>

#include "ServerHarness.h"

TEST(Persistence, ThePlayerSurvivesARestartWithTheStateFile)
{
    ServerOptions options = test::serverOptions();
    options.statePath = test::tempPath("world.db");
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
        auto lock = running.server->world().lock();  // the server's threads own the world
        for (const auto& card : running.server->world().find(uid)->cards) lastBid = std::max(lastBid, card.bid);
    }
    {
        test::RunningServer restarted(options);
        auto login = restarted.post("login", test::loginBody("p1", "dev-p1"));
        ASSERT_EQ(login["ok"], 1);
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
        EXPECT_GT(second["userdata"]["uid"].get<int>(), uid);
        EXPECT_GT(second["team"][0]["bid"].get<int>(), lastBid);
        EXPECT_EQ(restarted.signUp("小明", "p3")["msg"], "该昵称已被使用");
    }
    std::filesystem::remove(options.statePath);
}

TEST(Persistence, AnUnreadableStateFileStopsTheStart)
{
    ServerOptions options = test::serverOptions();
    options.statePath = test::tempPath("garbage.db");
    std::ofstream(options.statePath) << "this is not a database, just some text that is long enough";
    std::string error;
    ManualClock clock;
    EXPECT_FALSE(GxServer::start(options, error, &clock));
    EXPECT_NE(error.find(options.statePath), std::string::npos) << error;
    std::filesystem::remove(options.statePath);
}
