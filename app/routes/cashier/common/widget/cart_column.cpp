#include "routes/cashier/common/widget/cart_column.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "framework/clock.h"
#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "framework/ui/app_frame.h"
#include "framework/ui/base_widget.h"
#include "framework/ui/held_keys.h"
#include "framework/ui/overlay_slot.h"
#include "framework/while_alive.h"
#include "routes/cashier/common/service/scan_order.h"
#include "routes/cashier/common/widget/cart_row_list.h"
#include "routes/cashier/common/widget/scanner_focus_rule.h"
#include "routes/common/global_controller.h"
#include "widgets/beside_or_above.h"
#include "widgets/common_text.h"
#include "widgets/dash_line.h"
#include "widgets/focus_node.h"
#include "widgets/raw_keyboard_text_field.h"
#include "widgets/text_field_controller.h"

namespace {

const QColor kColumnColor(0xFF2B2D3C);
const QColor kHintColor(0xFF8A8DA0);

void paint(QWidget* widget, const QColor& color)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
}

// A row of the summary's texts. Where the row holds them all, each takes
// its text's width and they share what is left over; where it does not, an
// amount keeps its width first, then the shorter texts keep theirs and the
// longest give way (taking their second line where they may): a short or
// empty text beside a guide's long name leaves her name its room.
class SummaryRow : public SelfPlacingWidget
{
public:
    SummaryRow(std::vector<CommonTextLabel*> texts, std::vector<bool> whole, int spacing)
        : m_texts(std::move(texts)), m_whole(std::move(whole)), m_spacing(spacing)
    {
        for (CommonTextLabel* text : m_texts) text->setParent(this);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    QSize sizeHint() const override
    {
        int width = gaps();
        for (const CommonTextLabel* text : m_texts) width += text->sizeHint().width();
        return QSize(width, heightForWidth(width));
    }
    QSize minimumSizeHint() const override
    {
        int width = gaps();
        int height = 0;
        for (std::size_t i = 0; i < m_texts.size(); ++i) {
            if (m_whole[i]) width += m_texts[i]->sizeHint().width();
            height = std::max(height, m_texts[i]->minimumSizeHint().height());
        }
        return QSize(width, height);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const std::vector<int> widths = widthsAt(width);
        int height = 0;
        for (std::size_t i = 0; i < m_texts.size(); ++i)
            height = std::max(height, m_texts[i]->heightForWidth(widths[i]));
        return height;
    }

protected:
    void place() override
    {
        const std::vector<int> widths = widthsAt(width());
        int x = 0;
        for (std::size_t i = 0; i < m_texts.size(); ++i) {
            m_texts[i]->setGeometry(x, 0, widths[i], height());
            x += widths[i] + m_spacing;
        }
    }

private:
    int gaps() const { return m_spacing * std::max(0, int(m_texts.size()) - 1); }

    std::vector<int> widthsAt(int width) const
    {
        const std::size_t count = m_texts.size();
        std::vector<int> needs(count);
        int needed = 0;
        for (std::size_t i = 0; i < count; ++i) needed += needs[i] = m_texts[i]->sizeHint().width();
        int left = std::max(0, width - gaps());
        std::vector<int> widths(count, 0);
        if (count == 0) return widths;
        if (needed <= left) {
            // Each its text's width, and an even share of the rest.
            const int spare = left - needed;
            for (std::size_t i = 0; i < count; ++i) widths[i] = needs[i] + spare / int(count);
            widths.back() += spare % int(count);
            return widths;
        }
        std::vector<std::size_t> others;
        for (std::size_t i = 0; i < count; ++i) {
            if (!m_whole[i]) {
                others.push_back(i);
                continue;
            }
            widths[i] = std::min(needs[i], left);
            left -= widths[i];
        }
        // The shortest first: each keeps its width while it is no more than
        // an even share of what is left, the longest take the rest.
        std::stable_sort(others.begin(), others.end(),
                         [&](std::size_t a, std::size_t b) { return needs[a] < needs[b]; });
        for (std::size_t k = 0; k < others.size(); ++k) {
            const int share = left / int(others.size() - k);
            widths[others[k]] = std::min(needs[others[k]], share);
            left -= widths[others[k]];
        }
        // What the longest could not use (rounding) goes to the last.
        if (!others.empty()) widths[others.back()] += left;
        return widths;
    }

    std::vector<CommonTextLabel*> m_texts;
    std::vector<bool> m_whole;
    int m_spacing;
};

}  // namespace

// ---- the column -------------------------------------------------------------------

QWidget* CartColumn::column(const QString& objectName, QWidget* header, QWidget* member, QWidget* body)
{
    auto* column = new QWidget;
    column->setObjectName(objectName);
    paint(column, kColumnColor);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    if (member) layout->addWidget(member);
    layout->addWidget(body, 1);
    return column;
}

QWidget* CartColumn::header(QWidget* left, QWidget* scannerField)
{
    // The scanner field under the till's part: a shop's name takes the whole
    // width (a long one wraps) and the English hint keeps its own room.
    auto* top = new QWidget;
    auto* column = new QVBoxLayout(top);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(left);
    auto* fieldRow = new QHBoxLayout;
    fieldRow->setContentsMargins(0, 0, 0, 0);
    fieldRow->addWidget(scannerField, 0, Qt::AlignVCenter);
    fieldRow->addStretch(1);
    column->addLayout(fieldRow);
    return top;
}

QWidget* CartColumn::card(QWidget* lines, QWidget* summary, QWidget* head)
{
    auto* card = new QWidget;
    paint(card, Qt::white);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (head) layout->addWidget(head);
    layout->addWidget(lines, 1);
    auto* dash = new DashLine(1, QColor(0xFFCCCCCC), SizeAdapter::width(8));
    dash->setFixedHeight(qMax(1, scaledPx(2)));
    auto* dashRow = new QWidget;
    auto* dashLayout = new QHBoxLayout(dashRow);
    dashLayout->setContentsMargins(scaledPx(16), 0, scaledPx(16), 0);
    dashLayout->addWidget(dash);
    layout->addWidget(dashRow);
    layout->addWidget(summary);
    return card;
}

QWidget* CartColumn::summary(const QString& objectName, const std::vector<std::vector<SummaryText>>& rows,
                             std::vector<QPointer<CommonTextLabel>>& made)
{
    auto* summary = new QWidget;
    summary->setObjectName(objectName);
    // 124 high, taller where a text wraps beside a wide amount.
    summary->setMinimumHeight(scaledPx(124));
    auto* column = new QVBoxLayout(summary);
    column->setContentsMargins(scaledPx(20), scaledPx(10), scaledPx(20), scaledPx(10));
    column->setSpacing(scaledPx(8));
    for (const std::vector<SummaryText>& texts : rows) {
        std::vector<CommonTextLabel*> labels;
        std::vector<bool> whole;
        for (const SummaryText& text : texts) {
            auto* label =
                CommonText::of(QString(), text.size, text.color,
                               {.fontWeight = text.weight, .maxLines = text.maxLines, .textAlign = text.align});
            label->setObjectName(text.objectName);
            labels.push_back(label);
            whole.push_back(text.whole);
            made.emplace_back(label);
        }
        column->addWidget(new SummaryRow(std::move(labels), std::move(whole), scaledPx(12)));
    }
    return summary;
}

