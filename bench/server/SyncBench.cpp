// "main/sync" answered over loopback HTTP to concurrent keep-alive clients, one per
// benchmark thread, each signed in as its own player; how soon 200 clients that arrive at once
// all have an answer; and what idle keep-alive connections cost a new client. The clients use
// libcurl, like the game.

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "EntryServer.h"
#include "Form.h"
#include "GxServer.h"

namespace {

constexpr int kPlayers = 200;

struct Fixture {
    std::unique_ptr<GxServer> server;
    std::vector<std::string> tokens;

    Fixture()
    {
        ServerOptions options;
        options.httpPort = 0;
        options.socketPort = 0;
        options.rangesPath = GX_BENCH_RANGES_FILE;
        std::string error;
        server = GxServer::start(options, error);
        if (!server) throw std::runtime_error(error);
        for (int i = 0; i < kPlayers; ++i) {
            const std::string id = "bench" + std::to_string(i);
            const std::string ltoken = server->game().platform().signIn(id, "").token;
            auto answer = server->game().handle("login/createrole", "nickname=" + id + "&cid=1&puid=" + id + "&udid=" + id +
                                                                        "&chid=&pfid=&ltoken=" + ltoken + "&token=");
            tokens.push_back(nlohmann::json::parse(*answer)["token"]);
        }
    }
};

Fixture& fixture()
{
    static Fixture shared;
    return shared;
}

// One keep-alive client: a libcurl handle keeps its connection for the next request.
class Client {
public:
    Client(const std::string& path, const std::string& body)
        : url_("http://127.0.0.1:" + std::to_string(fixture().server->httpPort()) + "/" + path), body_(body)
    {
        curl_easy_setopt(curl_, CURLOPT_URL, url_.c_str());
        curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, body_.c_str());
        curl_easy_setopt(curl_, CURLOPT_TIMEOUT, 15L);
        // Else every transfer sets and restores the SIGPIPE handler, a process-wide lock that
        // 200 client threads would wait on, not the server.
        curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &answer_);
        curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* out) {
            static_cast<std::string*>(out)->append(data, size * count);
            return size * count;
        });
    }
    ~Client() { curl_easy_cleanup(curl_); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool post()
    {
        answer_.clear();
        long status = 0;
        if (curl_easy_perform(curl_) != CURLE_OK) return false;
        curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
        benchmark::DoNotOptimize(answer_.data());
        return status == 200;
    }

private:
    std::string url_;
    std::string body_;
    std::string answer_;
    CURL* curl_ = curl_easy_init();
};

std::string syncBody(int player) { return "ver=1.5.0&pfid=&token=" + fixture().tokens.at(static_cast<std::size_t>(player)); }

void BM_MainSyncKeepAlive(benchmark::State& state)
{
    Client client("main/sync", syncBody(state.thread_index()));
    for (auto _ : state) {
        if (!client.post()) {
            state.SkipWithError("request failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MainSyncKeepAlive)->Threads(1)->Threads(8)->Threads(kPlayers)->UseRealTime();

// 200 clients connect at the same moment and each sends 20 requests on its connection. The
// time is until the last one has all its answers; "slowest_first_ms" is the longest any of
// them waited for its first answer.
void BM_TwoHundredClientsArriveAtOnce(benchmark::State& state)
{
    fixture();
    constexpr int kRequests = 20;
    double slowestFirst = 0;
    int failures = 0;
    for (auto _ : state) {
        std::atomic<int> failed{0};
        std::vector<double> firstAnswer(kPlayers);
        std::vector<std::thread> clients;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kPlayers; ++i) {
            clients.emplace_back([&, i] {
                Client client("main/sync", syncBody(i));
                for (int k = 0; k < kRequests; ++k) {
                    if (!client.post()) ++failed;
                    if (k == 0)
                        firstAnswer[i] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                }
            });
        }
        for (auto& client : clients) client.join();
        slowestFirst = std::max(slowestFirst, *std::max_element(firstAnswer.begin(), firstAnswer.end()));
        failures += failed;
    }
    state.counters["slowest_first_ms"] = slowestFirst;
    state.counters["failed"] = failures;
    state.SetItemsProcessed(state.iterations() * kPlayers * kRequests);
}
BENCHMARK(BM_TwoHundredClientsArriveAtOnce)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// A new client's first contact (connect and "init") while `range(0)` other keep-alive
// connections sit idle on the server.
void BM_NewClientBesideIdleConnections(benchmark::State& state)
{
    fixture();
    std::vector<std::unique_ptr<Client>> idle;
    for (int i = 0; i < state.range(0); ++i) {
        idle.push_back(std::make_unique<Client>("main/sync", syncBody(i)));
        if (!idle.back()->post()) state.SkipWithError("idle client failed");
    }
    const std::string init = "udid=bench&sc=" + EntryServer::signature("bench", "gx-standin-salt1") + "&ver=1.5.0&pfid=";
    for (auto _ : state) {
        Client fresh("init", init);  // a new connection every time
        if (!fresh.post()) {
            state.SkipWithError("request failed");
            break;
        }
    }
}
BENCHMARK(BM_NewClientBesideIdleConnections)->Arg(0)->Arg(50)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The same answer without HTTP: what the game server itself costs.
void BM_MainSyncInProcess(benchmark::State& state)
{
    Fixture& f = fixture();
    const std::string body = syncBody(0);
    for (auto _ : state) benchmark::DoNotOptimize(f.server->game().handle("main/sync", body));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MainSyncInProcess);

}  // namespace

int main(int argc, char** argv)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    curl_global_cleanup();
    return 0;
}
