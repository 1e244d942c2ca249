// The drawing part of MemberAtrrInfoHandler: one line of the member form.
#include "routes/member/handler/member_atrr_info_handler.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>

#include "routes/member/widget/member_dialog_parts.h"
#include "widgets/asset_image.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"

QWidget* MemberAtrrInfoHandler::createLeftAndRightLabelWidget(const MemberInfoAttrBean& row, QWidget* context,
                                                              DataType type, const QString& hint, const QString& label,
                                                              MemberInfoBean* member, bool required,
                                                              const std::optional<QString>& value,
                                                              MemberAttrLineOptions options)
{
    namespace MemberUi = MemberDialogParts;
    auto* line = new QWidget();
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
    labelRow->addStretch(1);
    if (required) labelRow->addWidget(MemberUi::text(QStringLiteral("*"), 24, 0xFFFF3B30));
    auto* caption = MemberUi::text(label, 24, MemberUi::kText, 400, Qt::AlignRight);
    caption->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    labelRow->addWidget(caption);
    layout->addWidget(labelColumn);
    layout->addSpacing(MemberUi::units(32));

    if (options.rightWidget) {
        layout->addWidget(options.rightWidget, 1);
        return line;
    }
    const QString style = QStringLiteral("border: 1px solid #E0E0E0; border-radius: %1px; background: white;")
                              .arg(MemberUi::units(4));
    if (type == DataType::text) {
        auto* editor = new QLineEdit();
        editor->setObjectName(QStringLiteral("attrEditor"));
        editor->setFixedHeight(MemberUi::units(48));
        editor->setStyleSheet(QStringLiteral("QLineEdit { %1 padding: 0 %2px; font-size: %3px; }")
                                  .arg(style)
                                  .arg(MemberUi::units(12))
                                  .arg(MemberUi::units(22)));
        editor->setPlaceholderText(hint);
        editor->setText(value.value_or(QString()));
        editor->setCursorPosition(editor->text().size());
        editor->setReadOnly(options.readOnly);
        const MemberInfoAttrBean copy = row;
        QObject::connect(editor, &QLineEdit::textEdited, editor, [member, copy](const QString& typed) {
            MemberAtrrInfoHandler::onFieldValueChanged(member, typed, std::nullopt, copy);
        });
        layout->addWidget(editor, 1);
        return line;
    }
    auto* box = new QWidget();
    auto* boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(MemberUi::units(12), 0, MemberUi::units(12), 0);
    const bool empty = !value || value->isEmpty();
    auto* shown = MemberUi::text(empty ? hint : *value, 22, empty ? MemberUi::kGrey : MemberUi::kText);
    shown->setObjectName(QStringLiteral("attrValue"));
    boxRow->addWidget(shown, 1);
    const QString arrow = QStringLiteral("images/icon_right_arrow.png");
    auto* arrowView = new AssetImageView(AssetImage::pixmap(arrow), QSizeF(MemberUi::units(24), MemberUi::units(24)));
    arrowView->assetName = arrow;
    boxRow->addWidget(arrowView);
    CustomClickOptions click;
    click.height = 48;
    click.radius = 4;
    click.borderColor = QColor(0xFFE0E0E0);
    click.borderWidth = 1;
    click.backgroundColor = QColor(Qt::white);
    if (options.onTap) {
        click.onTapCallback = [context, onTap = options.onTap] {
            // Whichever input holds the keyboard lets it go before a chooser opens.
            if (QWidget* focused = QApplication::focusWidget(); focused && (!context || context->isAncestorOf(focused)))
                focused->clearFocus();
            onTap();
        };
    }
    auto* tapBox = new CustomClickWidget(box, click);
    tapBox->setObjectName(QStringLiteral("attrChooser"));
    layout->addWidget(tapBox, 1);
    return line;
}
