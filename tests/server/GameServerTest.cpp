/*
 * Drives the game server in process, without sockets: test::Game bundles the world, the platform
 * tokens and a clock the tests move by hand, and post hands a path and form body to the server and
 * returns the JSON answer. The tests follow a player from platform sign-in through login and role
 * creation to requests that carry the session token. What one answer returns, such as a token,
 * feeds the next request, so the order of posts within a test matters.
 */
#include "TestSupport.h"

namespace {

// Members of "userdata" and the JSON type the client reads them as.
void expectUserdataTypes(const nlohmann::json& user)
{
    for (const char* key : {"uid", "face", "sort", "star", "v_level", "i_exp", "vip", "atk_min", "atk_max", "ap_value",
                            "ap_remain", "max_actionpoint", "v_money1", "v_money2", "v_money_s1", "v_money_s4",
                            "v_money_p1", "v_money_p4", "max_lead", "max_bag", "part1", "part1_sub", "part2",
                            "part2_limit", "part2_times_max", "new_award_total", "new_award", "new_mission",
                            "new_message", "new_shop", "no_guid", "data_version", "wbb_ap_value", "wbb_ap_max",
                            "wbb_ap_return_time", "sw_enable", "speed_fight_show", "speed_fight", "skip_fight_show",
                            "skip_fight"})
        EXPECT_TRUE(user[key].is_number_integer()) << key;
    for (const char* key : {"nickname", "info", "wbb_info", "sw_info", "speed_fight_msg", "skip_fight_msg", "bbs_url"})
        EXPECT_TRUE(user[key].is_string()) << key;
    // ASSERT leaves only this helper, not the calling test; it guards the element access below
    // against an empty list.
    ASSERT_TRUE(user["part2_times"].is_array());
    ASSERT_TRUE(user["msglist"].is_array());
    ASSERT_FALSE(user["msglist"].empty());
    EXPECT_TRUE(user["msglist"][0]["id"].is_string());
    EXPECT_TRUE(user["msglist"][0]["freq"].is_number_integer());
}

}  // namespace

TEST(GameServer, NewPlayerRegistersThenSignsInWithTheFullRecord)
{
    test::Game game;
    auto first = game.post("login", test::loginBody("p1", "dev-p1", game.ltokens.of("p1")));
    EXPECT_EQ(first["ok"], 1);
    // No player exists for p1 yet, so login succeeds but carries reg instead of a record; the
    // client has to create a role next.
    EXPECT_EQ(first["reg"], 1);
    EXPECT_FALSE(first.contains("userdata"));

    // Sent with the first contact's token (empty): the platform key names the new player.
    auto created = game.post("login/createrole", test::createRoleBody("小 明&", 7, "p1", "dev-p1", game.ltokens.of("p1")));
    ASSERT_EQ(created["ok"], 1) << created.dump();
    EXPECT_EQ(created["userdata"]["nickname"], "小 明&");
    EXPECT_EQ(created["userdata"]["no_guid"], 0);
    EXPECT_EQ(created["userdata"]["face"], 7);
    expectUserdataTypes(created["userdata"]);
    // login_key is a string that itself holds JSON, so it needs a second parse.
    const auto key = nlohmann::json::parse(created["userdata"]["login_key"].get<std::string>());
    EXPECT_EQ(key["cmd"], "login");
    EXPECT_EQ(created["userdata"]["socket_host"], "127.0.0.1");
    EXPECT_TRUE(created["userdata"]["socket_port"].is_number_integer());
    // The team has ten positions, filled or not. The chosen face 7 comes back as the icon of
    // position 0, position 1 is active as well, and position 9 is inactive with a text in content.
    ASSERT_EQ(created["team"].size(), 10u);
    EXPECT_EQ(created["team"][0]["active"], 1);
    EXPECT_EQ(created["team"][0]["ico"], 7);
    EXPECT_TRUE(created["team"][0]["unv_crirate"].is_string());
    EXPECT_EQ(created["team"][1]["active"], 1);
    EXPECT_TRUE(created["team"][1]["equip1"].is_null());
    EXPECT_EQ(created["team"][9]["active"], -1);
    EXPECT_FALSE(created["team"][9]["content"].get<std::string>().empty());
    EXPECT_EQ(created["team"][0]["relation"][0]["color"].get<std::string>().size(), 6u);
    EXPECT_TRUE(created["system"]["data_version"].is_number_integer());
    EXPECT_FALSE(created.contains("dialog_award"));
    EXPECT_FALSE(created.contains("msg"));
    const std::string token = created["token"];
    EXPECT_EQ(game.post("main/sync", "ver=1.5.0&pfid=&token=" + token)["ok"], 1);

    // The session token sent here is worthless on purpose: the platform token alone must be enough
    // to sign in, and the answer must bring a fresh session token for the same uid.
    auto again = game.post("login", test::loginBody("p1", "dev-p1", game.ltokens.of("p1"), "stale"));
    EXPECT_EQ(again["ok"], 1);
    EXPECT_FALSE(again.contains("reg"));
    EXPECT_NE(again["token"], token);
    EXPECT_EQ(again["userdata"]["uid"], created["userdata"]["uid"]);
    EXPECT_TRUE(again["userdata"]["login_key"].is_string());
    EXPECT_EQ(again["team"].size(), 10u);
    EXPECT_FALSE(again.contains("system"));  // it would replace the first contact's record
    EXPECT_EQ(again["userdata"]["no_guid"], 1);  // the tutorial ran after the creation
    // A new sign-in ends the older session.
    EXPECT_EQ(game.post("main/sync", "ver=1.5.0&pfid=&token=" + token)["ok"], GameServer::kExpired);
}

