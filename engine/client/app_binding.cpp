/*
 * Holds the process-wide link between the app and its engine: the messenger, the initial route,
 * the arguments and the view. Binding clears the previous state, attaches the new messenger and
 * copies the launch texts. While no engine is attached, messages go to a detached messenger that
 * answers with no bytes, so callers need not check first.
 */
#include "engine/app_binding.h"

#include <map>
#include <memory>
#include <utility>

namespace zv {

namespace {

// The app's messenger stays one object for the whole run, so channels may
// keep it; it forwards to the engine bound at the time and carries the
// channel handlers over when the app is bound to another engine.
class AppMessenger : public BinaryMessenger
{
public:
    void attach(ZvMessengerRef messenger)
    {
        // Dropping the old target clears its callbacks on the old engine. This comes before the
        // null check, so attaching null is the way to detach; handlers_ stays filled for the next
        // engine.
        target_.reset();
        if (!messenger) return;
        target_ = std::make_unique<BinaryMessengerImpl>(messenger);
        for (const auto& [channel, handler] : handlers_) target_->setMessageHandler(channel, handler);
    }

    void send(const std::string& channel, const uint8_t* message, size_t messageSize, BinaryReply reply) const override
    {
        if (target_)
            target_->send(channel, message, messageSize, std::move(reply));
        else
            detached_.send(channel, message, messageSize, std::move(reply));
    }

    MessageDraft draft(size_t size) const override { return target_ ? target_->draft(size) : detached_.draft(size); }

    void sendDraft(const std::string& channel, MessageDraft message, BinaryReply reply) const override
    {
        if (target_)
            target_->sendDraft(channel, std::move(message), std::move(reply));
        else
            detached_.sendDraft(channel, std::move(message), std::move(reply));
    }

    void setMessageHandler(const std::string& channel, BinaryMessageHandler handler) override
    {
        // Recorded even without a target, so a handler set before binding takes effect at the next
        // attach. It is copied here because the original is moved into the target below.
        if (handler)
            handlers_[channel] = handler;
        else
            handlers_.erase(channel);
        if (target_) target_->setMessageHandler(channel, std::move(handler));
    }

private:
    std::unique_ptr<BinaryMessengerImpl> target_;
    DetachedBinaryMessenger detached_;
    std::map<std::string, BinaryMessageHandler> handlers_;
};

struct Binding
{
    AppMessenger messenger;
    std::string initialRoute;
    std::vector<std::string> arguments;
    ZvViewRef view = nullptr;
};

Binding& binding()
{
    static Binding instance;
    return instance;
}

}  // namespace

void AppBinding::bind(const ZvAppLaunchInfo* info)
{
    // The arguments are appended below, so without this a second bind would add to the first
    // one's. A null info therefore just unbinds.
    unbind();
    if (!info) return;
    Binding& state = binding();
    state.messenger.attach(info->messenger);
    state.initialRoute = info->initial_route ? info->initial_route : "";
    // A null entry becomes an empty text, so later arguments keep their positions.
    for (int i = 0; i < info->argument_count; ++i)
        state.arguments.emplace_back(info->arguments && info->arguments[i] ? info->arguments[i] : "");
    state.view = info->view;
}

void AppBinding::bindMessenger(ZvMessengerRef messenger)
{
    // Replaces only the messenger; route, arguments and view stay as they are.
    binding().messenger.attach(messenger);
}

void AppBinding::unbind()
{
    Binding& state = binding();
    state.messenger.attach(nullptr);
    state.initialRoute.clear();
    state.arguments.clear();
    state.view = nullptr;
}

BinaryMessenger& AppBinding::messenger()
{
    return binding().messenger;
}

const std::string& AppBinding::initialRouteName()
{
    return binding().initialRoute;
}

const std::vector<std::string>& AppBinding::entryArguments()
{
    return binding().arguments;
}

ZvViewRef AppBinding::view()
{
    return binding().view;
}

}  // namespace zv
