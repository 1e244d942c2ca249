/*
 * Shows the totals of a stock receipt, with a remark made from them, and asks what to do with it.
 * initState composes the remark before the widgets are built, since the field displays it and
 * choose sends it back. The three buttons share one handler, which closes with their index and the
 * remark. The card is sized last, because its width depends on how the finished captions break
 * into lines.
 */
#include "routes/cashier/common/dialog/ware_house_dialog.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "framework/while_alive.h"
#include "routes/cashier/common/dialog/dialog_keys.h"
#include "routes/common/dialog/select_dialog_frame.h"
#include "widgets/common_text.h"
#include "widgets/dialog_button_row.h"

namespace {

// The dialog's width, from `least` up, at which each of the three button
// captions shows whole on its two lines: English captions are long.
int widthShowingWhole(const QList<CommonTextLabel*>& captions, int least)
{
    // A space at a line break may be missing from the shown lines, so the texts are compared
    // without spaces: "Save order" split into "Save" and "order" joins to "Saveorder" and still
    // matches. A caption that was cut short lacks letters and fails.
    const auto whole = [&captions](int buttonWidth) {
        for (const CommonTextLabel* caption : captions) {
            QString shown = caption->shownLines(buttonWidth).join(QString());
            QString text = caption->shownText();
            shown.remove(QLatin1Char(' '));
            text.remove(QLatin1Char(' '));
            if (shown != text) return false;
        }
        return true;
    };
    // This is taken off each button's third of the width before its caption is measured.
    const int margin = SelectDialogFrame::units(40);
    // At least a pixel a step, however small the window: the search ends.
    const int step = std::max(1, SelectDialogFrame::units(20));
    // At one pixel per unit a least width of 508 first tries captions of 508 / 3 - 40 = 129
    // pixels, then the width grows by 20 at a time. Growth ends once twice the least is reached,
    // here at 1028, even if a caption is still cut.
    int width = least;
    while (width < 2 * least && !whole(width / 3 - margin)) width += step;
    return width;
}

}  // namespace

BaseCenterDialogState* WareHouseDialog::buildState()
{
    return new _WareHouseDialogState;
}

void _WareHouseDialogState::initState()
{
    const WareHouseSummary& summary = widgetAs<WareHouseDialog>()->summary;
    // The remark is composed from the number of goods types and the number of lines, in that
    // order; the translated text must take its arguments the same way.
    remark =
        trArgs(QStringLiteral("str_zsprkc"), {QString::number(summary.goodsType), QString::number(summary.lineCount)});
    DialogKeys::bind(widget(), QKeySequence(Qt::Key_Escape), whileAlive(this, [](auto* self) { self->closeDialog(); }));
}

QWidget* _WareHouseDialogState::buildChildWidget()
{
    const WareHouseSummary& summary = widgetAs<WareHouseDialog>()->summary;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(SelectDialogFrame::titleBar(QStringLiteral("入库确认"),
                                                  whileAlive(this, [](auto* self) { self->closeDialog(); })));
    auto* body = new QVBoxLayout;
    const int pad = SelectDialogFrame::units(24);
    body->setContentsMargins(pad, pad, pad, pad);
    body->setSpacing(SelectDialogFrame::units(16));
    // The object name is given to the value and not to its label, so a lookup by name finds the
    // figure. The value also takes the rest of the row's width.
    const auto line = [body](const QString& label, const QString& value, const QString& name) {
        auto* row = new QHBoxLayout;
        row->addWidget(CommonText::of(label, 24, QColor(0xFF666666), {.maxLines = 1}));
        auto* text = CommonText::of(value, 24, QColor(0xFF333333), {.maxLines = 1});
        text->setObjectName(name);
        row->addWidget(text, 1);
        body->addLayout(row);
    };
    line(trKey(QStringLiteral("str_shangpinrukum")),
         trArgs(QStringLiteral("str_zhongshangping"), {QString::number(summary.goodsType)}),
         QStringLiteral("goodsTypes"));
    line(trKey(QStringLiteral("str_rukushuliang8")), summary.goodsNumber.toWeightText(), QStringLiteral("goodsNumber"));
    line(trKey(QStringLiteral("str_rukujinem")),
         trArgs(QStringLiteral("str_money"), {summary.totalBuyAmount.toMoneyText()}), QStringLiteral("buyAmount"));
    auto* remarkRow = new QHBoxLayout;
    remarkRow->addWidget(CommonText::of(trKey(QStringLiteral("str_beizhum")), 24, QColor(0xFF666666), {.maxLines = 1}));
    auto* field = new QLineEdit(remark);
    field->setObjectName(QStringLiteral("remarkField"));
    // The field only displays the remark. That is why choose can send the stored text without
    // reading the field; if editing were allowed, typed changes would not reach the answer.
    field->setReadOnly(true);
    field->setPlaceholderText(trKey(QStringLiteral("str_beizhu")));
    QFont font = field->font();
    font.setPixelSize(qMax(1, qRound(SizeAdapter::textSize(22))));
    field->setFont(font);
    remarkRow->addWidget(field, 1);
    body->addLayout(remarkRow);
    column->addLayout(body);

    // The button index becomes the answer's type unchanged, so the order of the captions is part
    // of what callers rely on: 0 for cancel, then 1 and 2. The colours also depend on index 0
    // being cancel.
    auto* buttons = DialogButtonRow::build(
        {trKey(QStringLiteral("str_cancel")), trKey(QStringLiteral("str_bcrkd")), trKey(QStringLiteral("str_shrkd"))},
        88, 24, [](int index) { return index == 0 ? QColor(0xFF666666) : QColor(SelectDialogFrame::accentColor); },
        whileAlive(this, &_WareHouseDialogState::choose));
    buttons->setObjectName(QStringLiteral("wareHouseButtons"));
    column->addWidget(buttons);
    // This has to follow the building of the buttons, whose caption labels are searched for and
    // measured here. Only the width is fixed; the height is left to the layout.
    content->setFixedWidth(widthShowingWhole(buttons->findChildren<CommonTextLabel*>(), SelectDialogFrame::units(508)));
    return content;
}

void _WareHouseDialogState::choose(int type)
{
    // Cancel comes through here as well and closes with a map of type 0, whereas Escape and the
    // close icon give no value. A caller that tests only for an answer would take cancel for a
    // choice.
    QVariantMap answer;
    answer.insert(QStringLiteral("type"), type);
    answer.insert(QStringLiteral("remark"), remark);
    closeDialog(answer);
}
