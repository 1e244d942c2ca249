/*
 * Carries messages between the host's end and the app's end through one map of pending entries
 * keyed by number. A send stores an entry and queues deliver, which calls the receiver's handler
 * with the number carried as a response handle. respond stores the answer and queues complete,
 * which removes the entry and calls the sender's reply. Handlers and replies therefore run on
 * later turns of the loop, not inside the send. The maps have no lock, so the calls belong on the
 * hub's thread.
 */
#include "message_hub.h"

#include <QDebug>
#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <memory>

#include <utility>

namespace {

MessengerSide otherSide(MessengerSide side)
{
    return side == MessengerSide::host ? MessengerSide::app : MessengerSide::host;
}

// A response handle is only a number: it is never dereferenced, so a handle
// answered twice or after the engine ended cannot touch freed memory.
const ZvMessageResponseHandle* handleFor(uint64_t id)
{
    return reinterpret_cast<const ZvMessageResponseHandle*>(static_cast<uintptr_t>(id));
}

uint64_t idOf(const ZvMessageResponseHandle* handle)
{
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(handle));
}

}  // namespace

MessageHub::MessageHub()
{
    for (MessengerSide side : {MessengerSide::host, MessengerSide::app}) {
        auto* end = new ZvMessengerState;
        end->hub = this;
        end->side = side;
        ends_[static_cast<int>(side)] = end;
    }
}

MessageHub::~MessageHub()
{
    // Goes first, while the ends still point here, so a reply that sends again is accepted and
    // answered too. After that, a client that kept an end finds a null hub and its calls fail.
    answerAllPending();
    for (ZvMessengerRef end : ends_) {
        end->hub = nullptr;
        ZvMessengerRelease(end);
    }
}

bool MessageHub::send(MessengerSide from, const char* channel, const uint8_t* message, size_t size, ZvBinaryReply reply,
                      void* userData)
{
    if (!channel) return false;
    std::vector<uint8_t> bytes = bufferFor(size);
    if (size > 0) bytes.assign(message, message + size);
    return sendDraft(from, channel, std::move(bytes), reply, userData);
}

ZvMessageDraft* MessageHub::draft(size_t size)
{
    auto* draft = new ZvMessageDraft{bufferFor(size)};
    // A spare buffer comes back cleared, so this fills the whole draft with zeros, and it does not
    // reallocate, since bufferFor has already reserved the room.
    draft->bytes.resize(size);
    return draft;
}

bool MessageHub::sendDraft(MessengerSide from, const char* channel, std::vector<uint8_t> message, ZvBinaryReply reply,
                           void* userData)
{
    if (!channel) {
        giveBack(std::move(message));
        return false;
    }
    // Counting starts at 1, so a response handle is never null.
    const uint64_t id = nextId_++;
    Pending pending;
    pending.receiver = otherSide(from);
    pending.channel = channel;
    pending.message = std::move(message);
    pending.reply = reply;
    pending.userData = userData;
    pending_.emplace(id, std::move(pending));
    // Delivered on a later turn of the loop, in the order sent.
    QMetaObject::invokeMethod(
        this, [this, id] { deliver(id); }, Qt::QueuedConnection);
    return true;
}

void MessageHub::deliver(uint64_t id)
{
    auto it = pending_.find(id);
    if (it == pending_.end()) return;
    const MessengerSide receiver = it->second.receiver;
    const auto& handlers = handlers_[static_cast<int>(receiver)];
    // Looked up now and not at the send, so a handler set in between still gets the message.
    auto handler = handlers.find(it->second.channel);
    if (handler == handlers.end() || !handler->second.callback) {
        complete(id);  // nobody listens: the sender gets an empty answer
        return;
    }
    // Copied, because the callback may replace or remove its own handler, which would change or
    // free the map's entry.
    const Handler target = handler->second;
    // Only the answer is kept after the delivery: the message is taken out.
    std::vector<uint8_t> message = std::move(it->second.message);
    const std::string channel = it->second.channel;
    ZvMessengerMessage delivered{};
    delivered.struct_size = sizeof(delivered);
    delivered.channel = channel.c_str();
    delivered.message = message.empty() ? reinterpret_cast<const uint8_t*>("") : message.data();
    delivered.message_size = message.size();
    delivered.response_handle = handleFor(id);
    // The callback may destroy the hub; the message is then freed with this call instead of going
    // back to the spares.
    const QPointer<MessageHub> alive(this);
    target.callback(end(receiver), &delivered, target.userData);
    if (alive) giveBack(std::move(message));
}

std::vector<uint8_t> MessageHub::bufferFor(size_t size)
{
    // The smallest spare buffer that holds it, else the largest, grown by
    // half at least, so that a message growing slowly takes few new ones.
    auto best = spare_.end();
    for (auto it = spare_.begin(); it != spare_.end(); ++it) {
        const bool holds = it->capacity() >= size;
        if (best == spare_.end()) {
            best = it;
            continue;
        }
        const bool bestHolds = best->capacity() >= size;
        // A buffer that holds the size beats one that does not; among those that hold it the
        // smaller wins, among the others the larger. With spares of 8192 and 16384 bytes, a size
        // of 10000 takes the second.
        if (holds ? !bestHolds || it->capacity() < best->capacity() : !bestHolds && it->capacity() > best->capacity())
            best = it;
    }
    std::vector<uint8_t> buffer;
    if (best != spare_.end()) {
        buffer = std::move(*best);
        spare_.erase(best);
    }
    // For 20000 bytes and a spare of 16384, this reserves 24576, the larger of 20000 and 16384 +
    // 8192.
    if (buffer.capacity() < size) buffer.reserve(std::max(size, buffer.capacity() + buffer.capacity() / 2));
    return buffer;
}

