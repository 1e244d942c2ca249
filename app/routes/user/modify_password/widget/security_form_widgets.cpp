/*
 * Builds the parts of a security form and watches a page for the moment it goes out of sight. A
 * page makes rows with row or codeRow, pairs them in card, which lines up their captions, and
 * stacks the cards over a button with column. Adding a part to a layout hands its ownership to the
 * enclosing widget. Sizes set on plain Qt widgets are scaled here, while the shared card, field
 * and button take the design numbers as they are.
 */
#include "routes/user/modify_password/widget/security_form_widgets.h"

#include <QEvent>
#include <QLabel>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "framework/while_alive.h"
#include "routes/account/widget/account_widgets.h"
#include "routes/account/widget/verify_code_button.h"
#include "utils/keyboard_util.h"
#include "utils/material_color_util.h"
#include "widgets/custom_card_widget.h"
#include "widgets/custom_text_button_widget.h"
#include "widgets/focus_node.h"
#include "routes/account/service/verify_code_count_down.h"

namespace {

int formPx(double designUnits)
{
    return qRound(SizeAdapter::width(designUnits));
}

}  // namespace

QWidget* SecurityFormWidgets::heading(const QString& text)
{
    auto* label = AccountWidgets::text(text, 28, QColor::fromRgba(kLabelColour), 500);
    label->setAlignment(Qt::AlignCenter);
    label->setFixedHeight(formPx(kRowHeight));
    label->setObjectName(QStringLiteral("securityHeading"));
    return label;
}

QWidget* SecurityFormWidgets::card(QWidget* firstRow, QWidget* secondRow)
{
    auto* rows = new QWidget();
    auto* layout = new QVBoxLayout(rows);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(firstRow);
    // The inputs of both rows start under each other.
    const auto captionOf = [](QWidget* row) { return row->findChild<QWidget*>(QStringLiteral("securityCaption")); };
    // row fixed each caption's width, so minimumWidth gives it before any layout has run. Captions
    // of 180 and 230 pixels both become 230; if either row has no caption, both widths stay.
    if (QWidget* first = captionOf(firstRow), *second = captionOf(secondRow); first && second) {
        const int width = std::max(first->minimumWidth(), second->minimumWidth());
        first->setFixedWidth(width);
        second->setFixedWidth(width);
    }
    auto* line = new QWidget();
    auto* lineRow = new QHBoxLayout(line);
    lineRow->setContentsMargins(formPx(kInset), 0, formPx(kInset), 0);
    lineRow->addWidget(AccountWidgets::line());
    line->setFixedHeight(1);
    layout->addWidget(line);
    layout->addWidget(secondRow);
    CustomCard card;
    card.radius = 6;
    card.height = kRowHeight * 2;
    card.backgroundColor = Qt::white;
    card.child = rows;
    return card.build();
}

QWidget* SecurityFormWidgets::row(const QString& label, QWidget* trailing, QWidget* button)
{
    auto* rowWidget = new QWidget();
    // One pixel less than the full height makes room for the line between two rows: with a row
    // height of 60 pixels, card stacks 59 + 1 + 59 = 119, inside the 120 of two full rows.
    rowWidget->setFixedHeight(formPx(kRowHeight) - 1);
    auto* layout = new QHBoxLayout(rowWidget);
    // With a button the right inset goes, so that the button reaches the row's edge.
    layout->setContentsMargins(formPx(kInset), 0, button ? 0 : formPx(kInset), 0);
    layout->setSpacing(formPx(16));
    auto* text = AccountWidgets::text(label, 26, QColor::fromRgba(kLabelColour));
    // 180 wide, or the caption's own width where it is longer (English); the
    // card gives both its captions the wider of the two.
    text->setObjectName(QStringLiteral("securityCaption"));
    text->setFixedWidth(std::max(formPx(180), text->sizeHint().width()));
    layout->addWidget(text);
    layout->addWidget(trailing, 1);
    if (button) layout->addWidget(button);
    return rowWidget;
}

QWidget* SecurityFormWidgets::value(const QString& text, const QString& objectName)
{
    auto* label = AccountWidgets::text(text, 26, QColor::fromRgba(kValueColour));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setObjectName(objectName);
    return label;
}

