// Throughput and latency of the event socket on loopback.
//
//  - BM_NetSocketReceive: frames per second from a peer through the network thread into the
//    receive queue (1 KB bodies), the main thread popping as fast as it can.
//  - BM_NetSocketSend: the other way, queued on the main thread and read by the peer.
//  - BM_WriteToQueueLatency: from the peer's write to the body waiting in the receive queue.
//  - BM_WriteToNotificationLatency: from the peer's write to the command notification, with
//    the director ticking in real time at 60 frames a second; the 1/30 s poll bounds it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "../../tests/net/LoopbackPeer.h"
#include "Net/GXSocketManager.h"
#include "Net/NetSocket.h"
#include "engine/core/Director.h"
#include "engine/support/NotificationCenter.h"

namespace {

using Clock = std::chrono::steady_clock;

bool connect(NetSocket& socket, LoopbackPeer& peer) {
    socket.StartSocket(LoopbackPeer::kHost, peer.port());
    if (!peer.accept()) return false;
    while (!socket.IsConnected()) {
        if (!socket.IsConnecting()) return false;
        std::this_thread::yield();
    }
    return true;
}

void BM_NetSocketReceive(benchmark::State& state) {
    const int framesPerBatch = 1000;
    const std::string frame = *encodeFrame(std::string(1024, 'x'));
    std::string batch;
    for (int i = 0; i < framesPerBatch; ++i) batch += frame;

    LoopbackPeer peer;
    NetSocket socket;
    if (!connect(socket, peer)) return state.SkipWithError("no connection");
    for (auto _ : state) {
        std::thread writer([&] { peer.sendBytes(batch); });
        int received = 0;
        while (received < framesPerBatch) {
            if (socket.IsEmptyWithReceiveQueue()) continue;
            socket.PopReceiveQueue();
            ++received;
        }
        writer.join();
    }
    state.SetItemsProcessed(state.iterations() * framesPerBatch);
    state.SetBytesProcessed(state.iterations() * framesPerBatch * static_cast<int64_t>(frame.size()));
    socket.StopSocket();
}
BENCHMARK(BM_NetSocketReceive)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NetSocketSend(benchmark::State& state) {
    const int framesPerBatch = 1000;
    const std::string body(1024, 'y');
    LoopbackPeer peer;
    NetSocket socket;
    if (!connect(socket, peer)) return state.SkipWithError("no connection");
    for (auto _ : state) {
        for (int i = 0; i < framesPerBatch; ++i) socket.AddSendQueue(body);
        for (int i = 0; i < framesPerBatch; ++i) {
            if (!peer.readFrame()) return state.SkipWithError("peer read failed");
        }
    }
    state.SetItemsProcessed(state.iterations() * framesPerBatch);
    socket.StopSocket();
}
BENCHMARK(BM_NetSocketSend)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteToQueueLatency(benchmark::State& state) {
    const std::string frame = *encodeFrame(R"({"cmd":"wbb","data":{}})");
    LoopbackPeer peer;
    NetSocket socket;
    if (!connect(socket, peer)) return state.SkipWithError("no connection");
    for (auto _ : state) {
        const auto start = Clock::now();
        peer.sendBytes(frame);
        while (socket.IsEmptyWithReceiveQueue()) {
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        socket.PopReceiveQueue();
    }
    socket.StopSocket();
}
BENCHMARK(BM_WriteToQueueLatency)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_WriteToNotificationLatency(benchmark::State& state) {
    auto* director = engine::Director::getInstance();
    director->reset();
    LoopbackPeer peer;
    GXSocketManager* manager = GXSocketManager::sharedManager();
    manager->startConnect(LoopbackPeer::kHost, peer.port());
    if (!peer.accept()) return state.SkipWithError("no connection");

    bool posted = false;
    engine::NotificationCenter::shared().addObserver(&posted, GXSocketManager::notificationName("wbb"),
                                                     [&](engine::Ref*) { posted = true; });
    const std::string frame = *encodeFrame(R"({"cmd":"wbb","data":{}})");
    const auto frameInterval = std::chrono::duration<double>(1.0 / 60);
    std::mt19937 random(7);
    auto nextFrame = Clock::now();
    const auto runFrame = [&] {
        nextFrame += std::chrono::duration_cast<Clock::duration>(frameInterval);
        std::this_thread::sleep_until(nextFrame);
        director->tick(static_cast<float>(frameInterval.count()));
    };
    for (int i = 0; i < 10; ++i) runFrame();  // connected and announced

    for (auto _ : state) {
        // Write at a random point between two frames, as a server would.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 16000));
        posted = false;
        const auto start = Clock::now();
        peer.sendBytes(frame);
        while (!posted) runFrame();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    engine::NotificationCenter::shared().removeAllObservers(&posted);
    GXSocketManager::purgeSharedManager();
    director->reset();
}
BENCHMARK(BM_WriteToNotificationLatency)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace
