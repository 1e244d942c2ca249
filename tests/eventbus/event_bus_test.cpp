/*
 * Checks that the event bus queues what is posted and hands it to listeners when the Qt event loop
 * runs. Each test subscribes with EventManager::on, posts, then calls drain() to let the
 * deliveries happen before it looks at counters or lists filled by the listeners. The cases cover
 * order, the moment a subscription opens or closes relative to post and delivery, a context
 * object's lifetime, and listeners that throw or cancel one another. A subscription lasts as long
 * as its handle, so the tests keep handles in locals.
 */
#include "eventbus/event_bus.h"
#include "eventbus/event_bus_bean.h"
#include "utils/log_util.h"

#include <QCoreApplication>

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Runs the event loop's pending work, deliveries included.
void drain()
{
    QCoreApplication::processEvents();
    // The second pass gives a turn to work queued while the first one ran.
    QCoreApplication::processEvents();
}

}  // namespace

TEST(EventBus, DeliversLaterInPostOrderToEachListenerOfTheType)
{
    std::vector<std::string> seen;
    auto first = EventManager::on<RetailModeRefreshGoodsListEvent>([&](const RetailModeRefreshGoodsListEvent& e) {
        // An event without a category is noted as "all", so the post of {7} gives "a7" and the
        // empty one "aall".
        seen.push_back("a" + (e.categoryId ? std::to_string(*e.categoryId) : std::string("all")));
    });
    auto second = EventManager::on<RetailModeRefreshGoodsListEvent>([&](const RetailModeRefreshGoodsListEvent& e) {
        seen.push_back("b" + (e.categoryId ? std::to_string(*e.categoryId) : std::string("all")));
    });
    auto other = EventManager::on<ClosePageEvent>([&](const ClosePageEvent&) { seen.push_back("close"); });

    EventManager::post(RetailModeRefreshGoodsListEvent{7});
    EventManager::post(ClosePageEvent{});
    EventManager::post(RetailModeRefreshGoodsListEvent{});
    EXPECT_TRUE(seen.empty());  // never inside post
    drain();
    EXPECT_EQ(seen, (std::vector<std::string>{"a7", "b7", "close", "aall", "ball"}));
}

TEST(EventBus, OnlySubscriptionsOpenAtPostAndDelivery)
{
    int early = 0, late = 0;
    auto a = EventManager::on<UserInfoRefreshEvent>([&](const UserInfoRefreshEvent&) { ++early; });
    EventManager::post(UserInfoRefreshEvent{});
    auto b = EventManager::on<UserInfoRefreshEvent>([&](const UserInfoRefreshEvent&) { ++late; });
    drain();
    EXPECT_EQ(early, 1);
    EXPECT_EQ(late, 0);  // subscribed after the post

    a.cancel();
    EventManager::post(UserInfoRefreshEvent{});
    drain();
    EXPECT_EQ(early, 1);
    EXPECT_EQ(late, 1);

    {
        // The event is posted while this handle is open, but the block ends before drain(). The
        // queued delivery must therefore skip it: early stays 1, while b, still open, takes late
        // from 1 to 2.
        auto scoped = EventManager::on<UserInfoRefreshEvent>([&](const UserInfoRefreshEvent&) { ++early; });
        EventManager::post(UserInfoRefreshEvent{});
    }  // handle destroyed before delivery
    drain();
    EXPECT_EQ(early, 1);
    EXPECT_EQ(late, 2);
}

TEST(EventBus, ContextObjectEndsTheSubscription)
{
    int count = 0;
    auto* page = new QObject;
    // No handle is kept here; the page given as context holds the subscription open instead.
    EventManager::on<CloseMemberDialogEvent>(page, [&](const CloseMemberDialogEvent&) { ++count; });
    EventManager::post(CloseMemberDialogEvent{});
    drain();
    EXPECT_EQ(count, 1);
    EventManager::post(CloseMemberDialogEvent{});
    // The second event is still queued when the page goes, so count must stay at 1 and the
    // listener must be gone from the bus.
    delete page;
    drain();
    EXPECT_EQ(count, 1);
    EXPECT_EQ(EventManager::listenerCount<CloseMemberDialogEvent>(), 0);
}

TEST(EventBus, ThrowingListenerDoesNotStopTheOthers)
{
    std::vector<int> seen;
    auto a = EventManager::on<RefreshTakeOutOrderListEvent>([&](const RefreshTakeOutOrderListEvent&) {
        // The call is noted before the throw, so the two posts give 1, 2, 1, 2: the throw neither
        // skips the second listener nor ends the first one's subscription.
        seen.push_back(1);
        throw std::runtime_error("boom");
    });
    auto b =
        EventManager::on<RefreshTakeOutOrderListEvent>([&](const RefreshTakeOutOrderListEvent&) { seen.push_back(2); });
    // The capture is in place before drain(), because the exception is thrown, and logged, during
    // delivery.
    MLog::Capture log;
    EventManager::post(RefreshTakeOutOrderListEvent{});
    EventManager::post(RefreshTakeOutOrderListEvent{});
    drain();
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 1, 2}));
    EXPECT_TRUE(log.lines().join('\n').contains("boom"));
}

TEST(EventBus, ListenerCancellingAnotherDuringDelivery)
{
    int second = 0;
    // Declared ahead of the first listener, which captures it by reference, and filled in
    // afterwards. Since listeners run in the order they subscribed, b is cancelled while the event
    // meant for it is already under way.
    EventSubscription b;
    auto a = EventManager::on<MemberRechargeSuccessEvent>([&](const MemberRechargeSuccessEvent&) { b.cancel(); });
    b = EventManager::on<MemberRechargeSuccessEvent>([&](const MemberRechargeSuccessEvent&) { ++second; });
    EventManager::post(MemberRechargeSuccessEvent{});
    EventManager::post(UnauthorizedEvent{});  // nobody listens: dropped
    drain();
    EXPECT_EQ(second, 0);
}
