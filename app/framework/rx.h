#pragma once
// Observable values. Reading an Rx inside a tracking scope (a page build, an
// Obx region) records it as a dependency; changing it later re-runs that scope.
// Everything runs on the one UI thread, so no locking.
#include <QtGlobal>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

class RxNotifier;

// Keeps a listener attached while alive; detaching is safe even after the
// observed value is gone.
class RxSubscription
{
public:
    RxSubscription() = default;
    RxSubscription(RxSubscription&& other) noexcept;
    RxSubscription& operator=(RxSubscription&& other) noexcept;
    RxSubscription(const RxSubscription&) = delete;
    RxSubscription& operator=(const RxSubscription&) = delete;
    ~RxSubscription() { cancel(); }

    void cancel();
    bool isActive() const;

private:
    friend class RxNotifier;
    struct Channel;
    RxSubscription(std::weak_ptr<Channel> channel, quint64 id) : m_channel(std::move(channel)), m_id(id) {}
    std::weak_ptr<Channel> m_channel;
    quint64 m_id = 0;
};

// Untyped part of every observable: the listeners and the read reporting.
class RxNotifier
{
public:
    RxNotifier();
    RxNotifier(const RxNotifier&) = delete;
    RxNotifier& operator=(const RxNotifier&) = delete;
    virtual ~RxNotifier() = default;

    // Called after every change. The subscription detaches the listener.
    [[nodiscard]] RxSubscription listen(std::function<void()> listener) const;
    // Tells listeners that the value changed (also after an in-place edit).
    void refresh() const { notify(); }
    // Records this value as a dependency of the tracking scope that runs now.
    void reportRead() const;
    int listenerCount() const;

protected:
    void notify() const;

private:
    friend class RxTracker;
    std::shared_ptr<RxSubscription::Channel> m_channel;
};

template <typename T>
class Rx : public RxNotifier
{
public:
    Rx() : m_value() {}
    explicit Rx(T value) : m_value(std::move(value)) {}

    // The value; inside a tracking scope this makes the scope depend on it.
    const T& value() const
    {
        reportRead();
        return m_value;
    }
    const T& operator()() const { return value(); }
    // The value without recording a dependency.
    const T& peek() const { return m_value; }

    // Stores a new value; listeners run only when it differs (when T compares).
    void set(T value)
    {
        if constexpr (requires(const T& a, const T& b) {
                          {
                              a == b
                              } -> std::convertible_to<bool>;
                      }) {
            if (m_value == value) return;
        }
        m_value = std::move(value);
        notify();
    }
    Rx& operator=(T value)
    {
        set(std::move(value));
        return *this;
    }

    // Edits the value in place and always notifies (lists, records).
    template <typename F>
    void update(F&& edit)
    {
        edit(m_value);
        notify();
    }

    // Runs `onChange` with the new value after every change.
    [[nodiscard]] RxSubscription listenValue(std::function<void(const T&)> onChange) const
    {
        return listen([this, onChange = std::move(onChange)] { onChange(m_value); });
    }

private:
    T m_value;
};

// Collects the observables read while it is the innermost active scope and
// calls `onChange` once per change of any of them until it is cleared.
class RxTracker
{
public:
    explicit RxTracker(std::function<void()> onChange);
    RxTracker(const RxTracker&) = delete;
    RxTracker& operator=(const RxTracker&) = delete;
    ~RxTracker();

    // Drops the dependencies found so far.
    void clear();
    int dependencyCount() const { return int(m_subscriptions.size()); }

    // Runs `body` with this tracker as the innermost scope; the dependencies it
    // reads are added to those already recorded.
    template <typename F>
    decltype(auto) track(F&& body)
    {
        Scope scope(this);
        return body();
    }

    // Runs `body` outside any tracking scope (reads are not recorded).
    template <typename F>
    static decltype(auto) untracked(F&& body)
    {
        Scope scope(nullptr);
        return body();
    }

private:
    friend class RxNotifier;
    struct Scope
    {
        explicit Scope(RxTracker* tracker);
        ~Scope();
        RxTracker* previous;
    };
    void add(const RxNotifier& notifier);

    std::function<void()> m_onChange;
    std::vector<const void*> m_seen;
    std::vector<RxSubscription> m_subscriptions;
    static RxTracker* s_current;
};

// Runs `onChange` after each change of `rx` (not for the current value).
template <typename T>
[[nodiscard]] RxSubscription ever(const Rx<T>& rx, std::function<void(const T&)> onChange)
{
    return rx.listenValue(std::move(onChange));
}
