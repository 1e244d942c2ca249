// The stored list of receipt printers.
#include "ticket_printer_fixture.h"

#include "utils/log_util.h"

namespace {

using jsonmap::Json;

// These tests look at the store from two sides: through the handler's query, and as the raw JSON
// under its key. Entries that a query leaves out can be seen only in the raw form.
class PrinterStoreTest : public TicketPrinterTest
{
protected:
    static QString key() { return QString::fromLatin1(PrinterConfigurationHandler::kStoreKey); }
    static Json stored()
    {
        // A missing or empty text gives a null Json instead of being parsed, since an empty text
        // is not valid JSON.
        const auto text = SpUtil::getString(key());
        return text && !text->isEmpty() ? JsonText::parse(text->toStdString()) : Json();
    }
    static std::vector<std::string> storedIds()
    {
        std::vector<std::string> ids;
        // An entry without an id shows up as "?", so it still counts in the order being compared.
        for (const auto& e : stored()) ids.push_back(e.value("id", std::string("?")));
        return ids;
    }
    static std::vector<std::string> ids(const std::vector<TicketPrinterConfiguration>& list)
    {
        std::vector<std::string> out;
        for (const auto& c : list) out.push_back(c.id.value_or("?"));
        return out;
    }
    // This goes past the handler to set up stores that a save would not write, such as duplicate
    // ids or broken text.
    static void putRaw(const std::string& text) { SpUtil::putString(key(), QString::fromStdString(text)); }
};

TEST_F(PrinterStoreTest, EmptyStoreQueriesNothingDeletesNothingSavesOne)
{
    EXPECT_TRUE(PrinterConfigurationHandler::queryConfigurations().empty());
    // Deleting from an empty store must not write an empty list back; "[]" would differ from the
    // empty text expected below.
    SpUtil::putString(key(), std::nullopt);
    PrinterConfigurationHandler::deleteConfiguration(QStringLiteral("a"));
    EXPECT_EQ(SpUtil::getString(key()), QString());  // untouched

    TicketPrinterConfiguration c = printerConfig("a", 20, TicketPointType::cashier);
    // Two optional fields are emptied to show that they are still written, as null, and not left
    // out.
    c.printCountBean.reset();
    c.bluetoothDeviceType.reset();
    PrinterConfigurationHandler::saveConfiguration(c);
    const Json array = stored();
    // Asserted, not just expected, because the lines below index into the array.
    ASSERT_TRUE(array.is_array());
    ASSERT_EQ(array.size(), 1u);
    // All thirteen keys, empty ones as null, a missing count bean as null (not {}).
    EXPECT_EQ(array[0].size(), 13u);
    EXPECT_TRUE(array[0]["printCountBean"].is_null());
    EXPECT_TRUE(array[0]["bluetoothMacAddress"].is_null());
    EXPECT_EQ(array[0]["printerType"], "usb");
    EXPECT_EQ(array[0]["ticketPaperWidth"], "mm80");
    EXPECT_EQ(array[0]["usbVendorId"], 1155);
}

TEST_F(PrinterStoreTest, SaveMovesToTheEndAndReplacesOnlyTheLastDuplicate)
{
    // The product ids 1, 2 and 3 differ, so a test can tell which of two entries with the same id
    // was kept.
    store({printerConfig("a", 1, TicketPointType::cashier), printerConfig("b", 2, TicketPointType::kitchen),
           printerConfig("c", 3, TicketPointType::cashier)});
    TicketPrinterConfiguration changed = printerConfig("a", 1, TicketPointType::cashier);
    changed.name = "renamed";
    PrinterConfigurationHandler::saveConfiguration(changed);
    // The saved printer leaves the first place and goes to the end, so a b c becomes b c a.
    EXPECT_EQ(storedIds(), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(stored()[2]["name"], "renamed");

    // Two entries sharing an id: a save replaces the later, a delete removes both.
    TicketPrinterConfiguration twin = printerConfig("b", 9, TicketPointType::cashier);
    Json array = stored();
    array.push_back(twin.toJson());
    putRaw(JsonText::dump(array));  // b c a b
    // The later "b", product 9, is taken out and product 7 added at the end. The ids read the same
    // as before, so the product ids have to prove which one was replaced.
    PrinterConfigurationHandler::saveConfiguration(printerConfig("b", 7, TicketPointType::cashier));
    EXPECT_EQ(storedIds(), (std::vector<std::string>{"b", "c", "a", "b"}));
    EXPECT_EQ(stored()[0]["usbProductId"], 2);
    EXPECT_EQ(stored()[3]["usbProductId"], 7);
    PrinterConfigurationHandler::deleteConfiguration(QStringLiteral("b"));
    EXPECT_EQ(storedIds(), (std::vector<std::string>{"c", "a"}));
    // An id that is not in the list is no error and leaves the order alone.
    PrinterConfigurationHandler::deleteConfiguration(QStringLiteral("zzz"));
    EXPECT_EQ(storedIds(), (std::vector<std::string>{"c", "a"}));
}

TEST_F(PrinterStoreTest, QueryByPointType)
{
    TicketPrinterConfiguration none = printerConfig("n", 4, TicketPointType::cashier);
    // A printer without a point type is found by the query without a filter, but by neither of the
    // two filtered ones.
    none.ticketPointType.reset();
    store({printerConfig("a", 1, TicketPointType::cashier), printerConfig("k", 2, TicketPointType::kitchen), none});
    EXPECT_EQ(ids(PrinterConfigurationHandler::queryConfigurations()), (std::vector<std::string>{"a", "k", "n"}));
    EXPECT_EQ(ids(PrinterConfigurationHandler::queryConfigurations(TicketPointType::kitchen)),
              (std::vector<std::string>{"k"}));
    EXPECT_EQ(ids(PrinterConfigurationHandler::queryConfigurations(TicketPointType::cashier)),
              (std::vector<std::string>{"a"}));
    // Each query hands out fresh records.
    auto first = PrinterConfigurationHandler::queryConfigurations();
    // The change is made to the returned record only; the next query reads the stored name again,
    // so an edit needs a save to last.
    first[0].name = "changed";
    EXPECT_EQ(PrinterConfigurationHandler::queryConfigurations()[0].name, "printer a");
}

TEST_F(PrinterStoreTest, ADamagedRecordIsSkippedLoggedAndKept)
{
    // Five entries: two good ones, and between them a record with an unknown width, a plain string
    // and a record with text where a number belongs.
    Json array = Json::array();
    array.push_back(printerConfig("a", 1, TicketPointType::cashier).toJson());
    Json damaged = printerConfig("x", 2, TicketPointType::cashier).toJson();
    damaged["ticketPaperWidth"] = "mm110";  // no such width
    array.push_back(damaged);
    array.push_back(Json("not a printer"));
    Json wrongType = printerConfig("y", 3, TicketPointType::cashier).toJson();
    wrongType["usbVendorId"] = "1155";
    array.push_back(wrongType);
    array.push_back(printerConfig("b", 4, TicketPointType::kitchen).toJson());
    putRaw(JsonText::dump(array));

    // The capture has to exist before the query, or the log lines would be missed.
    MLog::Capture log;
    EXPECT_EQ(ids(PrinterConfigurationHandler::queryConfigurations()), (std::vector<std::string>{"a", "b"}));
    // One log line for each of the three entries that were skipped.
    EXPECT_EQ(log.lines().filter(QStringLiteral("cannot be read")).size(), 3);

    // Saving and deleting others keep the damaged entries as they stand.
    PrinterConfigurationHandler::saveConfiguration(printerConfig("c", 5, TicketPointType::cashier));
    // Five entries plus "c" less "a" makes five again: the three damaged ones move up to the
    // front, followed by "b" and "c".
    PrinterConfigurationHandler::deleteConfiguration(QStringLiteral("a"));
    const Json after = stored();
    ASSERT_EQ(after.size(), 5u);
    EXPECT_EQ(after[0], damaged);
    EXPECT_EQ(after[1], Json("not a printer"));
    EXPECT_EQ(after[2], wrongType);
    // A damaged entry can still be removed by its id.
    PrinterConfigurationHandler::deleteConfiguration(QStringLiteral("x"));
    // The record "x" has a bad width but a readable id, and the id is enough to delete it.
    EXPECT_EQ(stored().size(), 4u);
}

TEST_F(PrinterStoreTest, AStoreThatIsNotAListIsReportedAndLeftInPlace)
{
    // Three ways not to be a list: valid JSON of an object, JSON cut off half way, and a bare
    // number.
    for (const std::string text : {"{\"id\":\"a\"}", "[{\"id\":", "42"}) {
        putRaw(text);
        EXPECT_TRUE(PrinterConfigurationHandler::queryConfigurations().empty()) << text;
        // A query may answer with nothing, but a save has to throw: writing a new list here would
        // wipe out the text that could not be read.
        EXPECT_THROW(PrinterConfigurationHandler::saveConfiguration(printerConfig("a", 1, TicketPointType::cashier)),
                     PrinterConfigurationStoreError)
            << text;
        EXPECT_THROW(PrinterConfigurationHandler::deleteConfiguration(QStringLiteral("a")),
                     PrinterConfigurationStoreError)
            << text;
        // Checked after both calls have failed, so neither may have changed a byte.
        EXPECT_EQ(SpUtil::getString(key()), QString::fromStdString(text));
    }
}

}  // namespace
