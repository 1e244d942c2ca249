/*
 * Gives each test a logged-out session, a scripted server and the shared HttpManager pointed at
 * it. A test scripts an answer, sends a request with call or awaitJson, and gets a Reported back
 * whichever style it used, which expectError then compares. The manager is a single instance that
 * outlives the fixture, so hooks set on it are taken off again in TearDown. TricklingServer stands
 * beside this for answers whose pace matters and runs on its own thread.
 */
#pragma once
// The back-end client against a scripted back end on loopback, in both call
// styles, with the preference store open for the session headers.

#include <QString>

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "eventbus/event_bus.h"
#include "eventbus/event_bus_bean.h"
#include "http/http_manager.h"
#include "support/await_task.h"
#include "support/http_wait.h"
#include "support/scripted_server.h"
#include "utils/sp_util.h"

using jsonmap::Json;

// A listener that answers every connection with a fixed head and then its body,
// byte by byte with a pause between bytes (a server that trickles), until the
// body is sent, the client goes or the listener ends. It listens on loopback,
// or on every address of the machine when asked.
class TricklingServer
{
public:
    TricklingServer(std::string head, std::string body, std::chrono::milliseconds gap, bool everyAddress = false)
        : m_head(std::move(head)), m_body(std::move(body)), m_gap(gap)
    {
        // The port stays 0 in the zeroed address, so the system picks a free one and getsockname
        // reads it back. The thread starts last, once the listener it polls is ready.
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(everyAddress ? INADDR_ANY : INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(m_listener, 8);
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~TricklingServer()
    {
        // The order matters: raise the flag, wait for the thread, then close the listener, because
        // serve uses that descriptor until it returns.
        m_stopped = true;
        if (m_thread.joinable()) m_thread.join();
        ::close(m_listener);
    }
    int port() const { return m_port; }
    int connections() const { return m_connections; }

private:
    // Serves one connection at a time; a second client waits in the backlog until the first is
    // finished or gone.
    void serve()
    {
        while (!m_stopped) {
            pollfd waiting{m_listener, POLLIN, 0};
            // The short wait lets an idle loop notice m_stopped within about 20 ms instead of
            // blocking in accept.
            if (::poll(&waiting, 1, 20) <= 0) continue;
            const int connection = ::accept(m_listener, nullptr, nullptr);
            if (connection < 0) continue;
            ++m_connections;
            char buffer[4096];
            pollfd readable{connection, POLLIN, 0};
            // The request is read once and dropped, since the answer does not depend on it. A
            // client that sends nothing is answered after 2 seconds.
            if (::poll(&readable, 1, 2000) > 0) (void)::recv(connection, buffer, sizeof(buffer), 0);
            // MSG_NOSIGNAL turns a write to a client that has left into a failed send; otherwise
            // SIGPIPE could end the whole test process.
            bool open = ::send(connection, m_head.data(), m_head.size(), MSG_NOSIGNAL) > 0;
            for (std::size_t i = 0; open && i < m_body.size() && !m_stopped; ++i) {
                if (m_gap.count() > 0) std::this_thread::sleep_for(m_gap);
                open = ::send(connection, m_body.data() + i, 1, MSG_NOSIGNAL) > 0;
            }
            ::close(connection);
        }
    }

    std::string m_head;
    std::string m_body;
    std::chrono::milliseconds m_gap;
    int m_listener = -1;
    int m_port = 0;
    // Written by the test's thread and read by the serving thread, hence atomic, as is the
    // connection count.
    std::atomic<bool> m_stopped{false};
    std::atomic<int> m_connections{0};
    std::thread m_thread;
};

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// What one request reported.
struct Reported
{
    // Stays false when no callback ran, which tells silence apart from a reported null value.
    bool done = false;
    std::optional<Json> value;
    std::optional<HttpError> error;
};

class HttpFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The preference store is emptied and opened before the manager is set up, so no token or
        // shop carries over from an earlier test.
        SpUtil::resetForTesting();
        ASSERT_NE(QCoro::waitFor(SpUtil::init()), nullptr);
        SpUtil::putString(QStringLiteral("accessToken"), QString());
        SpUtil::putInt(QStringLiteral("shopId"), std::nullopt);
        m_connected = std::make_shared<bool>(true);
        // The lambda shares ownership of the flag, so the manager can hold it without pointing
        // into a destroyed fixture.
        manager().setConnectivityCheck([connected = m_connected] { return *connected; });
        manager().init(server.baseUrl());
        m_unauthorized = std::make_shared<int>(0);
        m_subscription =
            EventManager::on<UnauthorizedEvent>([count = m_unauthorized](const UnauthorizedEvent&) { ++*count; });
    }