TEST(GameServer, LoginAndRoleCreationNeedThePlatformsCurrentSignIn)
{
    test::Game game;
    const std::string session = game.signUp("星矢", 1, "p1");
    const std::string ltoken = game.ltokens.of("p1");
    // A refusal must do more than say ok 0: it may give away neither a session token nor any
    // player data. The body is printed on failure, as the same lambda serves several cases.
    const auto refusedLogin = [&](const std::string& body) {
        auto answer = game.post("login", body);
        EXPECT_EQ(answer["ok"], 0) << body;
        EXPECT_EQ(answer["msg"], PlatformAccounts::kRefusedLogin) << body;
        EXPECT_FALSE(answer.contains("token")) << body;
        EXPECT_FALSE(answer.contains("userdata")) << body;
    };
    refusedLogin(test::loginBody("p1", "dev-p1", ""));
    refusedLogin(test::loginBody("p1", "dev-p1", "guessed-token"));
    // One extra character after the right token shows that a matching prefix is not enough.
    refusedLogin(test::loginBody("p1", "dev-p1", ltoken + "0"));
    refusedLogin(test::loginBody("", "dev-p1", ltoken));  // the device id alone names nobody
    refusedLogin(test::loginBody("p2", "dev-p1", ltoken));  // another account's token
    // Nothing changed: the player's session from before is still the live one.
    EXPECT_EQ(game.post("main/sync", test::emptyBody(session))["ok"], 1);

    // Neither a new role nor a resent creation without the account's sign-in.
    for (const auto& body : {test::createRoleBody("紫龙", 2, "p2", "dev-p2", ""),
                             test::createRoleBody("星矢", 1, "p1", "dev-p1", "guessed-token")}) {
        auto answer = game.post("login/createrole", body);
        EXPECT_EQ(answer["ok"], 0) << body;
        EXPECT_EQ(answer["msg"], PlatformAccounts::kRefusedLogin);
    }
    // Looks into the world itself: the refused creation must not have left a player behind.
    EXPECT_EQ(game.world.findByIdentity("p2", ""), nullptr);

    // The platform: a sign-in of a known account must present its token; each gives a new one,
    // and only the newest signs in to the game.
    auto takeover = game.post("platform/signin", "puid=p1&ltoken=");
    EXPECT_EQ(takeover["ok"], 0);
    EXPECT_EQ(takeover["msg"], PlatformAccounts::kRefusedSignIn);
    EXPECT_FALSE(takeover.contains("ltoken"));
    auto renewed = game.post("platform/signin", "puid=p1&ltoken=" + ltoken);
    ASSERT_EQ(renewed["ok"], 1);
    const std::string next = renewed["ltoken"];
    EXPECT_EQ(next.size(), 32u);
    EXPECT_NE(next, ltoken);
    // The renewal made the old token useless for the game at once, although the platform still
    // takes it below.
    refusedLogin(test::loginBody("p1", "dev-p1", ltoken));
    EXPECT_EQ(game.post("login", test::loginBody("p1", "dev-p1", next))["ok"], 1);
    // The token before the current one still signs in to the platform (its answer may have been
    // lost), but no older one.
    EXPECT_EQ(game.post("platform/signin", "puid=p1&ltoken=" + ltoken)["ok"], 1);
    // The same old token works twice in a row, so using it does not spend it. Each of these
    // sign-ins issues a newer current token, which pushes out the one held in next; that is why
    // next is refused on the following line.
    EXPECT_EQ(game.post("platform/signin", "puid=p1&ltoken=" + ltoken)["ok"], 1);
    EXPECT_EQ(game.post("platform/signin", "puid=p1&ltoken=" + next)["ok"], 0);
}

