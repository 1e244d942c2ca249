#include "engine/method_channel.h"

namespace zv {

namespace {

// The result a handler receives: its answer goes back as an envelope. If the
// handler drops it unanswered, the caller hears "not implemented".
class ReplyMethodResult : public MethodResult
{
public:
    ReplyMethodResult(BinaryReply reply, const StandardMethodCodec* codec) : reply_(std::move(reply)), codec_(codec) {}
    ~ReplyMethodResult() override
    {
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
    const std::vector<uint8_t> message = codec_->encodeMethodCall(MethodCall{method, arguments});
    if (!result) {
        messenger_->send(name_, message.data(), message.size());
        return;
    }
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

MethodCallAwaitable MethodChannel::invokeMethodAsync(const std::string& method, const EncodableValue& arguments) const
{
    auto state = std::make_shared<MethodCallAwaitable::State>();
    invokeMethod(method, arguments, std::make_unique<MethodResponseFunction>([state](const MethodResponse& response) {
                     state->complete(response);
                 }));
    return MethodCallAwaitable(state);
}

void MethodChannel::setMethodCallHandler(MethodCallHandler handler) const
{
    if (!handler) {
        messenger_->setMessageHandler(name_, nullptr);
        return;
    }
    const StandardMethodCodec* codec = codec_;
    messenger_->setMessageHandler(
        name_, [handler = std::move(handler), codec](const uint8_t* message, size_t size, BinaryReply reply) {
            auto result = std::make_unique<ReplyMethodResult>(std::move(reply), codec);
            CodecResult<MethodCall> call = codec->decodeMethodCall(message, size);
            if (!call.ok()) {
                result->error(malformedCallCode, call.error());
                return;
            }
            handler(call.value(), std::move(result));
        });
}

}  // namespace zv