void MessageHub::giveBack(std::vector<uint8_t> buffer)
{
    // A few buffers of messages of a size worth keeping; the largest kept.
    constexpr size_t kWorthKeeping = 4096;
    constexpr size_t kMostKept = size_t(4) << 20;
    constexpr size_t kSpares = 3;
    if (buffer.capacity() < kWorthKeeping || buffer.capacity() > kMostKept) return;
    buffer.clear();
    spare_.push_back(std::move(buffer));
    // With 8192, 16384 and 32768 kept, a returned 12288 pushes out the 8192; the new buffer itself
    // goes if it is the smallest.
    if (spare_.size() > kSpares)
        spare_.erase(std::min_element(spare_.begin(), spare_.end(),
                                      [](const auto& a, const auto& b) { return a.capacity() < b.capacity(); }));
}

void MessageHub::respond(const ZvMessageResponseHandle* handle, const uint8_t* data, size_t size)
{
    const uint64_t id = idOf(handle);
    auto it = pending_.find(id);
    // The flag catches a second answer before complete has run, the missing entry one that comes
    // later.
    if (it == pending_.end() || it->second.answered) {
        qWarning("engine: a message was answered twice or after its sender went away");
        return;
    }
    it->second.answered = true;
    // Copies the bytes, so the responder may free its data on return.
    it->second.answer = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QMetaObject::invokeMethod(
        this, [this, id] { complete(id); }, Qt::QueuedConnection);
}

void MessageHub::complete(uint64_t id)
{
    auto it = pending_.find(id);
    if (it == pending_.end()) return;
    // Moved out and erased before the reply runs, so the reply may send again or destroy the hub;
    // no member is touched after it.
    Pending done = std::move(it->second);
    pending_.erase(it);
    if (!done.reply) return;
    done.reply(reinterpret_cast<const uint8_t*>(done.answer.constData()), static_cast<size_t>(done.answer.size()),
               done.userData);
}

void MessageHub::setHandler(MessengerSide side, const char* channel, ZvMessageCallback callback, void* userData)
{
    if (!channel) return;
    auto& handlers = handlers_[static_cast<int>(side)];
    if (callback)
        handlers[channel] = Handler{callback, userData};
    else
        handlers.erase(channel);
}

void MessageHub::answerAllPending()
{
    // Replies may send again; keep answering until nothing is owed.
    while (!pending_.empty()) {
        std::map<uint64_t, Pending> owed;
        // Swapped out because a reply that sends would change the map under the loop. An answer
        // already stored but not yet handed over is passed on here; the other replies get an empty
        // one.
        owed.swap(pending_);
        for (auto& [id, pending] : owed) {
            if (!pending.reply) continue;
            pending.reply(reinterpret_cast<const uint8_t*>(pending.answer.constData()),
                          static_cast<size_t>(pending.answer.size()), pending.userData);
        }
    }
}

// ------------------------------------------------------------------ C API

bool ZvMessengerSend(ZvMessengerRef messenger, const char* channel, const uint8_t* message, size_t message_size)
{
    return ZvMessengerSendWithReply(messenger, channel, message, message_size, nullptr, nullptr);
}

bool ZvMessengerSendWithReply(ZvMessengerRef messenger, const char* channel, const uint8_t* message,
                              size_t message_size, ZvBinaryReply reply, void* user_data)
{
    if (!messenger || !messenger->hub) return false;
    return messenger->hub->send(messenger->side, channel, message, message_size, reply, user_data);
}

ZvMessageDraftRef ZvMessengerDraftMessage(ZvMessengerRef messenger, size_t size, uint8_t** data)
{
    if (!messenger || !messenger->hub) return nullptr;
    ZvMessageDraft* draft = messenger->hub->draft(size);
    if (data) *data = draft->bytes.data();
    return draft;
}

bool ZvMessengerSendDraft(ZvMessengerRef messenger, const char* channel, ZvMessageDraftRef draft, ZvBinaryReply reply,
                          void* user_data)
{
    // The draft is consumed in each case, also when the send fails, so the caller must not discard
    // it afterwards.
    const std::unique_ptr<ZvMessageDraft> taken(draft);
    if (!taken || !messenger || !messenger->hub) return false;
    return messenger->hub->sendDraft(messenger->side, channel, std::move(taken->bytes), reply, user_data);
}

void ZvMessageDraftDiscard(ZvMessageDraftRef draft)
{
    delete draft;
}

void ZvMessengerSendResponse(ZvMessengerRef messenger, const ZvMessageResponseHandle* handle, const uint8_t* data,
                             size_t data_size)
{
    if (!messenger || !messenger->hub) return;
    messenger->hub->respond(handle, data, data_size);
}

void ZvMessengerSetCallback(ZvMessengerRef messenger, const char* channel, ZvMessageCallback callback, void* user_data)
{
    if (!messenger || !messenger->hub) return;
    messenger->hub->setHandler(messenger->side, channel, callback, user_data);
}

ZvMessengerRef ZvMessengerAddRef(ZvMessengerRef messenger)
{
    if (messenger) messenger->references.fetch_add(1);
    return messenger;
}

void ZvMessengerRelease(ZvMessengerRef messenger)
{
    // fetch_sub gives the count before the subtraction, so 1 means this was the last reference.
    if (messenger && messenger->references.fetch_sub(1) == 1) delete messenger;
}

bool ZvMessengerIsAvailable(ZvMessengerRef messenger)
{
    return messenger && messenger->hub;
}
