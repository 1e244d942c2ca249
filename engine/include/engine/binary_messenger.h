// Bytes on named channels, over one end of the engine's messenger.
#ifndef ZARVEK_ENGINE_BINARY_MESSENGER_H
#define ZARVEK_ENGINE_BINARY_MESSENGER_H

#include "engine/client_visibility.h"
#include "engine/engine_api.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

ZV_CLIENT_BEGIN

namespace zv {

// Receives the answer to a message; no bytes mean nobody answered.
using BinaryReply = std::function<void(const uint8_t* reply, size_t replySize)>;

// Handles a message on a channel. Call reply once with the answer; a reply
// dropped without being called answers with no bytes.
using BinaryMessageHandler = std::function<void(const uint8_t* message, size_t messageSize, BinaryReply reply)>;

class BinaryMessenger
{
public:
    virtual ~BinaryMessenger() = default;
    // The reply, if any, runs exactly once, never inside send itself unless the
    // messenger has no engine (then at once, with no bytes).
    virtual void send(const std::string& channel, const uint8_t* message, size_t messageSize,
                      BinaryReply reply = nullptr) const = 0;
    // Sets, or with an empty handler clears, the handler of a channel.
    virtual void setMessageHandler(const std::string& channel, BinaryMessageHandler handler) = 0;
};

// The messenger over an end of the engine's C messenger.
class BinaryMessengerImpl : public BinaryMessenger
{
public:
    explicit BinaryMessengerImpl(ZvMessengerRef messenger);
    ~BinaryMessengerImpl() override;
    BinaryMessengerImpl(const BinaryMessengerImpl&) = delete;
    BinaryMessengerImpl& operator=(const BinaryMessengerImpl&) = delete;

    void send(const std::string& channel, const uint8_t* message, size_t messageSize,
              BinaryReply reply = nullptr) const override;
    void setMessageHandler(const std::string& channel, BinaryMessageHandler handler) override;

    ZvMessengerRef messenger() const { return messenger_; }

private:
    ZvMessengerRef messenger_;
    std::map<std::string, std::unique_ptr<BinaryMessageHandler>> handlers_;
};

// A messenger without engine: every message is answered at once with no bytes.
class DetachedBinaryMessenger : public BinaryMessenger
{
public:
    void send(const std::string& channel, const uint8_t* message, size_t messageSize,
              BinaryReply reply = nullptr) const override;
    void setMessageHandler(const std::string& channel, BinaryMessageHandler handler) override;
};

}  // namespace zv

ZV_CLIENT_END

#endif
