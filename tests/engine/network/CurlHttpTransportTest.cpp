/*
 * Runs an HttpClient on the libcurl transport against a local server and checks what its callbacks
 * receive. Server threads record what arrived under a mutex, while answers are collected on the
 * test's own thread as it waits, so the two sets of data follow different rules. Handlers of the
 * stalling route block on a gate, server.stalls, which lets a test decide when they finish.
 * Teardown has to open that gate before it stops the server.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <set>

#include "HttpTestSupport.h"
#include "LocalHttpServer.h"
#include "engine/network/CurlHttpTransport.h"
#include "engine/network/HttpClient.h"

namespace {

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using httptest::Screen;
using httptest::waitUntil;

// Holds copies of what one response carried, taken inside the callback, so nothing here depends on
// the response or request staying alive. It also notes the thread on which the callback ran.
struct Answer {
    std::string tag;
    bool succeeded = false;
    long status = 0;
    std::string body;
    std::string error;
    std::thread::id thread;
};

// The libcurl transport against a real server on loopback. Time limits are short so that
// the failure cases finish quickly.
class CurlHttpTransportTest : public ::testing::Test {
protected:
    CurlHttpTransportTest() {
        // The count of live targets is static, so it starts from zero here and the destructor's
        // check speaks for this test alone.
        Screen::alive = 0;
        auto& routes = server.routes();
        routes.Post("/echo", [this](const httplib::Request& request, httplib::Response& response) {
            record(request);
            response.set_content("echo:" + request.body, "text/plain");
        });
        routes.Get("/page", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("<html>page</html>", "text/html");
        });
        routes.Post("/missing", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_content("no such thing", "text/plain");
        });
        routes.Post("/stall", [this](const httplib::Request& request, httplib::Response& response) {
            record(request);
            // Blocks one server thread until the gate opens. The request is recorded before that,
            // so a test can tell that it has arrived.
            server.stalls.wait();
            response.set_content("too late", "text/plain");
        });
        routes.Post("/truncated", [this](const httplib::Request& request, httplib::Response& response) {
            record(request);
            truncate(response);
        });
        routes.Post("/flaky", [this](const httplib::Request& request, httplib::Response& response) {
            // The number counts recorded requests on all routes, not just this one, so the first
            // answer is cut short only if nothing was recorded earlier in the test.
            if (record(request) == 1) {
                truncate(response);
            } else {
                response.set_content(R"({"ok":1})", "application/json");
            }
        });
        // Answers of 64 KiB, with a declared length and chunked.
        routes.Post("/big", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string(64 * 1024, 'x'), "application/json");
        });
        routes.Post("/big-chunked", [this](const httplib::Request&, httplib::Response& response) {
            // Sends 64 pieces of 1024 bytes, 64 KiB in all, without declaring a length, so the
            // client can learn the size only by counting. Opening the gate ends the loop early,
            // which keeps teardown from waiting for it.
            response.set_chunked_content_provider("application/json", [this](size_t, httplib::DataSink& sink) {
                const std::string piece(1024, 'x');
                for (int i = 0; i < 64 && !server.stalls.isOpen(); ++i) sink.write(piece.data(), piece.size());
                sink.done();
                return true;
            });
        });
        // All routes are in place before the server starts, since its threads read them from then
        // on.
        server.start();
        client = std::make_unique<HttpClient>(std::make_unique<engine::CurlHttpTransport>());
        client->setConnectTimeout(2);
        client->setReadTimeout(2);
    }
    ~CurlHttpTransportTest() override {
        // The order matters: the open gate frees blocked handlers, the client goes while the
        // server is still there, and then the server can stop. Draining the queue last disposes of
        // what the client left there, so the count of live targets is final when it is checked.
        server.stalls.open();
        client.reset();
        server.stop();
        engine::MainThreadQueue::shared().drain();
        EXPECT_EQ(Screen::alive, 0) << "a target was leaked";
    }

    // Counts the request and returns how many the server has seen (this one included).
    size_t record(const httplib::Request& request) {
        // Adding and counting happen under one lock, so two requests arriving together get
        // different numbers.
        std::lock_guard lock(mutex);
        bodies.push_back(request.body);
        ports.insert(request.remote_port);
        contentTypes.push_back(request.get_header_value("Content-Type"));
        return bodies.size();
    }
    // Promises 100 bytes, sends 5 and closes the connection.
    static void truncate(httplib::Response& response) {
        response.set_content_provider(100, "text/plain", [](size_t, size_t, httplib::DataSink& sink) {
            sink.write("short", 5);
            // Returning false aborts the answer, so the connection ends before the promised length
            // is reached.
            return false;
        });
    }

    // A path that starts with "http" is used as a whole address; anything else is resolved against
    // the local server. The client takes its own reference in send, so this one is released at
    // once, and the returned pointer is good only while the client keeps the request.
    HttpRequest* send(const std::string& path, const std::string& body, const std::string& tag,
                      HttpRequest::Type type = HttpRequest::Type::Post) {
        auto* request = new HttpRequest();
        request->setUrl(path.rfind("http", 0) == 0 ? path : server.url(path));
        request->setRequestType(type);
        request->setRequestData(body);
        request->setTag(tag);
        // There is no target object to keep alive; the callback writes to the fixture, whose
        // destructor ends the client before the answers go away.
        request->setResponseCallback(nullptr, [this](HttpClient*, HttpResponse* response) {
            answers.push_back({response->getRequest()->getTag(), response->isSucceeded(), response->getResponseCode(),
                               response->getResponseData(), response->getErrorText(), std::this_thread::get_id()});
        });
        client->send(request);
        request->release();
        return request;
    }
    bool waitForAnswers(size_t count) {
        return waitUntil([&] { return answers.size() >= count; });
    }

    httptest::LocalHttpServer server;
    std::unique_ptr<HttpClient> client;
    std::vector<Answer> answers;  // main thread only

    std::mutex mutex;  // guards what the server's threads record
    std::vector<std::string> bodies;
    std::vector<std::string> contentTypes;
    std::set<int> ports;
};

TEST_F(CurlHttpTransportTest, PostsFormBodiesAndDeliversCompleteAnswersOfAnyStatus) {
    send("/echo", "a=1&b=%E4%B8%AD", "1");
    send("/missing", "x=1", "2");
    send("/page", "ignored", "3", HttpRequest::Type::Get);
    ASSERT_TRUE(waitForAnswers(3));

    std::map<std::string, Answer> byTag;
    // The requests run side by side and may finish in any order, so answers are looked up by tag.
    for (const auto& answer : answers) {
        byTag[answer.tag] = answer;
        EXPECT_EQ(answer.thread, std::this_thread::get_id());
    }
    EXPECT_TRUE(byTag["1"].succeeded);
    EXPECT_EQ(byTag["1"].status, 200);
    EXPECT_EQ(byTag["1"].body, "echo:a=1&b=%E4%B8%AD");
    EXPECT_TRUE(byTag["2"].succeeded) << "a complete 404 answer is not a transfer failure";
    EXPECT_EQ(byTag["2"].status, 404);
    EXPECT_EQ(byTag["2"].body, "no such thing");
    EXPECT_EQ(byTag["3"].body, "<html>page</html>");
    std::lock_guard lock(mutex);
    // Of the three routes used here only the echo records its request, so the first entry is the
    // form post whatever order they arrived in.
    EXPECT_EQ(contentTypes.front(), "application/x-www-form-urlencoded");
}

TEST_F(CurlHttpTransportTest, SequentialRequestsReuseOneConnection) {
    for (int i = 0; i < 3; ++i) {
        send("/echo", "n=" + std::to_string(i), std::to_string(i));
        // Waiting for each answer leaves the connection idle before the next request starts;
        // requests in parallel could rightly open more than one.
        ASSERT_TRUE(waitForAnswers(i + 1));
    }
    std::lock_guard lock(mutex);
    EXPECT_EQ(bodies.size(), 3u);
    // The client's port identifies a connection, so three requests from a single port came over
    // the same one.
    EXPECT_EQ(ports.size(), 1u) << "each request opened a new connection";
}

TEST_F(CurlHttpTransportTest, RequestsRunSideBySideAndArriveInCompletionOrder) {
    // The first request is answered only after the second one's answer has been delivered.
    send("/stall", "first", "first");
    send("/echo", "second", "second");
    // The gate is still closed, so only the second request can finish. A client that ran requests
    // one after another would not get past this line.
    ASSERT_TRUE(waitForAnswers(1));
    EXPECT_EQ(answers[0].tag, "second");
    server.stalls.open();
    ASSERT_TRUE(waitForAnswers(2));
    EXPECT_EQ(answers[1].tag, "first");
    EXPECT_TRUE(answers[1].succeeded);
}

TEST_F(CurlHttpTransportTest, TimeOutRefusedConnectionAndTruncatedBodyAreTransferFailures) {
    // The gate stays closed for the whole test, so the stalled request can end only by its time
    // limit.
    client->setReadTimeout(0.3);
    send("/stall", "", "timeout");
    client->setReadTimeout(2);

    // A bound socket that does not listen refuses connections, and nobody else can take the port.
    int closedPort = -1;
    int socketFd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which is then read back with getsockname. The
    // socket stays bound until all three answers are in, since closing it would release the port.
    ASSERT_EQ(::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ::getsockname(socketFd, reinterpret_cast<sockaddr*>(&address), &length);
    closedPort = ntohs(address.sin_port);
    send("http://127.0.0.1:" + std::to_string(closedPort) + "/login", "a=1", "refused");
    send("/truncated", "", "truncated");

    ASSERT_TRUE(waitForAnswers(3));
    ::close(socketFd);
    for (const auto& answer : answers) {
        EXPECT_FALSE(answer.succeeded) << answer.tag;
        // A failure carries no partial result: the truncated answer delivers neither a status nor
        // the five bytes that were sent, just an error text.
        EXPECT_EQ(answer.status, 0) << answer.tag;
        EXPECT_TRUE(answer.body.empty()) << answer.tag;
        EXPECT_FALSE(answer.error.empty()) << answer.tag;
    }
}

TEST_F(CurlHttpTransportTest, AnAnswerOverTheBoundIsATransferFailureHoweverItIsFramed) {
    // 16 KiB is a quarter of what the big routes send. One declares its 65536 bytes up front and
    // the other has to be stopped while it is arriving, yet both are expected to give the same
    // error text. The small request shows that the bound does not disturb others.
    client->setMaxResponseBytes(16 * 1024);
    send("/big", "", "declared");
    send("/big-chunked", "", "chunked");
    send("/echo", "small", "small");
    ASSERT_TRUE(waitForAnswers(3));
    std::map<std::string, Answer> byTag;
    for (const auto& answer : answers) byTag[answer.tag] = answer;
    for (const char* tag : {"declared", "chunked"}) {
        EXPECT_FALSE(byTag[tag].succeeded) << tag;
        EXPECT_TRUE(byTag[tag].body.empty()) << tag;
        EXPECT_EQ(byTag[tag].error, engine::answerTooLong(16 * 1024)) << tag;
    }
    EXPECT_TRUE(byTag["small"].succeeded);
    // The bound is inclusive: 65536 bytes are allowed and 65536 are sent.
    client->setMaxResponseBytes(64 * 1024);
    send("/big", "", "at the bound");
    ASSERT_TRUE(waitForAnswers(4));
    EXPECT_TRUE(answers.back().succeeded) << "an answer of exactly the bound is kept";
}

TEST_F(CurlHttpTransportTest, RetryAfterAFailureResendsIdenticalBytes) {
    auto* request = new HttpRequest();
    request->setUrl(server.url("/flaky"));
    request->setRequestData("part_id=3&token=abc");
    std::vector<bool> outcomes;
    request->setResponseCallback(nullptr, [&](HttpClient* from, HttpResponse* response) {
        outcomes.push_back(response->isSucceeded());
        // The same request object is sent again from within its own callback. The test has
        // released its reference by then, so the client has to keep the request alive until the
        // callback returns.
        if (!response->isSucceeded()) from->send(response->getRequest());  // the retry button
    });
    client->send(request);
    request->release();
    ASSERT_TRUE(waitUntil([&] { return outcomes.size() == 2; }));
    EXPECT_EQ(outcomes, (std::vector<bool>{false, true}));
    std::lock_guard lock(mutex);
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0], "part_id=3&token=abc");
    // The second body equals the first, so sending must neither use up nor change the data stored
    // in the request.
    EXPECT_EQ(bodies[1], bodies[0]);
}

TEST_F(CurlHttpTransportTest, ShutdownWithRequestsInFlightCallsNothingBack) {
    auto* screen = new Screen();
    for (int i = 0; i < 3; ++i) {
        auto* request = new HttpRequest();
        request->setUrl(server.url("/stall"));
        request->setResponseCallback(screen, [this](HttpClient*, HttpResponse*) { answers.push_back({}); });
        client->send(request);
        request->release();
    }
    // From here only the three requests hold the target, so its count can reach zero only when the
    // client has let go of all of them.
    screen->release();
    // Waits until all three handlers have recorded their request, so they are truly in flight. The
    // lock is taken anew for each check, which lets the server's threads record in between.
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard lock(mutex);
        return bodies.size() == 3;
    }));
    client.reset();  // must not wait for the stalled answers
    // The targets are released by the time the client is gone, while the gate is still closed and
    // no answer has been sent.
    EXPECT_EQ(Screen::alive, 0);
    server.stalls.open();
    // Runs anything still queued for the main thread after the stalled handlers were freed; the
    // answers staying empty shows that no callback was left in it.
    engine::MainThreadQueue::shared().drain();
    EXPECT_TRUE(answers.empty());
}

}  // namespace
