#include "models/cashier_desk_model.h"

#include <algorithm>

void GoodsSpecModel::markChosenSpecs() {
    if (!specs || !commShopSpecList) return;
    for (auto &group : *commShopSpecList) {
        const auto own = std::find_if(specs->begin(), specs->end(),
                                      [&](const SpecGroup &g) { return g.id == group.id; });
        if (own == specs->end() || !own->list || !group.list) continue;
        for (auto &value : *group.list) {
            const bool chosen = std::any_of(own->list->begin(), own->list->end(),
                                            [&](const Spec &s) { return s.id == value.id; });
            if (chosen) value.isSelect = true;
        }
    }
}

void DeskCategoryModel::choose(std::vector<DeskCategoryModel> &areas, std::size_t index) {
    for (std::size_t i = 0; i < areas.size(); ++i) areas[i].isChosen = i == index;
}

const char *DeskModel::statusTextKey(JInt status) {
    switch (status.value_or(0)) {
    case 1: return "str_kongxian";
    case 2: return "str_weixiadan";
    case 3: return "str_yixiadan";
    case 4:
    case 5: return "str_yijiezhang";
    default: return "";
    }
}

void DeskModel::setSelectAll(bool selected) {
    isSelectAll = selected;
    for (auto &batch : orderTypeList) batch.setSelectAll(selected);
}

void CardPayBankModel::choose(std::vector<CardPayBankModel> &banks, std::size_t index) {
    for (std::size_t i = 0; i < banks.size(); ++i) banks[i].select = i == index;
}

std::string CardPayBankModel::selectedName(const std::vector<CardPayBankModel> &banks) {
    for (const auto &bank : banks)
        if (bank.select.value_or(false)) return bank.name.value_or("");
    return "unSelect";
}
