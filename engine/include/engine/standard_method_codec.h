// The standard method codec: method calls and their answers as bytes.
//
// A call is the method name (a text value) followed by its argument value.
// An answer is an envelope: 0 and the result value (success); 1, the error
// code (text), the message (text or null) and the details value (error); or
// no bytes at all, which means that the method is not implemented.
#ifndef ZARVEK_ENGINE_STANDARD_METHOD_CODEC_H
#define ZARVEK_ENGINE_STANDARD_METHOD_CODEC_H

#include "engine/client_visibility.h"
#include "engine/encodable_value.h"
#include "engine/standard_message_codec.h"

#include <string>
#include <string_view>
#include <vector>

ZV_CLIENT_BEGIN

namespace zv {

struct MethodCall
{
    std::string method;
    EncodableValue arguments;
};

// The answer to a method call, as the caller receives it.
struct MethodResponse
{
    enum class Kind { success, error, notImplemented };

    Kind kind = Kind::notImplemented;
    EncodableValue result;
    std::string errorCode;
    std::string errorMessage;
    EncodableValue errorDetails;

    static MethodResponse success(EncodableValue result = EncodableValue());
    static MethodResponse error(std::string code, std::string message = {}, EncodableValue details = EncodableValue());
    static MethodResponse notImplemented();

    bool isSuccess() const { return kind == Kind::success; }
    bool isError() const { return kind == Kind::error; }
    bool isNotImplemented() const { return kind == Kind::notImplemented; }
};

// Error code of the answer the caller gets when the answer's bytes are broken.
inline constexpr const char* malformedReplyCode = "malformed-reply";
// Error code the receiver answers with when a call's bytes are broken.
inline constexpr const char* malformedCallCode = "malformed-call";

class StandardMethodCodec
{
public:
    static const StandardMethodCodec& getInstance();

    std::vector<uint8_t> encodeMethodCall(const MethodCall& call) const;
    CodecResult<MethodCall> decodeMethodCall(const uint8_t* data, size_t size) const;

    // The same into buffers the caller keeps: `out` is written anew (its room
    // kept), and a call decoded into `into` reuses the room of its texts. A
    // long message passed on this way is not copied on its way, and nothing
    // of its size is made for each message.
    void encodeMethodCall(std::vector<uint8_t>& out, const std::string& method, const EncodableValue& arguments) const;
    // The start of a call whose argument is a text of `textSize` bytes, which
    // follows it: a text that comes in pieces is written where it is sent from.
    void encodeTextCallHead(std::vector<uint8_t>& out, const std::string& method, size_t textSize) const;
    // A call whose method and argument are texts, read where they lie in
    // `data`; false when the bytes are not exactly such a call.
    bool decodeTextCall(const uint8_t* data, size_t size, std::string_view& method, std::string_view& text) const;
    // False with the reason in `error` when the bytes are refused; `into` is then unspecified.
    bool decodeMethodCall(const uint8_t* data, size_t size, MethodCall& into, std::string& error) const;

    std::vector<uint8_t> encodeSuccessEnvelope(const EncodableValue& result = EncodableValue()) const;
    std::vector<uint8_t> encodeErrorEnvelope(const std::string& code, const std::string& message = {},
                                             const EncodableValue& details = EncodableValue()) const;
    // The not-implemented answer is the empty envelope.
    std::vector<uint8_t> encodeNotImplementedEnvelope() const { return {}; }
    std::vector<uint8_t> encodeResponse(const MethodResponse& response) const;

    CodecResult<MethodResponse> decodeResponse(const uint8_t* data, size_t size) const;

private:
    const StandardMessageCodec& values_ = StandardMessageCodec::getInstance();
};

}  // namespace zv

ZV_CLIENT_END

#endif
