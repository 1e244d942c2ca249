// A named channel of method calls over a messenger, with the standard
// method codec.
#ifndef ZARVEK_ENGINE_METHOD_CHANNEL_H
#define ZARVEK_ENGINE_METHOD_CHANNEL_H

#include "engine/binary_messenger.h"
#include "engine/client_visibility.h"
#include "engine/method_result.h"
#include "engine/standard_method_codec.h"

#include <coroutine>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

ZV_CLIENT_BEGIN

namespace zv {

// co_await of a call's answer; works with any C++20 coroutine task type.
class MethodCallAwaitable
{
public:
    struct State
    {
        bool done = false;
        MethodResponse response;
        std::coroutine_handle<> waiter;

        void complete(MethodResponse answer)
        {
            if (done) return;
            done = true;
            response = std::move(answer);
            if (std::coroutine_handle<> resumed = std::exchange(waiter, nullptr)) resumed.resume();
        }
    };

    explicit MethodCallAwaitable(std::shared_ptr<State> state) : state_(std::move(state)) {}

    bool await_ready() const noexcept { return state_->done; }
    void await_suspend(std::coroutine_handle<> waiter) noexcept { state_->waiter = waiter; }
    MethodResponse await_resume() { return std::move(state_->response); }

private:
    std::shared_ptr<State> state_;
};

class MethodChannel
{
public:
    using MethodCallHandler = std::function<void(const MethodCall& call, std::unique_ptr<MethodResult> result)>;
    // A call whose method and argument are texts, read where they lie in the
    // message: valid while the handler runs.
    using TextCallHandler =
        std::function<void(std::string_view method, std::string_view text, std::unique_ptr<MethodResult> result)>;

    // A call whose argument is a text of a known size, written in place by
    // the caller (text()) into the room the messenger sends it from, then
    // sent with sendTextCall: a long text that comes in pieces is copied
    // once, as it comes.
    class TextCall
    {
    public:
        TextCall() = default;
        char* text() { return reinterpret_cast<char*>(message_.data()) + at_; }
        size_t size() const { return size_; }

    private:
        friend class MethodChannel;
        MessageDraft message_;
        size_t at_ = 0;
        size_t size_ = 0;
    };

    MethodChannel(BinaryMessenger* messenger, std::string name,
                  const StandardMethodCodec* codec = &StandardMethodCodec::getInstance());

    const std::string& name() const { return name_; }

    // Calls a method on the other end. The result, if given, receives the
    // answer: not implemented when nobody handles the channel, an error with
    // code malformedReplyCode when the answer's bytes are broken.
    void invokeMethod(const std::string& method, const EncodableValue& arguments = EncodableValue(),
                      std::unique_ptr<MethodResult> result = nullptr) const;

    // The same call with a text argument, encoded from the text where it
    // lies: a long text (a display's cart message) is not copied into a value
    // first.
    void invokeMethodWithText(const std::string& method, std::string_view text,
                              std::unique_ptr<MethodResult> result = nullptr) const;

    // The room for a call with a text of `size` bytes, to fill and send.
    TextCall beginTextCall(const std::string& method, size_t size) const;
    void sendTextCall(TextCall call, std::unique_ptr<MethodResult> result = nullptr) const;

    // The same call, awaited: co_await yields the MethodResponse.
    MethodCallAwaitable invokeMethodAsync(const std::string& method,
                                          const EncodableValue& arguments = EncodableValue()) const;

    // Sets, or with an empty handler clears, the handler of calls arriving on
    // this channel. A call whose bytes are broken is answered with the error
    // malformedCallCode; a result dropped unanswered answers not implemented.
    // The call handed to the handler is valid while it runs: its buffers are
    // kept for the next call. With `textHandler`, a call whose argument is a
    // text goes to it instead, its text read in place (a long text is not
    // copied to be read).
    void setMethodCallHandler(MethodCallHandler handler, TextCallHandler textHandler = nullptr) const;

    // The most room a channel keeps between calls for encoding and decoding
    // them; a larger call's buffer is let go once it has been passed on.
    static constexpr size_t kKeptRoom = size_t(4) << 20;

private:
    void send(std::unique_ptr<MethodResult> result) const;
    void sendMessage(MessageDraft message, std::unique_ptr<MethodResult> result) const;

    BinaryMessenger* messenger_;
    std::string name_;
    const StandardMethodCodec* codec_;
    // The bytes of the call being sent, kept from call to call.
    mutable std::vector<uint8_t> encoded_;
};

}  // namespace zv

ZV_CLIENT_END

#endif
