/*
 * Checks how the shop, account and payment records read and write JSON, and the small decisions
 * they take on the values they hold. One test ties record types to tables of JSON keys and value
 * kinds through the shared record check; the others make a record with its constructor or from
 * JSON, call its methods and compare the result. Much turns on the difference between a value that
 * is absent and one that is false, zero or empty. The tests share no state, so they can run in any
 * order.
 */
#include <gtest/gtest.h>

#include "models/account_model.h"
#include "models/common_bean.h"
#include "models/record_table_check.h"
#include "models/shop_model.h"

using jsonmap::Json;
using recordcheck::K;
using recordcheck::table;

namespace {

// Builds a guide with a chosen selection mark for the test of getSelected and
// cancelAllSelectStatus. The mark has three states: true, false and absent, the last passed as
// std::nullopt.
ShopSaleManBean guide(int64_t id, JBool selected)
{
    ShopSaleManBean bean;
    bean.id = id;
    // Assigned even when the argument is std::nullopt, because the constructor starts the mark at
    // false. Without this line a guide with no mark could not be told from one explicitly left
    // unselected.
    bean.isSelect = selected;
    return bean;
}

}  // namespace

// Hands the record check one table per record type, whose rows name a JSON key and the kind of its
// value. Spelling and kind are not uniform, so rows can't be copied between records: the key is
// contactsTel in CreateShopParam, contacts_tel in ShopInfoBean and contracts_tel in
// InvitationInfoModel, and in ShopInfoModel isChain is a Bool while isBoss is an Int. When a
// record gains, loses or renames a key, its table has to change with it.
TEST(ShopRecords, KeyTables)
{
    // The template argument picks the record type, while the text beside it is a plain string that
    // the compiler doesn't compare with the type. Keep the two in step by hand when a record is
    // renamed or a table is copied.
    recordcheck::checkAll({
        table<CreateShopParam>("CreateShopParam", {{"name", K::Text},
                                                   {"shortName", K::Text},
                                                   {"address", K::Text},
                                                   {"province", K::Text},
                                                   {"city", K::Text},
                                                   {"area", K::Text},
                                                   {"longitude", K::Real},
                                                   {"latitude", K::Real},
                                                   {"username", K::Text},
                                                   {"logoUrl", K::Text},
                                                   {"contacts", K::Text},
                                                   {"contactsTel", K::Text},
                                                   {"shopType", K::Int},
                                                   {"transferPriceType", K::Int},
                                                   {"headquartersModifyPrice", K::Bool},
                                                   {"useHeadquartersUnifiedPrice", K::Bool},
                                                   {"useHeadquartersSupplier", K::Bool},
                                                   {"useHeadquartersCustomer", K::Bool},
                                                   {"softwareVersion", K::Text}}),
        table<ShopInfoAttrBean>("ShopInfoAttrBean", {{"key", K::Text},
                                                     {"name", K::Text},
                                                     {"showName", K::Text},
                                                     {"submitType", K::Int},
                                                     {"textType", K::Int},
                                                     {"textValue", K::Text}}),
        table<HandOverInfoModel>("HandOverInfoModel", {{"id", K::Int},
                                                       {"shopId", K::Int},
                                                       {"convenientOrderCount", K::Int},
                                                       {"orderCount", K::Int},
                                                       {"creditCount", K::Int},
                                                       {"userId", K::Int},
                                                       {"offlineOrderCount", K::Int},
                                                       {"onlineOrderCount", K::Int},
                                                       {"orderTotalAmount", K::Real},
                                                       {"orderPaidAmount", K::Real},
                                                       {"salesPreferential", K::Real},
                                                       {"signInTime", K::Text},
                                                       {"signOutTime", K::Text},
                                                       {"cashPayAmount", K::Real},
                                                       {"mobilePayAmount", K::Real},
                                                       {"balancePayAmount", K::Real},
                                                       {"creditPayAmount", K::Real},
                                                       {"refundCount", K::Int},
                                                       {"refundAmount", K::Real},
                                                       {"rechargeCount", K::Int},
                                                       {"rechargeTotalAmount", K::Real},
                                                       {"rechargeAmount", K::Real},
                                                       {"rechargeCaseAmount", K::Real},
                                                       {"rechargePhoneAmount", K::Real},
                                                       {"givenBalance", K::Real},
                                                       {"officialAmount", K::Real},
                                                       {"phoneWeChatPayAmount", K::Real},
                                                       {"phoneAliPayAmount", K::Real},
                                                       {"personalAmount", K::Real},
                                                       {"pettyCash", K::Real},
                                                       {"cardPayAmount", K::Real},
                                                       {"facePayAmount", K::Real},
                                                       {"faceAliPayAmount", K::Real},
                                                       {"saleTimesAmount", K::Real},
                                                       {"timesCardCount", K::Int},
                                                       {"timesPreAmount", K::Real},
                                                       {"timesPayAmount", K::Real}}),
        table<MobilePayConfigurationBean>("MobilePayConfigurationBean", {{"id", K::Int},
                                                                         {"shopId", K::Int},
                                                                         {"wechatQRCodeUrl", K::Text},
                                                                         {"alipayQRCodeUrl", K::Text},
                                                                         {"mobilePaymentFlag", K::Bool},
                                                                         {"isOtherPayChannel", K::Bool},
                                                                         {"shopCodeFlag", K::Int},
                                                                         {"shopCardFlag", K::Int}}),
        table<ShopInfoBean>("ShopInfoBean", {{"id", K::Int},
                                             {"name", K::Text},
                                             {"short_name", K::Text},
                                             {"contacts", K::Text},
                                             {"contacts_tel", K::Text},
                                             {"address", K::Text},
                                             {"logo_url", K::Text},
                                             {"city", K::Text},
                                             {"province", K::Text},
                                             {"area", K::Text},
                                             {"invitation_code", K::Text},
                                             {"longitude", K::Real},
                                             {"latitude", K::Real},
                                             {"is_commodity_permission", K::Bool}}),
        table<ButtonConfig>("ButtonConfig",
                            {{"id", K::Int}, {"mark", K::Int}, {"status", K::Int}, {"buttonName", K::Text}}),
        table<NumberPlateStatusBean>("NumberPlateStatusBean",
                                     {{"enableNumberPlate", K::Bool}, {"numberPlateType", K::Int}}),
        table<ModifyAccountInfoParam>("ModifyAccountInfoParam", {{"username", K::Text},
                                                                 {"name", K::Text},
                                                                 {"headImageUrl", K::Text},
                                                                 {"sex", K::Int},
                                                                 {"birthday", K::Text}}),
        table<InvitationInfoModel>("InvitationInfoModel", {{"shop_id", K::Int},
                                                           {"address", K::Text},
                                                           {"head_image_url", K::Text},
                                                           {"logo_url", K::Text},
                                                           {"contracts_tel", K::Text},
                                                           {"name", K::Text},
                                                           {"emp_name", K::Text},
                                                           {"short_name", K::Text},
                                                           {"hq_id", K::Int}}),
        table<ShopInfoModel>("ShopInfoModel",
                             {{"area", K::Text},         {"invitation_code", K::Text},    {"address", K::Text},
                              {"create_time", K::Int},   {"logo_url", K::Text},           {"city", K::Text},
                              {"inviter_id", K::Int},    {"emp_name", K::Text},           {"expire_time", K::Int},
                              {"shop_name", K::Text},    {"countDownTime", K::Int},       {"hq_id", K::Int},
                              {"shop_id", K::Int},       {"max_discount_price", K::Real}, {"max_discount", K::Real},
                              {"contacts_tel", K::Text}, {"province", K::Text},           {"user_id", K::Int},
                              {"isBoss", K::Int},        {"user_url", K::Text},           {"short_name", K::Text},
                              {"isChain", K::Bool},      {"contacts", K::Text},           {"roleName", K::Text},
                              {"storeId", K::Int},       {"selectStatus", K::Bool}}),
        table<SignBillPersonBean>("SignBillPersonBean", {{"phone", K::Text},
                                                         {"createTime", K::Text},
                                                         {"name", K::Text},
                                                         {"shopName", K::Text},
                                                         {"id", K::Int},
                                                         {"shopId", K::Int},
                                                         {"isSelect", K::Bool}}),
        table<AccountInfoModel>("AccountInfoModel", {{"id", K::Int},
                                                     {"username", K::Text},
                                                     {"name", K::Text},
                                                     {"headImageUrl", K::Text},
                                                     {"sex", K::Int},
                                                     {"birthday", K::Text}}),
        table<ShopSaleManBean>(
            "ShopSaleManBean",
            {{"id", K::Int}, {"assistantStaff", K::Text}, {"enableStatus", K::Bool}, {"isSelect", K::Bool}}),
        table<LoginModel>("LoginModel", {{"userId", K::Int},
                                         {"name", K::Text},
                                         {"headImageUrl", K::Text},
                                         {"userName", K::Text},
                                         {"accessToken", K::Text},
                                         {"serverId", K::Int},
                                         {"roleName", K::Text}}),
        table<BindedShopInfoModel>("BindedShopInfoModel",
                                   {{"shop_id", K::Int}, {"mac_no", K::Text}, {"name", K::Text}}),
    });
}

