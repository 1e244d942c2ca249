#pragma once
// The two-level category tree of one goods catalogue: every category of the
// last answer, the first-level ones, the second-level ones of the chosen
// first-level category, and the two choices.

#include <cstdint>
#include <optional>
#include <vector>

#include "models/goods_model.h"

class GoodsCategoryHandler
{
public:
    std::optional<GoodsCategoryBean> curOneLevelBean;
    std::optional<GoodsCategoryBean> curSecondLevelBean;
    std::vector<GoodsCategoryBean> allBeans;
    std::vector<GoodsCategoryBean> oneLevelBeans;
    std::vector<GoodsCategoryBean> secondLevelBeans;

    // Empties the categories and the first-level list; the choices and the
    // second-level list stay.
    void clear();
    // Rebuilds both lists from allBeans and chooses the first first-level category.
    void filter();
    // The second-level categories of the chosen first-level category.
    void updateChildBeans();

    int getOneLevelCount() const { return int(oneLevelBeans.size()); }
    int getSecondLevelCount() const { return int(secondLevelBeans.size()); }

    // The chosen second-level category's id, else the first-level one's, else -1.
    int64_t currentCategoryId() const;
};
