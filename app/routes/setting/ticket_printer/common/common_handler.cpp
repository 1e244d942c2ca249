/*
 * Translates between a printer's stored copy counts and the rows and tick entries that the pages
 * show, and judges whether a printer may be saved or test-printed. Two tables joined by the kind's
 * index drive nearly everything: one holds labels, keys and the kitchen mark, the other the
 * matching bean members. Counts leave the bean as rows, applyPrintItemChoice changes the rows, and
 * updateConfigurationPrintCount writes them back. checkSubmit looks at the bean and not at the
 * rows, so the rows must be written back before it is called.
 */
#include "routes/setting/ticket_printer/common/common_handler.h"

#include "framework/translations.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

using Kind = CommonHandler::TicketKind;

// The position is the kind's index and has to agree with kCountMembers entry for entry: index 5 is
// placeOrderCount in both. A kind added or moved in one table alone would show one label with
// another kind's count.
const std::array<Kind, CommonHandler::kKindCount> kTicketKinds = {{
    {"str_jiezhangdan", "offlineOrderCount", true},
    {"str_wangluodingdan", "networkOrderCount", false},
    {"str_tuikuandan", "returnOrderCount", false},
    {"str_jiaojieban", "handoverCount", false},
    {"str_huiyuanchongzhi", "memberRechargeCount", false},
    {"str_xiadan2", "placeOrderCount", true},
    {"str_tuicai", "returnFoodCount", true},
    {"str_zhuantai", "changeDeskCount", true},
    {"str_chedan", "removeOrderCount", true},
    {"str_gaidan", "modifyFoodCount", true},
    {"str_yujiezhang", "prePaymentCount", false},
}};

// The bean's counts in kind order.
const std::array<JInt TicketPrintCountBean::*, CommonHandler::kKindCount> kCountMembers = {
    &TicketPrintCountBean::offlineOrderCount,   &TicketPrintCountBean::networkOrderCount,
    &TicketPrintCountBean::returnOrderCount,    &TicketPrintCountBean::handoverCount,
    &TicketPrintCountBean::memberRechargeCount, &TicketPrintCountBean::placeOrderCount,
    &TicketPrintCountBean::returnFoodCount,     &TicketPrintCountBean::changeDeskCount,
    &TicketPrintCountBean::removeOrderCount,    &TicketPrintCountBean::modifyFoodCount,
    &TicketPrintCountBean::prePaymentCount,
};

int64_t storedCount(const TicketPrintCountBean& bean, int index)
{
    // An unset count reads as 0, so the code that lists and checks the kinds treats "never set"
    // and "no copies" alike.
    return (bean.*kCountMembers[static_cast<size_t>(index)]).value_or(0);
}

}  // namespace

PrintCountItem PrintCountItem::create(int index, QString key, QString name, std::optional<int> count)
{
    return PrintCountItem{index, std::move(key), std::move(name), count};
}

const CommonHandler::TicketKind& CommonHandler::ticketKind(int index)
{
    // at() throws std::out_of_range outside 0 to 10. A negative index turns into a huge number in
    // the cast and throws too.
    return kTicketKinds.at(static_cast<size_t>(index));
}

JInt* CommonHandler::countByKey(TicketPrintCountBean& bean, const QString& key)
{
    // The pointer returned leads into the caller's bean, so writing through it changes that bean,
    // and it must not outlive it.
    for (int i = 0; i < kKindCount; ++i)
        if (key == QLatin1String(kTicketKinds[static_cast<size_t>(i)].countKey))
            return &(bean.*kCountMembers[static_cast<size_t>(i)]);
    return nullptr;
}

const JInt* CommonHandler::countByKey(const TicketPrintCountBean& bean, const QString& key)
{
    // The cast lets both overloads share one search. The other overload just takes an address and
    // writes nothing, and the result is const again on return.
    return countByKey(const_cast<TicketPrintCountBean&>(bean), key);
}

std::vector<std::shared_ptr<CommonMoreSelectBean>> CommonHandler::getPrintCountList(
    const std::optional<TicketPrintCountBean>& bean, bool isKitchen)
{
    std::vector<std::shared_ptr<CommonMoreSelectBean>> entries;
    for (int i = 0; i < kKindCount; ++i) {
        const Kind& kind = kTicketKinds[static_cast<size_t>(i)];
        // Skipped kinds leave gaps, and the entries keep the kind's own index instead of their
        // place in the list: a kitchen printer gets 0, 5, 6, 7, 8 and 9.
        if (isKitchen && !kind.kitchen) continue;
        const bool ticked = bean && storedCount(*bean, i) > 0;
        entries.push_back(std::make_shared<CommonMoreSelectBean>(CommonMoreSelectBean::create(
            i, trKey(QString::fromLatin1(kind.labelKey)).toStdString(), kind.countKey, ticked)));
    }
    return entries;
}

std::vector<PrintCountItem> CommonHandler::getPrintCountListFromConfiguration(
    const TicketPrinterConfiguration& configuration)
{
    std::vector<PrintCountItem> rows;
    if (!configuration.printCountBean) return rows;
    for (int i = 0; i < kKindCount; ++i) {
        const int64_t count = storedCount(*configuration.printCountBean, i);
        if (count <= 0) continue;
        const Kind& kind = kTicketKinds[static_cast<size_t>(i)];
        // The count is capped before it is narrowed to int: a stored 5000000000 becomes 2147483647
        // and stays above the limit instead of wrapping to some other number.
        rows.push_back(PrintCountItem::create(i, QString::fromLatin1(kind.countKey),
                                              trKey(QString::fromLatin1(kind.labelKey)),
                                              static_cast<int>(std::min<int64_t>(count, INT32_MAX))));
    }
    return rows;
}

