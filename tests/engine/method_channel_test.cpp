// Method calls across the engine's messenger, between its host end (where
// plug-ins listen) and its app end.
#include "engine/app_binding.h"
#include "engine/method_channel.h"
#include "engine/plugin_registrar.h"

#include <QCoroTask>
#include <QTest>
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "support/event_wait.h"

using namespace zv;

namespace {

// Joins both ends of one engine's messenger inside the test, which plays the plug-in at the host
// end and the app at the other. The engine gets no app path, so nothing but the test speaks on the
// channels.
class MessengerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZvEngineProperties project{};
        engine = ZvEngineCreate(&project);
        ASSERT_NE(engine, nullptr);
        host = std::make_unique<BinaryMessengerImpl>(ZvEngineGetMessenger(engine));
        app = std::make_unique<BinaryMessengerImpl>(ZvEngineGetAppMessenger(engine));
    }

    // The two wrappers are released before the engine. Tests that end the engine themselves set it
    // to null, so it is not destroyed twice.
    void TearDown() override
    {
        host.reset();
        app.reset();
        if (engine) ZvEngineDestroy(engine);
    }

    // Calls a method from the app end and waits for its answer.
    MethodResponse call(const std::string& channel, const std::string& method,
                        const EncodableValue& arguments = EncodableValue())
    {
        std::optional<MethodResponse> answer;
        MethodChannel(app.get(), channel)
            .invokeMethod(method, arguments,
                          std::make_unique<MethodResponseFunction>([&](const MethodResponse& r) { answer = r; }));
        // Delivery has to wait for a later turn of the event loop. A caller may therefore rely on
        // its own code after the call running before the answer arrives.
        EXPECT_FALSE(answer.has_value()) << "answered inside the call";
        EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }));
        // A timeout gives an error answer, so the caller's check fails instead of reading an empty
        // optional.
        return answer.value_or(MethodResponse::error("no answer"));
    }

    // The host's side of "auto_update" as a plug-in would answer it.
    void serveUpdateChannel()
    {
        MethodChannel(host.get(), "auto_update")
            .setMethodCallHandler([this](const MethodCall& call, std::unique_ptr<MethodResult> result) {
                // The name is noted before the answer is chosen, so unknown and dropped methods
                // are in the list too.
                calls.push_back(call.method);
                if (call.method == "getDownloadFolder")
                    result->success("/home/u/Downloads");
                else if (call.method == "runFileWindows")
                    result->error("0", "Unable to run file");
                else if (call.method == "dropIt")
                    return;  // the result goes away unanswered
                else
                    result->notImplemented();
            });
    }

    ZvEngineRef engine = nullptr;
    std::unique_ptr<BinaryMessengerImpl> host;
    std::unique_ptr<BinaryMessengerImpl> app;
    std::vector<std::string> calls;
};

// The channel is held by reference across both waits, so it has to outlive the task; the caller
// keeps it as a local and waits for the task to finish. The second call is sent after the first
// answer has arrived, so two steps show that a "not implemented" answer does not end the
// coroutine.
QCoro::Task<std::vector<std::string>> callThenCarryOn(const MethodChannel& channel)
{
    std::vector<std::string> steps;
    MethodResponse first = co_await channel.invokeMethodAsync("startSubScreenService");
    steps.push_back(first.isNotImplemented() ? "notImplemented" : "answered");
    MethodResponse second = co_await channel.invokeMethodAsync("showSubScreen");
    steps.push_back(second.isNotImplemented() ? "notImplemented" : "answered");
    co_return steps;
}

}  // namespace

TEST_F(MessengerTest, CallGetsEachOfTheThreeAnswers)
{
    serveUpdateChannel();

    MethodResponse folder = call("auto_update", "getDownloadFolder");
    ASSERT_TRUE(folder.isSuccess());
    EXPECT_EQ(folder.result, EncodableValue("/home/u/Downloads"));

    // The handler doesn't look at the arguments, so even a list gets the fixed error, with code
    // and message unchanged.
    MethodResponse failed = call("auto_update", "runFileWindows", EncodableList{"not a map"});
    ASSERT_TRUE(failed.isError());
    EXPECT_EQ(failed.errorCode, "0");
    EXPECT_EQ(failed.errorMessage, "Unable to run file");

    // Method names are compared exactly: the capital G makes this another method, which still
    // reaches the handler but isn't known there.
    EXPECT_TRUE(call("auto_update", "GetDownloadFolder").isNotImplemented());
    EXPECT_EQ(calls, (std::vector<std::string>{"getDownloadFolder", "runFileWindows", "GetDownloadFolder"}));
}

