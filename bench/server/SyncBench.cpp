// "main/sync" answered over loopback HTTP to concurrent keep-alive clients, one per
// benchmark thread, each signed in as its own player. The clients use libcurl, like the game.

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <mutex>

#include "EntryServer.h"
#include "Form.h"
#include "GxServer.h"

namespace {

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
        for (int i = 0; i < 64; ++i) {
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

void BM_MainSyncKeepAlive(benchmark::State& state)
{
    Fixture& f = fixture();
    const std::string body = "ver=1.5.0&pfid=&token=" + f.tokens.at(static_cast<std::size_t>(state.thread_index()));
    const std::string url = "http://127.0.0.1:" + std::to_string(f.server->httpPort()) + "/main/sync";
    std::string answer;
    CURL* curl = curl_easy_init();  // one handle per client keeps its connection alive
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* out) {
        static_cast<std::string*>(out)->append(data, size * count);
        return size * count;
    });
    for (auto _ : state) {
        answer.clear();
        long status = 0;
        if (curl_easy_perform(curl) != CURLE_OK ||
            (curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status), status != 200)) {
            state.SkipWithError("request failed");
            break;
        }
        benchmark::DoNotOptimize(answer.data());
    }
    curl_easy_cleanup(curl);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MainSyncKeepAlive)->Threads(1)->Threads(8)->UseRealTime();

// The same answer without HTTP: what the game server itself costs.
void BM_MainSyncInProcess(benchmark::State& state)
{
    Fixture& f = fixture();
    const std::string body = "ver=1.5.0&pfid=&token=" + f.tokens.at(0);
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
