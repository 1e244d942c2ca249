#pragma once
// What the shop list keeps of the back end's answers: the account's shops
// without the head-office rows, the invitations, and whether the account may
// open a shop (it owns none of the listed shops).

#include <vector>

#include "models/json_mapping.h"
#include "models/shop_model.h"

class ShopListRules
{
public:
    // The shops of an answer's data in their order, head offices (shop_id equal
    // to hq_id) left out; a null or non-list data gives none.
    static std::vector<ShopInfoModel> readShops(const jsonmap::Json& data);
    static std::vector<InvitationInfoModel> readInvitations(const jsonmap::Json& data);
    // True unless one of the shops is owned by the account (isBoss 1).
    static bool canCreateShop(const std::vector<ShopInfoModel>& shops);
};
