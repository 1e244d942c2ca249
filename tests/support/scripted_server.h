#pragma once
// A back end that a test starts in-process on a free loopback port and scripts:
// one handler per method and path, a record of every request, and answers the
// test chooses (envelopes, HTTP statuses, delays, dropped connections).
//
// The server runs on threads of its own (cpp-httplib's). Handlers run there, so
// a handler must not touch Qt objects of the test; it only builds an answer.

#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace httplib {
class Server;
}

// One request as the server received it.
struct RecordedRequest
{
    struct Part
    {
        std::string name;
        std::string content;
        std::string filename;
        std::string contentType;
    };

    std::string method;                                      // "GET", "POST", ...
    std::string path;                                        // decoded path, with its leading "/"
    std::string target;                                      // the request target as sent: encoded path and query
    std::vector<std::pair<std::string, std::string>> query;  // decoded, in order
    std::multimap<std::string, std::string> headers;         // names in lower case
    std::string body;
    std::vector<Part> parts;  // fields of a multipart body

    bool hasHeader(const std::string& name) const;
    std::string header(const std::string& name) const;  // "" when absent
    bool hasQuery(const std::string& key) const;
    std::string queryValue(const std::string& key) const;  // first value, "" when absent
    std::vector<std::string> queryValues(const std::string& key) const;
    const Part* part(const std::string& name) const;
    nlohmann::ordered_json jsonBody() const;  // the body parsed as JSON (discarded value on failure)
};

// What the server answers.
struct ScriptedAnswer
{
    int status = 200;
    std::string body;
    std::string contentType = "application/json; charset=utf-8";
    std::vector<std::pair<std::string, std::string>> headers;
    std::chrono::milliseconds delay{0};  // waits before answering
    bool dropConnection = false;         // sends the headers, then closes the connection
    std::size_t chunkRepeats = 0;        // > 0: the body is sent this many times, chunked (no Content-Length)
    // Sent as it stands under its own Content-Length, never coded by the
    // server; with a value, only that many bytes of it, then the connection closes.
    bool asItStands = false;
    std::optional<std::size_t> cutAfter{};

    // {"code": code, "message": message, "data": data}; a message or data that is
    // a discarded JSON value is left out.
    static ScriptedAnswer envelope(
        int code, nlohmann::ordered_json data = nullptr,
        nlohmann::ordered_json message = nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded));
    static ScriptedAnswer ok(nlohmann::ordered_json data = nullptr) { return envelope(0, std::move(data), "ok"); }
    // A refusal: the code and message, no data.
    static ScriptedAnswer failure(int code, const std::string& message) { return envelope(code, nullptr, message); }
    // The body as it stands, keys in their order.
    static ScriptedAnswer json(const nlohmann::ordered_json& body, int status = 200);
    static ScriptedAnswer text(std::string body, int status = 200,
                               std::string contentType = "text/plain; charset=utf-8");
    static ScriptedAnswer empty(int status);
    static ScriptedAnswer dropped();
    // `piece` sent `repeats` times as chunks, without a Content-Length; made as
    // it is sent, so that a huge answer costs the server no memory. It stops
    // when the client goes.
    static ScriptedAnswer chunked(std::string piece, std::size_t repeats,
                                  std::string contentType = "application/json; charset=utf-8");
    // `body` gzip-coded (Content-Encoding: gzip), under the coded length.
    static ScriptedAnswer gzipped(const std::string& body, std::string contentType = "application/json; charset=utf-8");

    // The head announces the whole body; `bytes` of it are sent, then the connection closes.
    ScriptedAnswer& cutAt(std::size_t bytes)
    {
        asItStands = true;
        cutAfter = bytes;
        return *this;
    }

    ScriptedAnswer& after(std::chrono::milliseconds wait)
    {
        delay = wait;
        return *this;
    }
};

class ScriptedServer
{
public:
    using Handler = std::function<ScriptedAnswer(const RecordedRequest&)>;

    ScriptedServer();  // listening on 127.0.0.1 when the constructor returns
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    int port() const { return m_port; }
    QString baseUrl() const;                 // "http://127.0.0.1:<port>/"
    QString url(const QString& path) const;  // baseUrl() + path

    // Paths are given with or without their leading "/"; they are matched against
    // the decoded path of a request. Unscripted requests get 404 with an empty body.
    void on(const std::string& method, const std::string& path, Handler handler);
    void on(const std::string& method, const std::string& path, ScriptedAnswer answer);

    std::vector<RecordedRequest> requests() const;
    std::size_t requestCount() const;
    RecordedRequest lastRequest() const;  // an empty record when none came
    void clearRequests();

    // A loopback port on which nothing listens: connecting is refused.
    static int unusedPort();

private:
    void record(const RecordedRequest& request);
    std::optional<Handler> handlerFor(const std::string& method, const std::string& path) const;
    bool waitOrStop(std::chrono::milliseconds delay);
    bool stopping() const;

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;

    mutable std::mutex m_mutex;
    std::condition_variable m_stopping;
    bool m_stopped = false;
    std::map<std::pair<std::string, std::string>, Handler> m_handlers;
    std::vector<RecordedRequest> m_requests;
};

// An answer the server holds back until the test lets it go (or the holder
// goes): for a step that must meet a request still on its way.
class HeldAnswer
{
public:
    HeldAnswer(ScriptedServer& server, const std::string& method, const std::string& path, ScriptedAnswer answer)
    {
        std::shared_future<void> released = m_release.get_future().share();
        // The limit only ends a hold the test never lets go; a loaded
        // machine may take long to come to the release.
        server.on(method, path, [released, answer](const RecordedRequest&) {
            released.wait_for(std::chrono::minutes(5));
            return answer;
        });
    }
    ~HeldAnswer() { release(); }
    HeldAnswer(const HeldAnswer&) = delete;
    HeldAnswer& operator=(const HeldAnswer&) = delete;
    void release()
    {
        if (!m_released) m_release.set_value();
        m_released = true;
    }

private:
    std::promise<void> m_release;
    bool m_released = false;
};

// A loopback port that takes no new connection: its accept queue is full and it
// never accepts, so a connection attempt hangs until the client gives up. This
// is how a connect time-out is met without waiting for a real network.
class StallingListener
{
public:
    StallingListener();
    ~StallingListener();
    StallingListener(const StallingListener&) = delete;
    StallingListener& operator=(const StallingListener&) = delete;

    int port() const { return m_port; }
    QString baseUrl() const;

private:
    int m_listener = -1;
    std::vector<int> m_fillers;
    int m_port = 0;
};

// A loopback listener that answers every connection with one fixed answer and
// keeps the raw head of each request (request line and headers exactly as sent;
// the scripted server's parser drops headers whose value is empty).
class RawCaptureServer
{
public:
    explicit RawCaptureServer(std::string answerBody);
    ~RawCaptureServer();
    RawCaptureServer(const RawCaptureServer&) = delete;
    RawCaptureServer& operator=(const RawCaptureServer&) = delete;

    QString baseUrl() const;
    std::vector<std::string> heads() const;  // one per request, in order

private:
    void serve();

    int m_listener = -1;
    int m_port = 0;
    std::string m_answer;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_heads;
    bool m_stopped = false;
};