TEST_F(MessengerTest, ArgumentsArriveIntact)
{
    // The arguments are kept at the host end and also sent back, so the test covers both
    // directions with backslashes and Chinese characters in the text.
    EncodableValue received;
    MethodChannel(host.get(), "auto_update")
        .setMethodCallHandler([&](const MethodCall& call, std::unique_ptr<MethodResult> result) {
            received = call.arguments;
            result->success(call.arguments);
        });
    const EncodableValue arguments = EncodableMap{{"filePath", "C:\\Users\\用户\\Downloads\\zarvek_pos.exe"}};
    MethodResponse echoed = call("auto_update", "runFileWindows", arguments);
    EXPECT_EQ(received, arguments);
    EXPECT_EQ(echoed.result, arguments);
}

TEST_F(MessengerTest, ChannelWithoutHandlerAnswersNotImplementedAndCallerCarriesOn)
{
    MethodChannel channel(app.get(), "main_native_channel");
    QCoro::Task<std::vector<std::string>> task = callThenCarryOn(channel);
    // waitFor runs an event loop until the task ends; without one the answers could not arrive and
    // the coroutine would not resume.
    EXPECT_EQ(QCoro::waitFor(task), (std::vector<std::string>{"notImplemented", "notImplemented"}));
}

TEST_F(MessengerTest, DroppedResultAnswersNotImplemented)
{
    serveUpdateChannel();
    // The handler returns without answering, and the destruction of its result object sends the
    // answer, so a caller is not left waiting.
    EXPECT_TRUE(call("auto_update", "dropIt").isNotImplemented());
}

TEST_F(MessengerTest, SecondAnswerIsDropped)
{
    // The first answer wins: later attempts, successes as well as errors, return false and send
    // nothing.
    MethodChannel(host.get(), "twice").setMethodCallHandler([](const MethodCall&, std::unique_ptr<MethodResult> r) {
        EXPECT_TRUE(r->success(int32_t{1}));
        EXPECT_FALSE(r->success(int32_t{2}));
        EXPECT_FALSE(r->error("late"));
    });
    MethodResponse answer = call("twice", "x");
    EXPECT_EQ(answer.result, EncodableValue(int32_t{1}));
}

TEST_F(MessengerTest, BrokenReplyReachesCallerAsError)
{
    // The handler sits on the messenger itself, below the method channel, so that it can send
    // bytes which an encoder would not produce.
    host->setMessageHandler("broken", [](const uint8_t*, size_t, BinaryReply reply) {
        // Envelope 0 announces a result, 7 a text and 9 its length, but a single byte follows.
        const uint8_t garbage[] = {0, 7, 9, 'a'};
        reply(garbage, sizeof(garbage));
    });
    MethodResponse answer = call("broken", "x");
    ASSERT_TRUE(answer.isError());
    // The caller gets an ordinary error answer with this code, and the decoder's own reason as its
    // message.
    EXPECT_EQ(answer.errorCode, malformedReplyCode);
    EXPECT_NE(answer.errorMessage.find("ends inside a text"), std::string::npos) << answer.errorMessage;
}

TEST_F(MessengerTest, BrokenCallIsRefusedWithoutReachingTheHandler)
{
    bool handled = false;
    MethodChannel(host.get(), "auto_update")
        .setMethodCallHandler([&](const MethodCall&, std::unique_ptr<MethodResult>) { handled = true; });
    std::vector<uint8_t> reply;
    bool replied = false;
    // A method name declared as ten bytes long, with three of them present.
    const uint8_t truncated[] = {7, 10, 'g', 'e', 't'};
    // The bytes go straight through the messenger, as a method channel would encode a proper call.
    // The reply is copied inside the callback because its pointer is not to be relied on
    // afterwards.
    app->send("auto_update", truncated, sizeof(truncated), [&](const uint8_t* data, size_t size) {
        reply.assign(data, data + size);
        replied = true;
    });
    ASSERT_TRUE(waitUntil([&] { return replied; }));
    EXPECT_FALSE(handled);
    CodecResult<MethodResponse> answer = StandardMethodCodec::getInstance().decodeResponse(reply.data(), reply.size());
    // The refusal itself has to be a well-formed answer that a normal caller can decode.
    ASSERT_TRUE(answer.ok());
    EXPECT_EQ(answer.value().errorCode, malformedCallCode);
}

