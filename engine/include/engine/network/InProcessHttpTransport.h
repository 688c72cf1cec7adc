#pragma once
// A scripted server inside the test process. Tests say what each URL answers, send through an
// ordinary HttpClient, advance time with the manual clock and read back what was sent, in
// order. Everything runs on the main thread; answers reach callbacks through the main-thread
// queue like real ones.
//
//   auto& server = InProcessHttpTransport::installShared();  // the shared client answers here
//   server.answer("http://h/main/sync", HttpReply::ok(R"({"ok":1})"));
//   server.answerOnce("http://h/fight/part_normal", HttpReply::transferFailure().after(2));
//   ... tap, director->runFor(2.5) ...
//   EXPECT_EQ(server.sent().back().body, "part_id=3&token=t");
//
// Choosing the answer for a request: the oldest unused one-shot answer for its URL, else the
// URL's standing answer (a fixed reply or a handler of the request), else 404 with an empty
// body (and a log line naming the URL). An answer without delay is completed when the request
// is sent, so it is delivered at the next drain; a delayed one when advance() has moved the
// clock past its delay. Following the director's clock, advance runs as a per-frame update,
// before the frame drains the main-thread queue, so a reply that falls due in a frame is
// delivered in that frame.

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/network/HttpTransport.h"

namespace engine {

struct HttpReply {
    bool transferFails = false;
    long statusCode = 200;
    std::string body;
    std::string error;
    double delay = 0;  // seconds of the manual clock

    static HttpReply ok(std::string body) { return {false, 200, std::move(body), {}, 0}; }
    static HttpReply status(long code, std::string body = {}) { return {false, code, std::move(body), {}, 0}; }
    static HttpReply transferFailure(std::string error = "Couldn't connect to server") {
        return {true, 0, {}, std::move(error), 0};
    }
    HttpReply after(double seconds) && {
        delay = seconds;
        return std::move(*this);
    }
};

class InProcessHttpTransport : public HttpTransport {
public:
    using Handler = std::function<HttpReply(const HttpTransfer&)>;

    InProcessHttpTransport() = default;
    ~InProcessHttpTransport() override;
    InProcessHttpTransport(const InProcessHttpTransport&) = delete;
    InProcessHttpTransport& operator=(const InProcessHttpTransport&) = delete;

    // Installs a new one as the shared client's transport, following the director's clock; it
    // lives until the shared client is reset or destroyed. Install after resetting the
    // director (a reset drops every per-frame update).
    static InProcessHttpTransport& installShared();

    void answer(const std::string& url, HttpReply reply);
    void answer(const std::string& url, Handler handler);
    void answerOnce(const std::string& url, HttpReply reply);
    void clearAnswers();

    // Moves the clock on and completes every reply that has become due, earliest first.
    void advance(double seconds);
    // Advances by every frame's dt from now on (a per-frame update on the director's scheduler).
    void followDirectorClock();
    double now() const { return now_; }

    // Every transfer submitted, in order.
    const std::vector<HttpTransfer>& sent() const { return sent_; }
    std::vector<HttpTransfer> sentTo(const std::string& url) const;
    void clearSent() { sent_.clear(); }
    // Replies waiting for their delay to pass.
    size_t waiting() const { return waiting_.size(); }

    void start(Completion completion) override { completion_ = std::move(completion); }
    void submit(HttpTransfer transfer) override;

private:
    HttpReply replyFor(const HttpTransfer& transfer);
    void complete(uint64_t id, const HttpReply& reply);

    Completion completion_;
    std::map<std::string, std::deque<HttpReply>> once_;
    std::map<std::string, Handler> standing_;
    std::vector<HttpTransfer> sent_;
    // Due time -> (transfer id, reply); equal due times keep their submission order.
    std::multimap<double, std::pair<uint64_t, HttpReply>> waiting_;
    double now_ = 0;
    bool followsDirector_ = false;
};

}  // namespace engine
