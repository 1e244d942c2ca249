// Printer, scale and shop-setting records: key tables, enumerations stored by
// value name, the copy counts and the helpers the device pages use.

#include <gtest/gtest.h>
#include "models/json_mapping_impl.h"

#include "framework/translations.h"
#include "routes/setting/es_balance/es_balance_configuration_handler.h"
#include "models/app_version_info.h"
#include "models/common_more_select_bean.h"
#include "models/es_balance_configuration.h"
#include "models/receive_order_config_model.h"
#include "models/taste_model.h"
#include "models/ticket_printer_configuration.h"
#include "models/ticket_template_model.h"
#include "record_table_check.h"

using jsonmap::Json;
using namespace recordcheck;

namespace {

// Serves as the expected key table of the count record and as the exact key list after clean().
// The order matters, because that second comparison is between vectors: a new count must be added
// here at the place where toJson writes it.
const std::vector<std::string> kCountKeys = {"offlineOrderCount", "networkOrderCount",   "returnOrderCount",
                                             "handoverCount",     "memberRechargeCount", "placeOrderCount",
                                             "returnFoodCount",   "changeDeskCount",     "removeOrderCount",
                                             "modifyFoodCount",   "prePaymentCount"};

// Builds the key table from the names above, with all of them as integers, so the list of counts
// is kept in one place.
std::vector<Key> countKeys()
{
    std::vector<Key> keys;
    for (const std::string& key : kCountKeys) keys.push_back({key, K::Int});
    return keys;
}

}  // namespace

TEST(DeviceSettingRecords, KeyTablesNullsAndWrongKinds)
{
    // Each entry names a record, its JSON keys and the kind of value under each key. Enumeration
    // keys also carry a valid value name such as "mm80", since these fields are stored by name and
    // an arbitrary text would be refused on reading. A field added to a record has to be added to
    // its table here.
    checkAll({
        table<TicketPrinterConfiguration>("TicketPrinterConfiguration",
                                          {{"id", K::Text},
                                           {"name", K::Text},
                                           {"printerType", K::Enum, {}, "network"},
                                           {"bluetoothMacAddress", K::Text},
                                           {"bluetoothDeviceType", K::Enum, {}, "lowPower"},
                                           {"ticketPaperWidth", K::Enum, {}, "mm80"},
                                           {"status", K::Enum, {}, "disable"},
                                           {"usbVendorId", K::Int},
                                           {"usbProductId", K::Int},
                                           {"deviceName", K::Text},
                                           {"relationMoneyBox", K::Bool},
                                           {"ticketPointType", K::Enum, {}, "kitchen"},
                                           {"printCountBean", K::Record}}),
        table<TicketPrintCountBean>("TicketPrintCountBean", countKeys()),
        table<EsBalanceConfiguration>("EsBalanceConfiguration", {{"id", K::Int},
                                                                 {"brand", K::Enum, {}, "dingJian"},
                                                                 {"name", K::Text},
                                                                 {"ipAddress", K::Text},
                                                                 {"createOrUpdateTime", K::Text}}),
        table<WeightGoodsHotkeyModel>(
            "WeightGoodsHotkeyModel",
            {{"price", K::Text}, {"name", K::Text}, {"hotKey", K::Int}, {"plu", K::Text}, {"commodityId", K::Int}}),
        table<TicketTemplateConfigBean>("TicketTemplateConfigBean", {{"id", K::Int},
                                                                     {"type", K::Int},
                                                                     {"headmsg", K::Text},
                                                                     {"tailmsg", K::Text},
                                                                     {"templateName", K::Text},
                                                                     {"detail", K::Text},
                                                                     {"headImage", K::Text},
                                                                     {"tailImage", K::Text}}),
        table<TicketAttrBean>("TicketAttrBean",
                              {{"id", K::Int}, {"type", K::Int}, {"status", K::Int}, {"ticketName", K::Text}}),
        table<TasteBean>("TasteBean", {{"id", K::Int}, {"propertyName", K::Text}, {"isSelect", K::Bool}}),
        table<TasteDto>("TasteDto", {{"list", K::RecordList}}),
        table<AppVersionInfo>(
            "AppVersionInfo",
            {{"appName", K::Text},   {"appType", K::Int},      {"systemType", K::Int},  {"channelId", K::Int},
             {"versionNo", K::Text}, {"versionName", K::Text}, {"size", K::Text},       {"startDate", K::Text},
             {"endDate", K::Text},   {"isForce", K::Bool},     {"file", K::Text},       {"content", K::Text},
             {"remark", K::Text},    {"createId", K::Int},     {"createName", K::Text}, {"createTime", K::Text},
             {"updateId", K::Int},   {"updateName", K::Text},  {"updateTime", K::Text}, {"isDelete", K::Bool}}),
        table<ReceiveOrderConfigModel>("ReceiveOrderConfigModel",
                                       {{"macNo", K::Text}, {"shopId", K::Int}, {"type", K::Int}}),
    });
}

