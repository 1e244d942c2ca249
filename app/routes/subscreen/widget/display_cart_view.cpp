/*
 * Shows one cart as a member strip, a list of goods rows, a total and a footer, and changes them
 * in place when the next cart comes. showCart() compares the new lines with those of the cart
 * shown before, removes and adds only the rows that differ, then keeps the new message. The list
 * holds row ids, and it calls back through makeRowOf() when it needs the widget for one. That
 * works because m_rows and the lines of m_shown run in the same order and number, so both have to
 * change together.
 */
#include "routes/subscreen/widget/display_cart_view.h"

#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "routes/subscreen/settle_info_handler.h"
#include "routes/subscreen/widget/display_parts.h"
#include "widgets/common_text.h"
#include "widgets/network_image_widget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <unordered_map>

namespace {

// Compares the fields a row is drawn from. A field that makeRow() shows but this leaves out would
// keep its old value on the screen, because the row would be reused.
bool sameDisplayLine(const SettleOrderGoodsInfo& a, const SettleOrderGoodsInfo& b)
{
    return a.name == b.name && a.price == b.price && a.count == b.count && a.totalPrice == b.totalPrice &&
           a.type == b.type && a.imageUrl == b.imageUrl;
}

// Equal lines must give equal hashes, but not the reverse: the picture's address is left out here,
// and sameDisplayLine() settles each match. Absent figures and types go in as fixed numbers.
std::size_t displayLineHash(const SettleOrderGoodsInfo& line)
{
    std::size_t hash = std::hash<std::string>()(line.name.value_or(std::string()));
    for (const std::optional<double>& figure : {line.price, line.count, line.totalPrice})
        hash = hash * 31 + (figure ? std::hash<double>()(*figure) : 7);
    return hash * 31 + std::size_t(line.type.value_or(-1));
}

// The landscape list's three figure columns (unit price, quantity, subtotal),
// under the name's line in the heading and in each row: a name of two lines
// and 13-digit amounts each take the panel's whole width.
QHBoxLayout* displayFigureColumns(QWidget* first, QWidget* second, QWidget* third)
{
    auto* columns = new QHBoxLayout;
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(qRound(SizeAdapter::width(8)));
    columns->addWidget(first, 1);
    columns->addWidget(second, 1);
    columns->addWidget(third, 1);
    return columns;
}

// The places of `matched` (old places, or -1 for none) that form the longest
// run rising in old place: those rows stay where they are, in the same order.
std::vector<bool> keptInOrder(const std::vector<long>& matched)
{
    // For matched = {2, -1, 0, 1} the old place 0 replaces 2 as the best run of length one, then 1
    // extends it. The result keeps the last two entries, and the row from old place 2 is made
    // again.
    std::vector<std::size_t> tails;  // the place in `matched` ending the best run of each length
    std::vector<long> before(matched.size(), -1);
    for (std::size_t j = 0; j < matched.size(); ++j) {
        if (matched[j] < 0) continue;
        // The old places that `tails` points to rise from front to back, which is what makes the
        // binary search valid.
        const auto at = std::lower_bound(tails.begin(), tails.end(), matched[j],
                                         [&](std::size_t place, long old) { return matched[place] < old; });
        // Links this entry to the end of the run one shorter, so the whole run can be followed
        // later.
        if (at != tails.begin()) before[j] = long(*(at - 1));
        if (at == tails.end())
            tails.push_back(j);
        else
            *at = j;
    }
    std::vector<bool> kept(matched.size(), false);
    // Walks back from the end of the longest run along those links until -1; with no match at all
    // the loop does not start.
    for (long j = tails.empty() ? -1 : long(tails.back()); j >= 0; j = before[std::size_t(j)])
        kept[std::size_t(j)] = true;
    return kept;
}

}  // namespace

