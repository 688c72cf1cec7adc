/*
 * Checks the server's game rules without a network: points that refill with time, the card
 * catalogue built from content ranges, role creation, and recharges. The catalogue tests run in
 * two steps, ContentRanges first and Catalogue::build on the result, and stop at the first step
 * that fails because the next one dereferences it. The World tests each start from a fresh
 * test::Game, create their players through createRole and then read the Player objects directly,
 * so what one call changes is what the next assertion sees. Refusals are compared by their exact
 * player-facing text, so rewording a message in the server means changing it here too.
 */
#include "TestSupport.h"

#include "engine/base/Crypto.h"

// Each row starts at a known value and asks for the state some seconds later. Whole steps of 300
// become points and the rest is kept: 650 s from 10 is two points and 50 s over, hence 12 and 50.
// At the ceiling of 120 the remainder is 0 however long the wait, and a clock that went back (-20)
// neither takes points away nor gives a negative remainder.
TEST(ActionPoints, RegenerateOnePointPer300SecondsUpToTheCeiling)
{
    struct Case {
        int value;
        std::int64_t elapsed;
        int expectValue;
        int expectRemain;
    };
    const Case cases[] = {
        {10, 0, 10, 0}, {10, 299, 10, 299}, {10, 300, 11, 0}, {10, 650, 12, 50},
        {119, 300, 120, 0}, {119, 100000, 120, 0}, {120, 5000, 120, 0}, {0, -20, 0, 0},
    };
    for (const auto& c : cases) {
        ActionPoints ap{c.value, 1000};
        const auto now = ap.at(1000 + c.elapsed);
        EXPECT_EQ(now.value, c.expectValue) << c.value << "+" << c.elapsed;
        EXPECT_EQ(now.remain, c.expectRemain) << c.value << "+" << c.elapsed;
    }
    ActionPoints ap{10, 0};
    ap.settle(650);  // two points folded in, 50 s already counted toward the third
    EXPECT_EQ(ap.value, 12);
    // 900 is only 250 s after the settling time, but the 50 s carried over complete the 300, so a
    // third point is due. If settle dropped the remainder, this would still read 12.
    EXPECT_EQ(ap.at(900).value, 13);
}

TEST(Catalogue, EveryCardStaysInsideTheContentRangesWithCidEqualToIco)
{
    // The generator's own file, not only the test ranges: the two must keep fitting.
    auto loaded = ContentRanges::load(GX_CONTENT_RANGES_FILE);
    ASSERT_TRUE(loaded.ranges) << loaded.error;
    const ContentRanges& ranges = *loaded.ranges;
    auto built = Catalogue::build(ranges);
    ASSERT_TRUE(built.catalogue) << built.error;
    const Catalogue& catalogue = *built.catalogue;
    // Each card type draws its cid from a range of its own. at() throws for a type outside these
    // three, so a new kind of card fails here until it is given a range.
    const std::map<int, const char*> icoKey = {{kHero, "hero_ico"}, {kArmour, "armour_ico"}, {kStone, "stone_ico"}};
    for (const auto& card : catalogue.cards()) {
        EXPECT_TRUE(ranges[icoKey.at(card.type)].contains(card.cid)) << card.name;
        EXPECT_TRUE(ranges["sort"].contains(card.sort)) << card.name;
        EXPECT_TRUE(ranges["attack_animation"].contains(card.actt)) << card.name;
        if (card.type == kHero) {
            EXPECT_TRUE(ranges["particle_unvt"].contains(std::stoi(card.unvt))) << card.name;
            // actskill is text with the cut-in number after its first comma, and the range is
            // checked on that number. stoi throws when no number stands there, which fails the
            // test as well.
            EXPECT_TRUE(ranges["skill_cutin"].contains(std::stoi(card.actskill.substr(card.actskill.find(',') + 1)))) << card.name;
        }
    }
    // The twelve gold heroes have the cids 1 to 12, while kSignNames counts from 0, so cid 5 is
    // named by entry 4.
    for (int sign = 1; sign <= 12; ++sign) {
        const CardType* gold = catalogue.find(kHero, sign);
        ASSERT_TRUE(gold);
        EXPECT_EQ(gold->sort, Catalogue::kGoldSort);
        EXPECT_EQ(gold->name, Catalogue::kSignNames[sign - 1]);
    }
    EXPECT_EQ(catalogue.storyAreas().at(0).name, "银河擂台赛-天马篇（开篇）");
    const auto& tutorial = catalogue.storyAreas().at(0).stages;
    ASSERT_EQ(tutorial.size(), 4u) << "the area must not close itself after the bear's stage";
    EXPECT_EQ(tutorial[0].name, "出发吧，少年！");
    EXPECT_EQ(tutorial[2].name, "小boss！对战大熊座！");
    // A stage names its award by kind and cid only. Looking the pair up in the same catalogue
    // shows that stage and card agree; renumbering one without the other breaks this line.
    EXPECT_EQ(catalogue.find(tutorial[2].awardKind, tutorial[2].awardCid)->name, "大熊座");
    const Stage& dungeon = catalogue.dungeons().at(0).stage;
    EXPECT_EQ(dungeon.name, "（精英）大熊座");
    EXPECT_EQ(catalogue.find(dungeon.awardKind, dungeon.awardCid)->name, "大熊座圣衣");
}

