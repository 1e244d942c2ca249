#pragma once
// The shop's two-level goods category tree, loaded once after the first frame.
// Single choice: closes with one GoodsCategoryBean or no value. Multiple
// choice: closes with a SingleChoiceGoodsCategoryDialog::Result (possibly
// empty), or no value on cancel, close and a tap outside.
#include "models/goods_model.h"
#include "widgets/base_center_dialog.h"

#include <QList>
#include <qcoro/qcorotask.h>
#include <QMetaType>

#include <memory>
#include <optional>
#include <vector>

struct TagInfo;

class SingleChoiceGoodsCategoryDialog : public BaseCenterDialog
{
    Q_OBJECT
public:
    using Result = QList<GoodsCategoryBean>;

    SingleChoiceGoodsCategoryDialog(bool singleChoice, std::optional<std::vector<int64_t>> selectedIds,
                                    QWidget* parent = nullptr)
        : BaseCenterDialog(std::nullopt, parent), singleChoice(singleChoice), selectedIds(std::move(selectedIds))
    {
    }

    BaseCenterDialogState* buildState() override;

    const bool singleChoice;
    const std::optional<std::vector<int64_t>> selectedIds;
};

Q_DECLARE_METATYPE(GoodsCategoryBean)
Q_DECLARE_METATYPE(SingleChoiceGoodsCategoryDialog::Result)

class _SingleChoiceGoodsCategoryDialogState : public BaseCenterDialogState
{
    Q_OBJECT
public:
    void initState() override;
    void onBuildFinish() override;
    QWidget* buildChildWidget() override;

    // The answer is taken only while the dialog is there.
    void doQuery();
    // Builds the tree from the answer's categories (in `allCategories`).
    void handleFilterCategoryList();
    void cancelAllSelectedStatus();
    void updateOneLevelWhenChildStatusChanged(const TagInfo& tag);
    QList<std::shared_ptr<TagInfo>> createTwoLevelTagList(const GoodsCategoryBean& category) const;
    std::vector<GoodsCategoryBean> findSelectedResult() const;

    // Taps, as the rows and buttons call them.
    void tapRow(int index);
    void tapTick(int index);
    void tapTag(const TagInfo& tag);
    void confirm();

    std::vector<int64_t> selectedIds;
    std::vector<GoodsCategoryBean> allCategories;
    std::vector<GoodsCategoryBean> firstLevel;

private:
    bool singleChoice() const { return widgetAs<SingleChoiceGoodsCategoryDialog>()->singleChoice; }
    QWidget* buildCategoryBlock(int index);
    int m_treePlace = 0;  // a tick or an opened category redraws the tree where it stood
};
