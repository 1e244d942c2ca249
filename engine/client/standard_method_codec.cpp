/*
 * Puts method calls and their answers into bytes on top of the message codec. A call is two values
 * in a row, the method name as a text and then the arguments. An answer starts with an envelope
 * byte, followed by the result or by an error's code, message and details; an answer of no bytes
 * at all means not implemented. The decoders refuse bytes left over after the last value.
 */
#include "engine/standard_method_codec.h"

#include <utility>

namespace zv {

namespace {
// The first byte of an answer, not a value type: a success holding true is 00 01, where 01 is the
// type byte of true.
constexpr uint8_t successEnvelope = 0;
constexpr uint8_t errorEnvelope = 1;
}  // namespace

MethodResponse MethodResponse::success(EncodableValue result)
{
    MethodResponse response;
    response.kind = Kind::success;
    response.result = std::move(result);
    return response;
}

MethodResponse MethodResponse::error(std::string code, std::string message, EncodableValue details)
{
    MethodResponse response;
    response.kind = Kind::error;
    response.errorCode = std::move(code);
    response.errorMessage = std::move(message);
    response.errorDetails = std::move(details);
    return response;
}

MethodResponse MethodResponse::notImplemented()
{
    // Relies on a new MethodResponse having the kind notImplemented.
    return MethodResponse();
}

const StandardMethodCodec& StandardMethodCodec::getInstance()
{
    static const StandardMethodCodec instance;
    return instance;
}

std::vector<uint8_t> StandardMethodCodec::encodeMethodCall(const MethodCall& call) const
{
    std::vector<uint8_t> out;
    encodeMethodCall(out, call.method, call.arguments);
    return out;
}

// Replaces the content of out. clear keeps the vector's capacity, so a buffer used for call after
// call seldom has to grow. The method "go" with null arguments becomes 07 02 67 6F 00.
void StandardMethodCodec::encodeMethodCall(std::vector<uint8_t>& out, const std::string& method,
                                           const EncodableValue& arguments) const
{
    out.clear();
    values_.writeText(out, method);
    values_.writeValue(out, arguments);
}

// Writes a call whose argument is one text, up to where that text's bytes begin. The caller adds
// exactly textSize bytes to complete the call.
void StandardMethodCodec::encodeTextCallHead(std::vector<uint8_t>& out, const std::string& method,
                                             size_t textSize) const
{
    out.clear();
    values_.writeText(out, method);
    values_.writeTextHead(out, textSize);
}

// Succeeds only for a call whose arguments are a single text with nothing behind it. Both views
// look into data and last no longer than it does. After false, method may already be set, so
// neither view should be used.
bool StandardMethodCodec::decodeTextCall(const uint8_t* data, size_t size, std::string_view& method,
                                         std::string_view& text) const
{
    if (!data) return false;
    ByteReader reader(data, size);
    return values_.readTextInPlace(reader, method) && values_.readTextInPlace(reader, text) && reader.atEnd();
}

CodecResult<MethodCall> StandardMethodCodec::decodeMethodCall(const uint8_t* data, size_t size) const
{
    using Result = CodecResult<MethodCall>;
    MethodCall call;
    std::string error;
    if (!decodeMethodCall(data, size, call, error)) return Result::failure(error);
    return Result::success(std::move(call));
}

bool StandardMethodCodec::decodeMethodCall(const uint8_t* data, size_t size, MethodCall& into, std::string& error) const
{
    if (!data && size > 0) {
        error = "no call bytes";
        return false;
    }
    ByteReader reader(data, size);
    // Lends the old name's storage to readValue, which fills a text in place; the move further
    // down gives it back. If reading the name fails it is not given back, so into.method must not
    // be relied on after false.
    EncodableValue name(std::move(into.method));
    if (!values_.readValue(reader, name, error)) {
        error = "method name: " + error;
        return false;
    }
    std::string* method = name.getIf<std::string>();
    if (!method) {
        error = "the method name is not a text";
        return false;
    }
    into.method = std::move(*method);
    // A failure here leaves the new method beside the old arguments, so into is a whole call only
    // when true is returned.
    if (!values_.readValue(reader, into.arguments, error)) {
        error = "arguments: " + error;
        return false;
    }
    if (!reader.atEnd()) {
        error = std::to_string(reader.remaining()) + " bytes follow the arguments";
        return false;
    }
    return true;
}

std::vector<uint8_t> StandardMethodCodec::encodeSuccessEnvelope(const EncodableValue& result) const
{
    std::vector<uint8_t> out{successEnvelope};
    values_.writeValue(out, result);
    return out;
}

// The order code, message, details is the one decodeResponse expects. Code "E" with an empty
// message and null details gives 01 07 01 45 07 00 00.
std::vector<uint8_t> StandardMethodCodec::encodeErrorEnvelope(const std::string& code, const std::string& message,
                                                              const EncodableValue& details) const
{
    std::vector<uint8_t> out{errorEnvelope};
    values_.writeValue(out, EncodableValue(code));
    values_.writeValue(out, EncodableValue(message));
    values_.writeValue(out, details);
    return out;
}

std::vector<uint8_t> StandardMethodCodec::encodeResponse(const MethodResponse& response) const
{
    switch (response.kind) {
    case MethodResponse::Kind::success: return encodeSuccessEnvelope(response.result);
    case MethodResponse::Kind::error:
        return encodeErrorEnvelope(response.errorCode, response.errorMessage, response.errorDetails);
    case MethodResponse::Kind::notImplemented: break;
    }
    return encodeNotImplementedEnvelope();
}

CodecResult<MethodResponse> StandardMethodCodec::decodeResponse(const uint8_t* data, size_t size) const
{
    using Result = CodecResult<MethodResponse>;
    // Tested before the pointer, so null with size 0 counts as not implemented and not as a
    // failure.
    if (size == 0) return Result::success(MethodResponse::notImplemented());
    if (!data) return Result::failure("no answer bytes");
    ByteReader reader(data, size);
    uint8_t envelope = 0;
    // Cannot fail, since size is at least 1 here.
    reader.readByte(envelope);
    std::string error;
    if (envelope == successEnvelope) {
        EncodableValue result;
        if (!values_.readValue(reader, result, error)) return Result::failure("result: " + error);
        if (!reader.atEnd()) return Result::failure(std::to_string(reader.remaining()) + " bytes follow the result");
        return Result::success(MethodResponse::success(std::move(result)));
    }
    if (envelope != errorEnvelope) return Result::failure("unknown answer envelope " + std::to_string(envelope));
    EncodableValue code;
    EncodableValue message;
    EncodableValue details;
    if (!values_.readValue(reader, code, error)) return Result::failure("error code: " + error);
    if (!code.textValue()) return Result::failure("the error code is not a text");
    if (!values_.readValue(reader, message, error)) return Result::failure("error message: " + error);
    // The message may be null, unlike the code, and then becomes an empty text in the response.
    // encodeErrorEnvelope itself writes a text in each case.
    if (!message.textValue() && !message.isNull()) return Result::failure("the error message is not a text");
    if (!values_.readValue(reader, details, error)) return Result::failure("error details: " + error);
    if (!reader.atEnd()) return Result::failure(std::to_string(reader.remaining()) + " bytes follow the error");
    return Result::success(
        MethodResponse::error(*code.textValue(), message.textValue() ? *message.textValue() : "", std::move(details)));
}

}  // namespace zv
