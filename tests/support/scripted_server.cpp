/*
 * Gives tests loopback servers whose behaviour they set themselves. ScriptedServer turns a request
 * into a RecordedRequest, stores it, looks up the handler set by on() and sends the ScriptedAnswer
 * it returns, late, cut short, in chunks or dropped if so marked. The server's threads and the
 * test share the handlers, the requests and the stop flag under one mutex. StallingListener leaves
 * clients waiting for a connection, and RawCaptureServer keeps request heads as raw bytes and
 * gives one fixed answer.
 */
#include "support/scripted_server.h"

#include <httplib.h>
#include <zlib.h>

#include <arpa/inet.h>
#include <poll.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace {

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Undoes the coding of a query key or value: "a%2Bb+c" gives "a+b c", since %2B is 2 * 16 + 11 =
// 43, the plus sign. A '%' without two hexadecimal digits after it is kept, so "100%" comes back
// unchanged.
std::string decodeQueryPart(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// Splits before it decodes, so a coded '&' or '=' stays inside its value. "/goods?a=1&&b&a=2"
// gives (a, 1), (b, "") and (a, 2): order and repeats are kept, and the empty item is left out.
std::vector<std::pair<std::string, std::string>> parseQuery(const std::string& target)
{
    std::vector<std::pair<std::string, std::string>> items;
    const auto mark = target.find('?');
    if (mark == std::string::npos) return items;
    std::string rest = target.substr(mark + 1);
    std::size_t start = 0;
    while (start <= rest.size()) {
        auto end = rest.find('&', start);
        if (end == std::string::npos) end = rest.size();
        const std::string item = rest.substr(start, end - start);
        if (!item.empty()) {
            const auto eq = item.find('=');
            if (eq == std::string::npos)
                items.emplace_back(decodeQueryPart(item), std::string());
            else
                items.emplace_back(decodeQueryPart(item.substr(0, eq)), decodeQueryPart(item.substr(eq + 1)));
        }
        start = end + 1;
    }
    return items;
}

// A socket listening on 127.0.0.1 at a free port; its address is filled in.
int listenOnLoopback(int backlog, sockaddr_in& address, const char* who)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    address = sockaddr_in{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // The port is still 0 at the bind, so the kernel chooses a free one, and getsockname writes it
    // into address for the caller. The first step that fails skips the others.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(fd, backlog) != 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0) ::close(fd);
        throw std::runtime_error(std::string(who) + ": cannot listen on loopback");
    }
    return fd;
}

// Lets on() take "goods" and "/goods" as the same key; an empty path becomes "/".
std::string normalisedPath(const std::string& path)
{
    return (!path.empty() && path.front() == '/') ? path : "/" + path;
}

}  // namespace

bool RecordedRequest::hasHeader(const std::string& name) const
{
    return headers.count(lowerCase(name)) > 0;
}

std::string RecordedRequest::header(const std::string& name) const
{
    const auto it = headers.find(lowerCase(name));
    return it == headers.end() ? std::string() : it->second;
}

bool RecordedRequest::hasQuery(const std::string& key) const
{
    return std::any_of(query.begin(), query.end(), [&](const auto& item) { return item.first == key; });
}

std::string RecordedRequest::queryValue(const std::string& key) const
{
    for (const auto& [k, v] : query)
        if (k == key) return v;
    return {};
}

std::vector<std::string> RecordedRequest::queryValues(const std::string& key) const
{
    std::vector<std::string> values;
    for (const auto& [k, v] : query)
        if (k == key) values.push_back(v);
    return values;
}

// The pointer leads into this request's own parts, so the request must outlive it: keep the copy
// that lastRequest() returns in a variable first. nullptr when no part has the name.
const RecordedRequest::Part* RecordedRequest::part(const std::string& name) const
{
    for (const auto& p : parts)
        if (p.name == name) return &p;
    return nullptr;
}

