// The engine's messenger: two ends (host and app) joined by named channels.
#ifndef ZARVEK_ENGINE_MESSAGE_HUB_H
#define ZARVEK_ENGINE_MESSAGE_HUB_H

#include "engine/engine_api.h"

#include <QByteArray>
#include <QObject>

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class MessageHub;

enum class MessengerSide { host = 0, app = 1 };

// One end of the hub. Reference counted, so that a client may hold it past the
// engine's end; the hub pointer is cleared then.
struct ZvMessengerState
{
    MessageHub* hub = nullptr;
    MessengerSide side = MessengerSide::host;
    std::atomic<int> references{1};
};

// A message being written in place (ZvMessengerDraftMessage).
struct ZvMessageDraft
{
    std::vector<uint8_t> bytes;
};

class MessageHub : public QObject
{
public:
    MessageHub();
    ~MessageHub() override;

    ZvMessengerRef end(MessengerSide side) const { return ends_[static_cast<int>(side)]; }

    bool send(MessengerSide from, const char* channel, const uint8_t* message, size_t size, ZvBinaryReply reply,
              void* userData);
    // Room for a message of `size` bytes from the kept buffers; sent as it is by sendDraft.
    ZvMessageDraft* draft(size_t size);
    bool sendDraft(MessengerSide from, const char* channel, std::vector<uint8_t> message, ZvBinaryReply reply,
                   void* userData);
    void respond(const ZvMessageResponseHandle* handle, const uint8_t* data, size_t size);
    void setHandler(MessengerSide side, const char* channel, ZvMessageCallback callback, void* userData);

    // Answers every reply still owed with an empty answer (the engine ends).
    void answerAllPending();

private:
    struct Handler
    {
        ZvMessageCallback callback = nullptr;
        void* userData = nullptr;
    };
    struct Pending
    {
        MessengerSide receiver;
        std::string channel;
        std::vector<uint8_t> message;
        ZvBinaryReply reply = nullptr;
        void* userData = nullptr;
        bool answered = false;
        QByteArray answer;
    };

    void deliver(uint64_t id);
    void complete(uint64_t id);
    // A buffer for a message of `size` bytes: one of those delivered before,
    // where one is spare, so that messages of about the same size (a cart
    // message a line longer each time) reuse the same few buffers.
    std::vector<uint8_t> bufferFor(size_t size);
    void giveBack(std::vector<uint8_t> buffer);

    ZvMessengerRef ends_[2];
    std::map<std::string, Handler> handlers_[2];
    std::map<uint64_t, Pending> pending_;
    uint64_t nextId_ = 1;
    std::vector<std::vector<uint8_t>> spare_;
};

#endif
