/*
 * Builds the question dialog as one column: title, message box, divider and button row. A press in
 * the row goes to pressButton(), which closes the dialog before it calls onButtonClick.
 */
#include "widgets/common_confirm_dialog.h"

#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "framework/while_alive.h"
#include "widgets/common_dialog_handler.h"
#include "widgets/common_divider.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/dialog_button_row.h"

#include <QVBoxLayout>

#include <cmath>

BaseCenterDialogState* CommonConfirmDialog::buildState()
{
    return new _CommonConfirmDialogState;
}

QWidget* _CommonConfirmDialogState::buildChildWidget()
{
    auto* dialog = widgetAs<CommonConfirmDialog>();
    auto* content = new QWidget;
    content->setFixedWidth(int(std::lround(SizeAdapter::width(500))));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const QString title = dialog->title.isEmpty() ? trKey(QStringLiteral("str_tishi")) : dialog->title;
    const TextStyle titleStyle = CommonTextStyle::setTitleStyle();
    auto* titleText = new CommonTextLabel(title, titleStyle, 1, true, Qt::AlignHCenter | Qt::AlignBottom);
    titleText->setObjectName(QStringLiteral("title"));
    titleText->setFixedHeight(int(std::lround(SizeAdapter::width(80))));
    column->addWidget(titleText);

    const int margin = int(std::lround(SizeAdapter::width(20)));
    // The words get the dialog's width less the margin on both sides: at a scale of 1 that is 500
    // - 2 * 20 = 460. The same margin is set on messageLayout below, so the two must change
    // together.
    QWidget* words =
        dialog->words.build(int(std::lround(SizeAdapter::width(500))) - 2 * margin, 26, QColor::fromRgba(0xFF222222));
    // The box is as high as the words need, at least 100, with the words in its middle.
    auto* messageBox = new QWidget;
    auto* messageLayout = new QVBoxLayout(messageBox);
    messageLayout->setContentsMargins(margin, margin, margin, margin);
    messageLayout->addWidget(words, 0, Qt::AlignVCenter);
    messageBox->setMinimumHeight(int(std::lround(SizeAdapter::width(100))));
    column->addWidget(messageBox);

    column->addWidget(CommonDivider::ofSize(1));

    column->addWidget(DialogButtonRow::build(
        dialog->buttonTexts, 80, 26, [](int) { return QColor::fromRgba(0xFF222222); },
        whileAlive(this, [](_CommonConfirmDialogState* self, int index) { self->pressButton(index); })));
    return content;
}

void _CommonConfirmDialogState::pressButton(int index)
{
    auto* dialog = widgetAs<CommonConfirmDialog>();
    // An index outside the list is dropped before it is used to read the list; the dialog then
    // stays open.
    if (index < 0 || index >= dialog->buttonTexts.size()) return;
    // Buttons with equal text report the same index: with the texts A, B, A a press of the third
    // button (index 2) reports 0.
    const int first = int(dialog->buttonTexts.indexOf(dialog->buttonTexts[index]));
    // Copied out, as first is, before the route is closed: after the pop nothing here reads the
    // dialog, which may go away with its route.
    const auto callback = dialog->onButtonClick;
    CommonDialogHandler::pop(context());
    // Running last lets the callback open another dialog without the pop above closing that one
    // instead.
    if (callback) callback(first);
}