void CartColumn::refillSlot(QVBoxLayout* slot, QWidget* widget)
{
    if (!slot) {
        delete widget;
        return;
    }
    while (QLayoutItem* item = slot->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    slot->addWidget(widget);
    widget->show();
}

void CartColumn::setTextIfChanged(CommonTextLabel* label, const QString& text)
{
    if (label && label->text() != text) label->setText(text);
}

// ---- the scanner field ------------------------------------------------------------

CartScanner::CartScanner(BaseWidgetState* page, Options options)
    : QObject(page), m_page(page), m_options(std::move(options))
{
    m_controller = new TextFieldController(this);
    m_controller->initFocus();
    m_order = new ScanOrder(this);
    if (GlobalController* tabs = m_options.tabs) {
        m_watches.push_back(tabs->currentMenuTabIndex.listenValue(whileAlive(this, [](CartScanner* self, int index) {
            if (!self->m_page || !self->m_page->mounted()) return;
            const bool current = index == self->m_options.tabIndex;
            self->m_controller->enabled = current;
            if (self->m_options.onTabChanged) self->m_options.onTabChanged(current);
            if (current) self->m_controller->focusNode->requestFocus();
        })));
    }
    // The end of a wait gives the field its focus back at once: what the
    // scanner typed meanwhile is handed to the field that has the focus then.
    if (AppFrame* frame = AppFrame::current(); frame && frame->overlay())
        connect(frame->overlay(), &OverlaySlot::loadingEnded, this, &CartScanner::keepFocus);
    scheduleKeeper();
}

CartScanner::~CartScanner() = default;

QWidget* CartScanner::buildField(const QString& objectName, Look look)
{
    RawKeyboardTextFieldOptions options;
    options.look.height = 56;
    double width = look.width;
    if (width <= 0) {
        // 220 wide, wider where the hint needs it (English).
        QFont hintFont;
        hintFont.setPixelSize(qMax(1, qRound(SizeAdapter::textSize(look.hintSize))));
        const double hintUnits = QFontMetrics(hintFont).horizontalAdvance(trKey(QStringLiteral("str_qstxm"))) /
                                 qMax(0.01, SizeAdapter::widthFactor());
        width = std::clamp(hintUnits + 24, 220.0, 320.0);
    }
    options.look.width = width;
    options.look.backgroundColor = Qt::transparent;
    options.look.borderColor = Qt::transparent;
    options.look.textStyle = FieldTextStyle{look.textSize, Qt::white, 500};
    options.look.hintText = trKey(QStringLiteral("str_qstxm"));
    options.look.hintStyle = FieldTextStyle{look.hintSize, kHintColor, 400};
    auto* field = new RawKeyboardTextField(m_controller, whileAlive(this, &CartScanner::onEnter), options);
    field->setObjectName(objectName);
    // Its codes are looked up side by side, their lines taken in the order scanned.
    HeldKeys::markTakesCodesAtOnce(field);
    return field;
}

void CartScanner::onEnter()
{
    const QString code = m_controller->text.value_or(QString());
    m_controller->text.reset();
    if (code.isEmpty() || !m_options.onCode) return;
    m_options.onCode(code);
}

bool CartScanner::isCurrentTab() const
{
    if (!m_options.tabs) return m_options.currentWithoutTabs;
    return m_options.tabs->currentMenuTabIndex.peek() == m_options.tabIndex;
}

bool CartScanner::mayTakeFocus() const
{
    return m_page && m_page->mounted() && ScannerFocusRule::mayTakeFocus(m_page->widget(), m_controller);
}

void CartScanner::keepFocus()
{
    if (m_controller->hasFocus.peek()) return;
    if (!m_page || !m_page->isVisible || !m_page->mounted() || !isCurrentTab()) return;
    if (!mayTakeFocus()) return;
    m_controller->focusNode->requestFocus();
}

void CartScanner::resume(bool takeFocus)
{
    if (!m_page || !m_page->mounted() || !isCurrentTab()) return;
    m_controller->enabled = true;
    if (takeFocus) m_controller->focusNode->requestFocus();
}

void CartScanner::pause()
{
    m_controller->enabled = false;
}

void CartScanner::stop()
{
    if (m_keeper) m_keeper->cancel();
    m_keeper.reset();
    m_watches.clear();
}

void CartScanner::scheduleKeeper()
{
    m_keeper = Clock::instance().singleShot(kFocusKeeperMs, this, [this] {
        keepFocus();
        scheduleKeeper();
    });
}

// ---- the lines ------------------------------------------------------------------------

CartLineRows::CartLineRows(const ShopCart& cart, MakeRow makeRow) : m_cart(&cart), m_makeRow(std::move(makeRow)) {}

QScrollArea* CartLineRows::build(const QString& objectName)
{
    auto* scroll = new QScrollArea;
    scroll->setObjectName(objectName);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    // A row is made from its line as it then stands (its row id is the line's
    // key); a row asked for after these rows or their cart went is an empty one.
    std::weak_ptr<const int> alive = m_alive;
    auto* list = new CartRowList(scroll, [this, alive = std::move(alive)](CartRowList::RowId key, int) -> QWidget* {
        const GoodsBean* line = !alive.expired() && m_cart ? m_cart->line(key) : nullptr;
        return line ? m_makeRow(*line) : nullptr;
    });
    paint(list, Qt::white);
    m_scroll = scroll;
    m_list = list;
    return scroll;
}

CartRowList* CartLineRows::rowList() const
{
    return m_list;
}

QScrollArea* CartLineRows::scrollArea() const
{
    return m_scroll;
}

void CartLineRows::insert(std::size_t index, CartLineKey key)
{
    m_list->insertRow(int(index), key);
}

void CartLineRows::dropKey(CartLineKey key)
{
    if (m_list) m_list->removeRow(key);
}

void CartLineRows::fill()
{
    if (!m_list || !m_cart) return;
    if (beforeFill) beforeFill();
    // The old rows go and the new ones come in the same frame: the list places them at the end of the turn.
    m_list->removeAll();
    for (std::size_t i = 0; i < m_cart->size(); ++i) insert(i, *m_cart->keyAt(i));
}

void CartLineRows::apply(const ShopCartChange& change)
{
    if (!m_list || !m_cart || change.empty()) return;
    if (change.reset) {
        fill();
        return;
    }
    for (const CartLineKey key : change.removed) dropKey(key);
    // A changed line gets a new row where it now stands. Placed in the order
    // of the cart, each goes in after every row that stands before it.
    std::vector<std::pair<std::size_t, CartLineKey>> placed;
    placed.reserve(change.changed.size());
    for (const CartLineKey key : change.changed) {
        if (const auto index = m_cart->indexOf(key)) placed.emplace_back(*index, key);
        dropKey(key);
    }
    std::sort(placed.begin(), placed.end());
    for (const auto& [index, key] : placed) insert(index, key);
}
