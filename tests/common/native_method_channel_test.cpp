// The main window's native channel: calls toward a host that may not serve
// it, the host's reports, and the state they feed.
#include "common/native_method_channel.h"
#include "framework/dependency_container.h"
#include "common/native_state_controller.h"
#include "utils/sp_util.h"

#include "support/await_task.h"
#include "support/event_wait.h"

#include "engine/app_binding.h"
#include "engine/binary_messenger.h"
#include "engine/engine_api.h"
#include "engine/method_channel.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace {

using zv::EncodableMap;
using zv::EncodableValue;
using zv::MethodResponse;

// An engine whose app end is the program's, with the host's end of the
// channel in the test's hands.
class HostEnd
{
public:
    HostEnd()
    {
        ZvEngineProperties project{};
        engine = ZvEngineCreate(&project);
        zv::AppBinding::bindMessenger(ZvEngineGetAppMessenger(engine));
        messenger = std::make_unique<zv::BinaryMessengerImpl>(ZvEngineGetMessenger(engine));
    }
    ~HostEnd()
    {
        NativeMethodChannel::resetForTesting();
        zv::AppBinding::unbind();
        messenger.reset();
        ZvEngineDestroy(engine);
    }

    zv::MethodChannel channel() const { return zv::MethodChannel(messenger.get(), NativeMethodChannel::kChannelName); }

    // Serves the channel: records each call and answers with `answer`.
    void serve(std::function<MethodResponse(const zv::MethodCall&)> answer)
    {
        channel().setMethodCallHandler(
            [this, answer](const zv::MethodCall& call, std::unique_ptr<zv::MethodResult> result) {
                calls.push_back(call);
                result->answer(answer(call));
            });
    }

    // Calls the program from the host's end and waits for its answer.
    MethodResponse callProgram(const std::string& method, const EncodableValue& arguments = {})
    {
        std::optional<MethodResponse> answer;
        channel().invokeMethod(
            method, arguments,
            std::make_unique<zv::MethodResponseFunction>([&](const MethodResponse& r) { answer = r; }));
        EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }));
        return answer.value_or(MethodResponse::error("no answer"));
    }

    ZvEngineRef engine = nullptr;
    std::unique_ptr<zv::BinaryMessengerImpl> messenger;
    std::vector<zv::MethodCall> calls;
};

// Every outgoing operation, awaited; the text shows what the caller got.
struct Outgoing
{
    const char* method;
    EncodableValue sent;
    std::function<QCoro::Task<QString>()> run;
};

QCoro::Task<QString> done(QCoro::Task<void> task)
{
    co_await std::move(task);
    co_return QStringLiteral("done");
}
QCoro::Task<QString> flag(QCoro::Task<bool> task)
{
    co_return (co_await std::move(task)) ? QStringLiteral("true") : QStringLiteral("false");
}
QCoro::Task<QString> text(QCoro::Task<std::optional<QString>> task)
{
    co_return (co_await std::move(task)).value_or(QStringLiteral("none"));
}

NativeMethodChannel& c()
{
    return NativeMethodChannel::getInstance();
}

std::vector<Outgoing> outgoingCalls()
{
    return {
        {"saveAccessToken", EncodableValue("tok"), [] { return done(c().saveAccessToken("tok")); }},
        {"saveShopId", EncodableValue("17"), [] { return done(c().saveShopId("17")); }},
        {"isSupportDoubleScreen", EncodableValue(), [] { return flag(c().isSupportDoubleScreen()); }},
        {"checkPresentationPermission", EncodableValue(), [] { return flag(c().checkPresentationPermission()); }},
        {"getShowSubScreenStatus", EncodableValue(), [] { return flag(c().getShowSubScreenStatus()); }},
        {"setSubScreenDirection", EncodableValue("1"), [] { return done(c().setSubScreenDirection("1")); }},
        {"stopSubScreenService", EncodableValue(), [] { return done(c().stopSubScreenService()); }},
        {"startSubScreenService", EncodableValue(), [] { return flag(c().startSubScreenService()); }},
        {"showSubScreen", EncodableValue(), [] { return done(c().showSubScreen()); }},
        {"dispatchBusinessMessageToSubScreen", EncodableValue("{\"code\":901}"),
         [] { return done(c().dispatchBusinessMessageToSubScreen("{\"code\":901}")); }},
        {"scaleTare", EncodableValue(), [] { return text(c().scaleTare()); }},
        {"scaleClearZero", EncodableValue(), [] { return text(c().scaleClearZero()); }},
        {"initAiSdk", EncodableValue(), [] { return text(c().initAiSdk()); }},
        {"syncGoodsAndLearn", EncodableValue("{\"goodsCode\":\"A1\"}"),
         [] { return done(c().syncGoodsAndLearn("{\"goodsCode\":\"A1\"}")); }},
        {"startTextToSpeech", EncodableValue(EncodableMap{{EncodableValue("message"), EncodableValue("苹果")}}),
         [] { return done(c().startTextToSpeech(QStringLiteral("苹果"))); }},
    };
}

