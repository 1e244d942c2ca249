/*
 * Builds the widgets of the printer settings: rows with a caption and a value, an outlined button,
 * a divider, the print point choice and the list of copy counts. The build functions return
 * widgets whose taps start the choose coroutines, which show a dialog, wait for its answer and
 * write it into the shared configuration or rows. Each change ends with onChanged, through which
 * the page learns of it; the widgets already built are not updated here. A dismissed dialog
 * changes nothing.
 */
#include "routes/setting/ticket_printer/widget/common_widget_handler.h"

#include <algorithm>

#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "routes/common/dialog/common_more_select_dialog.h"
#include "routes/common/dialog/common_single_select_dialog.h"
#include "widgets/asset_image.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/number_setting_widget.h"

#include <QHBoxLayout>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QColor kPrinterLabel(0xFF333333);
const QColor kPrinterHint(0xFF999999);

}  // namespace

// The returned widget has no parent yet, so the caller has to put it into a layout or window that
// will own it.
QWidget* CommonWidgetHandler::buildSettingRow(const QString& label, const QString& value, const QString& hint,
                                              std::function<void()> onTap, const QString& objectName, RowFit fit)
{
    auto* row = new QWidget();
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(scaledPx(24), 0, scaledPx(24), 0);
    line->setSpacing(scaledPx(12));
    TextStyle style;
    style.fontSize = SizeAdapter::textSize(26);
    // Rounds up and adds two spare pixels, so that a fraction lost to whole pixels does not cut
    // the text: 100.3 becomes 101, then 103.
    const auto widthOf = [&style](const QString& text) {
        return int(std::ceil(boundingTextSize(text, style).width())) + 2;
    };
    // An empty value shows the hint in the paler colour, so it reads as not chosen yet.
    const QString shownText = value.isEmpty() ? hint : value;
    auto* shown = CommonText::of(shownText, 26, value.isEmpty() ? kPrinterHint : kPrinterLabel,
                                 CommonTextOptions{.maxLines = 1, .textAlign = Qt::AlignRight});
    shown->setObjectName(QStringLiteral("settingValue"));
    if (fit == RowFit::cutValue) {
        // The label shows whole; the value takes the rest of the row and is cut at its end only when it must give way.
        auto* caption = CommonText::of(label, 26, kPrinterLabel, CommonTextOptions{.maxLines = 1});
        caption->setMinimumWidth(widthOf(label));
        line->addWidget(caption, 0, Qt::AlignVCenter);
        line->addWidget(shown, 1, Qt::AlignVCenter);
    } else {
        // The value shows whole; the label wraps between its words (none of
        // them broken) or between its Chinese characters.
        auto* caption = CommonText::of(label, 26, kPrinterLabel, CommonTextOptions{.maxLines = 2});
        int widestPiece = 0;
        // Finds the parts that must not be broken: a run of Latin letters and digits, or one other
        // visible character. "Wi-Fi 2" gives "Wi", "-", "Fi" and "2", while each Chinese character
        // is a piece of its own. The widest piece sets how narrow the label may get.
        static const QRegularExpression pieces(QStringLiteral("[A-Za-z0-9]+|\\S"));
        for (auto it = pieces.globalMatch(label); it.hasNext();)
            widestPiece = std::max(widestPiece, widthOf(it.next().captured()));
        caption->setMinimumWidth(widestPiece);
        // The value cannot shrink below its full text, so the label, which has the stretch, gives
        // way.
        shown->setMinimumWidth(widthOf(shownText));
        line->addWidget(caption, 1, Qt::AlignVCenter);
        line->addWidget(shown, 0, Qt::AlignVCenter);
    }
    line->addWidget(new AssetImageView(AssetImage::pixmap(QStringLiteral("images/icon_right_arrow.png")),
                                       QSizeF(SizeAdapter::width(24), SizeAdapter::width(24))),
                    0, Qt::AlignVCenter);
    CustomClickOptions options;
    options.height = 88;
    options.onTapCallback = std::move(onTap);
    // The whole row is the tap target, so the object name and the accessible name go on this outer
    // widget and not on the row inside it.
    auto* tap = new CustomClickWidget(row, options);
    tap->setObjectName(objectName);
    tap->setAccessibleName(label);
    return tap;
}

