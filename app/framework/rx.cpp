/*
 * Carries change notices from a value to its listeners. A notifier holds a channel of listeners,
 * and subscriptions refer to it weakly, so they may outlive it. While a tracker's Scope is in
 * force, reportRead() subscribes that tracker to the notifier being read, and later notices run
 * its onChange.
 */
#include "framework/rx.h"

#include <algorithm>

struct RxSubscription::Channel
{
    struct Entry
    {
        quint64 id;
        // Shared with the snapshot in notify(), so a listener that cancels itself is not destroyed
        // while it runs.
        std::shared_ptr<std::function<void()>> listener;
    };
    std::vector<Entry> entries;
    quint64 nextId = 1;
};

// The source is left with id 0, which matches no entry because ids start at 1.
RxSubscription::RxSubscription(RxSubscription&& other) noexcept
    : m_channel(std::move(other.m_channel)), m_id(std::exchange(other.m_id, 0))
{
}

RxSubscription& RxSubscription::operator=(RxSubscription&& other) noexcept
{
    if (this != &other) {
        // Without this the listener held so far would stay in its channel with no subscription
        // left to remove it.
        cancel();
        m_channel = std::move(other.m_channel);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

void RxSubscription::cancel()
{
    if (auto channel = m_channel.lock()) {
        auto& entries = channel->entries;
        entries.erase(
            std::remove_if(entries.begin(), entries.end(), [this](const Channel::Entry& e) { return e.id == m_id; }),
            entries.end());
    }
    m_channel.reset();
    m_id = 0;
}

bool RxSubscription::isActive() const
{
    auto channel = m_channel.lock();
    if (!channel) return false;
    return std::any_of(channel->entries.begin(), channel->entries.end(),
                       [this](const Channel::Entry& e) { return e.id == m_id; });
}

RxNotifier::RxNotifier() : m_channel(std::make_shared<RxSubscription::Channel>()) {}

RxSubscription RxNotifier::listen(std::function<void()> listener) const
{
    const quint64 id = m_channel->nextId++;
    m_channel->entries.push_back({id, std::make_shared<std::function<void()>>(std::move(listener))});
    return RxSubscription(m_channel, id);
}

int RxNotifier::listenerCount() const
{
    return int(m_channel->entries.size());
}

void RxNotifier::notify() const
{
    // A listener may cancel itself or others, or destroy this value: work on a
    // snapshot and keep the channel alive for the loop.
    auto channel = m_channel;
    const auto snapshot = channel->entries;
    for (const auto& entry : snapshot) {
        // With listeners A, B and C, if A cancels B then only A and C run; one that A adds is not
        // in the snapshot and waits for the next notice.
        const bool stillListening = std::any_of(channel->entries.begin(), channel->entries.end(),
                                                [&](const auto& e) { return e.id == entry.id; });
        if (stillListening) (*entry.listener)();
    }
}

void RxNotifier::reportRead() const
{
    if (RxTracker::s_current) RxTracker::s_current->add(*this);
}

RxTracker* RxTracker::s_current = nullptr;

RxTracker::RxTracker(std::function<void()> onChange) : m_onChange(std::move(onChange)) {}

RxTracker::~RxTracker()
{
    if (s_current == this) s_current = nullptr;
}

void RxTracker::clear()
{
    // Both lists go together: a key left in m_seen would keep add() from subscribing to that
    // notifier again.
    m_subscriptions.clear();
    m_seen.clear();
}

void RxTracker::add(const RxNotifier& notifier)
{
    const void* key = notifier.m_channel.get();
    // A notifier read several times is subscribed to once, so one change calls onChange once for
    // it.
    if (std::find(m_seen.begin(), m_seen.end(), key) != m_seen.end()) return;
    m_seen.push_back(key);
    m_subscriptions.push_back(notifier.listen([this] { m_onChange(); }));
}

// Remembers the tracker in force, so scopes nest: reads go to the innermost one until it ends.
RxTracker::Scope::Scope(RxTracker* tracker) : previous(s_current)
{
    s_current = tracker;
}
RxTracker::Scope::~Scope()
{
    s_current = previous;
}
