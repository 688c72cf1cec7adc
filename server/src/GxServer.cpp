/*
 * Turns a set of options into a running server and answers its HTTP traffic. start() creates the
 * object and open() fills it in order of dependency: content data, the world and its store,
 * sessions, the event socket, then HTTP; a step that fails ends the start with a message. A POST
 * passes the pre-routing check, readBody() and route(), while a GET skips readBody(). route()
 * hands the request to a test control, an armed fault, the entry server, a package or the game
 * server. stop() takes HTTP down before the event engine and the sockets.
 */
#include "GxServer.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <httplib.h>

#include "ArenaEndpoints.h"
#include "ConnectionWorkers.h"
#include "BossEndpoints.h"
#include "EventEndpoints.h"
#include "HttpAnswers.h"
#include "engine/base/Log.h"

using namespace answers;

std::unique_ptr<GxServer> GxServer::start(const ServerOptions& options, std::string& error, const Clock* baseClock)
{
    // make_unique cannot reach the private constructor, hence the plain new. If open() fails, the
    // destructor runs stop() on the half-built server.
    std::unique_ptr<GxServer> server(new GxServer(options, baseClock));
    if (!server->open(error)) return nullptr;
    return server;
}

GxServer::GxServer(const ServerOptions& options, const Clock* baseClock)
    : options_(options), clock_(baseClock ? *baseClock : systemClock_), requestLog_(options.requestLogPath)
{
}

GxServer::~GxServer() { stop(); }