QWidget* CommonWidgetHandler::buildOutlinedButton(const QString& text, std::function<void()> onTap,
                                                  const QString& objectName)
{
    CustomClickOptions options;
    options.height = 52;
    options.radius = 6;
    options.borderColor = QColor(0xFF6C7DFF);
    options.borderWidth = 1;
    options.alignment = Qt::AlignCenter;
    options.onTapCallback = std::move(onTap);
    auto* label =
        CommonText::of(text, 24, QColor(0xFF6C7DFF), CommonTextOptions{.maxLines = 1, .textAlign = Qt::AlignCenter});
    // The caption whole on its line, with a margin on each side.
    label->setMinimumWidth(label->sizeHint().width());
    auto* button = new CustomClickWidget(label, options);
    button->setObjectName(objectName);
    // At scale 1 a caption 100 wide needs 132, so the minimum of 140 holds; one 120 wide gives
    // 152.
    button->setMinimumWidth(std::max(scaledPx(140), label->sizeHint().width() + scaledPx(32)));
    return button;
}

QWidget* CommonWidgetHandler::buildDivider()
{
    auto* divider = new QWidget();
    divider->setFixedHeight(1);
    divider->setAttribute(Qt::WA_StyledBackground);
    divider->setStyleSheet(QStringLiteral("background: #EDEFF2;"));
    auto* wrap = new QWidget();
    // The wrapper carries the side margins, so the line starts and ends where the content of a
    // setting row does.
    auto* layout = new QHBoxLayout(wrap);
    layout->setContentsMargins(scaledPx(24), 0, scaledPx(24), 0);
    layout->addWidget(divider);
    return wrap;
}

QWidget* CommonWidgetHandler::buildPrintPointType(Configuration configuration, std::function<void()> onChanged)
{
    QString value;
    // With no type set the value stays empty and the row shows its hint. Otherwise kitchen takes
    // the second name and another type the first.
    if (configuration->ticketPointType)
        value =
            CommonHandler::printPointTypes().value(*configuration->ticketPointType == TicketPointType::kitchen ? 1 : 0);
    // The tap comes after this function has returned, so the lambda holds copies of its arguments.
    // The task is dropped on purpose: the coroutine runs on by itself and reports through
    // onChanged.
    return buildSettingRow(
        trKey(QStringLiteral("str_piaojushezhi")), value, trKey(QStringLiteral("str_xzpjlx")),
        [configuration, onChanged] { (void)choosePrintPointType(configuration, onChanged); },
        QStringLiteral("pointTypeRow"));
}

// The parameters are taken by value because they must outlive the wait for the dialog; references
// could dangle by then.
QCoro::Task<> CommonWidgetHandler::choosePrintPointType(Configuration configuration, std::function<void()> onChanged)
{
    const QStringList& types = CommonHandler::printPointTypes();
    std::optional<QString> current;
    if (configuration->ticketPointType)
        current = types.value(*configuration->ticketPointType == TicketPointType::kitchen ? 1 : 0);
    const RouteFuture closed =
        GetDialog::show(new CommonSingleSelectDialog(trKey(QStringLiteral("str_xzpjlx")), types, current));
    const QVariant chosen = co_await closed;
    // No valid answer means that nothing was chosen, and the configuration stays as it was.
    if (!chosen.isValid()) co_return;
    // The answer comes back as text and is matched by it, so the names in the list must differ
    // from each other.
    const int index = types.indexOf(chosen.toString());
    if (index < 0) co_return;
    // The reverse of the index used to show the type: 0 is cashier, 1 is kitchen. Both places
    // depend on the order of printPointTypes().
    configuration->ticketPointType = index == 0 ? TicketPointType::cashier : TicketPointType::kitchen;
    // Called after the new type is stored, and also when the same type was picked again.
    if (onChanged) onChanged();
}

