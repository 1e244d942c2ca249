/*
 * Queues each posted event on Qt's event loop and later hands it to the listeners of its type.
 * Posts and subscriptions share one sequence counter, which decides whether a listener was there
 * in time. The bus's list and a handle can own the same listener record, so cancelling both clears
 * its active flag and takes it off the list.
 */
#include "eventbus/event_bus.h"

#include "utils/log_util.h"

#include <QMetaObject>

#include <algorithm>
#include <exception>

struct EventSubscription::Listener
{
    std::type_index type;
    uint64_t since;  // sequence number at subscription; earlier posts are not delivered
    EventManager::ErasedListener call;
    bool active = true;
};

EventSubscription& EventSubscription::operator=(EventSubscription&& other) noexcept
{
    // The bus's list also owns the old listener, so without cancel() it would go on receiving
    // events. A self-move must skip this, or it would end the subscription it keeps.
    if (this != &other) {
        cancel();
        m_listener = std::move(other.m_listener);
    }
    return *this;
}

EventSubscription::~EventSubscription()
{
    cancel();
}

void EventSubscription::cancel()
{
    if (!m_listener) return;
    // Removal alone does not stop a delivery under way, whose own target list still holds this
    // record; deliver() reads the flag before each call.
    m_listener->active = false;
    EventManager::instance().remove(m_listener.get());
    m_listener.reset();
}

bool EventSubscription::isActive() const
{
    return m_listener && m_listener->active;
}

EventManager* EventManager::_instance = nullptr;

EventManager& EventManager::instance()
{
    if (!_instance) _instance = new EventManager();
    return *_instance;
}

void EventManager::postErased(std::type_index type, std::shared_ptr<const void> event)
{
    const uint64_t postedAt = ++m_sequence;
    QMetaObject::invokeMethod(
        &m_context, [this, type, event = std::move(event), postedAt] { deliver(type, event, postedAt); },
        Qt::QueuedConnection);
}

std::shared_ptr<EventSubscription::Listener> EventManager::add(std::type_index type, ErasedListener listener)
{
    auto entry = std::make_shared<EventSubscription::Listener>(
        EventSubscription::Listener{type, m_sequence, std::move(listener), true});
    m_listeners.push_back(entry);
    return entry;
}

void EventManager::addWithContext(std::type_index type, QObject* context, ErasedListener listener)
{
    auto entry = add(type, std::move(listener));
    QObject::connect(context, &QObject::destroyed, &m_context, [this, entry] {
        entry->active = false;
        remove(entry.get());
    });
}

void EventManager::remove(const EventSubscription::Listener* listener)
{
    std::erase_if(m_listeners, [listener](const auto& entry) { return entry.get() == listener; });
}

int EventManager::countOf(std::type_index type) const
{
    return static_cast<int>(
        std::count_if(m_listeners.begin(), m_listeners.end(), [type](const auto& l) { return l->type == type; }));
}

void EventManager::deliver(std::type_index type, const std::shared_ptr<const void>& event, uint64_t postedAt)
{
    // A listener may subscribe or cancel while it runs, which changes m_listeners, so the calls go
    // through a copy that also keeps each record alive.
    std::vector<std::shared_ptr<EventSubscription::Listener>> targets;
    // After four posts a new listener has since 4: post 4, still queued, fails 4 < 4, and post 5
    // reaches it.
    for (const auto& l : m_listeners)
        if (l->type == type && l->since < postedAt) targets.push_back(l);
    for (const auto& l : targets) {
        if (!l->active) continue;  // cancelled by an earlier listener of this event
        try {
            l->call(event.get());
        } catch (const std::exception& e) {
            MLog::d(QStringLiteral("事件监听出错 %1: %2")
                        .arg(QString::fromLatin1(type.name()), QString::fromUtf8(e.what())));
        } catch (...) {
            MLog::d(QStringLiteral("事件监听出错 %1").arg(QString::fromLatin1(type.name())));
        }
    }
}