bool GxServer::open(std::string& error)
{
    auto loaded = ContentRanges::load(options_.rangesPath);
    if (!loaded.ranges) {
        error = "content ranges: " + loaded.error;
        return false;
    }
    ranges_ = std::move(loaded.ranges);
    auto built = Catalogue::build(*ranges_);
    if (!built.catalogue) {
        error = "catalogue: " + built.error;
        return false;
    }
    catalogue_ = std::move(built.catalogue);
    world_ = std::make_unique<World>(*catalogue_, clock_, (*ranges_)["vip"].max, options_.seed);
    world_->setStoreSecret(options_.storeSecret);
    world_->setTutorialForNewRoles(!options_.skipTutorial);
    if (!options_.statePath.empty()) {
        auto opened = StateStore::open(options_.statePath, options_.storeWaitMs);
        if (!opened.store || !world_->attachStore(std::move(opened.store), error, options_.skipDamagedPlayers)) {
            if (error.empty()) error = opened.error;
            return false;
        }
    }
    // The log file was opened in the constructor, which has no way to return an error, so a
    // failure surfaces here.
    if (!options_.requestLogPath.empty() && !requestLog_.isOpen()) {
        error = "cannot append to the request log " + options_.requestLogPath;
        return false;
    }
    sessions_ = std::make_unique<Sessions>(clock_, options_.sessionSeconds);

    EventSocketServer::Settings socketSettings;
    socketSettings.idleTimeout = std::chrono::seconds(options_.socketIdleSeconds);
    events_ = std::make_unique<EventSocketServer>(
        [this](int uid, const std::string& key) { return sessions_->acceptsSocketKey(uid, key); }, socketSettings);
    // openEvents() registers the login and frame callbacks, so it comes before start() lets
    // clients connect.
    if (!openEvents(error)) return false;
    if (!events_->start(options_.host, options_.socketPort, error)) return false;

    http_ = std::make_unique<httplib::Server>();
    // Set before binding: accepted connections inherit it. Headers and body go out in two
    // writes, and keep-alive clients would otherwise wait for a delayed ACK on every answer.
    http_->set_tcp_nodelay(true);
    // The library listens with a backlog of 5: clients arriving together beyond that wait for
    // their connection to be retried a second or more later. Its socket is taken here to
    // listen again with the system's backlog.
    int listenFd = -1;
    // This replaces the library's own socket options, so address reuse is set by hand; it lets a
    // restarted server bind the port while old connections linger in TIME_WAIT.
    http_->set_socket_options([&listenFd](int fd) {
        const int yes = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listenFd = fd;
    });
    // Port 0 lets the system pick a free port; a fixed port that cannot be bound becomes -1, so
    // 8080 gives either 8080 or -1.
    httpPort_ = options_.httpPort == 0 ? http_->bind_to_any_port(options_.host)
                                       : (http_->bind_to_port(options_.host, options_.httpPort) ? options_.httpPort : -1);
    // The first callback holds a reference to the local listenFd, which is gone once open()
    // returns, so an empty one takes its place.
    http_->set_socket_options([](int) {});
    if (httpPort_ <= 0 || listenFd < 0 || ::listen(listenFd, SOMAXCONN) != 0) {
        error = "cannot listen for HTTP on " + options_.host + ":" + std::to_string(options_.httpPort);
        return false;
    }

    // What clients are told to connect to: a wildcard listen address is reached over loopback.
    const std::string publicHost = !options_.publicHost.empty() ? options_.publicHost
                                   : options_.host == "0.0.0.0"  ? "127.0.0.1"
                                                                 : options_.host;
    // inet_pton() returns 1 only for a dotted address, so a host name such as localhost gets the
    // warning too, and the start goes on.
    if (in_addr address{}; inet_pton(AF_INET, publicHost.c_str(), &address) != 1)
        engine::logAt(engine::LogLevel::Warning, "gxserver: %s is not a dotted IPv4 address; the client's event "
                      "socket needs one (--public-host)", publicHost.c_str());
    const std::string gameHost = publicHost + ":" + std::to_string(httpPort_);
    game_ = std::make_unique<GameServer>(*world_, *sessions_, SocketEndpoint{publicHost, events_->port()});
    addEventEndpoints(*game_, *eventEngine_);
    addBossEndpoints(*game_, *eventEngine_);
    addArenaEndpoints(*game_, *arena_);
    addWarEndpoints(*game_, *eventEngine_, wars_);
    EntrySettings entry;
    entry.salt = options_.signSalt;
    entry.ok = options_.entryOk;
    entry.message = options_.entryMessage;
    entry.gameHost = gameHost;
    entry.dataVersion = catalogue_->dataVersion();
    entry.affiche = options_.affiche;
    entry.packages = options_.packages;
    entry_ = std::make_unique<EntryServer>(entry, options_.testControl ? &control_ : nullptr);

    http_->new_task_queue = [] { return new ConnectionWorkers(kMaxConnectionThreads); };
    http_->set_payload_max_length(options_.maxBodyBytes);
    http_->set_keep_alive_max_count(kKeepAliveRequests);
    http_->set_keep_alive_timeout(kKeepAliveSeconds);
    // The library would read a body sent in chunks whole, whatever its size: POST bodies are
    // read here under the limit, other methods are not served, and GET bodies are not read.
    http_->set_pre_routing_handler([](const httplib::Request& request, httplib::Response& response) {
        using Outcome = httplib::Server::HandlerResponse;
        const bool get = request.method == "GET" || request.method == "HEAD";
        if (request.method != "POST" && !get) {
            answerAndClose(response, 404, dumpAnswer({{"ok", 0}, {"msg", "未知的请求路径 " + request.path}}));
            return Outcome::Handled;
        }
        // A multipart POST body would be collected by the library: forms only.
        if ((get && hasTransferEncoding(request)) || request.is_multipart_form_data()) {
            answerAndClose(response, 400, dumpAnswer({{"ok", 0}, {"msg", "请求无法处理"}}));
            return Outcome::Handled;
        }
        return Outcome::Unhandled;
    });
    http_->Post(R"(/.*)", [this](const httplib::Request& request, httplib::Response& response,
                                 const httplib::ContentReader& content) {
        if (!readBody(request, response, content)) return;
        route(request, response);
    });
    http_->Get(R"(/.*)", [this](const httplib::Request& request, httplib::Response& response) { route(request, response); });
    // Called for error statuses, including those the handlers set themselves. An answer that
    // already has a body or a content provider is kept; only a bare status, such as the library's
    // own 413, gets a JSON message.
    http_->set_error_handler([](const httplib::Request& request, httplib::Response& response) {
        if (!response.body.empty() || response.content_provider_) return;
        const std::string message = response.status == 413 ? "请求内容过长"
                                    : response.status == 404 ? "未知的请求路径 " + request.path
                                                             : "请求无法处理";
        answerJson(response, response.status, dumpAnswer({{"ok", 0}, {"msg", message}}));
    });
    // Runs after a request is answered, so the body that readBody() stored is there to log. For
    // the target /init/affiche?id=3 the query passed on is id=3, still undecoded.
    http_->set_logger([this](const httplib::Request& request, const httplib::Response&) {
        const std::size_t question = request.target.find('?');
        requestLog_.append(clock_.nowSeconds(), request.method, request.path,
                           question == std::string::npos ? "" : request.target.substr(question + 1), request.body);
    });
    // listen_after_bind() blocks until stop() is called, hence a thread of its own. It starts
    // after the routes and handlers are set because they must not change while requests are
    // served.
    httpThread_ = std::thread([this] { http_->listen_after_bind(); });
    eventEngine_->start();
    return true;
}