// Shows the rows as they are at this moment. A step changes the row data and calls onChanged, and
// new numbers appear when the section is built again.
QWidget* CommonWidgetHandler::buildTicketPrintCount(Configuration configuration, std::function<void()> onChanged,
                                                    Rows rows)
{
    auto* section = new QWidget();
    section->setObjectName(QStringLiteral("printItemsSection"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(scaledPx(24), 0, scaledPx(24), scaledPx(8));
    column->setSpacing(0);

    auto* header = new QWidget();
    header->setFixedHeight(scaledPx(88));
    auto* headerLine = new QHBoxLayout(header);
    headerLine->setContentsMargins(0, 0, 0, 0);
    headerLine->addWidget(
        CommonText::of(trKey(QStringLiteral("str_dyxsz")), 26, kPrinterLabel, CommonTextOptions{.maxLines = 1}), 1,
        Qt::AlignVCenter);
    QWidget* edit = buildOutlinedButton(
        trKey(QStringLiteral("str_bianji")),
        [configuration, rows, onChanged] { (void)choosePrintItems(configuration, rows, onChanged); },
        QStringLiteral("editPrintItemsButton"));
    headerLine->addWidget(edit, 0, Qt::AlignVCenter);
    column->addWidget(header);

    for (size_t i = 0; i < rows->size(); ++i) {
        const PrintCountItem& item = (*rows)[i];
        // A row without a count is shown, and later stepped, as if it had the minimum.
        const int count = item.count.value_or(CommonHandler::kMinCopies);
        auto* row = new QWidget();
        row->setObjectName(QStringLiteral("printCountRow"));
        row->setAccessibleName(item.name);
        row->setFixedHeight(scaledPx(72));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(CommonText::of(item.name, 24, QColor(0xFF666666), CommonTextOptions{.maxLines = 1}), 1,
                        Qt::AlignVCenter);
        // The handlers get a copy of the key, since `item` refers into a list whose order can
        // change.
        const QString key = item.key;
        // A row is found again by its key: the change handler re-sorts the rows.
        const auto step = [rows, key, onChanged](int delta) {
            return [rows, key, onChanged, delta] {
                for (PrintCountItem& r : *rows) {
                    if (r.key != key) continue;
                    // The count is read at the time of the tap, not taken from the one shown when
                    // the row was built.
                    const int now = r.count.value_or(CommonHandler::kMinCopies);
                    // At a limit the tap is ignored: the count stays and onChanged is not called.
                    // A row without a count goes to kMinCopies + 1 on plus and does not move on
                    // minus.
                    if ((delta > 0 && now >= CommonHandler::kMaxCopies) ||
                        (delta < 0 && now <= CommonHandler::kMinCopies))
                        return;
                    r.count = now + delta;
                    // Must be the last use of the rows: the handler may re-sort them, after which
                    // r and the loop position are no longer reliable. Hence the return right after
                    // it.
                    if (onChanged) onChanged();
                    return;
                }
            };
        };
        // The second argument is true only above the minimum, where a step down still has an
        // effect.
        auto* stepper = new NumberSettingWidget(step(+1), count > CommonHandler::kMinCopies, QString::number(count),
                                                step(-1), false);
        stepper->setObjectName(QStringLiteral("printCountStepper"));
        line->addWidget(stepper, 0, Qt::AlignVCenter);
        column->addWidget(row);
    }
    return section;
}

QCoro::Task<> CommonWidgetHandler::choosePrintItems(Configuration configuration, Rows rows,
                                                    std::function<void()> onChanged)
{
    // With no type set the comparison is false, so the list is the one for a point that is not a
    // kitchen.
    const bool kitchen = configuration->ticketPointType == TicketPointType::kitchen;
    QList<CommonMoreSelectDialog::Entry> entries;
    // The entries come from the configuration's printCountBean, not from the rows shown.
    for (const auto& entry : CommonHandler::getPrintCountList(configuration->printCountBean, kitchen)) entries << entry;
    const RouteFuture closed =
        GetDialog::show(new CommonMoreSelectDialog(trKey(QStringLiteral("str_xznydyddj")), entries));
    const QVariant answer = co_await closed;
    // A dismissed dialog leaves the rows alone, which differs from a valid answer with nothing
    // ticked: that one is applied.
    if (!answer.isValid()) co_return;
    const CommonMoreSelectDialog::Result ticked = answer.value<CommonMoreSelectDialog::Result>();
    // Changes the shared rows in place, the same ones the step handlers search, so the choice must
    // be applied before onChanged runs.
    CommonHandler::applyPrintItemChoice(
        *rows, std::vector<std::shared_ptr<CommonMoreSelectBean>>(ticked.begin(), ticked.end()));
    if (onChanged) onChanged();
}
