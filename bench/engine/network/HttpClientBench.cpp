// 1,000 sequential small form POSTs to a server on loopback through the engine's client (worker
// thread, main-thread delivery) and as many with plain libcurl easy calls on one reused handle,
// taking turns request by request in the same run. Reports the median time per request of each, the median overhead
// the client adds, and the ratio of the two medians.

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>
#include <netinet/tcp.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/network/CurlHttpTransport.h"
#include "engine/network/HttpClient.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRequests = 1000;
const std::string kBody = "part_id=3&ver=1.5.0&token=0123456789abcdef";

class LoopbackServer {
public:
    LoopbackServer() {
        server_.Post("/fight/part_normal", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(R"({"ok":1})", "application/json");
        });
        // Answers leave at once instead of waiting for the client's delayed acknowledgement
        // (accepted sockets inherit the option from the listening one).
        server_.set_socket_options([](socket_t socket) {
            int on = 1;
            setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
            setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        });
        server_.set_keep_alive_max_count(4 * kRequests);  // one connection for the whole run
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~LoopbackServer() {
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/fight/part_normal"; }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
};

double medianMicroseconds(std::vector<double> samples) {
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    return samples[samples.size() / 2];
}

size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

// Both ways take turns, one request each, so that whatever else the machine is doing weighs on
// both alike.
struct Samples {
    std::vector<double> client, plain;
};

Samples timeBothInTurn(const std::string& url) {
    engine::HttpClient client(std::make_unique<engine::CurlHttpTransport>());
    auto* request = new engine::HttpRequest();
    request->setUrl(url);
    request->setRequestData(kBody);
    bool answered = false;
    request->setResponseCallback(nullptr, [&](engine::HttpClient*, engine::HttpResponse* response) {
        answered = true;
        benchmark::DoNotOptimize(response->getResponseData().data());
    });
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, kBody.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);

    Samples samples;
    samples.client.reserve(kRequests);
    samples.plain.reserve(kRequests);
    for (int i = 0; i < kRequests; ++i) {
        auto start = Clock::now();
        answered = false;
        client.send(request);
        while (!answered) {
            if (engine::MainThreadQueue::shared().drain() == 0) std::this_thread::yield();
        }
        samples.client.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());

        start = Clock::now();
        curl_easy_perform(easy);
        samples.plain.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    curl_easy_cleanup(easy);
    request->release();
    return samples;
}

void BM_ThousandSequentialPosts(benchmark::State& state) {
    engine::setMinimumLogLevel(engine::LogLevel::Warning);
    LoopbackServer server;
    double client = 0, plain = 0;
    for (auto _ : state) {
        const Samples samples = timeBothInTurn(server.url());
        client = medianMicroseconds(samples.client);
        plain = medianMicroseconds(samples.plain);
    }
    state.counters["client_median_us"] = client;
    state.counters["curl_median_us"] = plain;
    state.counters["overhead_median_us"] = client - plain;
    state.counters["ratio"] = client / plain;
}
BENCHMARK(BM_ThousandSequentialPosts)
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

}  // namespace
