/*
 * Wraps the engine's C messenger in C++ objects and settles who owns the data behind each
 * callback. A reply function travels to the engine as a heap object, taken back by forwardReply
 * or, when the send is refused, by the sender. For incoming messages the messenger owns the
 * handlers and the engine holds only their addresses. Drafts let a message be written into memory
 * the engine supplies, with an own buffer when it supplies none.
 */
#include "engine/binary_messenger.h"

#include <utility>

namespace zv {

namespace {

// Takes back the reply allocated in send or sendDraft and frees it, so it may run only once for
// each.
void forwardReply(const uint8_t* data, size_t size, void* userData)
{
    std::unique_ptr<BinaryReply> reply(static_cast<BinaryReply*>(userData));
    if (*reply) (*reply)(data, size);
}

// Answers a received message once; if the handler drops it unanswered, the
// last copy answers with no bytes so the sender is not left waiting.
class ResponseSlot
{
public:
    // Takes its own reference to the messenger, since a handler may keep the reply and answer
    // after the callback has returned.
    ResponseSlot(ZvMessengerRef messenger, const ZvMessageResponseHandle* handle)
        : messenger_(ZvMessengerAddRef(messenger)), handle_(handle)
    {
    }
    ~ResponseSlot()
    {
        respond(nullptr, 0);
        ZvMessengerRelease(messenger_);
    }
    ResponseSlot(const ResponseSlot&) = delete;
    ResponseSlot& operator=(const ResponseSlot&) = delete;

    void respond(const uint8_t* data, size_t size)
    {
        if (answered_) return;
        answered_ = true;
        ZvMessengerSendResponse(messenger_, handle_, data, size);
    }

private:
    ZvMessengerRef messenger_;
    const ZvMessageResponseHandle* handle_;
    bool answered_ = false;
};

void forwardMessage(ZvMessengerRef messenger, const ZvMessengerMessage* message, void* userData)
{
    const auto& handler = *static_cast<BinaryMessageHandler*>(userData);
    auto slot = std::make_shared<ResponseSlot>(messenger, message->response_handle);
    BinaryReply reply = [slot](const uint8_t* data, size_t size) { slot->respond(data, size); };
    // A copy: the handler may replace itself while it runs.
    BinaryMessageHandler current = handler;
    current(message->message, message->message_size, std::move(reply));
}

}  // namespace

MessageDraft& MessageDraft::operator=(MessageDraft&& other) noexcept
{
    if (this == &other) return *this;
    // A draft still held here is given back first; overwriting the handle would lose it.
    if (draft_) ZvMessageDraftDiscard(draft_);
    own_ = std::move(other.own_);
    draft_ = std::exchange(other.draft_, nullptr);
    // An engine draft keeps its address, so the pointer moves along; otherwise it is taken afresh
    // from the buffer now held here.
    data_ = draft_ ? std::exchange(other.data_, nullptr) : own_.data();
    size_ = std::exchange(other.size_, 0);
    other.data_ = nullptr;
    return *this;
}

MessageDraft::~MessageDraft()
{
    if (draft_) ZvMessageDraftDiscard(draft_);
}

// The caller must send or discard the returned draft; the destructor then finds null and leaves it
// alone.
ZvMessageDraftRef MessageDraft::release()
{
    data_ = nullptr;
    size_ = 0;
    return std::exchange(draft_, nullptr);
}

BinaryMessengerImpl::BinaryMessengerImpl(ZvMessengerRef messenger) : messenger_(ZvMessengerAddRef(messenger)) {}

BinaryMessengerImpl::~BinaryMessengerImpl()
{
    // The engine holds raw pointers to the handlers, so its callbacks are cleared before the map
    // goes, and the messenger is released last because clearing needs it.
    for (const auto& entry : handlers_) ZvMessengerSetCallback(messenger_, entry.first.c_str(), nullptr, nullptr);
    ZvMessengerRelease(messenger_);
}

void BinaryMessengerImpl::send(const std::string& channel, const uint8_t* message, size_t messageSize,
                               BinaryReply reply) const
{
    if (!reply) {
        ZvMessengerSend(messenger_, channel.c_str(), message, messageSize);
        return;
    }
    auto* pending = new BinaryReply(std::move(reply));
    // A false result is taken to mean that forwardReply will not run, so the reply is reclaimed
    // here and called with no bytes.
    if (!ZvMessengerSendWithReply(messenger_, channel.c_str(), message, messageSize, forwardReply, pending)) {
        std::unique_ptr<BinaryReply> owned(pending);
        (*owned)(nullptr, 0);
    }
}

MessageDraft BinaryMessengerImpl::draft(size_t size) const
{
    uint8_t* data = nullptr;
    if (ZvMessageDraftRef draft = ZvMessengerDraftMessage(messenger_, size, &data))
        return MessageDraft(draft, data, size);
    return MessageDraft(size);
}

void BinaryMessengerImpl::sendDraft(const std::string& channel, MessageDraft message, BinaryReply reply) const
{
    if (message.engineDraft() == nullptr) {
        send(channel, message.data(), message.size(), std::move(reply));
        return;
    }
    // Released before the send, so that the destructor of message does not discard a draft already
    // handed over.
    ZvMessageDraftRef draft = message.release();
    auto* pending = reply ? new BinaryReply(std::move(reply)) : nullptr;
    if (!ZvMessengerSendDraft(messenger_, channel.c_str(), draft, pending ? forwardReply : nullptr, pending) &&
        pending) {
        std::unique_ptr<BinaryReply> owned(pending);
        (*owned)(nullptr, 0);
    }
}

void BinaryMessengerImpl::setMessageHandler(const std::string& channel, BinaryMessageHandler handler)
{
    if (!handler) {
        ZvMessengerSetCallback(messenger_, channel.c_str(), nullptr, nullptr);
        handlers_.erase(channel);
        return;
    }
    auto owned = std::make_unique<BinaryMessageHandler>(std::move(handler));
    // The engine gets the new address before the assignment below destroys the old handler. Moving
    // the unique_ptr into the map does not change that address.
    ZvMessengerSetCallback(messenger_, channel.c_str(), forwardMessage, owned.get());
    handlers_[channel] = std::move(owned);
}

void DetachedBinaryMessenger::send(const std::string&, const uint8_t*, size_t, BinaryReply reply) const
{
    if (reply) reply(nullptr, 0);
}

void DetachedBinaryMessenger::setMessageHandler(const std::string&, BinaryMessageHandler) {}

}  // namespace zv
