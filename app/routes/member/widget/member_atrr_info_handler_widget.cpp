// The drawing part of MemberAtrrInfoHandler: one line of the member form.
#include "routes/member/handler/member_atrr_info_handler.h"

#include <algorithm>

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>

#include "framework/size_adapter.h"
#include "routes/member/widget/member_dialog_parts.h"
#include "widgets/asset_image.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"

namespace {

// The 48-high white box with a thin grey border around an editor.
CustomClickOptions editorFrame()
{
    // Shared by the text box and the chooser, so both kinds of row look alike. It carries no tap
    // callback; the chooser adds its own.
    CustomClickOptions frame;
    frame.height = 48;
    frame.radius = 4;
    frame.borderColor = QColor(0xFFE0E0E0);
    frame.borderWidth = 1;
    frame.backgroundColor = QColor(Qt::white);
    return frame;
}

}  // namespace

// Builds the label column, then one of three right-hand sides: the caller's own widget, a text
// editor, or a box that opens a chooser. The line is returned without a parent, so the caller must
// place it in a layout or delete it. `member` and `context` are kept as raw pointers in callbacks
// and must outlive the line.
QWidget* MemberAtrrInfoHandler::createLeftAndRightLabelWidget(const MemberInfoAttrBean& row, QWidget* context,
                                                              DataType type, const QString& hint, const QString& label,
                                                              MemberInfoBean* member, bool required,
                                                              const std::optional<QString>& value,
                                                              MemberAttrLineOptions options)
{
    namespace MemberUi = MemberDialogParts;
    auto* line = new QWidget();
    // Named after the row's name, or its key when it has no name, so that a line can be found by
    // object name.
    line->setObjectName(QStringLiteral("attrRow_") + QString::fromStdString(row.name.value_or(row.key.value_or(""))));
    line->setFixedHeight(MemberUi::units(71));
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, MemberUi::units(80), 0);
    layout->setSpacing(0);

    auto* labelColumn = new QWidget();
    labelColumn->setFixedWidth(MemberUi::units(180));
    auto* labelRow = new QHBoxLayout(labelColumn);
    labelRow->setContentsMargins(0, 0, 0, 0);
    labelRow->setSpacing(0);
    // The stretch takes up the free space on the left, pushing the star and the label against the
    // right edge of the column.
    labelRow->addStretch(1);
    if (required) labelRow->addWidget(MemberUi::text(QStringLiteral("*"), 24, 0xFFFF3B30), 0, Qt::AlignVCenter);
    // A long (English) label takes a second line rather than being cut.
    auto* caption = CommonText::of(label, 24, QColor::fromRgba(MemberUi::kText),
                                   {.maxLines = 2, .textAlign = Qt::AlignRight | Qt::AlignVCenter});
    caption->setObjectName(QStringLiteral("attrLabel"));
    // The text's own width plus 8, at most 164 units: a label 100 wide gets at least 108, one 200
    // wide gets 164 and wraps. The cap leaves 16 of the column's 180 units for the star.
    caption->setMinimumWidth(std::min(caption->sizeHint().width() + MemberUi::units(8), MemberUi::units(164)));
    labelRow->addWidget(caption);
    layout->addWidget(labelColumn);
    layout->addSpacing(MemberUi::units(32));

    // A given widget wins over `type`; hint, value and member are then unused. Adding it to the
    // layout makes the line its owner.
    if (options.rightWidget) {
        layout->addWidget(options.rightWidget, 1, Qt::AlignVCenter);
        return line;
    }
    if (type == DataType::text) {
        auto* editor = new QLineEdit();
        editor->setObjectName(QStringLiteral("attrEditor"));
        editor->setFrame(false);
        QFont font = editor->font();
        font.setPixelSize(qRound(SizeAdapter::textSize(22)));
        editor->setFont(font);
        editor->setPlaceholderText(hint);
        editor->setText(value.value_or(QString()));
        editor->setCursorPosition(editor->text().size());
        editor->setReadOnly(options.readOnly);
        // `row` is a reference that may be gone by the time someone types, so the callback holds
        // its own copy.
        const MemberInfoAttrBean copy = row;
        // textEdited fires for the user's typing but not for setText, so filling in a value from
        // code does not write to the member. No number is passed along, so this editor suits rows
        // kept as text: on a birthDay, status or level row, typing would clear the stored number.
        QObject::connect(editor, &QLineEdit::textEdited, editor, [member, copy](const QString& typed) {
            MemberAtrrInfoHandler::onFieldValueChanged(member, typed, std::nullopt, copy);
        });
        // The thin grey box around the input.
        auto* inner = new QWidget();
        auto* innerRow = new QHBoxLayout(inner);
        innerRow->setContentsMargins(MemberUi::units(12), 0, MemberUi::units(12), 0);
        innerRow->addWidget(editor);
        auto* box = new CustomClickWidget(inner, editorFrame());
        layout->addWidget(box, 1, Qt::AlignVCenter);
        return line;
    }
    // Both choice types end here. The box only shows the value; choosing and storing it is up to
    // `onTap`.
    auto* box = new QWidget();
    auto* boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(MemberUi::units(12), 0, MemberUi::units(12), 0);
    // An absent and an empty value both show the grey hint, and `value` is read below only when it
    // holds a text.
    const bool empty = !value || value->isEmpty();
    auto* shown = MemberUi::text(empty ? hint : *value, 22, empty ? MemberUi::kGrey : MemberUi::kText);
    shown->setObjectName(QStringLiteral("attrValue"));
    boxRow->addWidget(shown, 1);
    const QString arrow = QStringLiteral("images/icon_right_arrow.png");
    auto* arrowView = new AssetImageView(AssetImage::pixmap(arrow), QSizeF(MemberUi::units(24), MemberUi::units(24)));
    arrowView->assetName = arrow;
    boxRow->addWidget(arrowView);
    CustomClickOptions click = editorFrame();
    // `readOnly` has no effect on a chooser; leaving `onTap` out is what makes the line
    // display-only.
    if (options.onTap) {
        // `onTap` is copied because `options` ends with this call. With a context, only an input
        // inside it loses the focus; without one, whichever widget has the focus does.
        click.onTapCallback = [context, onTap = options.onTap] {
            // Whichever input holds the keyboard lets it go before a chooser opens.
            if (QWidget* focused = QApplication::focusWidget(); focused && (!context || context->isAncestorOf(focused)))
                focused->clearFocus();
            onTap();
        };
    }
    auto* tapBox = new CustomClickWidget(box, click);
    tapBox->setObjectName(QStringLiteral("attrChooser"));
    layout->addWidget(tapBox, 1, Qt::AlignVCenter);
    return line;
}
