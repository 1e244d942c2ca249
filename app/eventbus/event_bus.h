#pragma once
// The application-wide event bus of one engine. An event is delivered on a later
// turn of the event loop (never inside post), in the order of posting, to every
// listener of exactly its type that was subscribed before the post and is still
// subscribed at delivery. An event without listeners is dropped. A listener that
// throws is logged and does not stop the others.
//
//    // tied to a handle: cancelled by cancel() or when the handle is destroyed
//    m_sub = EventManager::on<UserInfoRefreshEvent>([this](const UserInfoRefreshEvent&) { reload(); });
//    // tied to a QObject: cancelled when the object is destroyed
//    EventManager::on<ClosePageEvent>(this, [this](const ClosePageEvent&) { close(); });
//    EventManager::post(RetailModeRefreshGoodsListEvent{categoryId});

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

class EventManager;

// A subscription that ends with cancel() or when this handle is destroyed.
class [[nodiscard]] EventSubscription
{
public:
    EventSubscription() = default;
    EventSubscription(EventSubscription&& other) noexcept = default;
    EventSubscription& operator=(EventSubscription&& other) noexcept;
    EventSubscription(const EventSubscription&) = delete;
    EventSubscription& operator=(const EventSubscription&) = delete;
    ~EventSubscription();

    void cancel();
    bool isActive() const;

private:
    friend class EventManager;
    struct Listener;
    explicit EventSubscription(std::shared_ptr<Listener> listener) : m_listener(std::move(listener)) {}
    std::shared_ptr<Listener> m_listener;
};

class EventManager
{
public:
    template <class E>
    static void post(E event)
    {
        instance().postErased(typeid(E), std::make_shared<const E>(std::move(event)));
    }

    template <class E>
    static EventSubscription on(std::function<void(const E&)> listener)
    {
        return EventSubscription(instance().add(typeid(E), erase(std::move(listener))));
    }

    template <class E>
    static void on(QObject* context, std::function<void(const E&)> listener)
    {
        instance().addWithContext(typeid(E), context, erase(std::move(listener)));
    }

    // Listeners currently subscribed to E.
    template <class E>
    static int listenerCount()
    {
        return instance().countOf(typeid(E));
    }

private:
    using ErasedListener = std::function<void(const void*)>;

    template <class E>
    static ErasedListener erase(std::function<void(const E&)> listener)
    {
        return [fn = std::move(listener)](const void* event) { fn(*static_cast<const E*>(event)); };
    }

    static EventManager& instance();
    static EventManager* _instance;  // one per engine, created on first use

    void postErased(std::type_index type, std::shared_ptr<const void> event);
    std::shared_ptr<EventSubscription::Listener> add(std::type_index type, ErasedListener listener);
    void addWithContext(std::type_index type, QObject* context, ErasedListener listener);
    void deliver(std::type_index type, const std::shared_ptr<const void>& event, uint64_t postedAt);
    int countOf(std::type_index type) const;
    void remove(const EventSubscription::Listener* listener);

    friend class EventSubscription;
    QObject m_context;  // receiver of the queued deliveries
    std::vector<std::shared_ptr<EventSubscription::Listener>> m_listeners;
    uint64_t m_sequence = 0;
};