std::string GxServer::readyLine() const
{
    return "gxserver listening http=" + std::to_string(httpPort_) + " socket=" + std::to_string(socketPort());
}

// The checks let this run on a server whose open() ended halfway, and again from the destructor
// after an explicit call. The event engine sends through events_, so it stops before the socket
// server does.
void GxServer::stop()
{
    if (http_) http_->stop();
    if (httpThread_.joinable()) httpThread_.join();
    if (eventEngine_) eventEngine_->stop();
    if (events_) events_->stop();
}

// Collects the body chunk by chunk and counts what arrives apart from what it keeps. With a limit
// of 1000 bytes and two chunks of 600, the first is kept, the second brings the count to 1200 and
// is dropped, and the request is answered with 413.
bool GxServer::readBody(const httplib::Request& request, httplib::Response& response,
                        const httplib::ContentReader& content)
{
    std::string body;
    std::size_t received = 0;
    const bool whole = content([&](const char* data, std::size_t length) {
        received += length;
        if (received <= options_.maxBodyBytes) body.append(data, length);
        // Past the limit the rest is read and dropped, so the answer reaches a client that is
        // still sending; one that goes on for too long loses its connection.
        return received <= kMaxDrainedBytes;
    });
    // The routes and the request log read the body from the request; the library keeps that
    // empty for handlers that read the body themselves.
    const_cast<httplib::Request&>(request).body = std::move(body);
    if (whole && received <= options_.maxBodyBytes) return true;
    const std::string tooLong = dumpAnswer({{"ok", 0}, {"msg", "请求内容过长"}});
    // Here the body has been consumed to its end, so the connection can carry another request. The
    // branches below stop in the middle of a body, where the start of the next request could not
    // be found, and therefore close it.
    if (whole || response.status == 413) {  // 413: the library skipped a body of a declared length
        answerJson(response, 413, tooLong);
    } else if (received > options_.maxBodyBytes) {
        answerAndClose(response, 413, tooLong);
    } else {
        answerAndClose(response, 400, dumpAnswer({{"ok", 0}, {"msg", "请求无法处理"}}));
    }
    return false;
}

// The order matters: test controls are served before applyFault() is asked, so an armed fault
// cannot block the request that clears it.
void GxServer::route(const httplib::Request& request, httplib::Response& response)
{
    const std::string path = request.path.substr(1);
    if (path.rfind("_test/", 0) == 0) {
        if (!options_.testControl || !isLoopback(request.remote_addr) || request.method != "POST")
            return notFound(request, response);
        return serveTestControl(path.substr(6), request, response);
    }
    if (options_.testControl && applyFault(path, response)) return;

    if (request.method == "GET") {
        if (path == "init/affiche") {
            const std::string id = request.get_param_value("id");
            // A missing id reads as an empty string, which atoi() turns into 0.
            response.set_content(EntryServer::affichePage(std::atoi(id.c_str())), "text/html; charset=utf-8");
            return;
        }
        if (path.rfind("res/", 0) == 0) return servePackage(path.substr(4), response);
        return notFound(request, response);
    }
    if (path == "init") return answerJson(response, 200, entry_->init(request.body));
    auto answer = game_->handle(path, request.body);
    if (!answer) return notFound(request, response);
    answerJson(response, 200, *answer);
}

void GxServer::servePackage(const std::string& name, httplib::Response& response)
{
    const std::string* bytes = packages_.find(name, options_.testControl);
    if (!bytes) return answerJson(response, 404, dumpAnswer({{"ok", 0}, {"msg", "没有这个资源包"}}));
    // The cut is at the integer half, so a package of 1001 bytes is cut after 500.
    if (name == ResourcePackages::kCutName) return cutAfter(response, *bytes, bytes->size() / 2, "application/zip");
    response.set_content(*bytes, "application/zip");
}
