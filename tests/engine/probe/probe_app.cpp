// A stand-in app for the engine's tests. Its entry binds to the engine,
// shows the route in its view and answers on the channel "probe":
//   "launch"    -> {route, arguments, hasView}
//   "echo"      -> the argument
//   "askHost"   -> calls "ping" on "probe_host" with the argument and answers
//                  what the host answered, as {kind, value}
#include "engine/app_binding.h"
#include "engine/method_channel.h"

#include <QLabel>
#include <QLayout>
#include <QWidget>

#include <memory>

namespace {

// The channel is built on the first call, which start() makes after AppBinding::bind(), so
// messenger() is not asked for before the app is bound. Later calls return the same object.
zv::MethodChannel& probeChannel()
{
    static zv::MethodChannel channel(&zv::AppBinding::messenger(), "probe");
    return channel;
}

// Flattens a response into a {kind, value} map that can itself travel as a result. An error passes
// on its code alone, and notImplemented leaves the switch for the last return, with a default-made
// value.
zv::EncodableValue describe(const zv::MethodResponse& response)
{
    switch (response.kind) {
    case zv::MethodResponse::Kind::success: return zv::EncodableMap{{"kind", "success"}, {"value", response.result}};
    case zv::MethodResponse::Kind::error: return zv::EncodableMap{{"kind", "error"}, {"value", response.errorCode}};
    case zv::MethodResponse::Kind::notImplemented: break;
    }
    return zv::EncodableMap{{"kind", "notImplemented"}, {"value", zv::EncodableValue()}};
}

void handleProbe(const zv::MethodCall& call, std::unique_ptr<zv::MethodResult> result)
{
    if (call.method == "launch") {
        zv::EncodableList arguments;
        for (const std::string& argument : zv::AppBinding::entryArguments()) arguments.emplace_back(argument);
        result->success(zv::EncodableMap{{"route", zv::AppBinding::initialRouteName()},
                                         {"arguments", arguments},
                                         {"hasView", zv::AppBinding::view() != nullptr}});
    } else if (call.method == "echo") {
        result->success(call.arguments);
    } else if (call.method == "askHost") {
        static zv::MethodChannel host(&zv::AppBinding::messenger(), "probe_host");
        // The host answers through a callback that may run after this function has returned, so
        // the callback has to own the result. Sharing it, where a unique_ptr capture would make
        // the lambda move-only, keeps the lambda copyable.
        std::shared_ptr<zv::MethodResult> shared(std::move(result));
        host.invokeMethod("ping", call.arguments,
                          std::make_unique<zv::MethodResponseFunction>(
                              [shared](const zv::MethodResponse& response) { shared->success(describe(response)); }));
    } else {
        result->notImplemented();
    }
}

int start(const ZvAppLaunchInfo* info, const char* label)
{
    // Binding comes first: the channel, the view and the route below are all read through
    // AppBinding.
    zv::AppBinding::bind(info);
    probeChannel().setMethodCallHandler(handleProbe);
    // Without a native handle the label is skipped and the channel still answers. With one, the
    // handle must be a QWidget that already has a layout.
    if (auto* view = static_cast<QWidget*>(ZvViewGetNativeHandle(zv::AppBinding::view()))) {
        auto* text = new QLabel(QString::fromUtf8(label) + QString::fromStdString(zv::AppBinding::initialRouteName()));
        text->setObjectName(QStringLiteral("probeLabel"));
        view->layout()->addWidget(text);
    }
    return 0;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int ZvAppMain(const ZvAppLaunchInfo* info)
{
    return start(info, "route ");
}

// A second exported entry that differs in its label, so the text in the view tells which entry
// ran. C linkage keeps the symbol name unmangled for lookup by name.
extern "C" __attribute__((visibility("default"))) int ZvProbeOtherEntry(const ZvAppLaunchInfo* info)
{
    return start(info, "other ");
}