TEST(Catalogue, RefusesRangesThatCannotHoldTheGoldHeroes)
{
    // Each range is well formed, so parsing succeeds and the refusal has to come from build.
    // hero_ico ends at 10 while the gold heroes need 1 to 12, so cids 11 and 12 have no place.
    auto narrow = ContentRanges::parse(R"({"sort":[1,5],"hero_ico":[1,10],"armour_ico":[1,12],"stone_ico":[1,12],
        "other_ico":[1,8],"vip":[0,10],"skill_cutin":[1,21],"particle_unvt":[1,6],"attack_animation":[0,7]})");
    ASSERT_TRUE(narrow.ranges);
    const auto built = Catalogue::build(*narrow.ranges);
    EXPECT_FALSE(built.catalogue);
    EXPECT_NE(built.error.find("hero_ico"), std::string::npos);
    // Parsing itself refuses a missing key and a range whose start lies above its end. In both
    // cases the error names the key, so whoever edits the ranges file can find the entry.
    EXPECT_NE(ContentRanges::parse(R"({"sort":[1,5]})").error.find("hero_ico"), std::string::npos);
    EXPECT_NE(ContentRanges::parse(R"({"sort":[5,1]})").error.find("sort"), std::string::npos);
}

TEST(World, CreatesThePlayerWithTheChosenGoldHeroAndTheStartingLineup)
{
    test::Game game;
    auto created = game.world.createRole("p1", "d1", "小明", 5);
    ASSERT_TRUE(created.player) << created.refusal;
    const Player& p = *created.player;
    // The lineup stores bids, not cards, and card() resolves them against the cards the player
    // owns. A bid of 0 marks an empty slot, as for the armour below.
    const OwnedCard* gold = p.card(p.lineup[0].heroBid);
    ASSERT_TRUE(gold);
    EXPECT_EQ(gold->cid, 5);
    EXPECT_EQ(gold->sort, Catalogue::kGoldSort);
    ASSERT_TRUE(p.card(p.lineup[1].heroBid));
    EXPECT_EQ(p.lineup[1].armourBid, 0);  // the tutorial dresses this position later
    EXPECT_EQ(p.noGuide, 0);
    EXPECT_EQ(p.ap.at(game.clock.nowSeconds()).value, ActionPoints::kCeiling);
    int materials = 0;
    // Adds 1 for each hero that is not in the active lineup; these are the spare cards the count
    // below requires.
    for (const auto& card : p.cards) materials += card.type == kHero && !p.isActive(card.bid);
    EXPECT_GE(materials, 4);
    EXPECT_GE(game.world.maxLead(p), 2);
    const auto power = game.world.lineupPower(p);
    EXPECT_GT(power.atkMin, 0);
    EXPECT_GE(power.atkMax, power.atkMin);
    // Bids are unique across players.
    auto other = game.world.createRole("p2", "d2", "小红", 6);
    ASSERT_TRUE(other.player);
    // The second player's first bid is compared with the first player's last, so numbering that
    // started again for each player would fail here.
    EXPECT_GT(other.player->cards.front().bid, p.cards.back().bid);
}

