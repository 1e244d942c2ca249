/*
 * Builds the translated entries of the status filter and looks up status names among them.
 * getOrderTypes waits for the settings answer, stores whether pick-up is offered and picks the
 * matching entry list, while getOrderAllStatus needs no settings. Until the first answer arrives,
 * isSupportPickUp reports false.
 */
#include "routes/takeout/datasource/take_out_order_type_datasource.h"

#include <initializer_list>
#include <utility>

#include "enums/take_out_codes.h"
#include "framework/translations.h"
#include "routes/takeout/handler/take_out_setting_query_handler.h"

namespace {

// The code for all orders is answered before the status table is consulted. A code without a row
// yields an empty key.
QString takeOutFilterKey(int64_t code)
{
    if (code == TakeOutStatus::all) return QStringLiteral("str_quanbudingdan");
    const TakeOutStatusRow* row = TakeOutStatuses::row(code);
    return row ? QString::fromLatin1(row->textKey) : QString();
}

std::vector<TakeOutOrderStatus> takeOutFilterEntries(std::initializer_list<int64_t> codes)
{
    std::vector<TakeOutOrderStatus> entries;
    entries.reserve(codes.size());
    for (int64_t code : codes) entries.push_back({code, trKey(takeOutFilterKey(code))});
    return entries;
}

}  // namespace

void TakeOutOrderTypeDatasource::getOrderTypes(std::function<void(std::vector<TakeOutOrderStatus>)> callback)
{
    // The lambda holds the shared flag instead of this, so an answer that arrives after the data
    // source is gone still has a valid place to write to.
    TakeOutSettingQueryHandler::doQuery(
        [supportPickUp = m_supportPickUp, callback = std::move(callback)](std::optional<TakeOutSettingModel> setting) {
            // Without settings the flag keeps its earlier value.
            if (!setting) return;
            *supportPickUp = setting->sendSettingUser == 1;
            // Tested only after the flag is stored, so a call with an empty callback still updates
            // isSupportPickUp.
            if (!callback) return;
            using namespace TakeOutStatus;
            if (*supportPickUp)
                callback(takeOutFilterEntries({all, awaitingAcceptance, notAcceptedInTime, refusedByShop,
                                               awaitingPickUp, done, refunding, refunded, refundFailed}));
            else
                callback(takeOutFilterEntries({all, awaitingAcceptance, notAcceptedInTime, refusedByShop, done,
                                               refunding, refunded, refundFailed}));
        });
}

std::vector<TakeOutOrderStatus> TakeOutOrderTypeDatasource::getOrderAllStatus()
{
    using namespace TakeOutStatus;
    return takeOutFilterEntries({all, awaitingAcceptance, notAcceptedInTime, refusedByShop, done, refunding, refunded,
                                 refundFailed, awaitingPickUp});
}

// Builds the whole list on each call, so the name follows the language in use at that moment. A
// missing code falls through to the same text as an unlisted one.
QString TakeOutOrderTypeDatasource::findStatusNameByCode(std::optional<int64_t> code)
{
    if (code)
        for (const TakeOutOrderStatus& entry : getOrderAllStatus())
            if (entry.code == *code) return entry.name;
    return trKey(QStringLiteral("str_weizhizhuangtai"));
}
