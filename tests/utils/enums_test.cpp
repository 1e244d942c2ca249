#include "enums/common_enum.h"
#include "enums/setting_enum.h"
#include "utils/log_util.h"

#include <gtest/gtest.h>

namespace {

template <typename E>
QStringList allNames()
{
    QStringList names;
    for (const E value : EnumUtil<E>::values()) names << enumName(value);
    return names;
}

TEST(SharedEnums, ValuesInOrderWithTheirNames)
{
    EXPECT_EQ(allNames<Environment>(), QStringList({"production"}));
    EXPECT_EQ(allNames<IndustryMode>(), QStringList({"retail", "restaurant"}));
    EXPECT_EQ(allNames<BluetoothDeviceType>(), QStringList({"classic", "lowPower"}));
    EXPECT_EQ(allNames<TicketPaperWidth>(), QStringList({"mm58", "mm80"}));
    EXPECT_EQ(allNames<PrinterType>(), QStringList({"network", "bluetooth", "usb"}));
    EXPECT_EQ(allNames<PrinterConfigurationStatus>(), QStringList({"enable", "disable"}));
    EXPECT_EQ(allNames<TicketPointType>(), QStringList({"cashier", "kitchen"}));
    EXPECT_EQ(EnumUtil<PrinterType>::index(PrinterType::usb), 2);
}

TEST(SharedEnums, TextFormAndLogLines)
{
    EXPECT_EQ(enumText(IndustryMode::restaurant), "IndustryMode.restaurant");
    EXPECT_EQ(enumText(TicketPointType::kitchen), "TicketPointType.kitchen");
    MLog::Capture capture;
    MLog::d(Environment::production);
    EXPECT_EQ(capture.lines(), QStringList({"desktop_log start Environment.production"}));
}

TEST(SharedEnums, ReadBackByNameOnly)
{
    EXPECT_EQ(enumFromName<TicketPaperWidth>(QString("mm80")), TicketPaperWidth::mm80);
    EXPECT_EQ(EnumUtil<BluetoothDeviceType>::fromName("lowPower"), BluetoothDeviceType::lowPower);
    for (const char* bad : {"", "MM80", "80", "1", " mm80", "TicketPaperWidth.mm80"})
        EXPECT_EQ(enumFromName<TicketPaperWidth>(QString(bad)), std::nullopt) << bad;
}

TEST(SharedEnums, JsonByName)
{
    nlohmann::json record = {{"paperWidth", TicketPaperWidth::mm80}, {"mode", IndustryMode::restaurant}};
    EXPECT_EQ(record.dump(), R"({"mode":"restaurant","paperWidth":"mm80"})");
    EXPECT_EQ(record["paperWidth"].get<TicketPaperWidth>(), TicketPaperWidth::mm80);
    EXPECT_EQ(nlohmann::ordered_json("kitchen").get<TicketPointType>(), TicketPointType::kitchen);

    for (const nlohmann::json& bad : {nlohmann::json("mm90"), nlohmann::json(1), nlohmann::json(nullptr)})
        EXPECT_THROW(bad.get<TicketPaperWidth>(), nlohmann::json::exception) << bad.dump();
}

}  // namespace
