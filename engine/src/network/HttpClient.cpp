#include "engine/network/HttpClient.h"

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/network/CurlHttpTransport.h"
#include "engine/network/HttpLogMask.h"

namespace engine {
namespace {

std::unique_ptr<HttpClient>& sharedClient() {
    // The queue is made first so that it outlives a client still alive at exit.
    MainThreadQueue::shared();
    static std::unique_ptr<HttpClient> client;
    return client;
}

const char* methodName(HttpRequest::Type type) { return type == HttpRequest::Type::Get ? "GET" : "POST"; }

}  // namespace

// What queued deliveries point at; it dies with the client, so a delivery still waiting in
// the main-thread queue after that finds nothing and does nothing.
struct HttpClient::Mailbox {
    HttpClient* client;
};

HttpClient::HttpClient(std::unique_ptr<HttpTransport> transport)
    : transport_(std::move(transport)), mailbox_(std::make_shared<Mailbox>(Mailbox{this})) {
    std::weak_ptr<Mailbox> mailbox = mailbox_;
    transport_->start([mailbox](uint64_t id, HttpTransferResult result) {
        MainThreadQueue::shared().post([mailbox, id, result = std::move(result)]() mutable {
            if (auto box = mailbox.lock()) box->client->deliver(id, std::move(result));
        });
    });
}

HttpClient::~HttpClient() {
    // The transport goes first: once it is gone no thread can queue another delivery.
    transport_.reset();
    mailbox_.reset();
    if (!inFlight_.empty()) log("http: shut down with %zu request(s) in flight, dropped", inFlight_.size());
}

HttpClient& HttpClient::shared() {
    auto& client = sharedClient();
    if (!client) client = std::make_unique<HttpClient>(std::make_unique<CurlHttpTransport>());
    return *client;
}

HttpClient& HttpClient::resetShared(std::unique_ptr<HttpTransport> transport) {
    auto& client = sharedClient();
    double connect = client ? client->connectTimeout_ : kDefaultConnectTimeout;
    double read = client ? client->readTimeout_ : kDefaultReadTimeout;
    size_t answerBound = client ? client->maxResponseBytes_ : kDefaultMaxResponseBytes;
    client.reset();
    client = std::make_unique<HttpClient>(std::move(transport));
    client->setConnectTimeout(connect);
    client->setReadTimeout(read);
    client->setMaxResponseBytes(answerBound);
    return *client;
}

void HttpClient::destroyShared() { sharedClient().reset(); }

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    GX_ASSERT(std::this_thread::get_id() == mainThread_, "HttpClient::send off the main thread");
    HttpTransfer transfer;
    transfer.id = nextId_++;
    transfer.method = request->getRequestType();
    transfer.url = request->getUrl();
    if (transfer.method == HttpRequest::Type::Post) transfer.body = request->getRequestData();
    transfer.headers = request->getHeaders();
    transfer.connectTimeout = connectTimeout_;
    transfer.readTimeout = readTimeout_;
    transfer.maxResponseBytes = maxResponseBytes_;

    logAt(LogLevel::Debug, "http: %s %s [%s] %s", methodName(transfer.method),
          maskSecretFields(transfer.url).c_str(), request->getTag().c_str(),
          maskSecretFields(transfer.body).c_str());
    inFlight_.emplace(transfer.id, InFlight{request, request->getTarget(), request->getResponseCallback()});
    transport_->submit(std::move(transfer));
}

void HttpClient::deliver(uint64_t id, HttpTransferResult result) {
    auto found = inFlight_.find(id);
    if (found == inFlight_.end()) return;
    // Hold the request and target until the callback has returned, even if it resends.
    InFlight held = std::move(found->second);
    inFlight_.erase(found);

    HttpRequest* request = held.request.get();
    // Also for a transport that does not stop at the bound itself.
    if (result.succeeded && maxResponseBytes_ > 0 && result.body.size() > maxResponseBytes_) {
        result = HttpTransferResult{};
        result.error = answerTooLong(maxResponseBytes_);
    }
    if (result.succeeded) {
        logAt(LogLevel::Debug, "http: %s -> %ld (%zu bytes)", maskSecretFields(request->getUrl()).c_str(),
              result.statusCode, result.body.size());
    } else {
        logAt(LogLevel::Warning, "http: %s failed: %s", maskSecretFields(request->getUrl()).c_str(),
              result.error.c_str());
    }
    auto* response = new HttpResponse(request, result.succeeded, result.succeeded ? result.statusCode : 0,
                                      std::move(result.body), std::move(result.error));
    if (held.callback) held.callback(this, response);
    response->release();
}

}  // namespace engine