    void TearDown() override
    {
        // Tests install a dismisser that captures their local variables by reference. It must be
        // removed here, before a later test's request could call it.
        m_subscription.cancel();
        manager().setConnectivityCheck({});
        HttpManager::setLoadingDismisser({});
    }

    static HttpManager& manager() { return HttpManager::instance(); }
    void setConnected(bool connected) { *m_connected = connected; }

    // UnauthorizedEvents delivered so far (delivery follows the post by a step).
    int unauthorizedCount()
    {
        flushEvents();
        return *m_unauthorized;
    }

    // Runs one callback-style request to its end; `done` stays false when
    // neither callback ran within the limit.
    enum class Method { get, post, patch };
    // Arguments that a method does not take are dropped: data is ignored for get, and timeOut is
    // ignored for post and patch.
    Reported call(Method method, const QString& path, Json params = nullptr, Json data = nullptr,
                  std::optional<int> timeOut = std::nullopt, std::chrono::milliseconds limit = kWaitLimit)
    {
        // The callbacks share this object, so one that runs after the limit has passed still
        // writes to live memory.
        auto reported = std::make_shared<Reported>();
        auto onSuccess = [reported](const Json& value) {
            reported->value = value;
            reported->done = true;
        };
        auto onError = [reported](const HttpError& error) {
            reported->error = error;
            reported->done = true;
        };
        switch (method) {
        case Method::get: manager().get(path, onSuccess, onError, std::move(params), timeOut); break;
        case Method::post: manager().post(path, onSuccess, onError, std::move(data), std::move(params)); break;
        case Method::patch: manager().patch(path, onSuccess, onError, std::move(data), std::move(params)); break;
        }
        holdsWithin([&] { return reported->done; }, limit);
        return *reported;
    }

    // Awaits a task of the awaited style: its value, or the HttpError it failed with.
    template <class T>
    struct Awaited
    {
        std::optional<T> value;
        std::optional<HttpError> error;
    };
    template <class T>
    static Awaited<T> await(QCoro::Task<T> task)
    {
        // Only HttpError is caught; another exception passes through and fails the test. One of
        // value and error is set on return.
        Awaited<T> awaited;
        try {
            awaited.value = awaitTask(std::move(task));
        } catch (const HttpError& error) {
            awaited.error = error;
        }
        return awaited;
    }
    static Reported awaitJson(QCoro::Task<Json> task)
    {
        Awaited<Json> awaited = await(std::move(task));
        return Reported{true, awaited.value, awaited.error};
    }

    ScriptedServer server;

private:
    std::shared_ptr<bool> m_connected;
    std::shared_ptr<int> m_unauthorized;
    EventSubscription m_subscription;
};

// The ASSERT checks return from this helper only, so the calling test goes on after a failure.
// They come first because the later lines dereference the error.
inline void expectError(const Reported& reported, const std::optional<QString>& code,
                        const std::optional<QString>& message, const Json& data = nullptr)
{
    ASSERT_TRUE(reported.done) << "nothing was reported";
    ASSERT_TRUE(reported.error.has_value()) << "succeeded with " << reported.value->dump();
    EXPECT_EQ(reported.error->code, code);
    EXPECT_EQ(reported.error->message, message);
    EXPECT_EQ(reported.error->data, data);
}
