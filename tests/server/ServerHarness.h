/*
 * RunningServer starts the server from serverOptions() and drives it over HTTP, with post() for
 * the game's paths and control() for the test controls under /_test/. SocketClient connects to the
 * event port and turns the byte stream back into frames through its decoder. The ports are
 * requested as 0, so a test has to take the real ones from the running server or from a sign-up
 * answer.
 */
#pragma once
// A running gxserver in-process on free loopback ports, with a manual clock, and clients for
// it: HTTP (httplib) and the event socket (a blocking TCP client with a receive time-out).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <httplib.h>

#include "Frames.h"
#include "GxServer.h"
#include "TestSupport.h"

namespace test {

inline ServerOptions serverOptions()
{
    ServerOptions options;
    options.httpPort = 0;
    options.socketPort = 0;
    options.rangesPath = GX_TEST_RANGES_FILE;
    options.testControl = true;
    options.sessionSeconds = 3600;
    options.storeSecret = kStoreSecret;
    return options;
}

// The order of the members matters. The server is given the address of clock, and ltokens is built
// from the server's platform. Members are destroyed in reverse order, so ltokens goes first and
// the clock outlives the server.
struct RunningServer {
    ManualClock clock;
    std::unique_ptr<GxServer> server;
    std::unique_ptr<httplib::Client> http;

    explicit RunningServer(const ServerOptions& options = serverOptions())
    {
        std::string error;
        server = GxServer::start(options, error, &clock);
        // A constructor cannot use the fatal ASSERT macros, so a failed start ends the test by an
        // exception that carries the server's own message.
        if (!server) throw std::runtime_error(error);
        http = std::make_unique<httplib::Client>("127.0.0.1", server->httpPort());
        http->set_read_timeout(5, 0);
        http->set_connection_timeout(5, 0);
        ltokens = std::make_unique<PlatformTokens>(server->game().platform());
    }
    std::unique_ptr<PlatformTokens> ltokens;

    nlohmann::json post(const std::string& path, const std::string& body)
    {
        auto result = http->Post(("/" + path).c_str(), body, "application/x-www-form-urlencoded");
        // No HTTP answer gives a null value. A body that is not JSON gives a discarded value,
        // because the parse below is told not to throw.
        if (!result) return nullptr;
        return nlohmann::json::parse(result->body, nullptr, false);
    }
    void control(const std::string& verb, const nlohmann::json& body = nlohmann::json::object())
    {
        auto result = http->Post(("/_test/" + verb).c_str(), body.dump(), "application/json");
        // A fatal assertion needs a function that returns void and leaves only this method: the
        // calling test carries on after the failure is recorded.
        ASSERT_TRUE(result);
        ASSERT_EQ(result->status, 200) << result->body;
    }
    // Signs a new player up; returns the answer of login/createrole.
    nlohmann::json signUp(const std::string& nickname, const std::string& puid, int cid = 1)
    {
        return post("login/createrole", createRoleBody(nickname, cid, puid, "dev-" + puid, ltokens->of(puid)));
    }
};

class SocketClient {
public:
    // receiveBuffer: the kernel's receive buffer for this client (0: the system's default).
    explicit SocketClient(int port, int receiveBuffer = 0)
    {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        // Set before connect(), because TCP settles its window scaling during the handshake.
        if (receiveBuffer > 0) setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        timeval timeout{5, 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~SocketClient() { close(fd_); }
    bool connected() const { return connected_; }
    void setTimeout(int milliseconds)
    {
        // Splits the time into seconds and microseconds: 1500 becomes 1 s and 500000 µs, 200
        // becomes 0 s and 200000 µs.
        timeval timeout{milliseconds / 1000, (milliseconds % 1000) * 1000};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }

    // With MSG_NOSIGNAL, writing to a connection the server has closed returns an error; without
    // it, SIGPIPE would end the whole test process.
    void sendRaw(const std::string& bytes) { ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    void sendFrame(const std::string& body) { sendRaw(*frames::encode(body)); }
    // The next frame's body; nothing on time-out or when the server closed the connection
    // (closed() tells which).
    std::optional<std::string> receive()
    {
        for (;;) {
            // Asks the decoder before the socket, since one recv can bring several frames.
            // Otherwise a frame already buffered would wait for new bytes.
            if (auto body = decoder_.next()) return body;
            char buffer[4096];
            const ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
            // A reset counts as closed too. A time-out also makes recv return -1, but with another
            // errno, and leaves closed_ as it was.
            if (got == 0 || (got < 0 && errno == ECONNRESET)) closed_ = true;
            if (got <= 0) return std::nullopt;
            decoder_.feed({buffer, static_cast<std::size_t>(got)});
        }
    }
    std::size_t pendingBytes() const { return decoder_.buffered(); }
    int fd() const { return fd_; }
    bool closed() const { return closed_; }

private:
    int fd_ = -1;
    bool connected_ = false;
    bool closed_ = false;
    frames::Decoder decoder_;
};

inline std::string tempPath(const std::string& name)
{
    // The process id keeps test processes that run at the same time apart; a file left under the
    // same name is removed, so each caller starts without one.
    const auto path = std::filesystem::temp_directory_path() /
                      ("gxserver-test-" + std::to_string(getpid()) + "-" + name);
    std::filesystem::remove(path);
    return path.string();
}

}  // namespace test
