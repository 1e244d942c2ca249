// The stored list of scales: newest first, a save that replaces and moves to
// the end, deletes that rewrite in list order, and a damaged store that lists
// as empty and stays in place.

#include "scale_fixture.h"

#include "routes/setting/es_balance/es_balance_configuration_handler.h"
#include "utils/sp_util.h"

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

namespace {

using jsonmap::Json;

// Gives each test an initialised preference store without a scale list, and two views of what the
// handler does: raw and storedIds read the text as written, listedIds asks the handler.
class ScaleStoreTest : public ScaleTest
{
protected:
    void SetUp() override
    {
        ScaleTest::SetUp();
        SpUtil::resetForTesting();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a store
        // that did not open.
        ASSERT_NE(QCoro::waitFor(SpUtil::init()), nullptr);
        SpUtil::putString(key(), std::nullopt);
    }
    void TearDown() override
    {
        SpUtil::resetForTesting();
        ScaleTest::TearDown();
    }
    static QString key() { return QString::fromLatin1(EsBalanceConfigurationHandler::kStoreKey); }
    static std::optional<QString> raw() { return SpUtil::getString(key()); }
    static std::vector<int64_t> storedIds()
    {
        std::vector<int64_t> ids;
        // An absent value counts as an empty array, and an entry without an id shows as -1. Brands
        // are not looked at, so entries the handler leaves out of its list still appear here.
        for (const Json& e : JsonText::parse(raw().value_or("[]").toStdString()))
            ids.push_back(e.value("id", int64_t(-1)));
        return ids;
    }
    static std::vector<int64_t> listedIds()
    {
        std::vector<int64_t> ids;
        for (const auto& c : EsBalanceConfigurationHandler::queryConfigurations()) ids.push_back(c.id.value_or(-1));
        return ids;
    }
};

// Sets the five fields a stored scale has; the time is a parameter because the list order depends
// on it.
EsBalanceConfiguration scale(int64_t id, const char* time, EsBalanceBrand brand = EsBalanceBrand::daHua)
{
    EsBalanceConfiguration c;
    c.id = id;
    c.brand = brand;
    c.name = "秤" + std::to_string(id);
    c.ipAddress = "192.168.1.30";
    c.createOrUpdateTime = time;
    return c;
}

}  // namespace

TEST_F(ScaleStoreTest, SavesListNewestFirstAndReplaceById)
{
    EsBalanceConfigurationHandler::saveConfiguration(scale(1, "2024-05-01 08:30:00"));
    const Json one = JsonText::parse(raw()->toStdString());
    ASSERT_EQ(one.size(), 1u);
    // The five keys are id, brand, name, ipAddress and createOrUpdateTime; the brand is stored by
    // its name, not as a number.
    EXPECT_EQ(one[0].size(), 5u);
    EXPECT_EQ(one[0]["brand"], "daHua");

    EsBalanceConfigurationHandler::saveConfiguration(scale(2, "2024-05-01 08:30:01", EsBalanceBrand::dingJian));
    // Saved last but dated the day before, so it lists last: the times order the ids 2, 1, 3,
    // while the saves came as 1, 2, 3.
    EsBalanceConfigurationHandler::saveConfiguration(scale(3, "2024-04-30 23:59:59"));
    EXPECT_EQ(listedIds(), (std::vector<int64_t>{2, 1, 3}));

    // Saving 1 again: same count, moved to the end of the array, first in the list.
    EsBalanceConfigurationHandler::saveConfiguration(scale(1, "2024-05-02 09:00:00"));
    // The array 1, 2, 3 loses its old 1 and gets the new one at the end; the list goes by time,
    // where 1 is now newest.
    EXPECT_EQ(storedIds(), (std::vector<int64_t>{2, 3, 1}));
    EXPECT_EQ(listedIds(), (std::vector<int64_t>{1, 2, 3}));
}

TEST_F(ScaleStoreTest, DeletesRewriteInListOrder)
{
    EsBalanceConfigurationHandler::deleteConfiguration(1);
    EXPECT_TRUE(raw().value_or(QString()).isEmpty()) << "nothing written for an empty store";

    EsBalanceConfigurationHandler::saveConfiguration(scale(1, "2024-05-01 08:30:00"));
    EsBalanceConfigurationHandler::saveConfiguration(scale(2, "2024-05-01 08:30:01"));
    // No scale has id 99, yet the store is rewritten: the array 1, 2 comes back in list order,
    // newest first, as 2, 1.
    EsBalanceConfigurationHandler::deleteConfiguration(99);
    EXPECT_EQ(storedIds(), (std::vector<int64_t>{2, 1}));
    EsBalanceConfigurationHandler::deleteConfiguration(2);
    EsBalanceConfigurationHandler::deleteConfiguration(1);
    // Deleting the last scale leaves an empty array, unlike the delete on an unwritten store
    // above, which writes nothing.
    EXPECT_EQ(raw(), QStringLiteral("[]"));
}

TEST_F(ScaleStoreTest, ADamagedStoreListsEmptyAndStaysInPlace)
{
    // The first text does not parse; the second is valid JSON, but an object where an array is
    // needed.
    for (const char* damaged : {"not json", "{\"id\":1}"}) {
        SpUtil::putString(key(), QString::fromLatin1(damaged));
        EXPECT_TRUE(EsBalanceConfigurationHandler::queryConfigurations().empty());
        // Listing hides the damage, but a save must throw: starting from the empty list would
        // overwrite the text that line by line is checked below to be unchanged.
        EXPECT_THROW(EsBalanceConfigurationHandler::saveConfiguration(scale(1, "2024-05-01 08:30:00")),
                     EsBalanceStoreError);
        EXPECT_THROW(EsBalanceConfigurationHandler::deleteConfiguration(1), EsBalanceStoreError);
        EXPECT_EQ(raw(), QString::fromLatin1(damaged));
    }
    // One unreadable entry is left out of the list but kept by a save.
    SpUtil::putString(
        key(),
        QStringLiteral(
            R"([{"id":5,"brand":"scaleMaker","name":"x"},)"
            R"({"id":6,"brand":"daHua","name":"y","ipAddress":"1.1.1.1","createOrUpdateTime":"2024-05-01 08:00:00"}])"));
    // Entry 5 names a brand that is not registered and lacks an address and a time, so only 6 is
    // listed.
    EXPECT_EQ(listedIds(), (std::vector<int64_t>{6}));
    EsBalanceConfigurationHandler::saveConfiguration(scale(7, "2024-05-01 09:00:00"));
    // The save adds to the stored array and not to the list; built from the list, the result would
    // be 6, 7 and entry 5 would be lost.
    EXPECT_EQ(storedIds(), (std::vector<int64_t>{5, 6, 7}));
}