// Compares the written text as a whole, which fixes the key order and shows that unset fields are
// written as null instead of being left out. Stored configurations depend on both the key names
// and the value names staying as they are.
TEST(DeviceSettingRecords, StoredPrinterListReadsBackWithEnumerationsByName)
{
    TicketPrinterConfiguration printer;
    printer.id = "17180000000001000";
    printer.name = "前台";
    printer.printerType = PrinterType::usb;
    printer.ticketPaperWidth = TicketPaperWidth::mm58;
    printer.status = PrinterConfigurationStatus::enable;
    // Written in hexadecimal here but stored as decimal numbers: 0x0416 is 1024 + 22 = 1046, and
    // 0x5011 is 20480 + 17 = 20497.
    printer.usbVendorId = 0x0416;
    printer.usbProductId = 0x5011;
    printer.deviceName = "POS58";
    printer.relationMoneyBox = true;
    printer.ticketPointType = TicketPointType::cashier;
    // The counts are optional as a whole, so the record must be created before a count in it can
    // be set. Setting one of them leaves the other ten to be written as null.
    printer.printCountBean = TicketPrintCountBean{};
    printer.printCountBean->offlineOrderCount = 2;

    const std::string text = JsonText::dump(printer.toJson());
    EXPECT_EQ(text, R"({"id":"17180000000001000","name":"前台","printerType":"usb","bluetoothMacAddress":null,)"
                    R"("bluetoothDeviceType":null,"ticketPaperWidth":"mm58","status":"enable","usbVendorId":1046,)"
                    R"("usbProductId":20497,"deviceName":"POS58","relationMoneyBox":true,"ticketPointType":"cashier",)"
                    R"("printCountBean":{"offlineOrderCount":2,"networkOrderCount":null,"returnOrderCount":null,)"
                    R"("handoverCount":null,"memberRechargeCount":null,"placeOrderCount":null,)"
                    R"("returnFoodCount":null,"changeDeskCount":null,"removeOrderCount":null,)"
                    R"("modifyFoodCount":null,"prePaymentCount":null}})");
    const TicketPrinterConfiguration back = TicketPrinterConfiguration::fromJson(JsonText::parse(text));
    // Compares the two records through their JSON, so any field lost or changed while reading
    // shows up as a difference.
    EXPECT_EQ(back.toJson(), printer.toJson());

    // A configuration stored without copy counts reads with none.
    const auto bare = TicketPrinterConfiguration::fromJson(Json{{"id", "1"}, {"printerType", "network"}});
    // The missing key leaves the optional empty; it does not produce a record filled with zeros.
    // Code that reads the counts has to check for this first.
    EXPECT_FALSE(bare.printCountBean);
    EXPECT_FALSE(bare.ticketPaperWidth) << "an absent enumeration reads as absent";
    EXPECT_EQ(bare.printerType, PrinterType::network);

    // One unknown name fails the stored list as a whole.
    Json stored = Json::array({printer.toJson(), printer.toJson()});
    // Just the second element is spoiled. The exception below therefore shows that the intact
    // first printer is not returned on its own, and that whoever loads the list has to deal with
    // losing all of it.
    stored[1]["ticketPaperWidth"] = "mm76";
    EXPECT_THROW(jsonmap::Codec<std::vector<TicketPrinterConfiguration>>::read(stored), jsonmap::JsonTypeError);
}

