#pragma once
// The back-end client against a scripted back end on loopback, in both call
// styles, with the preference store open for the session headers.

#include <QString>

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "eventbus/event_bus.h"
#include "eventbus/event_bus_bean.h"
#include "http/http_manager.h"
#include "support/await_task.h"
#include "support/event_wait.h"
#include "support/scripted_server.h"
#include "utils/sp_util.h"

using jsonmap::Json;

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// What one request reported.
struct Reported
{
    bool done = false;
    std::optional<Json> value;
    std::optional<HttpError> error;
};

class HttpFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SpUtil::resetForTesting();
        ASSERT_NE(QCoro::waitFor(SpUtil::init()), nullptr);
        SpUtil::putString(QStringLiteral("accessToken"), QString());
        SpUtil::putInt(QStringLiteral("shopId"), std::nullopt);
        m_connected = std::make_shared<bool>(true);
        manager().setConnectivityCheck([connected = m_connected] { return *connected; });
        manager().init(server.baseUrl());
        m_unauthorized = std::make_shared<int>(0);
        m_subscription = EventManager::on<UnauthorizedEvent>(
            [count = m_unauthorized](const UnauthorizedEvent&) { ++*count; });
    }

    void TearDown() override
    {
        m_subscription.cancel();
        manager().setConnectivityCheck({});
        HttpManager::setLoadingDismisser({});
    }

    static HttpManager& manager() { return HttpManager::instance(); }
    void setConnected(bool connected) { *m_connected = connected; }

    // UnauthorizedEvents delivered so far (delivery follows the post by a step).
    int unauthorizedCount()
    {
        spinEventLoop(std::chrono::milliseconds(30));
        return *m_unauthorized;
    }

    // Runs one callback-style request to its end; `done` stays false when
    // neither callback ran within the limit.
    enum class Method { get, post, patch };
    Reported call(Method method, const QString& path, Json params = nullptr, Json data = nullptr, std::optional<int> timeOut = std::nullopt,
                  std::chrono::milliseconds limit = std::chrono::seconds(5))
    {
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
        case Method::get:
            manager().get(path, onSuccess, onError, std::move(params), timeOut);
            break;
        case Method::post:
            manager().post(path, onSuccess, onError, std::move(data), std::move(params));
            break;
        case Method::patch:
            manager().patch(path, onSuccess, onError, std::move(data), std::move(params));
            break;
        }
        waitUntil([&] { return reported->done; }, limit);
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

inline void expectError(const Reported& reported, const std::optional<QString>& code,
                        const std::optional<QString>& message, const Json& data = nullptr)
{
    ASSERT_TRUE(reported.done) << "nothing was reported";
    ASSERT_TRUE(reported.error.has_value()) << "succeeded with " << reported.value->dump();
    EXPECT_EQ(reported.error->code, code);
    EXPECT_EQ(reported.error->message, message);
    EXPECT_EQ(reported.error->data, data);
}
