/*
 * Carries method calls over a named channel of a binary messenger, in both directions. Outgoing
 * calls are encoded and sent, and the reply is decoded into the caller's result; one that cannot
 * be decoded becomes an error. Text calls have a shorter route, with the text copied straight into
 * a message draft behind a small head. Incoming messages are offered to the text handler first, if
 * there is one, and otherwise decoded as ordinary calls. Buffers are reused on both sides, and set
 * aside or marked while in use, because handlers and replies may call back into the channel.
 */
#include "engine/method_channel.h"

#include <cstring>
#include <string_view>

namespace zv {

namespace {

// The result a handler receives: its answer goes back as an envelope. If the
// handler drops it unanswered, the caller hears "not implemented".
class ReplyMethodResult : public MethodResult
{
public:
    // The codec is not owned and must outlive this result, which a handler may keep after its call
    // has ended.
    ReplyMethodResult(BinaryReply reply, const StandardMethodCodec* codec) : reply_(std::move(reply)), codec_(codec) {}
    ~ReplyMethodResult() override
    {
        // Has to happen in this destructor: by the time the base class is destroyed, deliver and
        // the members it uses are gone.
        if (!answered()) notImplemented();
    }

protected:
    void deliver(const MethodResponse& response) override
    {
        const std::vector<uint8_t> envelope = codec_->encodeResponse(response);
        if (reply_) reply_(envelope.data(), envelope.size());
    }

private:
    BinaryReply reply_;
    const StandardMethodCodec* codec_;
};

}  // namespace

MethodChannel::MethodChannel(BinaryMessenger* messenger, std::string name, const StandardMethodCodec* codec)
    : messenger_(messenger), name_(std::move(name)), codec_(codec)
{
}

void MethodChannel::invokeMethod(const std::string& method, const EncodableValue& arguments,
                                 std::unique_ptr<MethodResult> result) const
{
    codec_->encodeMethodCall(encoded_, method, arguments);
    send(std::move(result));
}

void MethodChannel::invokeMethodWithText(const std::string& method, std::string_view text,
                                         std::unique_ptr<MethodResult> result) const
{
    TextCall call = beginTextCall(method, text.size());
    // An empty view may hold a null pointer, which memcpy does not accept even for zero bytes.
    if (!text.empty()) std::memcpy(call.text(), text.data(), text.size());
    sendTextCall(std::move(call), std::move(result));
}

MethodChannel::TextCall MethodChannel::beginTextCall(const std::string& method, size_t size) const
{
    // The head is small: written apart, then put before the text's room.
    std::vector<uint8_t> head;
    // The head is encoded with the text's size, so the caller must fill exactly that many bytes
    // before sending.
    codec_->encodeTextCallHead(head, method, size);
    TextCall call;
    // One block for both parts: a head of 20 bytes and a text of 100 make a draft of 120, with at_
    // at 20.
    call.message_ = messenger_->draft(head.size() + size);
    std::memcpy(call.message_.data(), head.data(), head.size());
    call.at_ = head.size();
    call.size_ = size;
    return call;
}

void MethodChannel::sendTextCall(TextCall call, std::unique_ptr<MethodResult> result) const
{
    sendMessage(std::move(call.message_), std::move(result));
}

void MethodChannel::sendMessage(MessageDraft message, std::unique_ptr<MethodResult> result) const
{
    if (!result) {
        messenger_->sendDraft(name_, std::move(message));
        return;
    }
    // The lambda captures the result and the codec instead of this, so the channel object may be
    // gone when the reply arrives. The shared pointer keeps the lambda copyable, which a
    // unique_ptr would not.
    std::shared_ptr<MethodResult> shared(std::move(result));
    const StandardMethodCodec* codec = codec_;
    messenger_->sendDraft(name_, std::move(message), [shared, codec](const uint8_t* reply, size_t size) {
        CodecResult<MethodResponse> decoded = codec->decodeResponse(reply, size);
        if (decoded.ok())
            shared->answer(decoded.value());
        else
            shared->error(malformedReplyCode, decoded.error());
    });
}

void MethodChannel::send(std::unique_ptr<MethodResult> result) const
{
    // The messenger copies the bytes before it returns (or answers at once),
    // so the buffer is free again for the next call, even one made from the reply.
    std::vector<uint8_t> message = std::move(encoded_);
    encoded_.clear();
    if (!result) {
        messenger_->send(name_, message.data(), message.size());
    } else {
        std::shared_ptr<MethodResult> shared(std::move(result));
        const StandardMethodCodec* codec = codec_;
        messenger_->send(name_, message.data(), message.size(), [shared, codec](const uint8_t* reply, size_t size) {
            CodecResult<MethodResponse> decoded = codec->decodeResponse(reply, size);
            if (decoded.ok())
                shared->answer(decoded.value());
            else
                shared->error(malformedReplyCode, decoded.error());
        });
    }
    // The buffer returns only if it is within kKeptRoom, so one large message does not hold its
    // memory, and only if it has more room than what a nested call left behind.
    if (message.capacity() <= kKeptRoom && message.capacity() > encoded_.capacity()) encoded_ = std::move(message);
}

MethodCallAwaitable MethodChannel::invokeMethodAsync(const std::string& method, const EncodableValue& arguments) const
{
    // Shared by the awaitable and the reply function, since the reply may come before the
    // awaitable is even returned, as it does from a detached messenger.
    auto state = std::make_shared<MethodCallAwaitable::State>();
    invokeMethod(method, arguments, std::make_unique<MethodResponseFunction>([state](const MethodResponse& response) {
                     state->complete(response);
                 }));
    return MethodCallAwaitable(state);
}

void MethodChannel::setMethodCallHandler(MethodCallHandler handler, TextCallHandler textHandler) const
{
    // Without a main handler the channel is unregistered, even if a text handler was given.
    if (!handler) {
        messenger_->setMessageHandler(name_, nullptr);
        return;
    }
    const StandardMethodCodec* codec = codec_;
    // The last call decoded, whose buffers the next one reuses; a call that
    // comes while the handler still runs is decoded apart.
    struct Decoded
    {
        MethodCall call;
        bool inUse = false;
    };
    // One per registration: copies of the lambda share it, so the buffers are reused although the
    // messenger runs a copy.
    auto decoded = std::make_shared<Decoded>();
    messenger_->setMessageHandler(name_, [handler = std::move(handler), textHandler = std::move(textHandler), codec,
                                          decoded](const uint8_t* message, size_t size, BinaryReply reply) {
        // Made before decoding, so a malformed message is answered too.
        auto result = std::make_unique<ReplyMethodResult>(std::move(reply), codec);
        std::string_view method;
        std::string_view text;
        if (textHandler && codec->decodeTextCall(message, size, method, text)) {
            // The messenger runs a copy of this handler, which stays while it runs.
            textHandler(method, text, std::move(result));
            return;
        }
        MethodCall apart;
        // If call B arrives while the handler for A runs, inUse is true and B goes into apart,
        // leaving A's arguments untouched.
        const bool reused = !decoded->inUse;
        MethodCall& call = reused ? decoded->call : apart;
        std::string error;
        if (!codec->decodeMethodCall(message, size, call, error)) {
            // A failed decode may leave the call partly filled, so the next one starts from a
            // fresh object.
            call = MethodCall();
            result->error(malformedCallCode, error);
            return;
        }
        if (!reused) {
            handler(call, std::move(result));
            return;
        }
        // Kept alive by its own copy while the handler runs: the handler may
        // replace itself.
        const std::shared_ptr<Decoded> held = decoded;
        held->inUse = true;
        struct Release
        {
            Decoded& decoded;
            // A destructor, so the mark is also removed when the handler throws; otherwise later
            // calls would keep being decoded apart.
            ~Release()
            {
                decoded.inUse = false;
                const std::string* text = decoded.call.arguments.textValue();
                // Only a string argument of modest capacity is kept for reuse; anything else is
                // dropped now, so its memory is not held until the next call.
                if (!decoded.call.arguments.holds<std::string>() || (text && text->capacity() > kKeptRoom))
                    decoded.call = MethodCall();
            }
        } release{*held};
        // The handler may keep the result and answer later, but the call is reused or reset once
        // it returns, so it must copy the arguments it still needs.
        handler(held->call, std::move(result));
    });
}

}  // namespace zv
