#pragma once
// The order in which a till takes the answers of its scans: the order they
// were scanned, whatever order the back end answers in. The codes a scanner
// typed during a wait are looked up side by side once it ends; each answer
// waits here for the answers of the codes scanned before it, so that their
// lines come in as scanned. A scan passes its turn once its answer is taken
// (its line in, or the cashier asked), on whatever way it ends: no answer
// waits for a question to the cashier, nor for a scan that is gone.
#include <QObject>
#include <QPointer>

#include <coroutine>
#include <deque>
#include <memory>
#include <set>

class ScanOrder : public QObject
{
    Q_OBJECT
public:
    explicit ScanOrder(QObject* parent = nullptr) : QObject(parent) {}
    // Every answer that still waits goes on: the till is going.
    ~ScanOrder() override;

    class Turn
    {
    public:
        // No order: the turn has come at once.
        Turn() = default;
        // Resumes once every scan taken before this one has passed its turn.
        struct Arrival
        {
            const Turn* turn;
            bool await_ready() const;
            void await_suspend(std::coroutine_handle<> handle) const;
            void await_resume() const {}
        };
        Arrival come() const { return Arrival{this}; }
        // The answer is taken: the next scan's may be. Once; also when the
        // last copy of the turn goes.
        void pass() const;
        // A copy that passes the same turn (for a question asked later).
        Turn share() const { return *this; }

    private:
        friend class ScanOrder;
        struct State
        {
            QPointer<ScanOrder> order;
            quint64 number = 0;
            bool passed = false;
            ~State();
        };
        explicit Turn(std::shared_ptr<State> state) : m_state(std::move(state)) {}
        std::shared_ptr<State> m_state;
    };

    // The turn of a scan whose code was just submitted.
    Turn take();
    // Scans taken that have not passed their turn.
    std::size_t waiting() const { return m_open.size(); }

private:
    bool isDue(quint64 number) const { return m_open.empty() || *m_open.begin() >= number; }
    void passTurn(quint64 number);
    void resumeDue();

    struct Waiter
    {
        quint64 number;
        std::coroutine_handle<> handle;
    };
    quint64 m_taken = 0;
    std::set<quint64> m_open;
    std::deque<Waiter> m_waiters;
    bool m_resuming = false;
};
