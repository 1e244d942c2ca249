#pragma once
// A settlement whose mobile or card payment talks to the sample back end, with
// the pay desk's switches set per test, a hand-driven clock for the 3-second
// polling delays, and the toasts and loading overlay recorded.

#include "routes/cashier/settlement/settlement_fixture.h"

#include "framework/clock.h"
#include "routes/cashier/settlement/mobile_pay/mobile_card_pay_service.h"
#include "routes/cashier/settlement/mobile_pay/mobile_pay_scan_code_flow.h"
#include "support/await_task.h"
#include "support/event_wait.h"
#include "support/http_wait.h"
#include "support/sample_backend_process.h"

#include <QEventLoop>
#include <QPointer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

class MobilePayFixture : public SettlementFixture
{
protected:
    using PayJson = nlohmann::ordered_json;

    void SetUp() override
    {
        SettlementFixture::SetUp();
        SpUtil::putInt("userId", 1001);
        SpUtil::putString("accessToken", SampleBackendProcess::tokenOf(1001));
        HttpManager::instance().init(backend.baseUrl());
        HttpManager::instance().onRefreshCookies();
        Clock::install(&clock);
    }
    void TearDown() override
    {
        // Requests still under way finish before the next test starts.
        releaseHeld();
        waitForAnswers();
        Clock::install(nullptr);
        SettlementFixture::TearDown();
    }

    // Sets the pay desk's switches (the others back to their defaults) and empties its journal.
    void setSwitches(const PayJson& switches) { sampleCall("POST", "sample/pay/switches", switches.dump()); }
    // Lets the answers the switches hold go, and holds none after.
    void releaseHeld() { sampleCall("POST", "sample/pay/release", "{}"); }

    // The pay requests the back end received so far, oldest first.
    PayJson journal() { return sampleCall("GET", "sample/pay/journal", {}).at("data"); }

    int requestsTo(const std::string& path)
    {
        int count = 0;
        const PayJson requests = journal().at("requests");
        for (const PayJson& entry : requests)
            if (entry.at("path") == path) ++count;
        return count;
    }

    int statusQueries() { return requestsTo("api/order-server/offline/getOrderPayStatus"); }
    int detailQueries()
    {
        int count = 0;
        const PayJson requests = journal().at("requests");
        for (const PayJson& entry : requests)
            if (entry.at("path").get<std::string>().rfind("api/order-server/offline/id/", 0) == 0) ++count;
        return count;
    }

    // An order created on the back end as not yet paid.
    SettleOrderInfoBean createOrder(double paidAmount = 25.5)
    {
        SettleMakeOrderParam request;
        request.shopId = 101;
        request.payWay = 2;
        request.totalPrice = paidAmount;
        request.paidAmount = paidAmount;
        const auto order = awaitTask(MobileCardPayService::createNoPaidOrder(request));
        EXPECT_TRUE(order.has_value());
        return order.value_or(SettleOrderInfoBean{});
    }

    // Moves the clock on and lets the request it started go out and be answered.
    void advance(qint64 ms)
    {
        clock.advance(ms);
        settle();
    }

    // The requests started so far have gone out and their answers have been handled.
    static void settle()
    {
        flushEvents();
        waitForAnswers();
    }

    SampleBackendProcess backend;
    ManualClock clock;

private:
    // Talks to the sample back end's own switches, outside the program's client and log.
    PayJson sampleCall(const QByteArray& method, const QString& path, const std::string& body)
    {
        QNetworkAccessManager client;
        QNetworkRequest request(QUrl(backend.baseUrl() + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        QNetworkReply* reply = client.sendCustomRequest(request, method, QByteArray::fromStdString(body));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished()) loop.exec();
        const PayJson answer = PayJson::parse(reply->readAll().toStdString(), nullptr, false);
        reply->deleteLater();
        EXPECT_TRUE(answer.is_object() && answer.value("code", -1) == 0) << "sample back end: " << answer.dump();
        return answer.is_object() ? answer : PayJson::object({{"data", nullptr}});
    }
};

// The mobile-payment page's flow for a new order of the sample back end, its
// actions counted.
class MobilePayFlowFixture : public MobilePayFixture
{
protected:
    void TearDown() override
    {
        // Requests still under way finish first; then the flows a test left
        // open go (a closed one has gone by itself).
        waitForAnswers();
        for (const QPointer<MobilePayScanCodeFlow>& flow : flows) delete flow.data();
        flows.clear();
        MobilePayFixture::TearDown();
    }

    QPointer<MobilePayScanCodeFlow> openFlow(const std::optional<MobilePayConfigurationBean>& configuration)
    {
        MobilePayScanCodeFlow::Actions actions;
        actions.loading = CommonLoadingProxy([this] { ++pageLoadingShown; }, [this] { ++pageLoadingHidden; });
        actions.screenLoading = CommonLoadingProxy([this] { ++screenLoadingShown; }, [this] { ++screenLoadingHidden; });
        actions.paid = [this] { ++paid; };
        actions.customerCodeFailed = [this] { ++failed; };
        actions.sendMessage2SubScreen = [this](const SettlementController::SubScreenArgs& args) {
            messages.push_back(args);
        };
        QPointer<MobilePayScanCodeFlow> flow = new MobilePayScanCodeFlow(createOrder(), actions);
        flows.push_back(flow);
        flow->open(configuration);
        settle();
        return flow;
    }

    // A shop that collects by the official pay code.
    static MobilePayConfigurationBean officialCodeShop()
    {
        MobilePayConfigurationBean configuration;
        configuration.mobilePaymentFlag = true;
        configuration.shopCodeFlag = 0;
        configuration.wechatQRCodeUrl = "";
        configuration.alipayQRCodeUrl = "";
        return configuration;
    }

    std::vector<QPointer<MobilePayScanCodeFlow>> flows;
    int paid = 0;
    int failed = 0;
    int pageLoadingShown = 0;
    int pageLoadingHidden = 0;
    int screenLoadingShown = 0;
    int screenLoadingHidden = 0;
    std::vector<SettlementController::SubScreenArgs> messages;
};
