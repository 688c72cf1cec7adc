/*
 * Answers HTTP transfers from replies held in memory, looked up by exact URL. submit records the
 * transfer, picks its reply and either completes it at once or parks it in waiting_ under its due
 * time. advance moves the clock now_ forward and completes whatever has come due, and it can be
 * driven by hand or by the director's scheduler. One-time replies are used up before a standing
 * one is asked.
 */
#include "engine/network/InProcessHttpTransport.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpLogMask.h"

namespace engine {

InProcessHttpTransport::~InProcessHttpTransport() {
    // The scheduled callback captures this, so it must be gone before the object is.
    if (followsDirector_) Director::getInstance()->getScheduler().unscheduleUpdate(this);
}

InProcessHttpTransport& InProcessHttpTransport::installShared() {
    auto transport = std::make_unique<InProcessHttpTransport>();
    // Taken before the move: only the owning pointer changes hands, so the reference still names
    // the same object afterwards.
    auto& installed = *transport;
    HttpClient::resetShared(std::move(transport));
    installed.followDirectorClock();
    return installed;
}

void InProcessHttpTransport::followDirectorClock() {
    followsDirector_ = true;
    Director::getInstance()->getScheduler().scheduleUpdate(this, 0, [this](float dt) { advance(dt); });
}

void InProcessHttpTransport::answer(const std::string& url, HttpReply reply) {
    standing_[url] = [reply = std::move(reply)](const HttpTransfer&) { return reply; };
}

void InProcessHttpTransport::answer(const std::string& url, Handler handler) { standing_[url] = std::move(handler); }

void InProcessHttpTransport::answerOnce(const std::string& url, HttpReply reply) {
    once_[url].push_back(std::move(reply));
}

void InProcessHttpTransport::clearAnswers() {
    once_.clear();
    standing_.clear();
}

std::vector<HttpTransfer> InProcessHttpTransport::sentTo(const std::string& url) const {
    std::vector<HttpTransfer> matching;
    for (const auto& transfer : sent_) {
        if (transfer.url == url) matching.push_back(transfer);
    }
    return matching;
}

void InProcessHttpTransport::submit(HttpTransfer transfer) {
    // Recorded before a reply is chosen, so sentTo also finds transfers that end in the 404.
    sent_.push_back(transfer);
    HttpReply reply = replyFor(transfer);
    // Without a delay the completion runs inside submit, before the caller gets control back.
    if (reply.delay <= 0) {
        complete(transfer.id, reply);
    } else {
        double due = now_ + reply.delay;
        waiting_.emplace(due, std::make_pair(transfer.id, std::move(reply)));
    }
}

void InProcessHttpTransport::advance(double seconds) {
    now_ += seconds;
    while (!waiting_.empty() && waiting_.begin()->first <= now_) {
        // The entry is taken out and erased before completing, because a completion may submit
        // again and change waiting_. A reply with delay 0.5 submitted at 2.0 stays at 2.25 and
        // completes at 2.5.
        auto [id, reply] = std::move(waiting_.begin()->second);
        waiting_.erase(waiting_.begin());
        complete(id, reply);
    }
}

HttpReply InProcessHttpTransport::replyFor(const HttpTransfer& transfer) {
    // A used-up queue stays in once_ as an empty entry, hence the second check.
    if (auto queued = once_.find(transfer.url); queued != once_.end() && !queued->second.empty()) {
        HttpReply reply = std::move(queued->second.front());
        queued->second.pop_front();
        return reply;
    }
    if (auto standing = standing_.find(transfer.url); standing != standing_.end()) return standing->second(transfer);
    log("in-process http: no answer for %s, replying 404", maskSecretFields(transfer.url).c_str());
    return HttpReply::status(404);
}

void InProcessHttpTransport::complete(uint64_t id, const HttpReply& reply) {
    HttpTransferResult result;
    // A failed transfer reports status 0 and no body; the error text is passed on only then.
    result.succeeded = !reply.transferFails;
    result.statusCode = reply.transferFails ? 0 : reply.statusCode;
    result.body = reply.transferFails ? std::string() : reply.body;
    result.error = reply.transferFails ? reply.error : std::string();
    completion_(id, std::move(result));
}

}  // namespace engine
