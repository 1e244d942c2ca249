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
#include <vector>

ZV_CLIENT_BEGIN

namespace zv {

// Receives the answer to a message; no bytes mean nobody answered.
using BinaryReply = std::function<void(const uint8_t* reply, size_t replySize)>;

// Handles a message on a channel. Call reply once with the answer; a reply
// dropped without being called answers with no bytes.
using BinaryMessageHandler = std::function<void(const uint8_t* message, size_t messageSize, BinaryReply reply)>;

// A message of a known size written in place, in the room the messenger
// sends it from (BinaryMessenger::draft), so that a long message that comes
// in pieces is not copied again to be sent. Dropped unsent, its room goes.
class MessageDraft
{
public:
    MessageDraft() = default;
    // Room of its own, for a messenger without engine.
    explicit MessageDraft(size_t size) : own_(size), data_(own_.data()), size_(size) {}
    // The engine's room.
    MessageDraft(ZvMessageDraftRef draft, uint8_t* data, size_t size) : draft_(draft), data_(data), size_(size) {}
    MessageDraft(MessageDraft&& other) noexcept { *this = std::move(other); }
    MessageDraft& operator=(MessageDraft&& other) noexcept;
    MessageDraft(const MessageDraft&) = delete;
    MessageDraft& operator=(const MessageDraft&) = delete;
    ~MessageDraft();

    uint8_t* data() { return data_; }
    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    // The engine's draft (none for room of its own), and the same handed over to be sent.
    ZvMessageDraftRef engineDraft() const { return draft_; }
    ZvMessageDraftRef release();

private:
    std::vector<uint8_t> own_;
    ZvMessageDraftRef draft_ = nullptr;
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

class BinaryMessenger
{
public:
    virtual ~BinaryMessenger() = default;
    // Room for a message of `size` bytes to write in place and send with
    // sendDraft. This one is the draft's own; a messenger over an engine
    // gives the engine's room, which is sent without a copy.
    virtual MessageDraft draft(size_t size) const { return MessageDraft(size); }
    virtual void sendDraft(const std::string& channel, MessageDraft message, BinaryReply reply = nullptr) const
    {
        send(channel, message.data(), message.size(), std::move(reply));
    }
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
    MessageDraft draft(size_t size) const override;
    void sendDraft(const std::string& channel, MessageDraft message, BinaryReply reply = nullptr) const override;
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