// A body that is not valid JSON gives a discarded value instead of an exception, so test
// is_discarded() before use.
nlohmann::ordered_json RecordedRequest::jsonBody() const
{
    return nlohmann::ordered_json::parse(body, nullptr, false);
}

// The code goes into the body and does not set the HTTP status. A discarded value leaves its field
// out, while a JSON null is written as null.
ScriptedAnswer ScriptedAnswer::envelope(int code, nlohmann::ordered_json data, nlohmann::ordered_json message)
{
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["code"] = code;
    if (!message.is_discarded()) body["message"] = std::move(message);
    if (!data.is_discarded()) body["data"] = std::move(data);
    return json(body);
}

ScriptedAnswer ScriptedAnswer::json(const nlohmann::ordered_json& body, int status)
{
    ScriptedAnswer answer;
    answer.status = status;
    answer.body = body.dump();
    return answer;
}

ScriptedAnswer ScriptedAnswer::text(std::string body, int status, std::string contentType)
{
    ScriptedAnswer answer;
    answer.status = status;
    answer.body = std::move(body);
    answer.contentType = std::move(contentType);
    return answer;
}

// With no body and the content type cleared too, dispatch sets no content.
ScriptedAnswer ScriptedAnswer::empty(int status)
{
    ScriptedAnswer answer;
    answer.status = status;
    answer.contentType.clear();
    return answer;
}

ScriptedAnswer ScriptedAnswer::dropped()
{
    ScriptedAnswer answer;
    answer.dropConnection = true;
    return answer;
}

// Here the body is one piece that dispatch sends again and again: "ab" with 3 repeats arrives as
// "ababab", with no length declared beforehand.
ScriptedAnswer ScriptedAnswer::chunked(std::string piece, std::size_t repeats, std::string contentType)
{
    ScriptedAnswer answer;
    answer.body = std::move(piece);
    answer.chunkRepeats = repeats;
    answer.contentType = std::move(contentType);
    return answer;
}

