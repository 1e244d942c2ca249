// The answer slot of one method call: success, error or not implemented,
// given once.
#ifndef ZARVEK_ENGINE_METHOD_RESULT_H
#define ZARVEK_ENGINE_METHOD_RESULT_H

#include "engine/client_visibility.h"
#include "engine/standard_method_codec.h"

#include <functional>
#include <string>

ZV_CLIENT_BEGIN

namespace zv {

class MethodResult
{
public:
    MethodResult() = default;
    MethodResult(const MethodResult&) = delete;
    MethodResult& operator=(const MethodResult&) = delete;
    virtual ~MethodResult() = default;

    // Each returns false, and does nothing, once the call was answered.
    bool success(const EncodableValue& result = EncodableValue());
    bool error(const std::string& code, const std::string& message = {},
               const EncodableValue& details = EncodableValue());
    bool notImplemented();
    bool answer(const MethodResponse& response);

    bool answered() const { return answered_; }

protected:
    virtual void deliver(const MethodResponse& response) = 0;

private:
    bool answered_ = false;
};

// A result that hands the answer to functions; a missing function ignores
// its kind of answer.
class MethodResultFunctions : public MethodResult
{
public:
    using SuccessHandler = std::function<void(const EncodableValue& result)>;
    using ErrorHandler =
        std::function<void(const std::string& code, const std::string& message, const EncodableValue& details)>;
    using NotImplementedHandler = std::function<void()>;

    MethodResultFunctions(SuccessHandler onSuccess, ErrorHandler onError, NotImplementedHandler onNotImplemented)
        : onSuccess_(std::move(onSuccess)), onError_(std::move(onError)), onNotImplemented_(std::move(onNotImplemented))
    {
    }

protected:
    void deliver(const MethodResponse& response) override;

private:
    SuccessHandler onSuccess_;
    ErrorHandler onError_;
    NotImplementedHandler onNotImplemented_;
};

// A result that hands the whole answer to one function.
class MethodResponseFunction : public MethodResult
{
public:
    explicit MethodResponseFunction(std::function<void(const MethodResponse&)> onAnswer)
        : onAnswer_(std::move(onAnswer))
    {
    }

protected:
    void deliver(const MethodResponse& response) override
    {
        if (onAnswer_) onAnswer_(response);
    }

private:
    std::function<void(const MethodResponse&)> onAnswer_;
};

}  // namespace zv

ZV_CLIENT_END

#endif
