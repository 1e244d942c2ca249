/*
 * Shows a two-level category tree and turns taps into the choice handed back on closing. Once the
 * dialog is built the categories are fetched, the flat answer is arranged into `firstLevel`, and
 * the widgets are built again from it. Taps change only `firstLevel`, inside setState, and
 * confirming reads the result from there; `selectedIds` counts only while the tree is being made
 * from an answer. A parent's `selectState` is 0 for not chosen, 1 for ticked itself and 2 for
 * chosen through a child, and the taps, the drawing and the result all depend on that coding.
 */
#include "routes/common/dialog/single_choice_goods_category_dialog.h"

#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/while_alive.h"
#include "routes/common/service/goods_list_service.h"
#include "routes/common/dialog/select_dialog_frame.h"
#include "widgets/asset_image.h"
#include "widgets/common_divider.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/scroll_place.h"
#include "widgets/wrap_tags_widget.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

using SelectDialogFrame::units;

namespace {

// A category without an id counts as not chosen, and the first test keeps `*id` from being read
// when it is empty.
bool contains(const std::vector<int64_t>& ids, const std::optional<int64_t>& id)
{
    return id && std::find(ids.begin(), ids.end(), *id) != ids.end();
}

QWidget* image(const QString& name, double size)
{
    auto* view = new AssetImageView(AssetImage::pixmap(name), QSizeF(units(size), units(size)));
    view->assetName = name;
    return view;
}

}  // namespace

BaseCenterDialogState* SingleChoiceGoodsCategoryDialog::buildState()
{
    return new _SingleChoiceGoodsCategoryDialogState;
}

void _SingleChoiceGoodsCategoryDialogState::initState()
{
    selectedIds = widgetAs<SingleChoiceGoodsCategoryDialog>()->selectedIds.value_or(std::vector<int64_t>{});
}

void _SingleChoiceGoodsCategoryDialogState::onBuildFinish()
{
    BaseCenterDialogState::onBuildFinish();
    doQuery();
}

void _SingleChoiceGoodsCategoryDialogState::doQuery()
{
    showLoading();
    QCoro::connect(goodsAnswerOf(GoodsListService::queryCategories()), this,
                   [this](GoodsAnswer<std::vector<GoodsCategoryBean>> answer) {
                       // Passing `this` as the context covers only a destroyed state object; this
                       // check covers one that still exists but is no longer mounted.
                       if (!mounted()) return;
                       // Comes before the failure branch, so the loading sign goes away on both
                       // paths.
                       hideLoading();
                       // After a failure `firstLevel` stays as it was, which is empty on the first
                       // load: the dialog remains open without rows.
                       if (answer.failure) {
                           ToastMan::show(answer.failure);
                           return;
                       }
                       allCategories = std::move(answer.value);
                       setState([this] { handleFilterCategoryList(); });
                   });
}

// Collects the first level, then goes through the whole answer once per parent to find its
// children, keeping the answer's order. The tree holds copies and is made afresh, so ticks set by
// taps before a new run are replaced by those from `selectedIds`.
void _SingleChoiceGoodsCategoryDialogState::handleFilterCategoryList()
{
    firstLevel.clear();
    for (const auto& category : allCategories)
        if (category.level == 1) firstLevel.push_back(category);
    for (auto& first : firstLevel) {
        std::vector<GoodsCategoryBean> children;
        // A parent with no id or with id 0 gets no children, so second-level entries that point at
        // 0 stay out of the tree.
        if (first.id && *first.id != 0) {
            for (const auto& category : allCategories) {
                if (category.level != 2 || category.parentId != first.id) continue;
                GoodsCategoryBean child = category;
                child.isSelected = contains(selectedIds, child.id);
                children.push_back(child);
            }
        }
        first.children = children;
        const bool childTicked =
            std::any_of(children.begin(), children.end(), [](const auto& c) { return c.isSelected.value_or(false); });
        // The parent's own id wins over its children. For a parent 5 with a child 51, the ids {5,
        // 51} give 1, {51} alone gives 2, and neither gives 0.
        first.selectState = contains(selectedIds, first.id) ? 1 : (childTicked ? 2 : 0);
    }
}

// Clears parents and children alike, so that a single choice never keeps an older tick. It does
// not redraw, so it has to run inside setState.
void _SingleChoiceGoodsCategoryDialogState::cancelAllSelectedStatus()
{
    for (auto& first : firstLevel) {
        first.selectState = 0;
        if (first.children)
            for (auto& child : *first.children) child.isSelected = false;
    }
}

// Looks for the child by id and stops at the first parent that has it; an unknown id changes
// nothing. The tag's `selected` is taken as the new status and is not flipped here.
void _SingleChoiceGoodsCategoryDialogState::updateOneLevelWhenChildStatusChanged(const TagInfo& tag)
{
    const int64_t id = tag.id.toLongLong();
    for (auto& first : firstLevel) {
        if (!first.children) continue;
        auto& children = *first.children;
        auto found = std::find_if(children.begin(), children.end(), [id](const auto& c) { return c.id == id; });
        if (found == children.end()) continue;
        found->isSelected = tag.selected.value_or(false);
        // In single choice the other ticks are already cleared, so the tapped child decides alone.
        // In multiple choice another ticked child keeps the dot: with A and B ticked, unticking A
        // leaves 2, and unticking B as well gives 0.
        const bool groupTicked = singleChoice() ? tag.selected.value_or(false)
                                                : std::any_of(children.begin(), children.end(), [](const auto& c) {
                                                      return c.isSelected.value_or(true);
                                                  });
        // A parent in state 1 does not keep it: after a tap on one of its children it stands only
        // for its children, or for nothing.
        first.selectState = groupTicked ? 2 : 0;
        return;
    }
}