ScriptedAnswer ScriptedAnswer::gzipped(const std::string& body, std::string contentType)
{
    z_stream stream{};
    // 16 above the window bits: a gzip header and trailer around the deflate stream.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("scripted server: no gzip coder");
    // deflateBound gives the largest size the coded body can take, so one deflate call with
    // Z_FINISH is enough; the string is then cut to the bytes written.
    std::string coded(deflateBound(&stream, body.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
    stream.avail_in = static_cast<uInt>(body.size());
    stream.next_out = reinterpret_cast<Bytef*>(coded.data());
    stream.avail_out = static_cast<uInt>(coded.size());
    const int result = deflate(&stream, Z_FINISH);
    coded.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) throw std::runtime_error("scripted server: gzip coding failed");

    ScriptedAnswer answer;
    answer.body = std::move(coded);
    answer.contentType = std::move(contentType);
    answer.headers.emplace_back("Content-Encoding", "gzip");
    answer.asItStands = true;
    return answer;
}

ScriptedServer::ScriptedServer() : m_server(std::make_unique<httplib::Server>())
{
    // One request per connection, so that stopping the server waits for no idle
    // client connection.
    m_server->set_keep_alive_max_count(1);
    m_server->set_idle_interval(0, 20000);
    // Answers leave at once instead of waiting out the client's delayed acknowledgement.
    m_server->set_tcp_nodelay(true);

    const auto dispatch = [this](const httplib::Request& req, httplib::Response& res) {
        RecordedRequest request;
        request.method = req.method;
        request.path = req.path;
        request.target = req.target;
        request.query = parseQuery(req.target);
        for (const auto& [name, value] : req.headers) request.headers.emplace(lowerCase(name), value);
        request.body = req.body;
        for (const auto& [name, file] : req.files)
            request.parts.push_back({file.name, file.content, file.filename, file.content_type});
        // Recorded before the handler is looked up, so a request that gets the 404 is kept too,
        // and a client that has its answer finds its request in requests().
        record(request);

        // The handler is a copy and runs with m_mutex free, so it may itself call on() or
        // requests() without a deadlock.
        const auto handler = handlerFor(request.method, request.path);
        ScriptedAnswer answer = handler ? (*handler)(request) : ScriptedAnswer::empty(404);
        // A delay broken off by the destructor ends as a dropped connection.
        if (answer.delay.count() > 0 && !waitOrStop(answer.delay)) answer.dropConnection = true;

        for (const auto& [name, value] : answer.headers) res.set_header(name, value);
        res.status = answer.status;
        if (answer.dropConnection) {
            // Declares 64 bytes and provides none, so the client sees the connection end before
            // the body it was told to expect.
            res.set_content_provider(64, "application/json",
                                     [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
        } else if (answer.asItStands) {
            // A provider of a known length: the server neither codes it nor
            // sends more than the cut.
            const std::size_t sent = std::min(answer.cutAfter.value_or(answer.body.size()), answer.body.size());
            // The declared length is that of the whole body even when less is sent: with 100 bytes
            // and cutAfter 40, the first call writes 40, the next comes at offset 40 and returns
            // false, and the client is left 60 bytes short.
            res.set_content_provider(
                answer.body.size(), answer.contentType,
                [body = answer.body, sent](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                    if (offset >= sent) return false;
                    return sink.write(body.data() + offset, sent - offset);
                });
        } else if (answer.chunkRepeats > 0) {
            res.set_chunked_content_provider(
                answer.contentType,
                [this, piece = answer.body, left = answer.chunkRepeats](std::size_t, httplib::DataSink& sink) mutable {
                    // Asked before each chunk, so a long answer does not hold up the destructor.
                    if (stopping()) return false;
                    if (left == 0) {
                        sink.done();
                        return true;
                    }
                    --left;
                    return sink.write(piece.data(), piece.size());
                });
        } else if (!answer.body.empty() || !answer.contentType.empty()) {
            res.set_content(answer.body, answer.contentType.c_str());
        }
    };
    const std::string any = ".*";
    m_server->Get(any, dispatch);
    m_server->Post(any, dispatch);
    m_server->Put(any, dispatch);
    m_server->Patch(any, dispatch);
    m_server->Delete(any, dispatch);

    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0) throw std::runtime_error("scripted server: no free loopback port");
    // The port is bound before the thread starts, so it is known here. The constructor then waits
    // until the server runs, since stop() acts only on a running server.
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    while (!m_server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The order matters: the flag is set and the waiters are woken first, so that answers still in a
// delay or sending chunks end early; only then is the server stopped and its thread joined.
ScriptedServer::~ScriptedServer()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
    }
    m_stopping.notify_all();
    m_server->stop();
    if (m_thread.joinable()) m_thread.join();
}

QString ScriptedServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_port);
}

QString ScriptedServer::url(const QString& path) const
{
    return baseUrl() + (path.startsWith(u'/') ? path.mid(1) : path);
}

// A second call for the same method and path replaces the first handler. The method is compared as
// written, so "get" does not match a GET request.
void ScriptedServer::on(const std::string& method, const std::string& path, Handler handler)
{
    std::lock_guard lock(m_mutex);
    m_handlers[{method, normalisedPath(path)}] = std::move(handler);
}

void ScriptedServer::on(const std::string& method, const std::string& path, ScriptedAnswer answer)
{
    on(method, path, [answer](const RecordedRequest&) { return answer; });
}

std::vector<RecordedRequest> ScriptedServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::size_t ScriptedServer::requestCount() const
{
    std::lock_guard lock(m_mutex);
    return m_requests.size();
}

RecordedRequest ScriptedServer::lastRequest() const
{
    std::lock_guard lock(m_mutex);
    return m_requests.empty() ? RecordedRequest{} : m_requests.back();
}

void ScriptedServer::clearRequests()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