TEST_F(MessengerTest, MessagesArriveInTheOrderSent)
{
    std::vector<int64_t> seen;
    MethodChannel(host.get(), "ordered")
        .setMethodCallHandler([&](const MethodCall& call, std::unique_ptr<MethodResult> r) {
            // The numbers are sent as 32-bit integers, and integerValue gives them back as 64-bit
            // ones; the dereference relies on each argument being an integer.
            seen.push_back(*call.arguments.integerValue());
            r->success();
        });
    MethodChannel sender(app.get(), "ordered");
    // No response function is passed, so these calls are sent without anyone waiting for their
    // answers.
    for (int32_t i = 0; i < 20; ++i) sender.invokeMethod("n", i);
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 20; }));
    // The sequence must be 0 to 19 without gaps or swaps, not merely twenty calls.
    for (int64_t i = 0; i < 20; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], i);
}

TEST_F(MessengerTest, HostCallsTheAppToo)
{
    MethodChannel(app.get(), "main_native_channel")
        .setMethodCallHandler([](const MethodCall& call, std::unique_ptr<MethodResult> r) { r->success(call.method); });
    // The direction is reversed here: the handler sits at the app end and the host end calls. The
    // method name serves as the answer.
    std::optional<MethodResponse> answer;
    MethodChannel(host.get(), "main_native_channel")
        .invokeMethod("onWeightInfoChanged", "1.25",
                      std::make_unique<MethodResponseFunction>([&](const MethodResponse& r) { answer = r; }));
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer->result, EncodableValue("onWeightInfoChanged"));
}

TEST_F(MessengerTest, ClearedHandlerNoLongerAnswers)
{
    serveUpdateChannel();
    // Passing null removes the handler through a new channel object: the registration belongs to
    // the messenger and the channel's name, not to the object that made it.
    MethodChannel(host.get(), "auto_update").setMethodCallHandler(nullptr);
    EXPECT_TRUE(call("auto_update", "getDownloadFolder").isNotImplemented());
    // The old handler would have noted the call's name, so the empty list shows that it didn't
    // run.
    EXPECT_TRUE(calls.empty());
}

TEST_F(MessengerTest, EngineEndAnswersCallsStillOwed)
{
    // The handler keeps the result and never answers; the engine then ends.
    std::unique_ptr<MethodResult> kept;
    MethodChannel(host.get(), "slow").setMethodCallHandler([&](const MethodCall&, std::unique_ptr<MethodResult> r) {
        // Moving the result out keeps it alive after the handler returns; otherwise its
        // destruction would answer the call at once.
        kept = std::move(r);
    });
    std::optional<MethodResponse> answer;
    MethodChannel(app.get(), "slow")
        .invokeMethod("x", EncodableValue(),
                      std::make_unique<MethodResponseFunction>([&](const MethodResponse& r) { answer = r; }));
    // The engine may end only after the call has been delivered; otherwise the test would cover an
    // undelivered call instead of an unanswered one.
    ASSERT_TRUE(waitUntil([&] { return kept != nullptr; }));
    // A reference of the test's own keeps the messenger handle usable after the engine is gone; it
    // is given back at the end of the test.
    ZvMessengerRef appEnd = ZvMessengerAddRef(ZvEngineGetAppMessenger(engine));
    host.reset();
    ZvEngineDestroy(engine);
    engine = nullptr;
    // There is no wait here: the answer has to be given while ZvEngineDestroy runs, as no later
    // turn of the engine could bring it.
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->isNotImplemented());

    // The app's end outlives the engine but no longer sends.
    EXPECT_FALSE(ZvMessengerIsAvailable(appEnd));
    std::optional<MethodResponse> late;
    BinaryMessengerImpl orphan(appEnd);
    MethodChannel(&orphan, "slow")
        .invokeMethod("x", EncodableValue(),
                      std::make_unique<MethodResponseFunction>([&](const MethodResponse& r) { late = r; }));
    // Unlike a call on a live engine, this one is answered inside invokeMethod, for there is no
    // engine left to deliver it.
    ASSERT_TRUE(late.has_value());
    EXPECT_TRUE(late->isNotImplemented());
    kept.reset();  // answering after the end touches nothing
    ZvMessengerRelease(appEnd);
}

