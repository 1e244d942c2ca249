/*
 * Loads the taste list into one shared instance and answers name lookups from memory. Lookups find
 * names only after doQueryAsync has succeeded or setTasteList has filled the list. The static
 * helpers turn ids into comma-separated text and back, and don't need the list.
 */
#include "routes/cashier/common/handler/taste_handler.h"

#include <QStringList>

#include "framework/toast_man.h"
#include "routes/common/service/goods_list_service.h"
#include "utils/log_util.h"
#include "utils/safe_util.h"

TasteHandler* TasteHandler::_instance = nullptr;

TasteHandler& TasteHandler::getInstance()
{
    // Made at the first call and kept from then on. The test takes no lock, so the first calls
    // must not come from two threads at once.
    if (!_instance) _instance = new TasteHandler();
    return *_instance;
}

QCoro::Task<> TasteHandler::doQueryAsync()
{
    try {
        auto request = GoodsListService::queryTastes();
        const jsonmap::Json data = co_await std::move(request);
        // Read in full before the list is replaced, so a damaged answer keeps the old one.
        const TasteDto dto = TasteDto::fromJson(data);
        m_tasteList = dto.list.value_or(std::vector<TasteBean>{});
    } catch (const std::exception& error) {
        MLog::d(QStringLiteral("查询口味列表请求失败 = ") + QString::fromUtf8(error.what()));
        ToastMan::showErrorMessage(error);
    }
}

std::optional<QString> TasteHandler::getTasteNameById(std::optional<int64_t> id) const
{
    if (m_tasteList.empty()) return QString();
    std::optional<QString> name;
    for (const auto& taste : m_tasteList) {
        if (taste.id == id) name = QString::fromStdString(taste.propertyName.value_or(std::string()));
    }
    return name;
}

std::optional<QString> TasteHandler::getTasteIdsString(const std::optional<std::vector<int64_t>>& ids)
{
    if (!ids || ids->empty()) return std::nullopt;
    QStringList parts;
    for (const int64_t id : *ids) parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

std::vector<int64_t> TasteHandler::getTasteIds(const std::optional<QString>& text)
{
    std::vector<int64_t> ids;
    if (!text || text->isEmpty()) return ids;
    // No piece is dropped, so ids keep their positions: "3,,12" gives 3, 0 and 12.
    for (const QString& piece : text->split(QLatin1Char(','))) ids.push_back(SafeUtil::stringToInt(piece));
    return ids;
}
