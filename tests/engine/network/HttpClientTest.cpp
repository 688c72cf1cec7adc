/*
 * Drives HttpClient through an InProcessHttpTransport, so the tests script the answers and move
 * the clock by hand instead of opening sockets. A request goes in through send, its scripted
 * answer completes once the transport's clock passes its delay, and the callback runs when the
 * main-thread queue is drained. Most tests therefore follow the order script, send, advance,
 * drain, then compare. Requests and targets are reference counted, and the fixture checks after
 * each test that no Screen is left alive. The last test uses the shared client instead, where the
 * Director's ticks take the place of advance and drain.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "HttpTestSupport.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/network/HttpClient.h"
#include "engine/network/InProcessHttpTransport.h"

namespace {

using engine::HttpClient;
using engine::HttpReply;
using engine::HttpRequest;
using engine::HttpResponse;
using engine::InProcessHttpTransport;
using httptest::Screen;

const std::string kSync = "http://game.test/main/sync";
const std::string kFight = "http://game.test/fight/part_normal";
const std::string kShop = "http://game.test/shop/buy_actionpoint";

// Values copied out of a response inside its callback, so a test can compare them after the
// callback has returned.
struct Delivery {
    std::string tag;
    bool succeeded;
    long status;
    std::string body;
    std::thread::id thread;
};

class HttpClientTest : public ::testing::Test {
protected:
    // The raw server pointer is taken before the transport moves into the client, which then owns
    // it. It is valid only while that client lives, so a test that resets the client must not
    // touch server afterwards. The static Screen count is zeroed so that an earlier test cannot
    // affect this one.
    HttpClientTest() {
        auto transport = std::make_unique<InProcessHttpTransport>();
        server = transport.get();
        client = std::make_unique<HttpClient>(std::move(transport));
        Screen::alive = 0;
    }
    ~HttpClientTest() override {
        // The client goes first so that it lets go of its requests and their targets. The queue is
        // shared by the process, so it is drained while this fixture's members, which the
        // callbacks capture, still exist. The count is meaningful only after both steps.
        client.reset();
        engine::MainThreadQueue::shared().drain();
        EXPECT_EQ(Screen::alive, 0) << "a target was leaked";
    }

    // A request whose callback appends to `deliveries`; the caller owns one reference.
    HttpRequest* makeRequest(const std::string& url, const std::string& body, const std::string& tag,
                             Screen* target = nullptr) {
        auto* request = new HttpRequest();
        request->setUrl(url);
        request->setRequestData(body);
        request->setTag(tag);
        request->setResponseCallback(target, [this](HttpClient* from, HttpResponse* response) {
            EXPECT_EQ(from, client.get());
            deliveries.push_back({response->getRequest()->getTag(), response->isSucceeded(),
                                  response->getResponseCode(), response->getResponseData(),
                                  std::this_thread::get_id()});
        });
        return request;
    }
    // The caller's reference is given up right after sending, so from here the request lives on
    // the client's reference until its answer is delivered.
    void sendAndRelease(HttpRequest* request) {
        client->send(request);
        request->release();
    }
    static void drain() { engine::MainThreadQueue::shared().drain(); }

    InProcessHttpTransport* server = nullptr;
    std::unique_ptr<HttpClient> client;
    std::vector<Delivery> deliveries;
};

TEST_F(HttpClientTest, AnswersArriveOnlyWhenTheMainThreadDrainsInCompletionOrder) {
    // The delays run against the order of sending: the first request takes 2 seconds, the second 1
    // and the third none, so delivery in completion order gives the tags 101, 2, 1.
    server->answer(kSync, HttpReply::ok(R"({"ok":1})").after(2));
    server->answer(kFight, HttpReply::ok("fight").after(1));
    server->answer(kShop, HttpReply::status(500, "oops"));
    sendAndRelease(makeRequest(kSync, "a=1", "1"));
    sendAndRelease(makeRequest(kFight, "b=2", "2"));
    sendAndRelease(makeRequest(kShop, "", "101"));
    EXPECT_TRUE(deliveries.empty()) << "nothing is delivered inside send";
    // The undelayed request counts as well: a request stays in flight until its callback has run.
    EXPECT_EQ(client->inFlight(), 3u);

    // The first drain delivers 101. Advancing to 1.5 completes tag 2, which stays queued until the
    // second drain, and advancing to 2.5 passes the 2 seconds of tag 1.
    drain();
    server->advance(1.5);
    EXPECT_EQ(deliveries.size(), 1u) << "completions wait for the next drain";
    drain();
    server->advance(1.0);
    drain();

    ASSERT_EQ(deliveries.size(), 3u);
    EXPECT_EQ(deliveries[0].tag, "101");
    EXPECT_EQ(deliveries[1].tag, "2");
    EXPECT_EQ(deliveries[2].tag, "1");
    // A complete answer with an error status is still a delivered answer.
    EXPECT_TRUE(deliveries[0].succeeded);
    EXPECT_EQ(deliveries[0].status, 500);
    EXPECT_EQ(deliveries[0].body, "oops");
    EXPECT_EQ(deliveries[2].body, R"({"ok":1})");
    for (const auto& delivery : deliveries) EXPECT_EQ(delivery.thread, std::this_thread::get_id());
    EXPECT_EQ(client->inFlight(), 0u);
}

TEST_F(HttpClientTest, AClosedScreenStillReceivesItsCallbackThenGoes) {
    auto* screen = new Screen();
    server->answer(kSync, HttpReply::ok("{}").after(1));
    bool screenAliveInCallback = false;
    auto* request = makeRequest(kSync, "x=1", "0", screen);
    // Replaces the callback set by makeRequest while keeping the same target. The final count of
    // zero also shows that the replaced registration leaves no reference on the screen.
    request->setResponseCallback(screen, [&](HttpClient*, HttpResponse* response) {
        screenAliveInCallback = Screen::alive == 1 && response->getRequest() == request;
    });
    client->send(request);
    request->release();
    screen->release();  // the screen is closed while its request is out
    // Both of the test's references are gone, so the pending request is what keeps the screen
    // alive.
    EXPECT_EQ(Screen::alive, 1);

    server->advance(1);
    drain();
    EXPECT_TRUE(screenAliveInCallback);
    EXPECT_EQ(Screen::alive, 0) << "the client lets go of the target after delivery";
}

TEST_F(HttpClientTest, MemberFunctionCallbackReceivesTheAnswer) {
    struct Layer : Screen {
        std::string received;
        void requestFinish(HttpClient*, HttpResponse* response) { received = response->getResponseData(); }
    };
    auto* layer = new Layer();
    server->answer(kSync, HttpReply::ok("hello"));
    auto* request = new HttpRequest();
    request->setUrl(kSync);
    request->setResponseCallback(layer, &Layer::requestFinish);
    sendAndRelease(request);
    drain();
    EXPECT_EQ(layer->received, "hello");
    // The test's own reference keeps the layer readable after delivery, so it is released after
    // the last look at received.
    layer->release();
}

TEST_F(HttpClientTest, TransferFailureThenRetrySendsTheIdenticalRequest) {
    client->setConnectTimeout(15);
    client->setReadTimeout(15);
    // The one-time answer is used up by the first send, and the standing answer below serves the
    // retry. The failure arrives at 15 seconds, matching the advance further down, while the retry
    // has no delay and needs just a drain.
    server->answerOnce(kFight, HttpReply::transferFailure("Operation timed out").after(15));
    server->answer(kFight, HttpReply::ok(R"({"ok":1})"));

    auto* screen = new Screen();
    HttpRequest* failed = nullptr;
    std::vector<std::pair<bool, std::string>> answers;
    auto* request = new HttpRequest();
    request->setUrl(kFight);
    request->setRequestData("part_id=3&ver=1.5.0&token=old");
    request->setTag("5");
    request->setResponseCallback(screen, [&](HttpClient*, HttpResponse* response) {
        answers.emplace_back(response->isSucceeded(), response->getErrorText());
        // A failed transfer has no HTTP status, so its response code is 0.
        EXPECT_EQ(response->getResponseCode(), response->isSucceeded() ? 200 : 0);
        if (!response->isSucceeded()) {
            failed = response->getRequest();
            failed->retain();  // what the screen's FailedRequest keeps
        }
    });
    sendAndRelease(request);
    server->advance(15);
    drain();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].first);
    EXPECT_EQ(answers[0].second, "Operation timed out");

    ASSERT_NE(failed, nullptr);
    // The same object is sent again rather than a rebuilt copy. The retain in the callback is what
    // keeps it usable here, since the test's first reference was already released.
    client->send(failed);
    drain();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_TRUE(answers[1].first);

    const auto& sent = server->sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].url, sent[0].url);
    EXPECT_EQ(sent[1].body, sent[0].body);
    EXPECT_EQ(sent[1].method, sent[0].method);
    EXPECT_EQ(sent[0].connectTimeout, 15);
    EXPECT_EQ(sent[0].readTimeout, 15);
    // Pairs with the single retain: the successful second answer does not take another.
    failed->release();
    screen->release();
}

TEST_F(HttpClientTest, ShutdownDropsRequestsInFlightWithoutCallingBack) {
    server->answer(kSync, HttpReply::ok("late").after(5));
    server->answer(kFight, HttpReply::ok("queued"));
    auto* screen = new Screen();
    sendAndRelease(makeRequest(kSync, "", "1", screen));
    sendAndRelease(makeRequest(kFight, "", "2", screen));  // completed, its delivery still queued
    screen->release();
    EXPECT_EQ(Screen::alive, 1);

    // Destroying the client must cover both states at once, one request still waiting on its 5
    // seconds and one completed but undelivered. The targets have to be free before the queue is
    // drained again.
    client.reset();
    EXPECT_EQ(Screen::alive, 0) << "targets are released with the client";
    drain();
    EXPECT_TRUE(deliveries.empty());
}

TEST_F(HttpClientTest, ScriptedAnswersByUrlAndBody) {
    server->answer(kSync, [](const engine::HttpTransfer& transfer) {
        return transfer.body.find("part_id=7") != std::string::npos ? HttpReply::ok("seven") : HttpReply::ok("other");
    });
    // Registered after the standing answer yet used before it: request a gets "first", b falls
    // through to the function and matches part_id=7, and c gets "other".
    server->answerOnce(kSync, HttpReply::ok("first"));
    engine::LogCapture log;
    sendAndRelease(makeRequest(kSync, "part_id=7", "a"));
    sendAndRelease(makeRequest(kSync, "part_id=7", "b"));
    sendAndRelease(makeRequest(kSync, "part_id=8", "c"));
    sendAndRelease(makeRequest("http://game.test/unknown", "", "d"));
    drain();

    ASSERT_EQ(deliveries.size(), 4u);
    EXPECT_EQ(deliveries[0].body, "first");
    EXPECT_EQ(deliveries[1].body, "seven");
    EXPECT_EQ(deliveries[2].body, "other");
    // A URL without a script is answered with 404 and a log line, not left pending.
    EXPECT_EQ(deliveries[3].status, 404);
    EXPECT_TRUE(log.contains("no answer for http://game.test/unknown"));
    EXPECT_EQ(server->sentTo(kSync).size(), 3u);
    EXPECT_EQ(server->sent().back().url, "http://game.test/unknown");
}

TEST_F(HttpClientTest, SecretsInRequestBodiesAreMaskedInTheLog) {
    engine::LogCapture log;
    server->answer(kSync, HttpReply::transferFailure("refused"));
    sendAndRelease(makeRequest(kSync, "ver=1.5.0&token=T0KEN&ltoken=LT0K&extra=EXTR&receiptData=RCPT&sc=S1GN&pfid=9",
                               "0"));
    sendAndRelease(makeRequest(kSync + "?token=QT0K&x=1", "", "0"));
    drain();

    EXPECT_TRUE(log.contains("ver=1.5.0&token=***&ltoken=***&extra=***&receiptData=***&sc=***&pfid=9"));
    EXPECT_TRUE(log.contains("failed: refused"));
    // The exact match above covers one line; this scan covers every captured line, including those
    // for the failure and for the URL with a token in its query.
    for (const auto& line : log.lines()) {
        for (const char* secret : {"T0KEN", "LT0K", "EXTR", "RCPT", "S1GN", "QT0K"}) {
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }
}

TEST_F(HttpClientTest, TheSharedInProcessServerAnswersOnTheDirectorsClock) {
    auto* director = engine::Director::getInstance();
    director->reset();
    HttpClient::resetShared(std::make_unique<InProcessHttpTransport>()).setReadTimeout(15);  // set at launch
    // Swaps the transport under the shared client after the read timeout was set, which is what
    // the check on readTimeout below relies on.
    auto& shared = InProcessHttpTransport::installShared();
    shared.answer(kSync, HttpReply::ok("now"));
    shared.answer(kFight, HttpReply::ok("later").after(1));
    std::vector<std::string> bodies;
    for (const auto& url : {kFight, kSync}) {
        auto* request = new HttpRequest();
        request->setUrl(url);
        request->setResponseCallback(nullptr, [&](HttpClient*, HttpResponse* r) { bodies.push_back(r->getResponseData()); });
        HttpClient::shared().send(request);
        request->release();
    }
    // One tick delivers the undelayed answer although it was sent second. The clock then reads
    // about 0.017, reaches 0.917 after runFor(0.9), still short of 1, and 1.017 after the last
    // run.
    director->tick(1.0f / 60);
    EXPECT_EQ(bodies, std::vector<std::string>{"now"});
    director->runFor(0.9);
    EXPECT_EQ(bodies.size(), 1u);
    director->runFor(0.1);
    EXPECT_EQ(bodies, (std::vector<std::string>{"now", "later"}));
    EXPECT_EQ(shared.sent()[0].readTimeout, 15) << "time limits survive a change of transport";
    // The shared client and the Director outlive a test, so both are put back for the next one;
    // the shared reference must not be used after this.
    HttpClient::destroyShared();
    director->reset();
}

}  // namespace
