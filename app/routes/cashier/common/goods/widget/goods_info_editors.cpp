/*
 * Builds both editors from one card, editorCard(), which differs by title, starting text, decimals
 * and an accept function. The confirm key passes the entered value to accept, which either hands
 * it to the caller's onConfirm as an Amount or returns the translation key of a refusal. A refusal
 * appears as a toast and the entered text is left for correction.
 */
#include "routes/cashier/common/goods/widget/goods_info_editors.h"

#include <QVBoxLayout>

#include "framework/toast_man.h"
#include "framework/translations.h"
#include "routes/cashier/common/dialog/number_entry.h"
#include "routes/cashier/common/dialog/weight_dialog_parts.h"
#include "widgets/number_key_board_widget.h"
#include "models/amount.h"
#include "widgets/common_text.h"
#include "widgets/raw_keyboard_text_field_controller.h"
#include "widgets/rounded_panel.h"

namespace {

// `accept` gets no value when the entry holds no number, and returns nothing once it has taken the
// number. It checks and delivers in one step, so a value reaches the caller only after passing its
// checks.
QWidget* editorCard(const QString& titleKey, const QString& first, int decimals, const QString& fieldName,
                    std::function<std::optional<QString>(std::optional<double>)> accept)
{
    auto* card = new RoundedPanel(Qt::white, WeightDialogParts::units(12));
    card->setFixedSize(WeightDialogParts::units(520), WeightDialogParts::units(640));
    auto* entry = new NumberEntry(decimals, 5, QStringLiteral("price"), card);
    entry->_textFieldController->text.set(first);
    auto* column = new QVBoxLayout(card);
    const int pad = WeightDialogParts::units(24);
    column->setContentsMargins(pad, pad, pad, pad);
    column->setSpacing(WeightDialogParts::units(16));
    column->addWidget(CommonText::of(trKey(titleKey), 26, QColor(0xFF222222), {.fontWeight = 600, .maxLines = 1}));
    QWidget* field = entry->buildField(WeightDialogParts::fieldOptions(QString(), Qt::AlignCenter), fieldName);
    column->addWidget(field);
    column->addWidget(entry->buildKeyBoard(
                          [entry, accept] {
                              // The key of the refusal, none when taken.
                              if (const std::optional<QString> refusal = accept(entry->value()))
                                  ToastMan::show(trKey(*refusal));
                          },
                          fieldName + QStringLiteral("KeyBoard")),
                      1);
    // Focus is asked for last, once the field and keypad are built, so that typing on a physical
    // keyboard works without a tap first.
    entry->_textFieldController->focusNode->requestFocus();
    return card;
}

}  // namespace

namespace GoodsInfoEditors {

QWidget* price(const Amount& price, const Amount&, std::function<void(const Amount&)> onConfirm)
{
    return editorCard(QStringLiteral("str_shoujiam"), price.toMoneyText(), 2, QStringLiteral("priceField"),
                      [onConfirm](std::optional<double> value) -> std::optional<QString> {
                          // Only a missing value is refused: a price of 0 goes through, unlike a
                          // quantity of 0 in number().
                          if (!value) return QStringLiteral("str_jebnwk");
                          onConfirm(Amount::fromReal(*value));
                          return std::nullopt;
                      });
}

QWidget* number(const Amount& number, bool isWeighed, std::function<void(const Amount&)> onConfirm)
{
    // The starting text is rounded to 3 decimals, so 1.23461 opens as 1.235.
    return editorCard(QStringLiteral("str_shuliangm"), number.rounded(3).toShortestText(), isWeighed ? 3 : 2,
                      QStringLiteral("numberField"),
                      [onConfirm](std::optional<double> value) -> std::optional<QString> {
                          if (!value) return QStringLiteral("str_slbnwk");
                          // The missing value has to be ruled out first, since this line
                          // dereferences it. For weighed goods the smallest quantity that passes
                          // is 0.001, otherwise 0.01.
                          if (*value <= 0) return QStringLiteral("str_slbnwl");
                          onConfirm(Amount::fromReal(*value));
                          return std::nullopt;
                      });
}

}  // namespace GoodsInfoEditors
