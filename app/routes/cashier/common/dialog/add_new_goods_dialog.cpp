/*
 * Runs the form that creates a goods and returns the chosen category's id to whoever awaits
 * open(). initState() copies what the caller supplied into the state's fields, buildChildWidget()
 * makes the inputs from them, and from then on each edit writes back, so save() reads the fields
 * and not the widgets. Number inputs pass through a formatting handler first and a storing handler
 * second, an order that buildNumberEdit() relies on. save() checks the required fields, sends one
 * request at a time and closes the dialog just on success.
 */
#include "routes/cashier/common/dialog/add_new_goods_dialog.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

#include "common/global.h"
#include "framework/route_future.h"
#include "framework/task_outcome.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/while_alive.h"
#include "http/http_error.h"
#include "models/cashier_desk_model.h"
#include "routes/cashier/common/service/commodity_service.h"
#include "routes/common/dialog/select_dialog_frame.h"
#include "routes/common/dialog/single_choice_goods_category_dialog.h"
#include "models/amount.h"
#include "utils/safe_util.h"
#include "utils/x_number_text_input_formatter.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/text_fit.h"

namespace {

// Design units of the form: its sides, the gap after a caption, a field's
// width in Chinese and the widest a field grows for a longer hint.
constexpr double kSide = 32;
constexpr double kGap = 16;
constexpr double kField = 408;
constexpr double kWidestField = 560;
// A field's text (and hint) starts this far into its box: its style sheet's
// padding and the two pixels QLineEdit keeps beside its text. The category
// choice, no line edit, puts its text there too.
constexpr int kFieldPaddingPx = 12;
constexpr int kFieldTextInsetPx = kFieldPaddingPx + 2;

QString priceText(std::optional<double> value)
{
    return value ? Amount::fromReal(*value).toMoneyText() : QString();
}

// Keeps a line edit within a number formatter: an edit that breaks the limits
// is undone, a leading point is completed. Handlers connected after this one
// read the edit's text, not the signal's, which may be the undone one.
void followNumberFormatter(QLineEdit* edit, XNumberTextInputFormatter formatter)
{
    // Both values are shared because the handler keeps them between signals: the last accepted
    // text, and a mark that the handler itself is writing.
    auto previous = std::make_shared<QString>(edit->text());
    auto busy = std::make_shared<bool>(false);
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, formatter, previous, busy](const QString& typed) {
        // The setText() below emits textChanged again at once; without this return the corrected
        // text would go through the filter a second time.
        if (*busy) return;
        const TextEditingValue before{*previous, TextSelection::collapsed(int(previous->size()))};
        const TextEditingValue shown =
            formatter.filterEdit(before, TextEditingValue{typed, TextSelection::collapsed(edit->cursorPosition())});
        if (shown.text != typed) {
            *busy = true;
            // This nested signal reaches the handlers connected later first, with the corrected
            // text; afterwards the outer signal reaches them with the rejected one. With two
            // decimals, typing a 5 after 12.34 sends them 12.34 and then 12.345, while
            // edit->text() is 12.34 both times.
            edit->setText(shown.text);
            *busy = false;
        }
        *previous = edit->text();
    });
}

}  // namespace

BaseCenterDialogState* AddNewGoodsDialog::buildState()
{
    return new _AddNewGoodsDialogState;
}

QCoro::Task<std::optional<int64_t>> AddNewGoodsDialog::open(bool canEditName, std::optional<std::string> barcode,
                                                            std::optional<GoodsBaseBean> goods)
{
    const QVariant answer =
        co_await GetDialog::show(new AddNewGoodsDialog(canEditName, std::move(barcode), std::move(goods)));
    // Closing without a save leaves the variant invalid; this keeps it apart from an id, since
    // toLongLong() would turn it into 0.
    if (!answer.isValid()) co_return std::nullopt;
    co_return answer.toLongLong();
}