// The constructor starts isSelect at false, but fromJson replaces that with what the JSON holds,
// and a missing key counts as absent. After reading {"id": 1} the mark is therefore neither true
// nor false, and code that needs a plain yes or no has to decide what absent means.
TEST(ShopRecords, SelectionMarksAreAbsentAfterAReadUnlessSent)
{
    EXPECT_EQ(ShopSaleManBean().isSelect, false);
    EXPECT_EQ(SignBillPersonBean().isSelect, false);
    // Asks has_value instead of comparing with false, since the point is that the mark holds
    // nothing at all. The default seen two lines above must not show through after a read.
    EXPECT_FALSE(ShopSaleManBean::fromJson({{"id", 1}}).isSelect.has_value());
    EXPECT_FALSE(SignBillPersonBean::fromJson({{"id", 1}}).isSelect.has_value());
    // A mark that is sent is kept, so the absent result above comes from the missing key and not
    // from a reader that ignores isSelect.
    EXPECT_EQ(ShopSaleManBean::fromJson({{"isSelect", true}}).isSelect, true);
}

// getSelected looks for the first guide whose mark is true and returns nothing if there is none;
// cancelAllSelectStatus sets the marks to false in the list it is given. Both have to cope with
// absent marks, which is how guides arrive when the JSON doesn't carry isSelect.
TEST(ShopRecords, SelectedGuide)
{
    // Covers the optional list type and, on the next line, a plain vector. Both are present but
    // empty, so there is no guide to return and the result has no value.
    EXPECT_FALSE(ShopSaleManBean::getSelected(JList<ShopSaleManBean>{}).has_value());
    EXPECT_FALSE(ShopSaleManBean::getSelected(std::vector<ShopSaleManBean>{}).has_value());
    // Guide 1 has no mark, and guides 2 and 3 are both marked. The search passes over 1 and stops
    // at 2, so a second marked guide further on has no effect on the result.
    const std::vector<ShopSaleManBean> guides = {guide(1, std::nullopt), guide(2, true), guide(3, true)};
    EXPECT_EQ(ShopSaleManBean::getSelected(guides)->id, 2);
    // An absent mark and an explicit false count the same here: neither makes a guide the selected
    // one.
    EXPECT_FALSE(ShopSaleManBean::getSelected({guide(1, std::nullopt), guide(2, false)}).has_value());

    // Works on a copy because guides is const and cancelAllSelectStatus changes its argument in
    // place.
    JList<ShopSaleManBean> list = guides;
    ShopSaleManBean::cancelAllSelectStatus(list);
    // Guide 1 went in without a mark and comes out with false too, so the call writes the mark on
    // every guide and doesn't merely clear those that were true.
    for (const auto& g : *list) EXPECT_EQ(g.isSelect, false);
    JList<ShopSaleManBean> none;
    // An absent list stays absent. The call must not read through the missing value, nor put an
    // empty list in its place.
    ShopSaleManBean::cancelAllSelectStatus(none);
    EXPECT_FALSE(none.has_value());
}