DisplayCartView::DisplayCartView(bool vertical, QWidget* parent) : QWidget(parent), m_vertical(vertical)
{
    setObjectName(QStringLiteral("cartLayer"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, vertical ? QColor(0xFFF0F1F5) : QColor(Qt::white));
    setPalette(palette);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // Puts a strip without member data at the top, so the layout has its first entry before the
    // first cart comes.
    showMember(std::nullopt, std::nullopt);
    // Only landscape has a heading, since its rows show bare figures in columns. The portrait
    // cards mark theirs with "¥" and "x".
    if (!vertical) {
        auto* heading = new QWidget;
        heading->setObjectName(QStringLiteral("goodsHeading"));
        auto* lines = new QVBoxLayout(heading);
        lines->setContentsMargins(DisplayParts::px(20), DisplayParts::px(12), DisplayParts::px(20),
                                  DisplayParts::px(12));
        lines->setSpacing(DisplayParts::px(4));
        lines->addWidget(
            DisplayParts::line(trKey(QStringLiteral("str_shangpinmingchen")), 18, DisplayParts::kGreyText));
        lines->addLayout(displayFigureColumns(
            DisplayParts::figure(trKey(QStringLiteral("str_danjia")), 18, DisplayParts::kGreyText, QString()),
            DisplayParts::figure(trKey(QStringLiteral("str_shuliang")), 18, DisplayParts::kGreyText, QString()),
            DisplayParts::figure(trKey(QStringLiteral("str_xiaojitwo")), 18, DisplayParts::kGreyText, QString())));
        m_column->addWidget(heading);
    }

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("goodsList"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    // Nobody scrolls the customer's screen: a bar would only take room, and
    // its coming with the line that no longer fits would lay out every row again.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_list = new CartRowList(m_scroll, [this](CartRowList::RowId row, int index) { return makeRowOf(row, index); });
    // Viewport and list paint no ground of their own, so the colour set on this view shows between
    // and below the rows.
    m_scroll->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    m_column->addWidget(m_scroll, 1);

    QWidget* totalBar = DisplayParts::panel(DisplayParts::kStrip, QStringLiteral("totalBar"));
    auto* total = new QHBoxLayout(totalBar);
    total->setContentsMargins(DisplayParts::px(20), DisplayParts::px(14), DisplayParts::px(20), DisplayParts::px(14));
    total->addStretch(1);
    total->addWidget(DisplayParts::line(trKey(QStringLiteral("str_hejim")), DisplayParts::fontSize(vertical, 22),
                                        DisplayParts::kText));
    // Reads "¥0.00" until the first cart sets it.
    m_total = DisplayParts::line(SettleInfoHandler::formatAmount(std::nullopt), DisplayParts::fontSize(vertical, 28),
                                 DisplayParts::kHighlight, QStringLiteral("totalAmount"), Qt::AlignLeft, 600);
    total->addWidget(m_total);
    m_column->addWidget(totalBar);

    auto* footer = new QWidget;
    footer->setObjectName(QStringLiteral("cartFooter"));
    // The table and the number plate on one line, the shopping guide's name on the next.
    auto* facts = new QGridLayout(footer);
    facts->setContentsMargins(DisplayParts::px(20), DisplayParts::px(10), DisplayParts::px(20), DisplayParts::px(14));
    facts->setVerticalSpacing(DisplayParts::px(4));
    // The three facts start with their captions alone; showCart() writes caption and value
    // together each time.
    m_deskNumber = DisplayParts::line(trKey(QStringLiteral("str_zhuohao")), DisplayParts::fontSize(vertical, 16),
                                      DisplayParts::kGreyText, QStringLiteral("deskNumber"));
    m_cardNumber = DisplayParts::line(trKey(QStringLiteral("str_haomapaim")), DisplayParts::fontSize(vertical, 16),
                                      DisplayParts::kGreyText, QStringLiteral("cardNumber"));
    m_waiterName = DisplayParts::line(trKey(QStringLiteral("str_daogouyuanm")), DisplayParts::fontSize(vertical, 16),
                                      DisplayParts::kGreyText, QStringLiteral("waiterName"));
    facts->addWidget(m_deskNumber, 0, 0);
    facts->addWidget(m_cardNumber, 0, 1);
    facts->addWidget(m_waiterName, 1, 0, 1, 2);
    m_column->addWidget(footer);
}

void DisplayCartView::setText(CommonTextLabel* label, const QString& text)
{
    // The same text set again would be laid out again for nothing.
    if (label->text() != text) label->setText(text);
}

void DisplayCartView::showCart(const ShopCartOrderInfoMessage& cart)
{
    showCart(std::make_shared<const ShopCartOrderInfoMessage>(cart));
}

void DisplayCartView::showCart(std::shared_ptr<const ShopCartOrderInfoMessage> cart)
{
    static const auto kEmpty = std::make_shared<const ShopCartOrderInfoMessage>();
    static const std::vector<SettleOrderGoodsInfo> kNoLines;
    // A null cart is shown as the empty one, which removes all rows and clears the texts.
    if (!cart) cart = kEmpty;
    showMember(cart->memberPhone, cart->point);
    // The rows of the cart shown until now are compared with the new one's
    // lines; then the view keeps the new one, whose lines the rows show.
    showLines(m_shown && m_shown->commodities ? *m_shown->commodities : kNoLines,
              cart->commodities ? *cart->commodities : kNoLines);
    // Must follow showLines(): its first argument refers to lines owned by the message that
    // m_shown drops here.
    m_shown = cart;
    // A cart without a total shows "¥0.00", not the amount of the cart before it.
    setText(m_total, SettleInfoHandler::formatAmount(cart->totalAmount));
    setText(m_deskNumber, trKey(QStringLiteral("str_zhuohao")) + DisplayParts::text(cart->deskNumber));
    setText(m_cardNumber, trKey(QStringLiteral("str_haomapaim")) + DisplayParts::text(cart->cardNumber));
    setText(m_waiterName, trKey(QStringLiteral("str_daogouyuanm")) + DisplayParts::text(cart->waiterName));
}

void DisplayCartView::showMember(const std::optional<std::string>& phone, std::optional<double> point)
{
    // The flag makes the very first call build a strip although both values are absent and so
    // equal to the stored ones.
    if (m_memberShown && phone == m_memberPhone && point == m_memberPoint) return;
    m_memberShown = true;
    m_memberPhone = phone;
    m_memberPoint = point;
    QWidget* strip = DisplayParts::memberStrip(m_vertical, phone, point);
    if (m_member) {
        m_column->removeWidget(m_member);
        // Hidden at once because the old strip is deleted only when control is back in the event
        // loop.
        m_member->hide();
        m_member->deleteLater();
    }
    // Always the first place in the column, above the heading if there is one.
    m_column->insertWidget(0, strip);
    m_member = strip;
}

void DisplayCartView::showLines(const std::vector<SettleOrderGoodsInfo>& old,
                                const std::vector<SettleOrderGoodsInfo>& lines)
{
    // Counts rows, not old lines, and relies on `old` having exactly one line for each row.
    const std::size_t oldSize = m_rows.size();
    const std::size_t newSize = lines.size();
    // The lines alike at the start and at the end keep their rows as they are.
    std::size_t head = 0;
    while (head < oldSize && head < newSize && sameDisplayLine(old[head], lines[head])) ++head;
    std::size_t tail = 0;
    // The bounds leave out the head, so no line is counted twice: old A and new A A give head 1
    // and tail 0, and one row is added.
    while (tail < oldSize - head && tail < newSize - head &&
           sameDisplayLine(old[oldSize - 1 - tail], lines[newSize - 1 - tail]))
        ++tail;
    // Old A B C and new A D B C give head 1 and tail 2, so oldEnd is 1 and newEnd is 2: only D
    // needs a row, at place 1.
    const std::size_t oldEnd = oldSize - tail;
    const std::size_t newEnd = newSize - tail;
    // Nothing lies between the two ends on either side, so the rows already show the new cart.
    if (head == oldEnd && head == newEnd) return;

    // Between them each new line takes an old row of a line alike, if there
    // is one; of those, the rows that stand in the same order stay.
    std::unordered_map<std::size_t, std::vector<std::size_t>> oldByHash;
    // Places go into each bucket in rising order, so equal lines are matched first to first, which
    // helps them keep their order.
    for (std::size_t i = head; i < oldEnd; ++i) oldByHash[displayLineHash(old[i])].push_back(i);
    std::vector<bool> taken(oldSize, false);
    std::vector<long> matched(newEnd - head, -1);
    for (std::size_t j = head; j < newEnd; ++j) {
        const auto bucket = oldByHash.find(displayLineHash(lines[j]));
        if (bucket == oldByHash.end()) continue;
        for (const std::size_t i : bucket->second) {
            // An old row can serve only one new line: with one old row and two equal new lines,
            // the second gets a new row.
            if (taken[i] || !sameDisplayLine(old[i], lines[j])) continue;
            taken[i] = true;
            matched[j - head] = long(i);
            break;
        }
    }
    const std::vector<bool> kept = keptInOrder(matched);
    std::vector<bool> stays(oldSize, false);
    std::size_t keptCount = 0;
    for (std::size_t k = 0; k < kept.size(); ++k) {
        if (!kept[k]) continue;
        // A matched row outside the longest run is not marked. It is removed below and its line
        // gets a new row at the new place.
        stays[std::size_t(matched[k])] = true;
        ++keptCount;
    }

    // Written into the room kept from the last message: the list of a cart
    // a line longer each time takes no new block of its size.
    std::vector<CartRowList::RowId>& rows = m_nextRows;
    rows.clear();
    // Grows by at least half: with room for 10 and 11 lines to hold, it reserves 15.
    if (rows.capacity() < newSize) rows.reserve(std::max(newSize, rows.capacity() + rows.capacity() / 2));
    if (head == 0 && tail == 0 && keptCount == 0) {
        // Another cart altogether.
        m_list->removeAll();
    } else {
        // Removal comes before any insertion, because the places given to addRow() are those of
        // the finished list.
        for (std::size_t i = head; i < oldEnd; ++i)
            if (!stays[i]) m_list->removeRow(m_rows[i]);
    }
    rows.insert(rows.end(), m_rows.begin(), m_rows.begin() + long(head));
    // Runs from front to back: when line j is reached, the rows before it already stand in their
    // final places, so j is the right index to insert at.
    for (std::size_t j = head; j < newEnd; ++j)
        rows.push_back(kept[j - head] ? m_rows[std::size_t(matched[j - head])] : addRow(int(j)));
    rows.insert(rows.end(), m_rows.begin() + long(oldEnd), m_rows.end());
    // The old ids' storage becomes the spare for the next cart; clearing it keeps its capacity.
    std::swap(m_rows, m_nextRows);
    m_nextRows.clear();
}

CartRowList::RowId DisplayCartView::addRow(int index)
{
    // Ids count up and are not handed out again by this view, so a removed row's id cannot be
    // mistaken for a later one.
    const CartRowList::RowId row = m_nextRow++;
    // The row's widget is made only when the list needs it in or near the view.
    m_list->insertRow(index, row);
    return row;
}

QWidget* DisplayCartView::makeRowOf(CartRowList::RowId row, int index) const
{
    // Without a line for every row there is no telling which line belongs to which row, so no
    // widget is made.
    if (!m_shown || !m_shown->commodities || m_shown->commodities->size() != m_rows.size()) return nullptr;
    const std::vector<SettleOrderGoodsInfo>& lines = *m_shown->commodities;
    // The lines shown stand in the order of the list's rows.
    if (index >= 0 && std::size_t(index) < m_rows.size() && m_rows[std::size_t(index)] == row)
        return makeRow(lines[std::size_t(index)]);
    // The index may not fit while showLines() is changing the list, as m_rows and m_shown still
    // describe the old cart. A kept row is then found by its id, and its old line looks the same
    // as the new one; a row just added is not found and gives null.
    const auto found = std::find(m_rows.begin(), m_rows.end(), row);
    return found == m_rows.end() ? nullptr : makeRow(lines[std::size_t(found - m_rows.begin())]);
}

QWidget* DisplayCartView::makeRow(const SettleOrderGoodsInfo& goods) const
{
    // Builds a row from the line alone and keeps no link to it, so a changed line needs a new
    // widget.
    const QString name = DisplayParts::text(goods.name);
    const QString count = SettleInfoHandler::formatCount(goods);
    if (!m_vertical) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("goodsRow"));
        auto* layout = new QVBoxLayout(row);
        layout->setContentsMargins(DisplayParts::px(20), DisplayParts::px(10), DisplayParts::px(20),
                                   DisplayParts::px(10));
        layout->setSpacing(DisplayParts::px(4));
        layout->addWidget(
            DisplayParts::line(name, 18, DisplayParts::kText, QStringLiteral("goodsName"), Qt::AlignLeft, 400, 2));
        // mid(1) cuts off the leading "¥": 12.5 becomes "¥12.50" and is shown as "12.50".
        layout->addLayout(
            displayFigureColumns(DisplayParts::figure(SettleInfoHandler::formatAmount(goods.price).mid(1), 18,
                                                      DisplayParts::kText, QStringLiteral("goodsPrice")),
                                 DisplayParts::figure(count, 18, DisplayParts::kText, QStringLiteral("goodsCount")),
                                 DisplayParts::figure(SettleInfoHandler::formatAmount(goods.totalPrice).mid(1), 18,
                                                      DisplayParts::kText, QStringLiteral("goodsTotal"))));
        return row;
    }
    // Upright: a card, with the room between two cards under it.
    auto* place = new QWidget;
    auto* around = new QVBoxLayout(place);
    around->setContentsMargins(DisplayParts::px(24), 0, DisplayParts::px(24), DisplayParts::px(16));
    QWidget* card = DisplayParts::panel(Qt::white, QStringLiteral("goodsRow"));
    around->addWidget(card);
    auto* layout = new QHBoxLayout(card);
    layout->setContentsMargins(DisplayParts::px(24), DisplayParts::px(16), DisplayParts::px(24), DisplayParts::px(16));
    layout->setSpacing(DisplayParts::px(20));
    NetworkImageWidget::Options picture;
    picture.width = 120;
    picture.height = 120;
    picture.radius = 8;
    // An empty address is treated as an absent one and leaves the option as it is.
    if (goods.imageUrl && !goods.imageUrl->empty()) picture.url = QString::fromStdString(*goods.imageUrl);
    auto* image = new NetworkImageWidget(picture);
    image->setObjectName(QStringLiteral("goodsImage"));
    layout->addWidget(image);
    auto* middle = new QVBoxLayout;
    middle->addWidget(DisplayParts::line(name, DisplayParts::fontSize(true, 20), DisplayParts::kText,
                                         QStringLiteral("goodsName"), Qt::AlignLeft, 500, 2));
    auto* figures = new QHBoxLayout;
    figures->addWidget(DisplayParts::line(SettleInfoHandler::formatAmount(goods.price),
                                          DisplayParts::fontSize(true, 18), DisplayParts::kGreyText,
                                          QStringLiteral("goodsPrice")));
    figures->addWidget(DisplayParts::line(QStringLiteral("x") + count, DisplayParts::fontSize(true, 18),
                                          DisplayParts::kGreyText, QStringLiteral("goodsCount")));
    figures->addStretch(1);
    middle->addLayout(figures);
    // The stretch gives the name and figures all the width that the picture and the subtotal
    // leave.
    layout->addLayout(middle, 1);
    layout->addWidget(DisplayParts::line(SettleInfoHandler::formatAmount(goods.totalPrice),
                                         DisplayParts::fontSize(true, 22), DisplayParts::kText,
                                         QStringLiteral("goodsTotal"), Qt::AlignRight, 600));
    return place;
}