void _AddNewGoodsDialogState::initState()
{
    const auto* dialog = widgetAs<AddNewGoodsDialog>();
    // The barcode passed in wins over the one in the goods. With neither, the field starts empty
    // and save() refuses until one is typed.
    if (dialog->barcode)
        barcode = QString::fromStdString(*dialog->barcode);
    else if (dialog->goods && dialog->goods->barcode)
        barcode = QString::fromStdString(*dialog->goods->barcode);
    // Category and stock are not taken from the goods: the cashier has to choose the first, and
    // the second starts empty.
    if (dialog->goods) {
        name = QString::fromStdString(dialog->goods->name.value_or(""));
        // The fields edit the prices as reals, as the request sends them.
        if (dialog->goods->sellPrice) sellPrice = dialog->goods->sellPrice->toReal();
        if (dialog->goods->buyPrice) buyPrice = dialog->goods->buyPrice->toReal();
    }
}

QLineEdit* _AddNewGoodsDialogState::buildEdit(const QString& objectName, const QString& hint, const QString& text)
{
    auto* edit = new QLineEdit(text);
    edit->setObjectName(objectName);
    edit->setPlaceholderText(hint);
    edit->setFrame(false);
    edit->setFixedHeight(SelectDialogFrame::units(60));
    QFont font = edit->font();
    font.setPixelSize(SelectDialogFrame::units(26));
    edit->setFont(font);
    edit->setStyleSheet(
        QStringLiteral("QLineEdit { background: #F5F6FA; border-radius: 6px; padding: 0 %1px; }").arg(kFieldPaddingPx));
    // A hint longer than its field (English) shows whole in a smaller font.
    TextFit::keepHintWhole(edit);
    return edit;
}

QLineEdit* _AddNewGoodsDialogState::buildNumberEdit(const QString& objectName, const QString& hint,
                                                    std::optional<double> value, int integerDigits, int decimals,
                                                    std::optional<double>* target)
{
    // The starting text is set before the handlers are connected, so it neither passes the filter
    // nor rewrites the target. A field without decimals starts empty whatever value is given.
    auto* edit = buildEdit(objectName, hint, decimals > 0 ? priceText(value) : QString());
    followNumberFormatter(edit, XNumberTextInputFormatter(integerDigits, decimals, decimals > 0));
    // Connected after the formatter's handler, so the text read here is already corrected.
    // Emptying the field clears the target, which lets save() tell a missing price from a price of
    // 0. The target is a bare pointer and must outlive the edit.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, target] {
        const QString text = edit->text();
        *target = text.isEmpty() ? std::nullopt : SafeUtil::stringToDoubleMaybeNull(text);
    });
    return edit;
}

QWidget* _AddNewGoodsDialogState::formRow(CommonTextLabel* caption, int captionWidth, QWidget* field)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(SelectDialogFrame::units(kSide), 0, SelectDialogFrame::units(kSide), 0);
    layout->setSpacing(SelectDialogFrame::units(kGap));
    caption->setFixedWidth(captionWidth);
    layout->addWidget(caption, 0, Qt::AlignVCenter);
    layout->addWidget(field, 1);
    return row;
}