void ScriptedServer::record(const RecordedRequest& request)
{
    std::lock_guard lock(m_mutex);
    m_requests.push_back(request);
}

std::optional<ScriptedServer::Handler> ScriptedServer::handlerFor(const std::string& method,
                                                                  const std::string& path) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_handlers.find({method, path});
    if (it == m_handlers.end()) return std::nullopt;
    return it->second;
}

// True when the whole delay has passed, false when the destructor cut it short. The wait gives up
// the mutex meanwhile, so other requests are still recorded and answered.
bool ScriptedServer::waitOrStop(std::chrono::milliseconds delay)
{
    std::unique_lock lock(m_mutex);
    return !m_stopping.wait_for(lock, delay, [this] { return m_stopped; });
}

bool ScriptedServer::stopping() const
{
    std::lock_guard lock(m_mutex);
    return m_stopped;
}

// Binding to port 0 makes the kernel choose a free port; the socket is closed again so that the
// program given the number can bind it.
int ScriptedServer::unusedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

StallingListener::StallingListener()
{
    sockaddr_in address;
    m_listener = listenOnLoopback(0, address, "stalling listener");
    m_port = ntohs(address.sin_port);

    // Fill the accept queue. The kernel then drops further connection attempts
    // (it does not refuse them), so a client keeps waiting for its connection.
    for (int i = 0; i < 4; ++i) {
        // Non-blocking, since a connect that finds the queue full would otherwise hold up the
        // constructor.
        const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        m_fillers.push_back(filler);
    }
    // Leaves the kernel time to complete the connections that fill the queue before a client
    // tries.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

StallingListener::~StallingListener()
{
    for (const int fd : m_fillers) ::close(fd);
    if (m_listener >= 0) ::close(m_listener);
}

QString StallingListener::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_port);
}

RawCaptureServer::RawCaptureServer(std::string answerBody)
{
    // The length counts the bytes of the body, so "{}" gives Content-Length: 2. Answer and
    // listener must be ready before the thread starts, as serve() uses both.
    m_answer = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
               std::to_string(answerBody.size()) + "\r\n\r\n" + answerBody;
    sockaddr_in address;
    m_listener = listenOnLoopback(8, address, "raw capture server");
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

// serve() sees the flag at its next turn, within about 20 ms when idle; the listener is closed
// after the join because serve() polls it until then.
RawCaptureServer::~RawCaptureServer()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
    }
    if (m_thread.joinable()) m_thread.join();
    ::close(m_listener);
}

QString RawCaptureServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_port);
}

std::vector<std::string> RawCaptureServer::heads() const
{
    std::lock_guard lock(m_mutex);
    return m_heads;
}

void RawCaptureServer::serve()
{
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopped) return;
        }
        pollfd waiting{m_listener, POLLIN, 0};
        if (::poll(&waiting, 1, 20) <= 0) continue;
        const int connection = ::accept(m_listener, nullptr, nullptr);
        if (connection < 0) continue;
        std::string head;
        char buffer[4096];
        while (head.find("\r\n\r\n") == std::string::npos) {
            pollfd readable{connection, POLLIN, 0};
            // The 2 s count anew for each read. A client that goes silent or hangs up leaves a
            // shorter head, which is stored and answered too.
            if (::poll(&readable, 1, 2000) <= 0) break;
            const ssize_t got = ::recv(connection, buffer, sizeof(buffer), 0);
            if (got <= 0) break;
            head.append(buffer, static_cast<std::size_t>(got));
        }
        // Drops the blank line and any body bytes that came with the head; without a blank line,
        // find gives npos and the text is kept whole.
        head = head.substr(0, head.find("\r\n\r\n"));
        {
            std::lock_guard lock(m_mutex);
            m_heads.push_back(head);
        }
        ::send(connection, m_answer.data(), m_answer.size(), MSG_NOSIGNAL);
        ::shutdown(connection, SHUT_WR);
        ::close(connection);
    }
}
