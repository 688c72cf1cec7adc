#include "engine/network/CurlHttpTransport.h"

#include <curl/curl.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/base/Assert.h"

namespace engine {
namespace {

long milliseconds(double seconds) { return seconds > 0 ? static_cast<long>(seconds * 1000 + 0.5) : 0; }


}  // namespace

// Owns the multi handle and the thread that drives it. Only that thread touches the multi
// handle and the easy handles; other threads hand it transfers through `incoming_` and wake
// it with curl_multi_wakeup.
class CurlHttpTransport::Worker {
public:
    explicit Worker(Completion completion) : completion_(std::move(completion)) {
        static std::once_flag globalInit;
        std::call_once(globalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        multi_ = curl_multi_init();
        thread_ = std::thread([this] { run(); });
    }

    ~Worker() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        curl_multi_wakeup(multi_);
        thread_.join();
        for (auto& [easy, active] : active_) discard(easy);
        active_.clear();
        for (CURL* easy : idle_) curl_easy_cleanup(easy);
        curl_multi_cleanup(multi_);
    }

    void submit(HttpTransfer transfer) {
        {
            std::lock_guard lock(mutex_);
            incoming_.push_back(std::move(transfer));
        }
        curl_multi_wakeup(multi_);
    }

private:
    struct Active {
        uint64_t id = 0;
        std::string body;
        size_t maxBody = 0;  // 0: no bound
        bool tooLong = false;
        curl_slist* headers = nullptr;
        char error[CURL_ERROR_SIZE] = {};
    };

    // Returning less than was given makes libcurl end the transfer with a write error.
    static size_t appendToBody(char* data, size_t size, size_t count, void* userdata) {
        auto* active = static_cast<Active*>(userdata);
        const size_t bytes = size * count;
        if (active->maxBody > 0 && active->body.size() + bytes > active->maxBody) {
            active->tooLong = true;
            return 0;
        }
        active->body.append(data, bytes);
        return bytes;
    }

    void run() {
        auto lastEvent = std::chrono::steady_clock::now();
        for (;;) {
            std::vector<HttpTransfer> arrived;
            {
                std::lock_guard lock(mutex_);
                if (stopping_) return;
                arrived.swap(incoming_);
            }
            for (auto& transfer : arrived) begin(transfer);
            int running = 0;
            curl_multi_perform(multi_, &running);
            const bool finished = finishCompleted();
            const auto now = std::chrono::steady_clock::now();
            if (!arrived.empty() || finished) lastEvent = now;
            // Right after a transfer arrives or ends, the next event (a loopback answer, the
            // screen's next request) usually follows within microseconds: the thread looks
            // again at once for a moment instead of sleeping, since waking a sleeping thread
            // costs more than the request itself. Then it sleeps until a socket or a submit
            // wakes it.
            const bool eager = now - lastEvent < kEagerWindow;
            curl_multi_poll(multi_, nullptr, 0, eager ? 0 : 1000, nullptr);
        }
    }

    void begin(const HttpTransfer& transfer) {
        auto active = std::make_unique<Active>();
        active->id = transfer.id;
        CURL* easy = idle_.empty() ? curl_easy_init() : idle_.back();
        if (!idle_.empty()) idle_.pop_back();
        curl_easy_setopt(easy, CURLOPT_URL, transfer.url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(transfer.connectTimeout));
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, milliseconds(transfer.readTimeout));
        active->maxBody = transfer.maxResponseBytes;
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendToBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, active.get());
        // A declared length over the bound fails before the body is read.
        if (transfer.maxResponseBytes > 0)
            curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.maxResponseBytes));
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, active->error);
        if (transfer.method == HttpRequest::Type::Post) {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer.body.size()));
            curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, transfer.body.c_str());
            // Small form bodies go out with the headers, without waiting for "100 Continue".
            active->headers = curl_slist_append(active->headers, "Expect:");
        } else {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
            curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
            curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        }
        for (const auto& header : transfer.headers) active->headers = curl_slist_append(active->headers, header.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, active->headers);
        curl_multi_add_handle(multi_, easy);
        active_.emplace(easy, std::move(active));
    }

    // Whether a transfer ended.
    bool finishCompleted() {
        bool finished = false;
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* easy = message->easy_handle;
            CURLcode code = message->data.result;
            auto found = active_.find(easy);
            if (found == active_.end()) continue;
            Active& active = *found->second;

            HttpTransferResult result;
            result.succeeded = code == CURLE_OK;
            if (result.succeeded) {
                curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.statusCode);
                result.body = std::move(active.body);
            } else if (active.tooLong || code == CURLE_FILESIZE_EXCEEDED) {
                result.error = answerTooLong(active.maxBody);
            } else {
                result.error = active.error[0] ? active.error : curl_easy_strerror(code);
            }
            uint64_t id = active.id;
            recycle(easy);
            active_.erase(found);
            completion_(id, std::move(result));
            finished = true;
        }
        return finished;
    }

    void discard(CURL* easy) {
        curl_multi_remove_handle(multi_, easy);
        curl_slist_free_all(active_.at(easy)->headers);
        curl_easy_cleanup(easy);
    }

    // A finished handle is kept for the next transfer, its options back to their defaults: a
    // new handle each time costs more than the answer of a small request on loopback.
    void recycle(CURL* easy) {
        curl_multi_remove_handle(multi_, easy);
        curl_slist_free_all(active_.at(easy)->headers);
        if (idle_.size() >= kIdleHandles) {
            curl_easy_cleanup(easy);
            return;
        }
        curl_easy_reset(easy);
        idle_.push_back(easy);
    }

    Completion completion_;
    CURLM* multi_ = nullptr;
    std::mutex mutex_;
    std::vector<HttpTransfer> incoming_;
    bool stopping_ = false;
    static constexpr size_t kIdleHandles = 4;
    static constexpr std::chrono::microseconds kEagerWindow{200};
    std::unordered_map<CURL*, std::unique_ptr<Active>> active_;  // worker thread only
    std::vector<CURL*> idle_;                                    // worker thread only
    std::thread thread_;
};

CurlHttpTransport::CurlHttpTransport() = default;
CurlHttpTransport::~CurlHttpTransport() = default;

void CurlHttpTransport::start(Completion completion) { worker_ = std::make_unique<Worker>(std::move(completion)); }

void CurlHttpTransport::submit(HttpTransfer transfer) {
    GX_ASSERT(worker_, "CurlHttpTransport::submit before start");
    worker_->submit(std::move(transfer));
}

}  // namespace engine
