/*
 * Lets a method call be answered at most once. success, error and notImplemented each build a
 * MethodResponse and pass it to answer, which hands the first one to deliver and refuses the rest;
 * MethodResultFunctions then runs the callback that fits its kind.
 */
#include "engine/method_result.h"

#include <cstdio>

namespace zv {

bool MethodResult::success(const EncodableValue& result)
{
    return answer(MethodResponse::success(result));
}

bool MethodResult::error(const std::string& code, const std::string& message, const EncodableValue& details)
{
    return answer(MethodResponse::error(code, message, details));
}

bool MethodResult::notImplemented()
{
    return answer(MethodResponse::notImplemented());
}

bool MethodResult::answer(const MethodResponse& response)
{
    if (answered_) {
        std::fprintf(stderr, "engine client: a method call was answered twice; the second answer is dropped\n");
        return false;
    }
    // Set before deliver runs, so a callback that answers again from inside is refused too.
    answered_ = true;
    deliver(response);
    return true;
}

void MethodResultFunctions::deliver(const MethodResponse& response)
{
    switch (response.kind) {
    case MethodResponse::Kind::success:
        // An empty callback is skipped, yet the call still counts as answered.
        if (onSuccess_) onSuccess_(response.result);
        break;
    case MethodResponse::Kind::error:
        if (onError_) onError_(response.errorCode, response.errorMessage, response.errorDetails);
        break;
    case MethodResponse::Kind::notImplemented:
        if (onNotImplemented_) onNotImplemented_();
        break;
    }
}

}  // namespace zv
