#pragma once
// Collects goods of the shop into a list: the shown goods on the right (the
// caller's, or the shop's own when the caller gives none), searchable by name
// or barcode; the chosen goods on the left. "back" closes with the chosen goods
// (a MultiChoiceGoodsDialog::Result); a tap outside closes with no value.
#include "models/goods_model.h"
#include "widgets/base_center_dialog.h"

#include <QList>
#include <QMetaType>

#include <qcoro/qcorotask.h>

#include <vector>

class TextEditingController;

class MultiChoiceGoodsDialog : public BaseCenterDialog
{
    Q_OBJECT
public:
    using Result = QList<GoodsBean>;

    MultiChoiceGoodsDialog(std::vector<GoodsBean> goodsList, std::vector<GoodsBean> selectedGoods,
                           QWidget* parent = nullptr)
        : BaseCenterDialog(std::nullopt, parent), goodsList(std::move(goodsList)),
          selectedGoods(std::move(selectedGoods))
    {
    }

    BaseCenterDialogState* buildState() override;

    const std::vector<GoodsBean> goodsList;
    const std::vector<GoodsBean> selectedGoods;
};

Q_DECLARE_METATYPE(MultiChoiceGoodsDialog::Result)

class _MultiChoiceGoodsDialogState : public BaseCenterDialogState
{
    Q_OBJECT
public:
    void initState() override;
    void onBuildFinish() override;
    QWidget* buildChildWidget() override;
    void dispose() override;

    // Loads the shop's goods matching the key (all goods without one).
    void _doQuery(std::optional<QString> key);

    void tapShownGoods(int index);
    void tapChosenGoods(int index);
    void search();
    void reset();
    void back();

    std::vector<GoodsBean> shownGoods;
    std::vector<GoodsBean> chosenGoods;
    QString keyword;
    TextEditingController* searchController = nullptr;

private:
    QWidget* buildTitleBar();
    QWidget* buildChosenTable();
    QWidget* buildShownTable();
    // The answer is taken only while the dialog is there.
    void runQuery(std::optional<QString> key);
    // A tick redraws both lists where they stood; new shown goods start at the top.
    int m_chosenPlace = 0;
    int m_shownPlace = 0;
};