TEST(GameServer, RefusedNicknameIsAClearNonSuccess)
{
    test::Game game;
    game.signUp("星矢", 1, "p1");
    // The three cases are an empty name, a name already taken by p1 and one of nine characters. No
    // case creates p2, so each starts from the same world. The limit counts characters, not bytes:
    // nine of these take 27 bytes in UTF-8, and even three would take 9.
    for (const auto& [nickname, message] : {std::pair{"", "昵称不能为空"}, {"星矢", "该昵称已被使用"},
                                            {"一二三四五六七八九", "昵称不能超过8个字"}}) {
        auto answer = game.post("login/createrole", test::createRoleBody(nickname, 2, "p2", "d2", game.ltokens.of("p2")));
        EXPECT_EQ(answer["ok"], 0) << nickname;
        EXPECT_EQ(answer["msg"], message);
        EXPECT_FALSE(answer.contains("userdata"));
    }
}

TEST(GameServer, UnknownOrIdleTokensGetMinus1000OnSessionPaths)
{
    test::Game game;
    const std::string token = game.signUp();
    // The payment path is in the list too: an order without a live session must be turned away
    // like any other request.
    for (const char* path : {"main/sync", "main/index", "role/getpayinfo", "pay/order_1/"}) {
        EXPECT_EQ(game.post(path, "&token=")["ok"], GameServer::kExpired) << path;
        EXPECT_EQ(game.post(path, "&token=nonsense")["ok"], GameServer::kExpired) << path;
    }
    game.clock.advance(3000);
    EXPECT_EQ(game.post("main/index", test::emptyBody(token))["ok"], 1);  // use keeps it alive
    // 6000 seconds and more have passed since sign-up, yet the session lives, because the idle
    // time counts from the last use. Exactly 3600 idle seconds are still allowed; the 3601 of the
    // next step are one too many.
    game.clock.advance(3600);
    EXPECT_EQ(game.post("main/index", test::emptyBody(token))["ok"], 1);
    game.clock.advance(3601);
    auto expired = game.post("main/index", test::emptyBody(token));
    EXPECT_EQ(expired["ok"], GameServer::kExpired);
    EXPECT_FALSE(expired.contains("userdata"));
}

TEST(GameServer, SyncCarriesRegeneratedActionPoints)
{
    test::Game game;
    const std::string token = game.signUp();
    // The reference points at the live record in the world, so setting the points here is what the
    // next sync reads. The time is stored with the value because regeneration is counted from it.
    Player& player = *game.world.findByIdentity("p1", "");
    player.ap = ActionPoints{100, game.clock.nowSeconds()};
    // One point returns every 300 seconds: 942 seconds give three points, 100 to 103, and the 42
    // left over are reported as ap_remain.
    game.clock.advance(3 * 300 + 42);
    auto answer = game.post("main/sync", "ver=1.5.0&pfid=&token=" + token);
    EXPECT_EQ(answer["userdata"]["ap_value"], 103);
    EXPECT_EQ(answer["userdata"]["ap_remain"], 42);
    EXPECT_FALSE(answer["userdata"].contains("login_key"));
}