QWidget* _AddNewGoodsDialogState::buildChildWidget()
{
    const auto* dialog = widgetAs<AddNewGoodsDialog>();
    // The order is that of the rows below, which pick their caption by index, 0 to 5; a key added
    // or moved here has to be matched there.
    const QStringList captionKeys = {QStringLiteral("str_tiaoma"), QStringLiteral("str_shangpingming"),
                                     QStringLiteral("str_fenlei"), QStringLiteral("str_shoujia"),
                                     QStringLiteral("str_jinjia"), QStringLiteral("str_kucun")};
    QList<CommonTextLabel*> captions;
    for (const QString& key : captionKeys)
        captions << CommonText::of(trKey(key), 26, QColor::fromRgba(0xFF222222), {.maxLines = 1});
    // These are measured before the inputs exist, so they must be the same keys the inputs show; a
    // missing one could leave its hint shrunk.
    const QStringList hintKeys = {QStringLiteral("str_qsrtm"),   QStringLiteral("str_qsuspm"),
                                  QStringLiteral("str_qxzspfl"), QStringLiteral("str_qsrspsj"),
                                  QStringLiteral("str_qsrspjj"), QStringLiteral("str_qsrspkc")};
    // The captions take the width of the widest; the fields grow with their
    // longest hint up to a bound, beyond which a hint's font gets smaller.
    int captionWidth = SelectDialogFrame::units(120);
    for (CommonTextLabel* caption : captions) captionWidth = std::max(captionWidth, caption->sizeHint().width());
    QFont hintFont;
    // The same size as in buildEdit(), or the measured width would not fit the real field.
    hintFont.setPixelSize(SelectDialogFrame::units(26));
    double widestHint = 0;
    for (const QString& key : hintKeys)
        widestHint = std::max(widestHint, QFontMetricsF(hintFont).horizontalAdvance(trKey(key)));
    // The hint's width is rounded up, padded, then held between the two bounds. Were a unit one
    // pixel, a hint of 450.2 would give 451 + 24 + 6 = 481; one of 300 gives 330 and is raised to
    // 408, one of 600 gives 630 and is cut to 560.
    const int fieldWidth = std::clamp(int(std::ceil(widestHint)) + SelectDialogFrame::units(24) + 6,
                                      SelectDialogFrame::units(kField), SelectDialogFrame::units(kWidestField));
    auto* content = new QWidget;
    // The width is the exact sum of what formRow() lays out, so the field ends up with fieldWidth.
    // At one pixel a unit, with a caption of 120 and a field of 408, that is 64 + 120 + 16 + 408 =
    // 608.
    content->setFixedSize(2 * SelectDialogFrame::units(kSide) + captionWidth + SelectDialogFrame::units(kGap) +
                              fieldWidth,
                          SelectDialogFrame::units(670));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(
        SelectDialogFrame::titleBar(trKey(QStringLiteral("str_xzsp")),
                                    whileAlive(this, [](_AddNewGoodsDialogState* self) { self->closeDialog(); })));

    auto* form = new QWidget;
    auto* rows = new QVBoxLayout(form);
    rows->setContentsMargins(0, SelectDialogFrame::units(16), 0, SelectDialogFrame::units(16));
    rows->setSpacing(SelectDialogFrame::units(12));

    QLineEdit* barcodeEdit = buildEdit(QStringLiteral("barcodeField"), trKey(QStringLiteral("str_qsrtm")), barcode);
    // A barcode is stored as text: twenty digits can exceed an int64_t, and a number would lose
    // leading zeros.
    followNumberFormatter(barcodeEdit, XNumberTextInputFormatter(20, 0, false));
    QObject::connect(barcodeEdit, &QLineEdit::textChanged, this,
                     [this, barcodeEdit] { barcode = barcodeEdit->text(); });
    rows->addWidget(formRow(captions[0], captionWidth, barcodeEdit));

    QLineEdit* nameEdit = buildEdit(QStringLiteral("nameField"), trKey(QStringLiteral("str_qsuspm")), name);
    nameEdit->setMaxLength(30);
    nameEdit->setReadOnly(!dialog->canEditName);
    QObject::connect(nameEdit, &QLineEdit::textChanged, this, [this](const QString& text) { name = text; });
    rows->addWidget(formRow(captions[1], captionWidth, nameEdit));

    m_category = CommonText::of(categoryName.isEmpty() ? trKey(QStringLiteral("str_qxzspfl")) : categoryName, 26,
                                QColor::fromRgba(0xFF999999), {.maxLines = 1});
    m_category->setObjectName(QStringLiteral("categoryName"));
    auto* categoryText = new QWidget;
    auto* categoryLine = new QHBoxLayout(categoryText);
    categoryLine->setContentsMargins(kFieldTextInsetPx, 0, kFieldTextInsetPx, 0);
    categoryLine->addWidget(m_category);
    CustomClickOptions categoryTap;
    categoryTap.height = 60;
    categoryTap.radius = 6;
    categoryTap.backgroundColor = QColor::fromRgba(0xFFF5F6FA);
    categoryTap.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    categoryTap.onTapCallback = whileAlive(this, [](_AddNewGoodsDialogState* self) { self->chooseCategory(); });
    auto* categoryRow = new CustomClickWidget(categoryText, categoryTap);
    categoryRow->setObjectName(QStringLiteral("categoryRow"));
    rows->addWidget(formRow(captions[2], captionWidth, categoryRow));

    m_sellPrice = buildNumberEdit(QStringLiteral("sellPriceField"), trKey(QStringLiteral("str_qsrspsj")), sellPrice, 7,
                                  2, &sellPrice);
    rows->addWidget(formRow(captions[3], captionWidth, m_sellPrice));
    m_buyPrice = buildNumberEdit(QStringLiteral("buyPriceField"), trKey(QStringLiteral("str_qsrspjj")), buyPrice, 7, 2,
                                 &buyPrice);
    rows->addWidget(formRow(captions[4], captionWidth, m_buyPrice));
    // Whole numbers with no starting value. Stock is optional: left empty, it is saved as 0.
    QLineEdit* stockEdit =
        buildNumberEdit(QStringLiteral("stockField"), trKey(QStringLiteral("str_qsrspkc")), std::nullopt, 7, 0, &stock);
    rows->addWidget(formRow(captions[5], captionWidth, stockEdit));
    rows->addStretch(1);
    column->addWidget(SelectDialogFrame::scrollColumn(form, QStringLiteral("newGoodsForm")), 1);

    column->addWidget(
        SelectDialogFrame::bottomBar(whileAlive(this, [](_AddNewGoodsDialogState* self) { self->closeDialog(); }),
                                     whileAlive(this, [](_AddNewGoodsDialogState* self) { self->save(); })));
    return content;
}

