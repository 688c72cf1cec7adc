/*
 * Runs the whole server on a real local port and talks to it through an HTTP client, covering what
 * the in-process tests cannot: status codes, body limits, broken transfers, the request log and
 * requests in parallel. RunningServer owns the server and a client; post returns the parsed
 * answer, while the raw client is used where the status or a failed transfer matters. Posts to
 * paths under _test move the clock, arm faults or change a player, and exist only when the options
 * enable them. Tests that read the log stop the server first.
 */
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
    // The server list must name the port the server is really bound to, or a client following it
    // would connect elsewhere.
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

    // One second more than the idle time a session may have, moved on the server's own clock, so
    // the test need not wait.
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

    // A percent sign with no digits after it is a broken escape, and the answer must still be JSON
    // the client can read.
    auto malformed = running.post("main/sync", "token=%");
    EXPECT_EQ(malformed["ok"], 0);

    // 200 KB is over the body limit. The refusal comes as status 413 with a JSON message, not as a
    // dropped connection.
    auto oversized = running.http->Post("/main/sync", std::string(200 * 1024, 'a'), "text/plain");
    ASSERT_TRUE(oversized);
    EXPECT_EQ(oversized->status, 413);
    EXPECT_EQ(nlohmann::json::parse(oversized->body)["msg"], "请求内容过长");

    auto notice = running.http->Get("/init/affiche?id=4");
    ASSERT_TRUE(notice);
    EXPECT_NE(notice->body.find("<html>"), std::string::npos);
    // After all the refusals an ordinary request on the same client must still succeed.
    EXPECT_EQ(running.post("init", test::initBody("d"))["ok"], 1);
}

TEST(HttpServer, FaultsFireOnTheirPathAsOftenAsArmed)
{
    test::RunningServer running;
    const std::string token = running.signUp("小明", "p1")["token"];
    const std::string sync = "ver=1.5.0&pfid=&token=" + token;

    // Armed for two requests: the first two syncs get 101 and the third is answered normally, with
    // no clearing in between.
    running.control("fault", {{"path", "main/sync"}, {"kind", "status"}, {"ok", 101}, {"times", 2}});
    EXPECT_EQ(running.post("main/sync", sync)["ok"], 101);
    EXPECT_EQ(running.post("main/sync", sync)["ok"], 101);
    EXPECT_EQ(running.post("main/sync", sync)["ok"], 1);

    // With no times given a fault fires once. The later steps rely on it: each arms its own fault
    // on the same path and must not meet a leftover.
    running.control("fault", {{"path", "main/sync"}, {"kind", "invalid_json"}});
    auto invalid = running.http->Post("/main/sync", sync, "text/plain");
    ASSERT_TRUE(invalid);
    // With exceptions switched off, the parser returns a discarded value for bad JSON instead of
    // throwing.
    EXPECT_TRUE(nlohmann::json::parse(invalid->body, nullptr, false).is_discarded());

    running.control("fault", {{"path", "main/sync"}, {"kind", "cut"}});
    // The connection ends without a complete answer, so the client's result is empty and there is
    // no status to look at.
    EXPECT_FALSE(running.http->Post("/main/sync", sync, "text/plain"));

    running.control("fault", {{"path", "main/sync"}, {"kind", "delay"}, {"ms", 30}});
    EXPECT_EQ(running.post("main/sync", sync)["ok"], 1);  // late, but whole

    // Armed but cleared before use: init must answer 1, not -1003.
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
    // 100 seconds had passed since the creation; had the control kept the old starting time, 100
    // would show here instead of 0.
    EXPECT_EQ(user["ap_remain"], 0);
    // 301 seconds are one full interval of 300 and one second more, hence one point gained and a
    // remainder of 1.
    running.control("advance", {{"seconds", 301}});
    user = running.post("main/sync", sync)["userdata"];
    EXPECT_EQ(user["ap_value"], 101);
    EXPECT_EQ(user["ap_remain"], 1);

    // The player can be named by uid as well as by nickname. A value of 500 is held at the
    // ceiling, not refused.
    running.control("action_points", {{"uid", user["uid"]}, {"value", 500}});
    EXPECT_EQ(running.post("main/sync", sync)["userdata"]["ap_value"], ActionPoints::kCeiling);

    // An unknown player, a missing value and a uid of the wrong type each get status 400.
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

    // A negative level is accepted by the control, unlike the text value below, and takes the
    // faster fights away again.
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
    // Both searches return the first hit. Without a directory entry ahead of the file, the first
    // "welcome/" would be the start of the file's own name, the two positions would be equal and
    // this would fail. So the package must list the folder before its content.
    EXPECT_LT(patch->body.find("welcome/"), patch->body.find("welcome/ico_server_1.png"));

    auto notZip = running.http->Get("/res/bad_not_zip.zip");
    ASSERT_TRUE(notZip);
    EXPECT_NE(notZip->body.substr(0, 2), "PK");
    auto truncated = running.http->Get("/res/bad_truncated.zip");
    ASSERT_TRUE(truncated);
    EXPECT_LT(truncated->body.size(), patch->body.size());
    auto traversal = running.http->Get("/res/bad_traversal.zip");
    ASSERT_TRUE(traversal);
    // A zip stores entry names uncompressed, so the name that climbs out of the target folder can
    // be found in the raw bytes.
    EXPECT_NE(traversal->body.find("../escaped.txt"), std::string::npos);
    EXPECT_FALSE(running.http->Get("/res/bad_cut.zip"));  // the transfer breaks off
    auto missing = running.http->Get("/res/none.zip");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
}