// Two counts start with a value and nine are absent. clean() must bring both sorts to a written 0,
// so afterwards no count reads as null.
TEST(DeviceSettingRecords, CleanSetsEveryCountToZero)
{
    TicketPrintCountBean counts;
    counts.handoverCount = 3;
    counts.prePaymentCount = 1;
    counts.clean();
    const Json written = counts.toJson();
    // Has to hold before the loop: `written` is const, and operator[] on a const JSON object must
    // not be used with a key that is missing.
    ASSERT_EQ(keysOf(written), kCountKeys);
    for (const std::string& key : kCountKeys) {
        SCOPED_TRACE(key);
        // The type is checked separately because JSON numbers compare by value, so a floating 0.0
        // would also equal 0.
        EXPECT_TRUE(written[key].is_number_integer());
        EXPECT_EQ(written[key], 0);
    }
}

TEST(DeviceSettingRecords, ScaleBrandNamesAndStoredForm)
{
    // Translations are global to the process. The current keys and locale are kept here and put
    // back below, so that other tests do not see the two sample texts. The checks in between are
    // EXPECT and not ASSERT, because an early return would skip the restoring.
    const TranslationKeys keptKeys = Translations::keys();
    const LocaleCode keptLocale = Translations::locale();
    // Replaces the loaded texts with just the two that the brand names need, which makes the
    // result independent of the real translation files. The locale set next must match the zh_CN
    // entry for them to be found.
    Translations::setKeys({{QStringLiteral("zh_CN"),
                            {{QStringLiteral("str_dahua"), QStringLiteral("大华")},
                             {QStringLiteral("str_dinjian"), QStringLiteral("顶尖")}}}});
    Translations::setLocale(LocaleCode(QStringLiteral("zh"), QStringLiteral("CN")));
    EXPECT_EQ(EsBalanceConfigurationHandler::formatBrandName(EsBalanceBrand::daHua), QStringLiteral("大华"));
    EXPECT_EQ(EsBalanceConfigurationHandler::formatBrandName(EsBalanceBrand::dingJian), QStringLiteral("顶尖"));
    EXPECT_EQ(EsBalanceConfigurationHandler::formatBrandName(std::nullopt), std::nullopt) << "null, not an empty text";
    // Puts back what was kept at the start of the test; the rest of it does not use translations.
    Translations::setKeys(keptKeys);
    Translations::setLocale(keptLocale);

    EsBalanceConfiguration scale;
    // Larger than a 32-bit integer can hold, so this also shows that the id keeps its full value
    // when written. Here the id is a number, whereas a printer's id is text.
    scale.id = 1718000000000;
    scale.brand = EsBalanceBrand::daHua;
    scale.name = "称1";
    scale.ipAddress = "192.168.1.87";
    scale.createOrUpdateTime = "2024-06-01 09:05:07";
    EXPECT_EQ(JsonText::dump(scale.toJson()),
              R"({"id":1718000000000,"brand":"daHua","name":"称1",)"
              R"("ipAddress":"192.168.1.87","createOrUpdateTime":"2024-06-01 09:05:07"})");
    // Differs from the stored name daHua in the case of its first letter alone, and is still
    // refused with an exception instead of being read as an absent brand.
    EXPECT_THROW(EsBalanceConfiguration::fromJson(Json{{"brand", "DaHua"}}), jsonmap::JsonTypeError)
        << "names are matched exactly";
}

TEST(DeviceSettingRecords, SmallHelpers)
{
    // The arguments are positional: index, name, key and status, as the written text below
    // confirms. The key is the name of one of the print counts.
    const CommonMoreSelectBean entry = CommonMoreSelectBean::create(4, "会员充值", "memberRechargeCount", true);
    EXPECT_EQ(JsonText::dump(entry.toJson()),
              R"({"index":4,"name":"会员充值","key":"memberRechargeCount","status":true})");

    // Built from three keys, so the record must be readable with the rest missing. The dates are
    // read through accessor functions, while isForce is a plain field.
    const AppVersionInfo release =
        AppVersionInfo::fromJson(Json{{"startDate", "2024-06-01"}, {"endDate", "2024-07-01"}, {"versionNo", "12"}});
    EXPECT_EQ(release.startDate(), "2024-06-01");
    EXPECT_EQ(release.endDate(), "2024-07-01");
    // The input has no isForce key, and a release without it must not count as forced.
    EXPECT_FALSE(release.isForce);
}
