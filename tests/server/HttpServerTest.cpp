#include <fstream>
#include <set>
#include <thread>

#include "ServerHarness.h"

TEST(HttpServer, SignInFlowOverHttp)
{
    test::RunningServer running;
    auto init = running.post("init", test::initBody("device-1"));
    ASSERT_EQ(init["ok"], 1);
    const std::string host = init["server_list"][0]["host"];
    EXPECT_EQ(host, "127.0.0.1:" + std::to_string(running.server->httpPort()));

    EXPECT_EQ(running.post("login", test::loginBody("p1", "device-1", running.ltokens->of("p1")))["reg"], 1);
    auto created = running.post("login/createrole", test::createRoleBody("小明", 2, "p1", "device-1", running.ltokens->of("p1")));
    ASSERT_EQ(created["ok"], 1);
    const std::string token = created["token"];
    auto sync = running.post("main/sync", "ver=1.5.0&pfid=&token=" + token);
    EXPECT_EQ(sync["ok"], 1);
    EXPECT_EQ(sync["userdata"]["nickname"], "小明");
    // The stage list's cached form carries a query: the path decides.
    EXPECT_EQ(running.post("main/index?cache=1", test::emptyBody(token))["ok"], 1);

    running.control("advance", {{"seconds", 3601}});
    EXPECT_EQ(running.post("main/sync", "ver=1.5.0&pfid=&token=" + token)["ok"], GameServer::kExpired);
}

TEST(HttpServer, BadRequestsGetClearAnswersAndTheServerKeepsServing)
{
    test::RunningServer running;
    auto unknown = running.http->Post("/no/such/path", "&token=", "text/plain");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);
    EXPECT_EQ(nlohmann::json::parse(unknown->body)["ok"], 0);

    auto malformed = running.post("main/sync", "token=%");
    EXPECT_EQ(malformed["ok"], 0);

    auto oversized = running.http->Post("/main/sync", std::string(200 * 1024, 'a'), "text/plain");
    ASSERT_TRUE(oversized);
    EXPECT_EQ(oversized->status, 413);
    EXPECT_EQ(nlohmann::json::parse(oversized->body)["msg"], "请求内容过长");

    auto notice = running.http->Get("/init/affiche?id=4");
    ASSERT_TRUE(notice);
    EXPECT_NE(notice->body.find("<html>"), std::string::npos);
    EXPECT_EQ(running.post("init", test::initBody("d"))["ok"], 1);
}

TEST(HttpServer, FaultsFireOnTheirPathAsOftenAsArmed)
{
    test::RunningServer running;
    const std::string token = running.signUp("小明", "p1")["token"];
    const std::string sync = "ver=1.5.0&pfid=&token=" + token;

    running.control("fault", {{"path", "main/sync"}, {"kind", "status"}, {"ok", 101}, {"times", 2}});
    EXPECT_EQ(running.post("main/sync", sync)["ok"], 101);
    EXPECT_EQ(running.post("main/sync", sync)["ok"], 101);
    EXPECT_EQ(running.post("main/sync", sync)["ok"], 1);

    running.control("fault", {{"path", "main/sync"}, {"kind", "invalid_json"}});
    auto invalid = running.http->Post("/main/sync", sync, "text/plain");
    ASSERT_TRUE(invalid);
    EXPECT_TRUE(nlohmann::json::parse(invalid->body, nullptr, false).is_discarded());

    running.control("fault", {{"path", "main/sync"}, {"kind", "cut"}});
    EXPECT_FALSE(running.http->Post("/main/sync", sync, "text/plain"));

    running.control("fault", {{"path", "main/sync"}, {"kind", "delay"}, {"ms", 30}});
    EXPECT_EQ(running.post("main/sync", sync)["ok"], 1);  // late, but whole

    running.control("fault", {{"path", "init"}, {"kind", "status"}, {"ok", -1003}});
    running.control("clear");
    EXPECT_EQ(running.post("init", test::initBody("d"))["ok"], 1);
    running.control("entry", {{"empty_server_list", true}});
    EXPECT_TRUE(running.post("init", test::initBody("d"))["server_list"].empty());
}

TEST(HttpServer, ActionPointsControlSetsAPlayersPointsAndRestartsTheirRegeneration)
{
    test::RunningServer running;
    const nlohmann::json created = running.signUp("小明", "p1");
    const std::string sync = "ver=1.5.0&pfid=&token=" + created["token"].get<std::string>();
    running.control("advance", {{"seconds", 100}});  // so that counting from the creation would show

    running.control("action_points", {{"nickname", "小明"}, {"value", 100}});
    nlohmann::json user = running.post("main/sync", sync)["userdata"];
    EXPECT_EQ(user["ap_value"], 100);
    EXPECT_EQ(user["ap_remain"], 0);
    running.control("advance", {{"seconds", 301}});
    user = running.post("main/sync", sync)["userdata"];
    EXPECT_EQ(user["ap_value"], 101);
    EXPECT_EQ(user["ap_remain"], 1);

    running.control("action_points", {{"uid", user["uid"]}, {"value", 500}});
    EXPECT_EQ(running.post("main/sync", sync)["userdata"]["ap_value"], ActionPoints::kCeiling);

    for (const char* refused : {R"({"nickname":"无人","value":1})", R"({"uid":1})", R"({"uid":"x","value":1})"}) {
        auto answer = running.http->Post("/_test/action_points", refused, "application/json");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 400) << refused;
    }
}