// What the caller gets when nobody serves the channel: the empty result.
QString emptyResult(const char* method)
{
    static const std::set<std::string> flags{"isSupportDoubleScreen", "checkPresentationPermission",
                                             "getShowSubScreenStatus", "startSubScreenService"};
    static const std::set<std::string> texts{"scaleTare", "scaleClearZero", "initAiSdk"};
    if (flags.contains(method)) return QStringLiteral("false");
    if (texts.contains(method)) return QStringLiteral("none");
    return QStringLiteral("done");
}

class NativeChannel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Di::reset();
        SpUtil::resetForTesting();
        QFile::remove(SpUtil::storeFilePath());
        awaitTask(SpUtil::init());
    }
    void TearDown() override
    {
        NativeMethodChannel::resetForTesting();
        zv::AppBinding::unbind();
        Di::reset();
        SpUtil::resetForTesting();
    }
};

TEST_F(NativeChannel, CallsNobodyServesEndWithTheirEmptyResultAndTheCallerGoesOn)
{
    // Without an engine, and with an engine whose host registers no handler.
    for (bool withEngine : {false, true}) {
        std::unique_ptr<HostEnd> host = withEngine ? std::make_unique<HostEnd>() : nullptr;
        NativeMethodChannel::resetForTesting();
        for (const Outgoing& call : outgoingCalls()) {
            // The step after the call runs, with the empty result.
            EXPECT_EQ(awaitTask(call.run()), emptyResult(call.method))
                << call.method << (withEngine ? " with engine" : " without engine");
        }
    }
}

TEST_F(NativeChannel, EachOperationSendsItsMethodAndArgumentAndReadsTheAnswer)
{
    HostEnd host;
    host.serve([](const zv::MethodCall& call) {
        if (call.method == "scaleTare" || call.method == "scaleClearZero" || call.method == "initAiSdk") {
            return MethodResponse::success(EncodableValue("ok"));
        }
        return MethodResponse::success(EncodableValue(true));
    });
    for (const Outgoing& call : outgoingCalls()) {
        host.calls.clear();
        const QString got = awaitTask(call.run());
        ASSERT_EQ(host.calls.size(), 1u) << call.method;
        EXPECT_EQ(host.calls[0].method, call.method);
        EXPECT_EQ(host.calls[0].arguments, call.sent) << call.method;
        const QString expected = emptyResult(call.method) == "false"  ? QStringLiteral("true")
                                 : emptyResult(call.method) == "none" ? QStringLiteral("ok")
                                                                      : QStringLiteral("done");
        EXPECT_EQ(got, expected) << call.method;
    }
}

TEST_F(NativeChannel, AnErrorAnswerOrAnAnswerOfAnotherKindGivesTheEmptyResult)
{
    HostEnd host;
    for (const MethodResponse& answer :
         {MethodResponse::error("0", "busy"), MethodResponse::success(EncodableValue(7))}) {
        host.serve([answer](const zv::MethodCall&) { return answer; });
        for (const Outgoing& call : outgoingCalls()) {
            EXPECT_EQ(awaitTask(call.run()), emptyResult(call.method)) << call.method;
        }
    }
}

class HostReports : public NativeChannel
{
protected:
    void SetUp() override
    {
        NativeChannel::SetUp();
        state = Di::put(new NativeStateController(), true);
        host = std::make_unique<HostEnd>();
    }
    void TearDown() override
    {
        host.reset();
        NativeChannel::TearDown();
    }

    NativeStateController* state = nullptr;
    std::unique_ptr<HostEnd> host;
};

TEST_F(HostReports, NoHandlerBeforeTheFirstOutgoingCall)
{
    EXPECT_TRUE(host->callProgram("AiSwitchFlag", EncodableValue("false")).isNotImplemented());
    EXPECT_TRUE(state->aiSwitchFlag.peek());
}

