/*
 * Splits a flat category list into the two levels shown to the cashier. The owner fills allBeans
 * and calls filter(); after changing curOneLevelBean it calls updateChildBeans(). Neither call
 * touches curSecondLevelBean, which currentCategoryId() prefers, so resetting that choice is up to
 * the owner.
 */
#include "routes/cashier/common/goods/goods_category_handler.h"

void GoodsCategoryHandler::clear()
{
    allBeans.clear();
    oneLevelBeans.clear();
}

void GoodsCategoryHandler::filter()
{
    oneLevelBeans.clear();
    secondLevelBeans.clear();
    if (allBeans.empty()) return;
    for (const GoodsCategoryBean& category : allBeans)
        if (category.level == 1) oneLevelBeans.push_back(category);
    if (oneLevelBeans.empty()) return;
    curOneLevelBean = oneLevelBeans.front();
    updateChildBeans();
}

void GoodsCategoryHandler::updateChildBeans()
{
    secondLevelBeans.clear();
    if (oneLevelBeans.empty() || !curOneLevelBean) return;
    // The parentId test matters because two empty optionals compare equal: without it, a category
    // with no parent would match a first-level one with no id.
    for (const GoodsCategoryBean& category : allBeans)
        if (category.level == 2 && category.parentId && category.parentId == curOneLevelBean->id)
            secondLevelBeans.push_back(category);
}

int64_t GoodsCategoryHandler::currentCategoryId() const
{
    if (curSecondLevelBean) return curSecondLevelBean->id.value_or(-1);
    if (curOneLevelBean) return curOneLevelBean->id.value_or(-1);
    return -1;
}