TEST(HttpServer, VipControlSetsAPlayersLevelAndWithItTheFasterFights)
{
    test::RunningServer running;
    const nlohmann::json created = running.signUp("小明", "p1");
    const std::string sync = "ver=1.5.0&pfid=&token=" + created["token"].get<std::string>();
    EXPECT_EQ(running.post("main/sync", sync)["userdata"]["speed_fight"], 0);

    running.control("vip", {{"nickname", "小明"}, {"value", 1}});
    nlohmann::json user = running.post("main/sync", sync)["userdata"];
    EXPECT_EQ(user["vip"], 1);
    EXPECT_EQ(user["speed_fight"], 1);

    running.control("vip", {{"uid", user["uid"]}, {"value", -3}});
    EXPECT_EQ(running.post("main/sync", sync)["userdata"]["speed_fight"], 0);

    for (const char* refused : {R"({"nickname":"无人","value":1})", R"({"uid":1})", R"({"nickname":"小明","value":"x"})"}) {
        auto answer = running.http->Post("/_test/vip", refused, "application/json");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 400) << refused;
    }
}

TEST(HttpServer, ServesThePatchPackageAndTheBrokenOnesForTests)
{
    test::RunningServer running;
    auto patch = running.http->Get("/res/gx_patch_1.zip");
    ASSERT_TRUE(patch);
    EXPECT_EQ(patch->status, 200);
    EXPECT_EQ(patch->body.substr(0, 2), "PK");
    EXPECT_NE(patch->body.find("welcome/ico_server_1.png"), std::string::npos);
    EXPECT_LT(patch->body.find("welcome/"), patch->body.find("welcome/ico_server_1.png"));

    auto notZip = running.http->Get("/res/bad_not_zip.zip");
    ASSERT_TRUE(notZip);
    EXPECT_NE(notZip->body.substr(0, 2), "PK");
    auto truncated = running.http->Get("/res/bad_truncated.zip");
    ASSERT_TRUE(truncated);
    EXPECT_LT(truncated->body.size(), patch->body.size());
    auto traversal = running.http->Get("/res/bad_traversal.zip");
    ASSERT_TRUE(traversal);
    EXPECT_NE(traversal->body.find("../escaped.txt"), std::string::npos);
    EXPECT_FALSE(running.http->Get("/res/bad_cut.zip"));  // the transfer breaks off
    auto missing = running.http->Get("/res/none.zip");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
}

TEST(HttpServer, TestControlsExistOnlyWhenSwitchedOn)
{
    ServerOptions options = test::serverOptions();
    options.testControl = false;
    test::RunningServer running(options);
    auto control = running.http->Post("/_test/clear", "{}", "application/json");
    ASSERT_TRUE(control);
    EXPECT_EQ(control->status, 404);
    auto broken = running.http->Get("/res/bad_not_zip.zip");
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->status, 404);
}

TEST(HttpServer, RequestLogHasOneJsonLinePerRequestWithSecretsMasked)
{
    ServerOptions options = test::serverOptions();
    options.requestLogPath = test::tempPath("requests.log");
    {
        test::RunningServer running(options);
        const std::string token = running.signUp("小明", "p1")["token"];
        running.post("main/sync", "ver=1.5.0&pfid=&token=" + token);
        running.post("init", test::initBody("d"));
        running.server->stop();
        std::ifstream in(options.requestLogPath);
        std::vector<nlohmann::json> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        ASSERT_EQ(lines.size(), 3u);
        // A line is written once its answer has gone out, so requests on different
        // connections may be logged in either order: look them up by path.
        auto lineFor = [&](const std::string& path) {
            for (const auto& line : lines)
                if (line["path"] == path) return line;
            return nlohmann::json();
        };
        EXPECT_EQ(lineFor("/main/sync")["body"], "ver=1.5.0&pfid=&token=***");
        const std::string init = lineFor("/init")["body"].get<std::string>();
        EXPECT_EQ(init.find(token), std::string::npos);
        EXPECT_NE(init.find("sc=***"), std::string::npos);
    }
    std::filesystem::remove(options.requestLogPath);
}

TEST(HttpServer, ConcurrentClientsGetTheirOwnPlayersAndUniqueCards)
{
    test::RunningServer running;
    const int port = running.server->httpPort();
    std::vector<std::thread> clients;
    std::vector<nlohmann::json> created(8);
    for (int i = 0; i < 8; ++i) {
        clients.emplace_back([&, i] {
            httplib::Client client("127.0.0.1", port);
            client.set_read_timeout(5, 0);
            const std::string puid = "c" + std::to_string(i);
            auto signedIn = client.Post("/platform/signin", "puid=" + puid + "&ltoken=", "text/plain");
            if (!signedIn) return;
            const std::string ltoken = nlohmann::json::parse(signedIn->body).value("ltoken", "");
            auto answer = client.Post("/login/createrole",
                                      test::createRoleBody("玩家" + puid, 1 + i, puid, "d" + puid, ltoken),
                                      "text/plain");
            if (!answer) return;
            created[i] = nlohmann::json::parse(answer->body);
            for (int k = 0; k < 20; ++k)
                client.Post("/main/sync", "ver=1.5.0&pfid=&token=" + created[i]["token"].get<std::string>(), "text/plain");
        });
    }
    for (auto& client : clients) client.join();
    std::set<int> uids;
    std::set<int> bids;
    for (const auto& answer : created) {
        ASSERT_EQ(answer["ok"], 1);
        uids.insert(answer["userdata"]["uid"].get<int>());
        for (const auto& position : answer["team"]) {
            if (position["bid"] != 0) {
                EXPECT_TRUE(bids.insert(position["bid"].get<int>()).second);
            }
        }
    }
    EXPECT_EQ(uids.size(), 8u);
    EXPECT_EQ(bids.size(), 16u);
}