TEST_F(HostReports, AiSwitchFlagIsTrueOnlyForTheExactText)
{
    NativeMethodChannel::getInstance();
    const std::pair<EncodableValue, bool> cases[] = {
        {EncodableValue("true"), true},   {EncodableValue("TRUE"), false}, {EncodableValue("True"), false},
        {EncodableValue("false"), false}, {EncodableValue(""), false},     {EncodableValue("true"), true},
    };
    for (const auto& [argument, expected] : cases) {
        state->aiSwitchFlag.set(!expected);
        EXPECT_TRUE(host->callProgram("AiSwitchFlag", argument).isSuccess());
        EXPECT_EQ(state->aiSwitchFlag.peek(), expected) << *argument.textValue();
        EXPECT_EQ(SpUtil::getBool("AI_SWITCH_FLAG"), expected) << *argument.textValue();
    }
    // Not a text: the call fails and nothing changes.
    for (const EncodableValue& argument : {EncodableValue(true), EncodableValue(), EncodableValue(1)}) {
        EXPECT_TRUE(host->callProgram("AiSwitchFlag", argument).isError());
        EXPECT_TRUE(state->aiSwitchFlag.peek());
        EXPECT_EQ(SpUtil::getBool("AI_SWITCH_FLAG"), true);
    }
}

TEST_F(HostReports, WeightIsReadAndThenHandedToTheCallback)
{
    NativeMethodChannel& channel = NativeMethodChannel::getInstance();
    std::vector<std::pair<EncodableValue, double>> seen;
    channel.seOnWeightInfoChangedCallback(
        [&](const EncodableValue& arguments) { seen.emplace_back(arguments, state->weight.peek()); });

    EXPECT_TRUE(host->callProgram("onWeightInfoChanged", EncodableValue("1.25")).isSuccess());
    EXPECT_DOUBLE_EQ(state->weight.peek(), 1.25);
    ASSERT_EQ(seen.size(), 1u);
    // The callback runs after the weight is stored, with the call's arguments.
    EXPECT_EQ(seen[0].first, EncodableValue("1.25"));
    EXPECT_DOUBLE_EQ(seen[0].second, 1.25);

    for (const EncodableValue& bad : {EncodableValue("abc"), EncodableValue(""), EncodableValue(EncodableMap{})}) {
        EXPECT_TRUE(host->callProgram("onWeightInfoChanged", bad).isError());
    }
    EXPECT_DOUBLE_EQ(state->weight.peek(), 1.25);
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(HostReports, AiReportsReachTheCallbackAndTheSwitch)
{
    NativeMethodChannel& channel = NativeMethodChannel::getInstance();
    std::vector<EncodableValue> results;
    channel.setOnAiRecognitionCallback([&](const EncodableValue& arguments) { results.push_back(arguments); });
    EXPECT_TRUE(host->callProgram("onAiRecognitionResult", EncodableValue("[{\"goodsCode\":\"A1\"}]")).isSuccess());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], EncodableValue("[{\"goodsCode\":\"A1\"}]"));

    for (const char* method : {"sdkPluginNotInstall", "pluginMustUpgrade"}) {
        state->aiRecognitionOn.set(true);
        EXPECT_TRUE(host->callProgram(method, EncodableValue(3)).isSuccess());
        EXPECT_FALSE(state->aiRecognitionOn.peek()) << method;
    }
    // Methods the program has nothing to do for are answered all the same.
    for (const char* method : {"sendUmengDeviceToken", "sendUmengPushMessage", "somethingElse", "aiswitchflag"}) {
        state->aiRecognitionOn.set(true);
        EXPECT_TRUE(host->callProgram(method, EncodableValue("true")).isSuccess()) << method;
        EXPECT_TRUE(state->aiRecognitionOn.peek()) << method;
        EXPECT_TRUE(state->aiSwitchFlag.peek()) << method;
    }
    EXPECT_EQ(results.size(), 1u);
}

TEST(NativeStateControllerFlag, ReadFromTheStoreOnlyOnceItIsOpen)
{
    struct Case
    {
        std::optional<bool> stored;
        bool expected;
    };
    const Case cases[] = {{false, false}, {true, true}, {std::nullopt, true}};
    for (const Case& c : cases) {
        Di::reset();
        SpUtil::resetForTesting();
        QFile::remove(SpUtil::storeFilePath());
        awaitTask(SpUtil::init());
        SpUtil::putBool("AI_SWITCH_FLAG", c.stored);
        SpUtil::resetForTesting();

        // Registered before the store is open, as at the start of the main window.
        auto* controller = Di::put(new NativeStateController(), true);
        EXPECT_FALSE(controller->hasReadAiSwitchFlag());
        awaitTask(SpUtil::init());
        controller->readAiSwitchFlag();
        EXPECT_EQ(controller->aiSwitchFlag.peek(), c.expected);

        // Registered with the store open: read at once.
        auto* later = Di::put(new NativeStateController(), true);
        EXPECT_TRUE(later->hasReadAiSwitchFlag());
        EXPECT_EQ(later->aiSwitchFlag.peek(), c.expected);
    }
    Di::reset();
    SpUtil::resetForTesting();
}

}  // namespace