void _AddNewGoodsDialogState::showPrices()
{
    // A changed text goes through the handlers again, so the stored price becomes the one parsed
    // from the shown text. An unchanged text emits nothing.
    m_sellPrice->setText(priceText(sellPrice));
    m_buyPrice->setText(priceText(buyPrice));
}

void _AddNewGoodsDialogState::chooseCategory()
{
    // With this as context, the answer is dropped if the form is destroyed while the category
    // dialog is open.
    QCoro::connect(routeResult(GetDialog::show(new SingleChoiceGoodsCategoryDialog(true, std::nullopt))), this,
                   [this](const QVariant& answer) {
                       // An answer that holds no category leaves the earlier choice in place.
                       if (!answer.canConvert<GoodsCategoryBean>()) return;
                       const GoodsCategoryBean category = answer.value<GoodsCategoryBean>();
                       categoryId = category.id;
                       categoryName = QString::fromStdString(category.categoryName.value_or(""));
                       // A category without a name shows the hint again, though its id has been
                       // stored.
                       m_category->setText(categoryName.isEmpty() ? trKey(QStringLiteral("str_qxzspfl"))
                                                                  : categoryName);
                       showPrices();
                   });
}

void _AddNewGoodsDialogState::save()
{
    // A second tap while a request is running could create the goods twice.
    if (m_saving) return;
    // Just the first missing field is named, in the order of the form. The price checks ask
    // whether a value is there, so 0 passes.
    const char* refusal = nullptr;
    if (barcode.isEmpty())
        refusal = "str_qsrsptm";
    else if (name.isEmpty())
        refusal = "str_qsuspm";
    else if (!categoryId)
        refusal = "str_qxzspfl";
    else if (!sellPrice)
        refusal = "str_qtxspsj";
    else if (!buyPrice)
        refusal = "str_qtxspjj";
    if (refusal) {
        ToastMan::show(trKey(QString::fromLatin1(refusal)));
        return;
    }
    const auto* dialog = widgetAs<AddNewGoodsDialog>();
    AddCommodityByScanBarCodeParam param;
    if (dialog->goods) {
        param.id = dialog->goods->id;
        param.resUrl = dialog->goods->resUrl;
        param.spec = dialog->goods->spec;
        param.unit = dialog->goods->unit;
    }
    param.shopId = Global::getShopId();
    param.userId = Global::getUserId();
    if (const auto userName = Global::getUserName()) param.userName = userName->toStdString();
    param.barcode = barcode.toStdString();
    param.name = name.toStdString();
    param.setSellPrice(sellPrice);
    param.buyPrice = buyPrice;
    param.parentId = categoryId;
    param.inventoryNum = stock.value_or(0.0);

    m_saving = true;
    showLoading();
    QCoro::connect(outcomeOf(CommodityService::saveCommodity(std::move(param))), this, [this](TaskOutcome<void> saved) {
        // Cleared before the outcome is looked at, so a failure does not lock the form.
        m_saving = false;
        hideLoading();
        if (saved.failure) {
            ToastMan::showErrorMessage(saved.failure);
            return;
        }
        ToastMan::show(trKey(QStringLiteral("str_spxzcg")));
        closeDialog(QVariant::fromValue<qlonglong>(*categoryId));
    });
}