// ---------------------------------------------------------------- registrars

namespace {

// Number of CountingPlugin objects alive; the constructor and destructor keep it, so a test can
// see when an owner lets its plug-in go.
int livePlugins = 0;

class CountingPlugin : public Plugin
{
public:
    CountingPlugin() { ++livePlugins; }
    ~CountingPlugin() override { --livePlugins; }
};

}  // namespace

TEST_F(MessengerTest, RegistrarIsLookedUpByName)
{
    ZvPluginRegistrarRef corvane = ZvEngineGetPluginRegistrar(engine, "Corvane");
    // Asking again with the same name has to give the same registrar, not a second one; another
    // name gets its own.
    EXPECT_EQ(ZvEngineGetPluginRegistrar(engine, "Corvane"), corvane);
    EXPECT_NE(ZvEngineGetPluginRegistrar(engine, "WindowManagerPlugin"), corvane);
    EXPECT_STREQ(ZvPluginRegistrarGetName(corvane), "Corvane");
    EXPECT_EQ(ZvPluginRegistrarGetMessenger(corvane), ZvEngineGetMessenger(engine));
    // The fixture's engine has no view controller, so the registrar has no view to offer.
    EXPECT_EQ(ZvPluginRegistrarGetView(corvane), nullptr);
}

TEST_F(MessengerTest, PluginServesUntilItsEngineEnds)
{
    // What a plug-in's registration function does with its registrar.
    PluginRegistrar* registrar =
        PluginRegistrarManager::getInstance().getRegistrar(ZvEngineGetPluginRegistrar(engine, "Corvane"));
    ASSERT_NE(registrar, nullptr);
    // The C++ wrapper is also kept per registrar: a second lookup returns the same object, so
    // plug-ins added through either lookup end up in one place.
    EXPECT_EQ(PluginRegistrarManager::getInstance().getRegistrar(ZvEngineGetPluginRegistrar(engine, "Corvane")),
              registrar);
    {
        MethodChannel channel(registrar->messenger(), "auto_update");
        channel.setMethodCallHandler(
            [](const MethodCall&, std::unique_ptr<MethodResult> r) { r->success("Windows 10+"); });
    }  // the channel object goes; its handler stays with the messenger
    // The registrar takes ownership of the plug-in, which then lives until the engine ends.
    registrar->addPlugin(std::make_unique<CountingPlugin>());
    EXPECT_EQ(livePlugins, 1);
    // The channel object is already gone here, so an answer shows that the handler lives on in the
    // messenger.
    EXPECT_EQ(call("auto_update", "getPlatformVersion").result, EncodableValue("Windows 10+"));

    app.reset();
    ZvEngineDestroy(engine);
    engine = nullptr;
    // Destroying the engine must also have destroyed the plug-in, with no call from the test to
    // remove it.
    EXPECT_EQ(livePlugins, 0);
}

// ------------------------------------------------------------------ binding