// Every kind but number becomes a hidden password input. hintKey is a translation key, looked up
// here, and not the text itself.
CommonEditTextWidget* SecurityFormWidgets::input(TextEditingController* controller, FocusNode* focusNode,
                                                 const QString& hintKey, Kind kind, Qt::Alignment align,
                                                 const QString& objectName)
{
    CommonEditTextWidgetOptions options;
    options.borderWidth = 0;
    options.hintText = trKey(hintKey);
    options.hintStyle = FieldTextStyle{26, QColor(0xFFB0B3BA)};
    options.textStyle = FieldTextStyle{26, QColor::fromRgba(kLabelColour)};
    options.textAlign = align;
    options.showRemoveIcon = true;
    options.focusNode = focusNode;
    if (kind == Kind::number) {
        options.keyboardType = Qt::ImhDigitsOnly;
    } else {
        // Beyond hiding the characters, these hints ask the input method not to store or predict
        // what is typed.
        options.keyboardType = Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText;
        options.isPassword = true;
        options.showPasswordViewButton = false;
    }
    auto* field = new CommonEditTextWidget(controller, kRowHeight - 1, Qt::transparent, QMarginsF(0, 0, 0, 0), options);
    field->setObjectName(objectName);
    return field;
}

QWidget* SecurityFormWidgets::codeRow(VerifyCodeCountDown* countDown, TextEditingController* controller,
                                      FocusNode* focusNode, QObject* owner, std::function<void()> requestCode,
                                      const QString& fieldName)
{
    // owner must be the object that requestCode uses, since the call is tied to its life; the
    // password page passes its state for both.
    auto* button = new VerifyCodeButton(
        countDown, whileAlive(owner, [requestCode = std::move(requestCode)](QObject*) { requestCode(); }),
        VerifyCodeButton::Style::Row);
    return row(trKey(QStringLiteral("str_yanzhengma")),
               input(controller, focusNode, QStringLiteral("str_qsfyzm"), Kind::number, Qt::AlignLeft, fieldName),
               button);
}

QWidget* SecurityFormWidgets::confirmButton(const QString& text, QObject* owner, std::function<void()> onTap,
                                            const QString& objectName)
{
    CustomTextButtonWidget button;
    button.text = text;
    button.width = 400;
    button.height = 64;
    button.radius = 6;
    button.textSize = 28;
    button.backgroundColor = QColor::fromRgba(MaterialColorUtil::kBaseColor);
    // The keyboard is put away before onTap runs, so a tap that fails an input test also leaves it
    // hidden.
    button.onPressed = whileAlive(owner, [onTap = std::move(onTap)](QObject*) {
        KeyboardUtil::hide();
        onTap();
    });
    QWidget* built = button.build();
    built->setObjectName(objectName);
    return built;
}

QWidget* SecurityFormWidgets::column(const QList<QWidget*>& parts, QWidget* button, double topGap)
{
    auto* content = new QWidget();
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(formPx(kInset), qRound(SizeAdapter::height(topGap)), formPx(kInset), 0);
    layout->setSpacing(qRound(SizeAdapter::height(20)));
    for (QWidget* part : parts) layout->addWidget(part);
    // Adds to the layout's own spacing: the button stands 20 + 20 = 40 design units below the last
    // part, before rounding.
    layout->addSpacing(qRound(SizeAdapter::height(20)));
    layout->addWidget(button, 0, Qt::AlignHCenter);
    // Takes the height left over, which keeps the parts together at the top.
    layout->addStretch(1);
    return content;
}

// An empty callback is replaced by KeyboardUtil::hide, so eventFilter can call it without a test;
// calling an empty std::function would throw. The page is also the parent and deletes the watch
// with itself.
KeyboardVisibilityWatch::KeyboardVisibilityWatch(QWidget* page, std::function<void()> onPartlyHidden)
    : QObject(page),
      m_onPartlyHidden(onPartlyHidden ? std::move(onPartlyHidden) : std::function<void()>(&KeyboardUtil::hide))
{
    page->installEventFilter(this);
}

// A hide counts by itself; a move or resize counts only when the page is cut off. A page of 800 by
// 600 whose lowest 100 rows lie outside its pane has a visible region of 800 by 500, which differs
// from its rect, so the callback runs. The isVisible test is needed because a hidden page has an
// empty visible region, which would differ too.
bool KeyboardVisibilityWatch::eventFilter(QObject* watched, QEvent* event)
{
    auto* page = qobject_cast<QWidget*>(watched);
    if (!page) return false;
    switch (event->type()) {
    case QEvent::Hide: m_onPartlyHidden(); break;
    case QEvent::Resize:
    case QEvent::Move:
        // Clipped by its pane or the window: part of it is out of sight.
        if (page->isVisible() && page->visibleRegion() != QRegion(page->rect())) m_onPartlyHidden();
        break;
    default: break;
    }
    // The filter only watches; returning true would keep the event from the page.
    return false;
}