// Makes new tag objects on each build, so a change made to a tag reaches the tree only through
// tapTag.
QList<std::shared_ptr<TagInfo>> _SingleChoiceGoodsCategoryDialogState::createTwoLevelTagList(
    const GoodsCategoryBean& category) const
{
    QList<std::shared_ptr<TagInfo>> tags;
    for (const auto& child : category.children.value_or(std::vector<GoodsCategoryBean>{})) {
        auto tag = std::make_shared<TagInfo>();
        // Stored as qlonglong so that toLongLong reads the same id back after a tap.
        tag->id = QVariant::fromValue<qlonglong>(child.id.value_or(0));
        tag->text = QString::fromStdString(child.categoryName.value_or(std::string()));
        tag->selected = child.isSelected;
        tags.append(tag);
    }
    return tags;
}

// Walks the tree in display order. A parent in state 1 is returned itself, followed in multiple
// choice by its ticked children; one in state 2 only leads to its children. With 51 and 52 ticked
// under parent 5 in state 2, the result is 51 and 52 without 5. Single choice stops at the first
// hit.
std::vector<GoodsCategoryBean> _SingleChoiceGoodsCategoryDialogState::findSelectedResult() const
{
    std::vector<GoodsCategoryBean> result;
    const bool single = widgetAs<SingleChoiceGoodsCategoryDialog>()->singleChoice;
    for (const auto& first : firstLevel) {
        const int64_t state = first.selectState.value_or(0);
        if (state == 0) continue;
        if (state == 1) {
            result.push_back(first);
            if (single) return result;
        }
        for (const auto& child : first.children.value_or(std::vector<GoodsCategoryBean>{})) {
            if (!child.isSelected.value_or(false)) continue;
            result.push_back(child);
            if (single) return result;
        }
    }
    return result;
}

void _SingleChoiceGoodsCategoryDialogState::tapRow(int index)
{
    if (index < 0 || index >= int(firstLevel.size())) return;
    auto& first = firstLevel[index];
    // A category without children does not open, as there would be only an empty area to show.
    if (first.children.value_or(std::vector<GoodsCategoryBean>{}).empty()) return;
    // A missing value counts as closed. Other categories are left alone, so several can be open
    // together.
    setState([&] { first.isExpanded = first.isExpanded.value_or(0) == 1 ? 0 : 1; });
}

void _SingleChoiceGoodsCategoryDialogState::tapTick(int index)
{
    if (index < 0 || index >= int(firstLevel.size())) return;
    // Read before anything is cleared. After cancelAllSelectedStatus every state is 0, so a later
    // read would tick the row on each tap and it could never be unticked.
    const int64_t shown = firstLevel[index].selectState.value_or(0);
    setState([&] {
        if (singleChoice()) {
            cancelAllSelectedStatus();
            // A parent shown with a tick or a dot is only cleared. From a dot, the first tap
            // removes the child's tick and a second tap ticks the parent itself.
            if (shown == 0) firstLevel[index].selectState = 1;
        } else if (shown == 0) {
            // In multiple choice a dot (2) matches neither branch, so the tap changes nothing; the
            // dot follows the children through tapTag.
            firstLevel[index].selectState = 1;
        } else if (shown == 1) {
            firstLevel[index].selectState = 0;
        }
    });
}

void _SingleChoiceGoodsCategoryDialogState::tapTag(const TagInfo& tag)
{
    // Copied so that the values do not depend on the tag object, which belongs to widgets that the
    // redraw replaces.
    const TagInfo tapped = tag;
    setState([this, tapped] {
        // Has to come before the update, or it would wipe the tick just set.
        if (singleChoice()) cancelAllSelectedStatus();
        updateOneLevelWhenChildStatusChanged(tapped);
    });
}

void _SingleChoiceGoodsCategoryDialogState::confirm()
{
    const std::vector<GoodsCategoryBean> result = findSelectedResult();
    if (singleChoice()) {
        // With nothing ticked, the caller gets no value, the same as after cancel; `front` is read
        // only when there is a result.
        closeDialog(result.empty() ? QVariant() : QVariant::fromValue(result.front()));
        return;
    }
    // Even an empty list is a valid QVariant here, so the caller can tell confirming without ticks
    // from cancelling.
    closeDialog(QVariant::fromValue(SingleChoiceGoodsCategoryDialog::Result(result.begin(), result.end())));
}