TEST_F(MessengerTest, AppChannelsFollowTheBoundEngine)
{
    // A channel handler set before the app is bound is installed on binding.
    MethodChannel(&AppBinding::messenger(), "main_native_channel")
        .setMethodCallHandler([](const MethodCall& call, std::unique_ptr<MethodResult> r) { r->success(call.method); });
    std::optional<MethodResponse> unbound;
    MethodChannel(&AppBinding::messenger(), "auto_update")
        .invokeMethod("getDownloadFolder", EncodableValue(),
                      std::make_unique<MethodResponseFunction>([&](const MethodResponse& r) { unbound = r; }));
    // Nothing is bound, so the call can't be queued for an engine and is answered within
    // invokeMethod itself.
    ASSERT_TRUE(unbound.has_value()) << "without engine the answer comes at once";
    EXPECT_TRUE(unbound->isNotImplemented());

    // From here on the same app messenger object leads to this engine; the channels above need not
    // be created again.
    AppBinding::bindMessenger(ZvEngineGetAppMessenger(engine));
    serveUpdateChannel();
    std::optional<MethodResponse> bound;
    MethodChannel(&AppBinding::messenger(), "auto_update")
        .invokeMethod("getDownloadFolder", EncodableValue(),
                      std::make_unique<MethodResponseFunction>([&](const MethodResponse& r) { bound = r; }));
    std::optional<MethodResponse> fromHost;
    MethodChannel(host.get(), "main_native_channel")
        .invokeMethod("AiSwitchFlag", "true",
                      std::make_unique<MethodResponseFunction>([&](const MethodResponse& r) { fromHost = r; }));
    // One wait covers both directions: the app's call to the host, and the host's call to the
    // handler that was set before binding.
    ASSERT_TRUE(waitUntil([&] { return bound.has_value() && fromHost.has_value(); }));
    EXPECT_EQ(bound->result, EncodableValue("/home/u/Downloads"));
    EXPECT_EQ(fromHost->result, EncodableValue("AiSwitchFlag"));
    // The binding is reached through static functions and would outlast this test, so it is undone
    // before the fixture destroys the engine.
    AppBinding::unbind();
}

// A channel keeps the buffers of the last call it decoded for the next one:
// calls of every kind and length, one after the other, each arrive whole, and
// a call that comes while the handler of another still runs (it waits in a
// loop of its own) is decoded apart, leaving the waiting call as it was.
TEST_F(MessengerTest, EachCallArrivesWholeThoughTheChannelKeepsItsBuffers)
{
    // Long enough to need the 32-bit size form, which starts at 65536 bytes.
    const std::string longText(200000, 'x');
    // The order makes kept buffers shrink, change kind and grow again: a long text is followed by
    // a short one, a map and a number, then by a text one byte longer than the first, and finally
    // by null and an empty text. A remainder of an earlier call would show up in one of the
    // comparisons.
    const std::vector<EncodableValue> arguments = {
        EncodableValue(longText),
        EncodableValue("short"),
        EncodableValue(EncodableMap{{EncodableValue("url"), EncodableValue("a")}}),
        EncodableValue(int32_t(7)),
        EncodableValue(longText + "y"),
        EncodableValue(),
        EncodableValue(std::string()),
    };
    std::vector<EncodableValue> received;
    bool innerDone = false;
    std::optional<EncodableValue> outerAfterInner;
    MethodChannel(host.get(), "kept")
        .setMethodCallHandler([&](const MethodCall& call, std::unique_ptr<MethodResult> result) {
            if (call.method == "outer") {
                // Waits, as a nested loop would, while another call comes.
                EXPECT_TRUE(waitUntil([&] { return innerDone; }));
                // The arguments are read after the inner call has been handled; had both calls
                // shared one buffer, the inner text would be found here.
                outerAfterInner = call.arguments;
            } else if (call.method == "inner") {
                innerDone = true;
            } else {
                // Takes a copy, because the channel may reuse what call refers to when the next
                // message is decoded.
                received.push_back(call.arguments);
            }
            result->success();
        });
    MethodChannel sender(app.get(), "kept");
    for (const EncodableValue& argument : arguments) sender.invokeMethod("plain", argument);
    // Sends its text by another entry point, yet it has to arrive as the same kind of value; it
    // accounts for the extra one in the count awaited below.
    sender.invokeMethodWithText("plain", "from a text");
    ASSERT_TRUE(waitUntil([&] { return received.size() == arguments.size() + 1; }));
    // The index is printed on failure to tell which change of kind or length went wrong.
    for (std::size_t i = 0; i < arguments.size(); ++i) EXPECT_EQ(received[i], arguments[i]) << i;
    EXPECT_EQ(received.back(), EncodableValue("from a text"));

    // Both calls are queued before the loop runs, and "outer" has to be first: sent the other way
    // round, innerDone would already be set and the handlers would not overlap.
    sender.invokeMethod("outer", EncodableValue(longText));
    sender.invokeMethod("inner", EncodableValue("inner's own text"));
    ASSERT_TRUE(waitUntil([&] { return outerAfterInner.has_value(); }));
    EXPECT_EQ(*outerAfterInner, EncodableValue(longText));
}
