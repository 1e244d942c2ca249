#pragma once
// Small parts the goods pages share: a category item of the catalogue's bar,
// an icon button, the search bar of the search and AI pages, the notice of a
// failed load with its retry, and the stock dialog of a long-pressed goods.

#include <QColor>
#include <QString>

#include <functional>

#include "models/goods_model.h"

#include "routes/cashier/common/goods/widget/goods_search_key_board_widget.h"

class GoodsSearchController;
class QLayout;
class QWidget;

namespace GoodsPaneParts {

// Deletes every item and widget of the layout.
void clearLayout(QLayout* layout);

// A first-level category: 160 wide, its name, a bar under the current one and
// a down arrow when it has second-level categories.
QWidget* categoryItem(const QString& name, bool current, bool hasChildren, std::function<void()> onTap);

// An asset icon in a square tap box of `side` design units.
QWidget* iconButton(const QString& asset, double side, const QColor& tint, std::function<void()> onTap);

// The dark search bar: the key (or the hint while it is empty), a clear
// button while it is not, and the back button at the right.
QWidget* searchBar(const QString& key, std::function<void()> onClear, std::function<void()> onBack);

// The search bar of the controller's key, put into `host` in place of the one before.
void refillSearchBar(QWidget* host, GoodsSearchController* controller, std::function<void()> onBack);

// The search keyboard typing into the controller's key.
QWidget* searchKeyBoard(GoodsSearchController* controller, GoodsSearchKeyBoardWidget::Options options);

// "Loading failed, click retry!" as a tap box.
QWidget* retryNotice(std::function<void()> onRetry);

// The stock of the goods per shop, over the window.
void showInventory(const GoodsBean& goods);

}  // namespace GoodsPaneParts