TEST(World, RefusesBadNicknamesClearly)
{
    test::Game game;
    // Takes the nickname and the key p1, so that the rows for a used name and for an account with
    // a role have something to collide with.
    ASSERT_TRUE(game.world.createRole("p1", "d1", "星矢", 1).player);
    struct Case {
        std::string nickname;
        int cid;
        std::string puid;
        const char* refusal;
    };
    // Length counts characters, not bytes: nine Chinese characters are refused, while the eight
    // accepted after the loop already take 24 bytes. Keys such as n7 and n2 recur on purpose,
    // since a refusal that registered its key would change the answer to the next row. Some
    // literals are split because a hex escape takes in every hex digit that follows, so the "b"
    // after \xaf would become part of it. The cids 13 and 0 lie just outside the valid 1 to 12.
    const Case cases[] = {
        {"", 1, "n1", "昵称不能为空"},
        {"一二三四五六七八九", 1, "n3", "昵称不能超过8个字"},
        {"abcdefghi", 1, "n4", "昵称不能超过8个字"},
        {"星矢", 2, "n5", "该昵称已被使用"},
        // Not UTF-8: cut short, an overlong "/", a surrogate half.
        {"\xe5\xb0", 1, "n7", "昵称含有非法字符"},
        {"a\xc0\xaf" "b", 1, "n7", "昵称含有非法字符"},
        {"\xed\xa0\x80x", 1, "n7", "昵称含有非法字符"},
        // Controls: C0, delete, C1, the line separator.
        {"bad\x01name", 1, "n6", "昵称不能含有控制字符"},
        {"del\x7f", 1, "n6", "昵称不能含有控制字符"},
        {"c1\xc2\x85", 1, "n6", "昵称不能含有控制字符"},
        {"行\xe2\x80\xa8二", 1, "n6", "昵称不能含有控制字符"},
        // Format characters: a right-to-left override, a byte-order mark, a zero-width space,
        // a soft hyphen.
        {"\xe2\x80\xae" "abc", 1, "n8", "昵称不能含有格式字符"},
        {"\xef\xbb\xbf星矢", 1, "n8", "昵称不能含有格式字符"},
        {"星\xe2\x80\x8b矢", 1, "n8", "昵称不能含有格式字符"},
        {"ab\xc2\xad", 1, "n8", "昵称不能含有格式字符"},
        // Nothing that shows: spaces, a lone full-width space, a no-break space, a Hangul
        // filler, a combining mark alone.
        {"   ", 1, "n2", "昵称必须含有看得见的文字"},
        {"\xe3\x80\x80", 1, "n2", "昵称必须含有看得见的文字"},
        {"\xc2\xa0 ", 1, "n2", "昵称必须含有看得见的文字"},
        {"\xe3\x85\xa4", 1, "n2", "昵称必须含有看得见的文字"},
        {"\xcc\x81", 1, "n2", "昵称必须含有看得见的文字"},
        {"好名字", 13, "n8", "请选择一个黄金辉铠使"},
        {"好名字", 0, "n9", "请选择一个黄金辉铠使"},
        {"另一个", 1, "p1", "该账号已经创建过角色"},
    };
    for (const auto& c : cases) {
        const auto created = game.world.createRole(c.puid, "d-" + c.puid, c.nickname, c.cid);
        EXPECT_FALSE(created.player) << c.nickname;
        EXPECT_EQ(created.refusal, c.refusal) << c.nickname;
    }
    EXPECT_TRUE(game.world.createRole("n10", "d", "一二三四五六七八", 1).player);  // eight is fine
    // Spaces inside a name, and an accent or a variation selector on a visible character.
    EXPECT_TRUE(game.world.createRole("n11", "d", "小 明", 1).player);
    EXPECT_TRUE(game.world.createRole("n12", "d", "e\xcc\x81\xe2\x9d\xa4\xef\xb8\x8f", 1).player);
}

// A client that lost the answer sends the same creation again. It must get its player back and not
// the "nickname already used" refusal, although the name is by then taken, by that very player.
TEST(World, ResentCreationGivesTheSamePlayer)
{
    test::Game game;
    auto first = game.world.createRole("", "device-only", "小明", 4);
    auto again = game.world.createRole("", "device-only", "小明", 4);
    ASSERT_TRUE(first.player && again.player);
    EXPECT_EQ(first.player->uid, again.player->uid);
    EXPECT_EQ(game.world.findByIdentity("", "device-only"), first.player);
    EXPECT_EQ(game.world.findByIdentity("someone", "device-only"), nullptr);  // a platform key names its own player
}