TEST(HttpServer, TestControlsExistOnlyWhenSwitchedOn)
{
    ServerOptions options = test::serverOptions();
    // The one switch governs both the _test paths and the deliberately broken packages; with it
    // off, each is an ordinary 404.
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
        // Lines are written after the answers leave, so the server has to stop before the file is
        // read; otherwise the last line could be absent.
        running.server->stop();
        std::ifstream in(options.requestLogPath);
        std::vector<nlohmann::json> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        // Sign-up accounts for one line, sync and init for the other two. A helper that sent more
        // requests would change this count.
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
    // The inner block has ended by now, so both the server and the reading stream have let go of
    // the file.
    std::filesystem::remove(options.requestLogPath);
}

TEST(HttpServer, ConcurrentClientsGetTheirOwnPlayersAndUniqueCards)
{
    test::RunningServer running;
    const int port = running.server->httpPort();
    std::vector<std::thread> clients;
    // Sized before the threads start: each thread writes only its own element and the vector never
    // reallocates, so no lock is needed.
    std::vector<nlohmann::json> created(8);
    for (int i = 0; i < 8; ++i) {
        // The index is copied, since the loop goes on changing it while the threads run; the rest
        // is shared by reference and outlives them through the join.
        clients.emplace_back([&, i] {
            httplib::Client client("127.0.0.1", port);
            client.set_read_timeout(5, 0);
            const std::string puid = "c" + std::to_string(i);
            auto signedIn = client.Post("/platform/signin", "puid=" + puid + "&ltoken=", "text/plain");
            // A thread that gives up leaves its element null, and the check after the join turns
            // that into a failure.
            if (!signedIn) return;
            const std::string ltoken = nlohmann::json::parse(signedIn->body).value("ltoken", "");
            auto answer = client.Post("/login/createrole",
                                      test::createRoleBody("玩家" + puid, 1 + i, puid, "d" + puid, ltoken),
                                      "text/plain");
            if (!answer) return;
            created[i] = nlohmann::json::parse(answer->body);
            // Keeps all eight sessions busy at once, so that creations of slower threads overlap
            // with requests of faster ones.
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
            // A bid of 0 marks an empty position and would repeat, so it is left out; any other
            // bid must be new across all players.
            if (position["bid"] != 0) {
                EXPECT_TRUE(bids.insert(position["bid"].get<int>()).second);
            }
        }
    }
    EXPECT_EQ(uids.size(), 8u);
    // Eight players with two starting cards each.
    EXPECT_EQ(bids.size(), 16u);
}

namespace {

// The body sent in chunks of 4 KB: the framing that states no length up front.
httplib::Result postChunked(httplib::Client& client, const std::string& path, const std::string& body)
{
    // The client calls this provider again and again until done is reported. The count of bytes
    // sent lives in the lambda between calls, which is why it is mutable; the body may be captured
    // by reference because Post returns only after sending.
    return client.Post(path, [&body, sent = std::size_t{0}](std::size_t, httplib::DataSink& sink) mutable {
        // The last piece may be shorter than 4096 bytes; taking the minimum keeps the read inside
        // the body.
        const std::size_t piece = std::min<std::size_t>(4096, body.size() - sent);
        sink.write(body.data() + sent, piece);
        sent += piece;
        if (sent == body.size()) sink.done();
        return true;
    }, "application/x-www-form-urlencoded");
}

std::vector<nlohmann::json> logLines(const std::string& path)
{
    // A line that is not valid JSON makes parse throw, so a damaged log fails the test instead of
    // being skipped.
    std::ifstream in(path);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

}  // namespace

TEST(HttpServer, TheBodyLimitHoldsForChunkedBodiesAndLoggedBodiesAreCut)
{
    ServerOptions options = test::serverOptions();
    options.requestLogPath = test::tempPath("chunked.log");
    {
        test::RunningServer running(options);
        auto over = postChunked(*running.http, "/main/sync", std::string(200 * 1024, 'a'));
        ASSERT_TRUE(over);
        EXPECT_EQ(over->status, 413);
        EXPECT_EQ(nlohmann::json::parse(over->body)["msg"], "请求内容过长");
        // Within the limit a chunked body is read as any other, and the connection goes on.
        const std::string padded = test::initBody("d") + "&pad=" + std::string(10 * 1024, 'p');
        // The padding comes last, so the fields before it stay in the part of the body that the
        // log keeps, while the total is long enough to be cut.
        auto under = postChunked(*running.http, "/init", padded);
        ASSERT_TRUE(under);
        EXPECT_EQ(under->status, 200);
        EXPECT_EQ(nlohmann::json::parse(under->body)["ok"], 1);

        // No other method reads a body; a GET that brings one in chunks is refused.
        auto put = running.http->Put("/main/sync", std::string(100, 'a'), "text/plain");
        ASSERT_TRUE(put);
        EXPECT_EQ(put->status, 404);
        httplib::Client other("127.0.0.1", running.server->httpPort());
        httplib::Request get;
        get.method = "GET";
        get.path = "/init/affiche?id=1";
        get.set_header("Transfer-Encoding", "chunked");
        get.body = "5\r\nhello\r\n0\r\n\r\n";
        auto chunkedGet = other.send(get);
        ASSERT_TRUE(chunkedGet);
        EXPECT_EQ(chunkedGet->status, 400);
        running.server->stop();
    }
    const auto lines = logLines(options.requestLogPath);
    ASSERT_GE(lines.size(), 2u);
    // The 32 spare bytes leave room for the note that is put after a cut body.
    for (const auto& line : lines) EXPECT_LE(line["body"].get<std::string>().size(), RequestLog::kMaxLoggedBytes + 32);
    // Lines follow the answers, which may leave in another order than the requests came.
    std::string cut;
    // The exact path picks out the padded request; the notice address begins the same way but is
    // not equal.
    for (const auto& line : lines)
        if (line["path"] == "/init") cut = line["body"];
    EXPECT_EQ(cut.substr(0, 5), "udid=");
    EXPECT_NE(cut.find("sc=***"), std::string::npos);  // masked before it is cut
    EXPECT_NE(cut.find("bytes)"), std::string::npos) << cut;
    std::filesystem::remove(options.requestLogPath);
}

TEST(HttpServer, IdleKeepAliveConnectionsDoNotKeepANewClientWaiting)
{
    test::RunningServer running;
    const int port = running.server->httpPort();
    // Far more than the machine has cores: each keeps its connection open after one answer.
    std::vector<std::unique_ptr<httplib::Client>> idle;
    for (int i = 0; i < 50; ++i) {
        idle.push_back(std::make_unique<httplib::Client>("127.0.0.1", port));
        idle.back()->set_keep_alive(true);
        auto answer = idle.back()->Post("/init", test::initBody("idle" + std::to_string(i)), "text/plain");
        // An answer proves that the connection was really opened and served, so fifty of them are
        // held open when the new client arrives.
        ASSERT_TRUE(answer) << i;
    }
    httplib::Client fresh("127.0.0.1", port);
    fresh.set_read_timeout(2, 0);  // well below the keep-alive time-out an idle connection may wait
    auto answer = fresh.Post("/init", test::initBody("new"), "text/plain");
    // Were idle connections to occupy every worker, this request would wait past its two seconds
    // and come back empty.
    ASSERT_TRUE(answer);
    EXPECT_EQ(nlohmann::json::parse(answer->body)["ok"], 1);
    idle.clear();  // closes them, so the server stops at once
}

TEST(HttpServer, PlayersServedInParallelShareWorldWideStateSafely)
{
    test::RunningServer running;
    const int port = running.server->httpPort();
    struct Side {
        std::string token;
        int uid = 0;
        int credited = 0;
        int gifts = 0;
        int failures = 0;
    };
    // One entry per thread, with tokens and uids filled in before the threads start. Afterwards a
    // thread changes only its own counters and merely reads the other's uid, so the entries need
    // no lock.
    std::vector<Side> sides(2);
    for (int i = 0; i < 2; ++i) {
        auto created = running.signUp("玩家" + std::to_string(i), "par" + std::to_string(i));
        sides[i].token = created["token"];
        sides[i].uid = created["userdata"]["uid"];
    }
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i) {
        threads.emplace_back([&, i] {
            httplib::Client client("127.0.0.1", port);
            client.set_read_timeout(5, 0);
            Side& me = sides[i];
            const std::string other = std::to_string(sides[1 - i].uid);
            for (int k = 0; k < 50; ++k) {
                // Each reads the other's card while the other changes its own record.
                auto shown = client.Post("/main/userinfo", "uid=" + other + "&token=" + me.token, "text/plain");
                auto skip = client.Post("/shop/use_skip_fight", "&token=" + me.token, "text/plain");
                // Both send the same order: it goes to one of them only.
                auto paid = client.Post("/pay/order_1/",
                                        "receiptData=" + clientUrlEncode(test::storeReceipt("shared" + std::to_string(k), 6)) +
                                            "&payChannel=iap&token=" + me.token,
                                        "text/plain");
                // A gift code of one use, claimed by both.
                auto gift = client.Post("/gift/get_gift", "pfid=&sid=1&cardno=LIMIT-1&token=" + me.token, "text/plain");
                // A lost transfer is counted, not asserted, inside the thread; the round then
                // counts neither order nor gift, and the total is checked after the join.
                if (!shown || !skip || !paid || !gift) {
                    ++me.failures;
                    continue;
                }
                if (nlohmann::json::parse(paid->body)["ok"] == 1) ++me.credited;
                if (nlohmann::json::parse(gift->body)["ok"] == 1) ++me.gifts;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(sides[0].failures + sides[1].failures, 0);
    // Which side wins an order depends on timing, so only the sum is fixed: 50 receipts, each
    // credited exactly once. The gift code is tried up to 100 times and must succeed once.
    EXPECT_EQ(sides[0].credited + sides[1].credited, 50);
    EXPECT_EQ(sides[0].gifts + sides[1].gifts, 1);
    for (const Side& side : sides) {
        // An order of 6 brings 60, and the first one 60 more. A side with 30 orders ends at 100 +
        // 1800 + 60 = 1960, the other with 20 at 1360, and a side that won none stays at 100. A
        // lost update between the threads would show up here.
        auto user = running.post("main/sync", "&token=" + side.token)["userdata"];
        // The first recharge of each is doubled.
        EXPECT_EQ(user["v_money2"], 100 + 60 * side.credited + (side.credited > 0 ? 60 : 0));
        EXPECT_EQ(user["skip_fight"], 0);
    }
}