QWidget* _SingleChoiceGoodsCategoryDialogState::buildCategoryBlock(int index)
{
    // Good only during this build. The callbacks carry the index instead, because a new answer
    // refills `firstLevel`, and the tap methods check the index again.
    const GoodsCategoryBean& first = firstLevel[index];
    const bool hasChildren = !first.children.value_or(std::vector<GoodsCategoryBean>{}).empty();
    const bool expanded = first.isExpanded.value_or(0) == 1;

    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("category%1").arg(index));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* rowContent = new QWidget;
    auto* row = new QHBoxLayout(rowContent);
    // With an arrow the name starts at 32 + 16 + 14 = 62 units, without one at 16 + 14 = 30.
    row->setContentsMargins(units(hasChildren ? 32 : 16), 0, units(16), 0);
    row->setSpacing(0);
    if (hasChildren) {
        row->addWidget(image(expanded ? QStringLiteral("images/icon_common_gray_solid_bottom_arrow.png")
                                      : QStringLiteral("images/icon_common_gray_solid_right_arrow.png"),
                             16),
                       0, Qt::AlignVCenter);
    }
    row->addSpacing(units(14));
    auto* name = CommonText::of(QString::fromStdString(first.categoryName.value_or(std::string())), 26,
                                QColor::fromRgba(0xFF1E283C), {.maxLines = 1});
    name->setObjectName(QStringLiteral("name"));
    row->addWidget(name, 1, Qt::AlignVCenter);
    row->addSpacing(units(32));
    const int64_t state = first.selectState.value_or(0);
    using SelectDialogFrame::Tick;
    CustomClickOptions tickOptions;
    // A circle as high as the row, which gives the 30-unit mark a larger area to tap.
    tickOptions.width = 66;
    tickOptions.height = 66;
    tickOptions.radius = 33;
    tickOptions.alignment = Qt::AlignCenter;
    tickOptions.onTapCallback =
        whileAlive(this, [index](_SingleChoiceGoodsCategoryDialogState* self) { self->tapTick(index); });
    auto* tick = new CustomClickWidget(
        SelectDialogFrame::tickImage(state == 1 ? Tick::ticked : (state == 2 ? Tick::dot : Tick::unticked)),
        tickOptions);
    tick->setObjectName(QStringLiteral("tickButton"));
    row->addWidget(tick, 0, Qt::AlignVCenter);
    CustomClickOptions rowOptions;
    rowOptions.height = 66;
    rowOptions.onTapCallback =
        whileAlive(this, [index](_SingleChoiceGoodsCategoryDialogState* self) { self->tapRow(index); });
    auto* rowTap = new CustomClickWidget(rowContent, rowOptions);
    rowTap->setObjectName(QStringLiteral("row"));
    column->addWidget(rowTap);
    column->addWidget(CommonDivider::ofSize(1));

    // The tags exist only while the category is open. Closing it loses no tick, since the ticks
    // are held in `firstLevel`.
    if (expanded) {
        auto* area = new QWidget;
        area->setObjectName(QStringLiteral("subCategories"));
        area->setMinimumHeight(units(80));
        auto* areaLayout = new QVBoxLayout(area);
        areaLayout->setContentsMargins(units(30), units(20), units(30), units(20));
        auto* tags = new WrapTagsWidget(createTwoLevelTagList(first), singleChoice() ? 1 : 2,
                                        whileAlive(this, [](_SingleChoiceGoodsCategoryDialogState* self,
                                                            const TagInfo& tag) { self->tapTag(tag); }));
        tags->setObjectName(QStringLiteral("tags"));
        areaLayout->addWidget(tags);
        column->addWidget(area);
        column->addWidget(CommonDivider::ofSize(1));
    }
    return block;
}

QWidget* _SingleChoiceGoodsCategoryDialogState::buildChildWidget()
{
    auto* content = new QWidget;
    // The title bar and the foot take about 180 of the 670 units; the rest goes to the tree, which
    // scrolls.
    content->setFixedSize(units(608), units(670));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(SelectDialogFrame::titleBar(
        trKey(QStringLiteral("str_xuanzefenlei")),
        whileAlive(this, [](_SingleChoiceGoodsCategoryDialogState* self) { self->closeDialog(); })));

    auto* tree = new QWidget;
    auto* treeLayout = new QVBoxLayout(tree);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->setSpacing(0);
    // Empty until the answer comes, so the first build shows only the frame.
    for (int i = 0; i < int(firstLevel.size()); ++i) treeLayout->addWidget(buildCategoryBlock(i));
    treeLayout->addStretch(1);
    auto* scroll = static_cast<QScrollArea*>(SelectDialogFrame::scrollColumn(tree, QStringLiteral("tree")));
    // The scroll area is new on each build, while `m_treePlace` lives on in the state object and
    // carries the position over.
    ScrollPlace::keep(scroll, this, &m_treePlace);
    column->addWidget(scroll, 1);

    // Cancel closes without a value, like the close button, and the changed ticks are dropped.
    column->addWidget(SelectDialogFrame::bottomBar(
        whileAlive(this, [](_SingleChoiceGoodsCategoryDialogState* self) { self->closeDialog(); }),
        whileAlive(this, [](_SingleChoiceGoodsCategoryDialogState* self) { self->confirm(); })));
    return content;
}