// isOn goes by the first element that carries the wanted mark and ignores later ones with the same
// mark. The list holds mark 3 twice, first with status 0 and then with status 1, so under this
// rule mark 3 is off; a search for any element that is on would say the opposite.
TEST(ShopRecords, ASwitchFollowsTheFirstElementOfItsMark)
{
    // Takes the way of a list answer: PageModel reads the object, and items turns the entries
    // under "list" into ButtonConfig records. Their order has to survive this step, as isOn
    // depends on it.
    const auto buttons =
        PageModel::fromJson(
            {{"list", {{{"mark", 3}, {"status", 0}}, {{"mark", 3}, {"status", 1}}, {{"mark", 8}, {"status", 1}}}}})
            .items<ButtonConfig>();
    EXPECT_FALSE(ButtonConfig::isOn(buttons, ButtonConfig::kRestaurantMode));
    // Only the entry with mark 8 can make a switch come out as on, because the first entry for
    // mark 3 has status 0.
    EXPECT_TRUE(ButtonConfig::isOn(buttons, ButtonConfig::kAddGoods));
    // No entry has mark 5. A switch that the list doesn't mention is off, not an error.
    EXPECT_FALSE(ButtonConfig::isOn(buttons, 5));
}

// Mobile payment is available when mobilePaymentFlag is true, or when shopCodeFlag is 1 and at
// least one of the two QR code addresses is not empty. Card payment depends on shopCardFlag alone:
// 1 and 2 allow it, 0 or a missing key doesn't. The two answers are independent, so a row states
// both.
TEST(ShopRecords, PaymentAvailability)
{
    // The rows move from no settings at all to single conditions. With shopCodeFlag 1, an empty
    // wechatQRCodeUrl and a filled alipayQRCodeUrl, mobile payment is available; take the second
    // address away and it is not. In the last row the address is filled but shopCodeFlag is 0, so
    // the address alone isn't enough.
    const struct
    {
        Json config;
        bool mobile;
        bool card;
    } cases[] = {
        {Json::object(), false, false},
        {{{"mobilePaymentFlag", true}, {"shopCardFlag", 2}}, true, true},
        {{{"shopCardFlag", 1}}, false, true},
        {{{"shopCardFlag", 0}}, false, false},
        {{{"shopCodeFlag", 1}, {"wechatQRCodeUrl", ""}, {"alipayQRCodeUrl", "https://a/b.png"}}, true, false},
        {{{"shopCodeFlag", 1}, {"wechatQRCodeUrl", ""}}, false, false},
        {{{"shopCodeFlag", 0}, {"wechatQRCodeUrl", "https://a/w.png"}}, false, false},
    };
    for (const auto& c : cases) {
        const auto config = MobilePayConfigurationBean::fromJson(c.config);
        // The JSON of the row is added to the failure message, because the rows share these two
        // lines and a line number would not tell which one failed.
        EXPECT_EQ(config.mobilePayAvailable(), c.mobile) << c.config.dump();
        EXPECT_EQ(config.cardPayAvailable(), c.card) << c.config.dump();
    }
}

