/*
 * Turns the back end's answers into model lists, skipping entries that are not JSON objects, and
 * works out from the shops whether the account may create one.
 */
#include "routes/account/shop/shop_list_rules.h"

std::vector<ShopInfoModel> ShopListRules::readShops(const jsonmap::Json& data)
{
    std::vector<ShopInfoModel> shops;
    if (!data.is_array()) return shops;
    for (const jsonmap::Json& item : data) {
        if (!item.is_object()) continue;
        ShopInfoModel shop = ShopInfoModel::fromJson(item);
        // shop_id 7 with hq_id 7 is dropped; 8 with 7 stays.
        if (shop.shop_id == shop.hq_id) continue;
        shops.push_back(std::move(shop));
    }
    return shops;
}

std::vector<InvitationInfoModel> ShopListRules::readInvitations(const jsonmap::Json& data)
{
    std::vector<InvitationInfoModel> invitations;
    if (!data.is_array()) return invitations;
    for (const jsonmap::Json& item : data)
        if (item.is_object()) invitations.push_back(InvitationInfoModel::fromJson(item));
    return invitations;
}

bool ShopListRules::canCreateShop(const std::vector<ShopInfoModel>& shops)
{
    for (const ShopInfoModel& shop : shops)
        if (shop.isBoss == 1) return false;
    // An empty list also ends here, so unusable data permits creation.
    return true;
}
