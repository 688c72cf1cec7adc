// The recharge paths: the packs with the first-recharge offer and the VIP progress, the
// recharge rewards, and what a validated receipt changes in them.
#include "TestSupport.h"

namespace {

// The receipt is base64 text, which can contain plus signs, slashes and equals signs; it is
// encoded so that the form body delivers it unchanged.
nlohmann::json payOrder(test::Game& game, const std::string& token, const std::string& receipt)
{
    return game.post("pay/order_1/", "receiptData=" + clientUrlEncode(receipt) + "&pfid=desktop&payChannel=iap&ver=1.5.0&token=" + token);
}

}  // namespace

TEST(PayEndpoints, PacksShowTheFirstRechargeOfferUntilTheFirstValidatedReceipt)
{
    test::Game game;
    const std::string token = game.signUp();
    auto list = game.post("pay/product_list", "payChannel=iap&token=" + token);
    ASSERT_EQ(list["ok"], 1) << list.dump();
    EXPECT_EQ(list["is_first"], 1);
    EXPECT_EQ(list["next_vip"], 1);
    // VIP1 is reached at 10 yuan. After the 30-yuan order below, 20 more are asked for VIP2, which
    // puts that step at 50.
    EXPECT_EQ(list["next_vip_info"], "再充值10元即可成为VIP1");
    ASSERT_EQ(list["pay_list"].size(), 6u);
    std::vector<int> prices;
    for (const auto& pack : list["pay_list"]) {
        prices.push_back(pack["price"]);
        EXPECT_TRUE(pack["pid"].is_string());
        // Ten crystals per yuan. The first-recharge doubling is not part of this figure; only the
        // description announces it.
        EXPECT_EQ(pack["v_money2"], 10 * pack["price"].get<int>());
        // Searching backwards from position 0 can match just at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(pack["desc"].get<std::string>().rfind("首充双倍", 0), 0u) << pack.dump();
    }
    EXPECT_EQ(prices, (std::vector<int>{6, 30, 98, 198, 328, 648}));
    for (const auto& award : list["award_list"]) EXPECT_EQ(award["status"], 0) << award.dump();

    auto paid = payOrder(game, token, test::storeReceipt("o-1", 30));
    ASSERT_EQ(paid["ok"], 1) << paid.dump();
    EXPECT_EQ(paid["price"], 30);
    EXPECT_EQ(paid["pay_channel"], "iap");
    EXPECT_EQ(paid["next_vip"], 2);
    EXPECT_EQ(paid["next_vip_info"], "再充值20元即可成为VIP2");
    // The 30-yuan pack gives 300 crystals, doubled to 600 as the first recharge, on top of the 100
    // a new player starts with.
    EXPECT_EQ(paid["userdata"]["v_money2"], 100 + 600);
    EXPECT_EQ(paid["userdata"]["vip"], 1);

    list = game.post("pay/product_list", "payChannel=iap&token=" + token);
    EXPECT_EQ(list["is_first"], 0);
    // With the offer used up, the 6-yuan pack is described by its plain amount of 60.
    EXPECT_EQ(list["pay_list"][0]["desc"], "60晶石");
    // The first-recharge reward is reached, the 100-yuan one not yet.
    auto rewards = game.post("award/pay_award_list", "&token=" + token);
    ASSERT_EQ(rewards["ok"], 1);
    ASSERT_GE(rewards["award_list"].size(), 2u);
    // In the recharge rewards 1 means reached and waiting to be collected, 0 not reached, and 2
    // collected.
    EXPECT_EQ(rewards["award_list"][0]["status"], 1);
    EXPECT_EQ(rewards["award_list"][1]["status"], 0);
    for (const char* member : {"id", "title", "type", "sort", "ico"})
        EXPECT_TRUE(rewards["award_list"][0].contains(member)) << member;
    // The recharge screen's float shows the rewards the packs came with: the same list.
    EXPECT_EQ(list["award_list"], rewards["award_list"]);
    ASSERT_EQ(game.post("award/get_award", "aid=1&type=1&token=" + token)["ok"], 1);
    // Compared again after the collect, so the new status has to show on both paths and not just
    // on the one the rewards are read from.
    EXPECT_EQ(game.post("pay/product_list", "payChannel=iap&token=" + token)["award_list"],
              game.post("award/pay_award_list", "&token=" + token)["award_list"]);
    EXPECT_EQ(game.post("award/pay_award_list", "&token=" + token)["award_list"][0]["status"], 2) << "collected";
}

TEST(PayEndpoints, ReplayedAndForgedReceiptsCreditNothing)
{
    test::Game game;
    const std::string token = game.signUp();
    const std::string receipt = test::storeReceipt("o-7", 6);
    // 100 to start with plus 60 doubled makes 220, the figure the resend must repeat.
    ASSERT_EQ(payOrder(game, token, receipt)["userdata"]["v_money2"], 220);
    // A resend after a lost answer: the same figures, reported as success.
    auto again = payOrder(game, token, receipt);
    EXPECT_EQ(again["ok"], 1);
    EXPECT_EQ(again["userdata"]["v_money2"], 220);

    // The price is changed inside the decoded receipt after it was made. The 9 characters replaced
    // are the quoted name, the colon and the digit; if the text were not found, replace would
    // throw and fail the test.
    std::string forged = engine::base64Decode(test::storeReceipt("o-8", 6)).value();
    forged.replace(forged.find("\"price\":6"), 9, "\"price\":98");
    auto refused = payOrder(game, token, engine::base64Encode(forged));
    EXPECT_EQ(refused["ok"], 0);
    EXPECT_EQ(refused["msg"], "订单验证失败");

    // The same order by another player.
    const std::string other = game.signUp("小红", 4, "p2");
    // Order o-7 is already credited to the first player. Sent by someone else it is refused, not
    // answered with the success a resend by its owner gets.
    EXPECT_EQ(payOrder(game, other, receipt)["msg"], "订单验证失败");
    EXPECT_EQ(game.post("main/sync", "ver=1.5.0&pfid=&token=" + other)["userdata"]["v_money2"], 100);
}
