/*
 * Lays out table tiles on a white panel and turns taps into two callbacks. The constructor builds
 * the whole view once from the list it is given and keeps only the group flag and the callbacks,
 * so a changed list needs a new widget. A tile knows its table just by its position in that list,
 * and this position is what the pick callback receives. Tile taps and taps outside the panel share
 * one closed flag: the first of them ends the switcher and later ones do nothing.
 */
#include "routes/cashier/restaurant/widget/desk_gride_widget.h"

#include <QGridLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <cmath>

#include "framework/size_adapter.h"
#include "widgets/asset_image.h"
#include "widgets/common_divider.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"

namespace {

constexpr double kSwitcherMargin = 16;
constexpr double kSwitcherRow = 73;       // a tile row and the gap below it
constexpr double kSwitcherTileHigh = 57;  // twice as wide as high
constexpr double kSwitcherColumnGap = 8;

QString switcherText(const std::optional<std::string>& text)
{
    return QString::fromStdString(text.value_or(std::string()));
}

}  // namespace

double DeskGrideWidget::panelHeight(int tables)
{
    // Rounds the rows up: 5 tables give (5 + 3) / 4 = 2 rows and a height of 16 + 73 * 2 = 162; 0
    // tables leave only the margin of 16.
    const int rows = (qMax(0, tables) + kColumns - 1) / kColumns;
    return kSwitcherMargin + kSwitcherRow * rows;
}

DeskGrideWidget::DeskGrideWidget(std::vector<DeskModel> tables, bool linkedGroup, std::optional<int64_t> currentId,
                                 Actions actions, QWidget* parent)
    : QWidget(parent), m_linkedGroup(linkedGroup), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("DeskGrideWidget"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* panel = new QWidget();
    panel->setObjectName(QStringLiteral("switcherPanel"));
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    panel->setFixedHeight(qRound(SizeAdapter::height(panelHeight(int(tables.size())))));
    // Taps between the tiles belong to the panel, not to the closing area.
    panel->setAttribute(Qt::WA_NoMousePropagation);
    auto* grid = new QGridLayout(panel);
    const int margin = qRound(SizeAdapter::width(kSwitcherMargin));
    // No bottom margin here, because panelHeight already counts a gap of 73 - 57 = 16 below the
    // last row.
    grid->setContentsMargins(margin, margin, margin, 0);
    grid->setHorizontalSpacing(qRound(SizeAdapter::width(kSwitcherColumnGap)));
    grid->setVerticalSpacing(qRound(SizeAdapter::height(kSwitcherRow - kSwitcherTileHigh)));
    // Without this alignment a short row would be spread over the full width of the panel.
    grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    for (int i = 0; i < int(tables.size()); ++i) {
        const DeskModel& table = tables[size_t(i)];
        // Outside a linked group, or without a current id, no tile is marked.
        const bool checked = linkedGroup && currentId && table.id == currentId;
        // Index 5 lands in row 5 / 4 = 1 and column 5 % 4 = 1, the second place of the second row.
        grid->addWidget(buildTile(table, i, checked), i / kColumns, i % kColumns);
    }
    layout->addWidget(panel);
    layout->addWidget(CommonDivider::ofSize(1));
    layout->addStretch(1);
}

QWidget* DeskGrideWidget::buildTile(const DeskModel& table, int index, bool checked)
{
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(qRound(SizeAdapter::width(8)), qRound(SizeAdapter::height(4)),
                               qRound(SizeAdapter::width(8)), qRound(SizeAdapter::height(4)));
    column->setSpacing(0);
    CommonTextOptions one;
    one.maxLines = 1;
    one.textAlign = Qt::AlignCenter;
    column->addWidget(CommonText::of(switcherText(table.areaName), 14, QColor(0xFF999999), one));
    CommonTextOptions name = one;
    name.fontWeight = 600;
    auto* nameText = CommonText::of(switcherText(table.deskName), 20, QColor(0xFF333333), name);
    nameText->setObjectName(QStringLiteral("switcherTileName"));
    column->addWidget(nameText);

    CustomClickOptions options;
    options.width = kSwitcherTileHigh * 2;
    options.height = kSwitcherTileHigh;
    options.radius = 6;
    options.backgroundColor = checked ? QColor(0xFFEEF0FF) : QColor(0xFFF5F6FA);
    options.borderColor = checked ? QColor(0xFF6C7DFF) : QColor(0xFFE5E6EB);
    options.borderWidth = 1;
    // The index counts in the constructor's list, so the receiver of pick must look it up in the
    // same list in the same order.
    options.onTapCallback = [this, index] { onTileTapped(index); };
    auto* tile = new CustomClickWidget(body, options);
    tile->setObjectName(QStringLiteral("switcherTile%1").arg(index));
    if (checked) {
        auto* mark =
            new AssetImageView(AssetImage::pixmap(QStringLiteral("images/icon_table_selected.png")),
                               QSizeF(SizeAdapter::width(22), SizeAdapter::width(22)), AssetImageView::Fit::fill, tile);
        mark->assetName = QStringLiteral("images/icon_table_selected.png");
        mark->setObjectName(QStringLiteral("switcherCheck"));
        // The mark lies on top of the tile and lets the mouse through, so a tap on it still counts
        // for the tile.
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The mark is in no layout and is placed by hand at the top right: the tile is 114 wide
        // and the mark 22, so it starts at 92.
        mark->move(qRound(SizeAdapter::width(kSwitcherTileHigh * 2 - 22)), 0);
    }
    return tile;
}

void DeskGrideWidget::onTileTapped(int index)
{
    // The flag is set before the callbacks run, so a second tap, or a dismiss made from inside
    // them, cannot pick or close again. The pick callback has to leave this widget alive, since
    // close is read from it afterwards.
    if (m_closed) return;
    m_closed = true;
    if (m_linkedGroup && m_actions.pick) m_actions.pick(index);
    if (m_actions.close) m_actions.close();
}

void DeskGrideWidget::dismiss()
{
    if (m_closed) return;
    m_closed = true;
    if (m_actions.close) m_actions.close();
}

// Accepting the press keeps it from passing on to the widgets behind the switcher.
void DeskGrideWidget::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void DeskGrideWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) dismiss();
}