void CommonHandler::updateConfigurationPrintCount(std::optional<TicketPrintCountBean>& bean,
                                                  const std::vector<PrintCountItem>& rows)
{
    if (!bean) return;
    // Clearing comes first because a kind that lost its row is not visited below; without it the
    // old count would survive.
    bean->clean();
    // A row with an unknown key is skipped, a row without a count is stored as one copy, and of
    // two rows with the same key the later one wins.
    for (const PrintCountItem& row : rows)
        if (JInt* count = countByKey(*bean, row.key)) *count = row.count.value_or(kMinCopies);
}

bool CommonHandler::checkPrintCountSettingIsEmpty(const TicketPrinterConfiguration& configuration)
{
    if (!configuration.printCountBean) return true;
    // With a bean but no point type the answer is "not empty", whatever the counts are.
    if (!configuration.ticketPointType) return false;
    const bool kitchen = *configuration.ticketPointType == TicketPointType::kitchen;
    for (int i = 0; i < kKindCount; ++i) {
        // Kinds that a kitchen printer does not print are left out: with handoverCount 2 as its
        // sole count, a kitchen printer is empty, while a cashier printer is not.
        if (kitchen && !kTicketKinds[static_cast<size_t>(i)].kitchen) continue;
        if (storedCount(*configuration.printCountBean, i) > 0) return false;
    }
    return true;
}

std::optional<QString> CommonHandler::checkSubmit(const TicketPrinterConfiguration& configuration)
{
    // The first failing check decides the message: name, then device, then the lack of copies,
    // then too many copies.
    if (configuration.name.value_or("").empty()) return trKey(QStringLiteral("str_qtxdyjmc"));
    if (configuration.deviceName.value_or("").empty()) return trKey(QStringLiteral("str_qxzdysb"));
    if (checkPrintCountSettingIsEmpty(configuration)) return trKey(QStringLiteral("str_qszdyx"));
    // The steppers keep copies within bounds; a count stored out of them by
    // other means is refused rather than printed a hundred times.
    if (configuration.printCountBean)
        for (int i = 0; i < kKindCount; ++i)
            if (storedCount(*configuration.printCountBean, i) > kMaxCopies)
                return trArgs(QStringLiteral("str_dyfsxw1d10"),
                              {trKey(QString::fromLatin1(kTicketKinds[static_cast<size_t>(i)].labelKey))});
    // Ten copies pass and eleven do not. The limit covers the non-kitchen kinds of a kitchen
    // printer as well, unlike the check for emptiness.
    return std::nullopt;
}

const QStringList& CommonHandler::printPointTypes()
{
    static const QStringList texts = {trKey(QStringLiteral("str_shouyindayin")),
                                      trKey(QStringLiteral("str_houchudayin"))};
    return texts;
}

QString CommonHandler::printerTypeText(const std::optional<PrinterType>& type)
{
    if (!type) return QString();
    switch (*type) {
    case PrinterType::network: return trKey(QStringLiteral("str_network"));
    case PrinterType::bluetooth: return trKey(QStringLiteral("str_bluetooth"));
    case PrinterType::usb: return QStringLiteral("USB");
    }
    return QString();
}

QString CommonHandler::paperWidthText(const std::optional<TicketPaperWidth>& width)
{
    if (!width) return QString();
    return *width == TicketPaperWidth::mm80 ? QStringLiteral("80mm") : QStringLiteral("58mm");
}

QString CommonHandler::formatConfigurationPrinterType(const TicketPrinterConfiguration& configuration)
{
    // The two spaces stay when one of the texts is empty, so a printer without a type gives "
    // 58mm".
    return printerTypeText(configuration.printerType) + QStringLiteral("  ") +
           paperWidthText(configuration.ticketPaperWidth);
}

void CommonHandler::applyPrintItemChoice(std::vector<PrintCountItem>& rows,
                                         const std::vector<std::shared_ptr<CommonMoreSelectBean>>& ticked)
{
    const auto keyOf = [](const std::shared_ptr<CommonMoreSelectBean>& entry) {
        return QString::fromStdString(entry->key.value_or(""));
    };
    // With nothing ticked, none_of is true for each row and the list becomes empty. Example: rows
    // A with 3 copies and B with 2, ticked B and C, leave B with 2 here, and the loop below adds C
    // with 1.
    std::erase_if(rows, [&](const PrintCountItem& row) {
        return std::none_of(ticked.begin(), ticked.end(), [&](const auto& entry) { return keyOf(entry) == row.key; });
    });
    for (const auto& entry : ticked) {
        const QString key = keyOf(entry);
        // The test runs against the growing list, so a key ticked twice still gets a single row.
        if (std::any_of(rows.begin(), rows.end(), [&](const PrintCountItem& row) { return row.key == key; })) continue;
        // New rows go to the end with the kind's index; the caller sorts by it to restore the kind
        // order.
        rows.push_back(PrintCountItem::create(static_cast<int>(entry->index.value_or(0)), key,
                                              QString::fromStdString(entry->name.value_or("")), kMinCopies));
    }
}
