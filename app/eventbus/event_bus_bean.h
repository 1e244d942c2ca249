#pragma once
// The application's events. Most carry nothing; the type is the message.

#include "models/cashier_model.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

// An answer said the session is no longer valid; the back end's message, when it gave one.
struct UnauthorizedEvent
{
    std::optional<QString> message;
};
// A profile page saved a change of the account.
struct UserInfoChangedEvent
{};
// The user centre reloaded the account information.
struct UserInfoRefreshEvent
{};
// The cashier button settings were queried again.
struct CashierConfigurationUpdateEvent
{};
struct MemberRechargeSuccessEvent
{};
// Every open member dialog closes itself.
struct CloseMemberDialogEvent
{};
struct RefreshTakeOutOrderListEvent
{};
// Goods lists reload the shown category; no category means all of them.
struct RetailModeRefreshGoodsListEvent
{
    std::optional<int64_t> categoryId;
};
// Customer display: the bound shop may have changed.
struct ShopIdChangedEvent
{};
// Customer display: a settlement message arrived.
struct SettleInfoChangedEvent
{
    SettleInfoMessage message;
};
// Customer display: a cart message arrived. Shared, not copied: a listener
// copies what it keeps.
struct ShopCartOrderChangedEvent
{
    std::shared_ptr<const ShopCartOrderInfoMessage> message;
};
// Every page closes itself.
struct ClosePageEvent
{};