TEST(World, CreditsSignedReceiptsOnceDoublingTheFirstAndRaisesVip)
{
    test::Game game;
    // p and q are references kept across later calls, p even across the creation of q, so the
    // world has to keep a Player at a fixed address.
    Player& p = *game.world.createRole("p1", "d1", "小明", 1).player;
    Player& q = *game.world.createRole("p2", "d2", "小红", 2).player;
    const int before = p.money2;
    EXPECT_TRUE(World::isFirstRecharge(p));

    auto first = game.world.pay(p, test::storeReceipt("order-1", 30));
    ASSERT_TRUE(first.pack);
    EXPECT_TRUE(first.credited);
    EXPECT_EQ(p.money2, before + 600);  // 300 crystals, doubled on the first recharge
    EXPECT_EQ(p.vip, 1);                // 30 yuan in total
    EXPECT_FALSE(World::isFirstRecharge(p));
    // VIP2 starts at 50 yuan in total; with 30 paid, 20 are left.
    EXPECT_EQ(game.world.nextVipInfo(p), "再充值20元即可成为VIP2");

    auto second = game.world.pay(p, test::storeReceipt("order-2", 98));
    EXPECT_TRUE(second.credited);
    EXPECT_EQ(p.money2, before + 600 + 980);
    EXPECT_EQ(p.vip, 3);  // 128 yuan

    // The same order again (a retry after a lost answer): success, no second credit.
    auto resent = game.world.pay(p, test::storeReceipt("order-1", 30));
    // pack and credited answer different questions: pack says that the receipt is valid, credited
    // that this call added the crystals. A resent order has the first without the second.
    EXPECT_TRUE(resent.pack);
    EXPECT_FALSE(resent.credited);
    EXPECT_EQ(p.money2, before + 600 + 980);

    // Every refusal credits nothing and says the same.
    const std::string genuine = test::storeReceipt("order-9", 6);
    std::string forged = engine::base64Decode(genuine).value();
    // The 9 characters replaced are exactly "price":6 with its quotes. The signature stays the one
    // made for 6 yuan, so it no longer fits the content.
    forged.replace(forged.find("\"price\":6"), 9, "\"price\":648");  // the price changed after signing
    const std::string refusedReceipts[] = {
        test::storeReceipt("order-1", 30),                           // another player's order
        engine::base64Encode(forged),                                // price changed
        test::storeReceipt("order-10", 6, "1", "wrong secret"),      // not signed by the store
        test::storeReceipt("order-11", 6, "3"),                      // another server
        test::storeReceipt("order-12", 7),                           // no pack costs 7 yuan
        test::storeReceipt("", 6),                                   // no order id
        engine::base64Encode("{\"order\":\"o\",\"price\":6}"),      // fields missing
        "gxstore:gx.crystal.60:o1",                                  // not Base64
        engine::base64Encode("not json"),
    };
    const int qBefore = q.money2;
    // The receipts are handed in by q, who has paid nothing so far. That makes order-1 another
    // player's order here, where p would have got the friendly answer to a resent one.
    for (const std::string& receipt : refusedReceipts) {
        const auto payment = game.world.pay(q, receipt);
        EXPECT_FALSE(payment.pack) << receipt;
        EXPECT_EQ(payment.refusal, "订单验证失败") << receipt;
    }
    EXPECT_EQ(q.money2, qBefore);
    // Refused orders leave no record either, so a refusal does not use up an order id for q.
    EXPECT_TRUE(q.receipts.empty());
}

TEST(World, WithoutAStoreSecretNoReceiptIsCredited)
{
    test::Game game;
    game.world.setStoreSecret("");
    Player& p = *game.world.createRole("p1", "d1", "小明", 1).player;
    // The receipt is signed with the same value the world was given, so a matching signature alone
    // must not be enough here.
    EXPECT_EQ(game.world.pay(p, test::storeReceipt("order-1", 6, "1", "")).refusal, "订单验证失败");
}
