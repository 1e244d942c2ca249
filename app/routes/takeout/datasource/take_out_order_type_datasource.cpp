#include "routes/takeout/datasource/take_out_order_type_datasource.h"

#include <initializer_list>
#include <utility>

#include "framework/translations.h"
#include "routes/takeout/handler/take_out_setting_query_handler.h"

namespace {

QString takeOutFilterKey(int64_t code)
{
    switch (code) {
    case 0: return QStringLiteral("str_quanbudingdan");
    case 2: return QStringLiteral("str_daijiedan");
    case 3: return QStringLiteral("str_cswjd");
    case 4: return QStringLiteral("str_shangjiajudan");
    case 5: return QStringLiteral("str_yiwancheng");
    case 6: return QStringLiteral("str_tuikuanzhong");
    case 7: return QStringLiteral("str_tuikuanchenggong");
    case 8: return QStringLiteral("str_tuikuanshibai");
    case 10: return QStringLiteral("str_daiquhuo");
    default: return QString();
    }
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
    TakeOutSettingQueryHandler::doQuery(
        [supportPickUp = m_supportPickUp, callback = std::move(callback)](std::optional<TakeOutSettingModel> setting) {
            if (!setting) return;
            *supportPickUp = setting->sendSettingUser == 1;
            if (!callback) return;
            if (*supportPickUp)
                callback(takeOutFilterEntries({0, 2, 3, 4, 10, 5, 6, 7, 8}));
            else
                callback(takeOutFilterEntries({0, 2, 3, 4, 5, 6, 7, 8}));
        });
}

std::vector<TakeOutOrderStatus> TakeOutOrderTypeDatasource::getOrderAllStatus()
{
    return takeOutFilterEntries({0, 2, 3, 4, 5, 6, 7, 8, 10});
}

QString TakeOutOrderTypeDatasource::findStatusNameByCode(std::optional<int64_t> code)
{
    if (code)
        for (const TakeOutOrderStatus& entry : getOrderAllStatus())
            if (entry.code == *code) return entry.name;
    return trKey(QStringLiteral("str_weizhizhuangtai"));
}