TEST(GameServer, PayInfoSendsCurrenciesAsStringsAndOrdersCreditCrystals)
{
    test::Game game;
    const std::string token = game.signUp();
    // The receipt is a form value, so it is encoded first; a raw "&" or "%" inside it would break
    // the body apart or make it malformed.
    auto order = game.post("pay/order_1/", "receiptData=" + clientUrlEncode(test::storeReceipt("A1", 30)) +
                                               "&pfid=&payChannel=iap&ver=1.5.0&token=" + token);
    ASSERT_EQ(order["ok"], 1) << order.dump();
    EXPECT_EQ(order["price"], 30);
    EXPECT_EQ(order["pay_channel"], "iap");
    EXPECT_EQ(order["next_vip"], 2);
    EXPECT_TRUE(order["next_vip_info"].is_string());
    EXPECT_EQ(order["userdata"]["v_money2"], 700);  // 100 + 300 doubled on the first recharge
    EXPECT_EQ(order["userdata"]["vip"], 1);

    auto info = game.post("role/getpayinfo", "token=" + token);
    EXPECT_EQ(info["ok"], 1);
    // The same 700 that the order answer sent as a number must be a string here, while vip stays a
    // number. Changing one answer's types to match the other would break this contract.
    EXPECT_EQ(info["userdata"]["v_money2"], "700");
    EXPECT_EQ(info["userdata"]["v_money1"], "5000");
    EXPECT_EQ(info["userdata"]["vip"], 1);
    EXPECT_FALSE(info.contains("team"));

    auto bad = game.post("pay/order_1/", "receiptData=forged&pfid=&payChannel=iap&ver=1.5.0&token=" + token);
    EXPECT_EQ(bad["ok"], 0);
    EXPECT_EQ(bad["msg"], "订单验证失败");
}

TEST(GameServer, LogoutEndsTheSessionAndBadBodiesGetClearAnswers)
{
    test::Game game;
    const std::string token = game.signUp();
    EXPECT_EQ(game.post("logout", "token=" + token)["ok"], 1);
    EXPECT_EQ(game.post("main/sync", "ver=1.5.0&pfid=&token=" + token)["ok"], GameServer::kExpired);
    EXPECT_EQ(game.post("logout", "token=" + token)["ok"], 1);  // already out: still out

    // The token was logged out above, yet the answer names the format and not the expired session:
    // the body is parsed before the session is looked up.
    auto malformed = game.post("main/sync", "ver=%zz&token=" + token);
    EXPECT_EQ(malformed["ok"], 0);
    EXPECT_EQ(malformed["msg"], "请求格式错误");
    // An unknown path gives an empty optional rather than a JSON answer, which leaves the reply to
    // the caller.
    EXPECT_FALSE(game.server.handle("no/such/path", "&token=").has_value());
}

TEST(GameServer, LevelUpsAndAwardCardsGoOnlyIntoTheAnswerThatBroughtThem)
{
    test::Game game;
    const std::string token = game.signUp();
    // Registers a route for this test only, so that one request brings a level-up and a card
    // without playing a fight. Session access makes the server resolve the token first, so the
    // handler can use request.player directly.
    game.server.add("test/win", GameServer::Access::Session, GameServer::Envelope::Full, [](GameRequest& request) {
        GameAnswer answer;
        answer.levelup = request.world.gainExperience(*request.player, 1000);
        const OwnedCard& won = request.world.giveCard(*request.player, kArmour, request.world.catalogue().bigBearArmour());
        answer.awardCards.push_back(views::equip(request.world, won));
        // Naming the changed player is what the handler does to have the record sent along; the
        // answer's userdata must then show the level reached inside the handler.
        answer.changed = request.player;
        return answer;
    });
    auto won = game.post("test/win", test::emptyBody(token));
    EXPECT_EQ(won["levelup"]["old_level"], 1);
    EXPECT_GT(won["levelup"]["new_level"].get<int>(), 1);
    ASSERT_EQ(won["award_card"].size(), 1u);
    EXPECT_EQ(won["award_card"][0]["name"], "大熊座圣衣");
    EXPECT_EQ(won["userdata"]["v_level"], won["levelup"]["new_level"]);

    // The same session asks again: both extras belonged to the one answer and must not be stored
    // with the player and repeated.
    auto later = game.post("main/sync", "ver=1.5.0&pfid=&token=" + token);
    EXPECT_FALSE(later.contains("levelup"));
    EXPECT_FALSE(later.contains("award_card"));
}