// A shop is the headquarters when its own id equals its hq_id. Shop 10 with hq_id 10 is one; shop
// 11 with hq_id 10 belongs to it and is not.
TEST(ShopRecords, HeadquartersIsAValidShop)
{
    const auto shop = ShopInfoModel::fromJson({{"shop_id", 10}, {"hq_id", 10}, {"shop_name", "总部"}});
    EXPECT_TRUE(shop.isHeadquarters());
    EXPECT_FALSE(ShopInfoModel::fromJson({{"shop_id", 11}, {"hq_id", 10}}).isHeadquarters());
}

// A new CreateShopParam already carries the values a shop starts with, so a caller that sets just
// the name still sends a complete set of switches. Changing a default in the constructor changes
// what is sent for shops where nobody touched that setting.
TEST(ShopRecords, NewShopStartsWithThePagesSwitches)
{
    CreateShopParam shop;
    shop.name = "一号店";
    const Json written = shop.toJson();
    // This value and the five after it come from the constructor, as the test set nothing but the
    // name. The three false switches are written out as false, which differs from leaving them
    // null.
    EXPECT_EQ(written["shopType"], 1);
    EXPECT_EQ(written["transferPriceType"], 4);
    EXPECT_EQ(written["headquartersModifyPrice"], true);
    EXPECT_EQ(written["useHeadquartersUnifiedPrice"], false);
    EXPECT_EQ(written["useHeadquartersSupplier"], false);
    EXPECT_EQ(written["useHeadquartersCustomer"], false);
    // The position has no default. It is written as null, so an unset longitude can't be mistaken
    // for the coordinate 0.
    EXPECT_TRUE(written["longitude"].is_null());
}

// from copies the editable part of the profile into the change, so fields the user leaves alone
// are sent with their current values. The account's id is not part of the change and doesn't
// appear in the output.
TEST(ShopRecords, ProfileChangeStartsFromTheCurrentProfile)
{
    const auto account = AccountInfoModel::fromJson(
        {{"id", 1}, {"username", "13800000000"}, {"name", "王"}, {"sex", 1}, {"birthday", "1990-01-02"}});
    ModifyAccountInfoParam change = ModifyAccountInfoParam::from(account);
    // Changed after the copy; calling from later would put the account's value 1 back.
    change.sex = 2;
    // Compares text, which fixes the order of the keys as well as the values. The account had no
    // headImageUrl, so the key is still written, with null. sex shows the new 2, while name and
    // birthday are those of the account.
    EXPECT_EQ(JsonText::dump(change.toJson()),
              R"({"username":"13800000000","name":"王","headImageUrl":null,"sex":2,"birthday":"1990-01-02"})");
}
