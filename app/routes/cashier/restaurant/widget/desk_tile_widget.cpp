/*
 * Shows one table as a tile, a status picture with a column of texts over it, and reports taps on
 * the tile and on its corner button. The constructor works out texts, colours and icons from the
 * table it is given. The boardTile option chooses between two layouts, one with a corner button
 * and a group line, the other with an optional check mark. Press and release share a flag that
 * paintEvent turns into a darker shade.
 */
#include "routes/cashier/restaurant/widget/desk_tile_widget.h"

#include "enums/desk_order_codes.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "enums/desk_status_codes.h"
#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "routes/cashier/restaurant/handler/desk_common_handler.h"
#include "widgets/asset_image.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/text_fit.h"

namespace {

// A missing text becomes an empty one, so the label is still created and just stays blank.
QString tileText(const std::optional<std::string>& text)
{
    return QString::fromStdString(text.value_or(std::string()));
}

CommonTextOptions tileLine(int weight = 400)
{
    CommonTextOptions options;
    options.maxLines = 1;
    options.fontWeight = weight;
    return options;
}

}  // namespace

QString DeskTileWidget::backgroundOf(std::optional<int64_t> status)
{
    return QString::fromLatin1(DeskStatuses::background(status));
}

DeskTileWidget::DeskTileWidget(const DeskModel& table, Options options, QWidget* parent)
    : QWidget(parent), m_background(backgroundOf(table.status)), m_onTap(std::move(options.onTap))
{
    // Loaded once here, so that a repaint only has to scale it.
    m_picture = AssetImage::pixmap(m_background);
    setObjectName(QStringLiteral("deskTile"));
    setCursor(Qt::PointingHandCursor);
    // This one test decides the colours here and the icon and text of the last row. A missing
    // status is not equal to free, so such a table gets the white texts and the time in use.
    const bool free = table.status == DeskStatus::free;
    const QColor strong = free ? QColor(0xFF333333) : QColor(Qt::white);
    const QColor soft = free ? QColor(0xFF999999) : QColor(Qt::white);

    auto* column = new QVBoxLayout(this);
    const int pad = qRound(SizeAdapter::width(16));
    // The picker's tiles, six to a row, keep less at their sides for their texts.
    const int side = options.boardTile ? pad : qRound(SizeAdapter::width(12));
    column->setContentsMargins(side, pad, side, pad);
    column->setSpacing(qRound(SizeAdapter::height(4)));

    // First row: the name and, on the board, the corner button.
    auto* top = new QHBoxLayout;
    top->setSpacing(qRound(SizeAdapter::width(6)));
    auto* name = CommonText::of(tileText(table.deskName), 26, strong, tileLine(600));
    name->setObjectName(QStringLiteral("tileName"));
    // The stretch gives the name all the width that the corner button or the check mark leaves.
    top->addWidget(name, 1);
    if (options.boardTile) {
        const QString cornerText = DeskCommonHandler::getDestButtonStr(table.status);
        // The corner button is built in every state, but only a state with a corner action gets
        // the white outline; for the others the border is transparent and 0 wide.
        const bool outlined = DeskStatuses::corner(table.status) != DeskCornerAction::none;
        auto* label = CommonText::of(cornerText, 16, Qt::white, tileLine(500));
        CustomClickOptions corner;
        corner.height = 32;
        // Half the height of 32, which makes the ends of the button round.
        corner.radius = 16;
        corner.borderColor = outlined ? QColor(Qt::white) : QColor(Qt::transparent);
        corner.borderWidth = outlined ? 1 : 0;
        corner.alignment = Qt::AlignCenter;
        // Taps in every state; the board acts in two.
        corner.onTapCallback = std::move(options.onCornerTap);
        auto* cornerBox = new QWidget;
        auto* cornerLayout = new QHBoxLayout(cornerBox);
        // The button is given no width of its own; these margins keep the text 12 clear of its
        // round ends.
        cornerLayout->setContentsMargins(qRound(SizeAdapter::width(12)), 0, qRound(SizeAdapter::width(12)), 0);
        cornerLayout->addWidget(label);
        auto* button = new CustomClickWidget(cornerBox, corner);
        button->setObjectName(QStringLiteral("tileCorner"));
        label->setObjectName(QStringLiteral("tileCornerText"));
        top->addWidget(button, 0, Qt::AlignTop);
    } else if (options.checked) {
        // Reached only when boardTile is off: a board tile never shows the mark, even with checked
        // set.
        auto* mark = new AssetImageView(AssetImage::pixmap(QStringLiteral("images/icon_table_selected.png")),
                                        QSizeF(SizeAdapter::width(32), SizeAdapter::width(32)));
        mark->assetName = QStringLiteral("images/icon_table_selected.png");
        mark->setObjectName(QStringLiteral("tileCheck"));
        top->addWidget(mark, 0, Qt::AlignTop);
    }
    column->addLayout(top);

    if (options.boardTile) {
        // The group line is added to each board tile and stays empty for a table that is not
        // linked, even if it carries a relation name.
        auto* group = CommonText::of(
            table.isRelation == DeskRelation::linked ? tileText(table.relationName) : QString(), 18, soft, tileLine());
        group->setObjectName(QStringLiteral("tileGroup"));
        column->addWidget(group);
    }
    // Takes up the spare height, so the state and the last row sit at the bottom whatever stands
    // above them.
    column->addStretch(1);
    auto* state = CommonText::of(DeskCommonHandler::formatDeskStatus(table.status), 20, soft, tileLine(500));
    state->setObjectName(QStringLiteral("tileState"));
    column->addWidget(state);

    // Last row: the seats of a free table, else the time in use.
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(qRound(SizeAdapter::width(6)));
    const QString icon = free ? QStringLiteral("images/icon_table_number_of_diners.png")
                              : QStringLiteral("images/icon_table_use_timer.png");
    auto* picture =
        new AssetImageView(AssetImage::pixmap(icon, soft), QSizeF(SizeAdapter::width(22), SizeAdapter::width(22)));
    picture->assetName = icon;
    bottom->addWidget(picture, 0, Qt::AlignVCenter);
    // A free table without a capacity is shown with 0 seats. The number of seats is not shown for
    // a table in any other state.
    const QString last = free ? trArgs(QStringLiteral("str_renzhuo"), {QString::number(table.capacity.value_or(0))})
                              : DeskCommonHandler::getUsedTime(table.useTime);
    // The picker's tiles are narrow: a long English line ("10 person table") gets smaller rather than cut.
    auto* lastText = new FittingTextLabel(last, CommonTextStyle::setStyle(18, soft), 1, Qt::AlignLeft, 0.6);
    lastText->setObjectName(QStringLiteral("tileLast"));
    bottom->addWidget(lastText, 1);
    column->addLayout(bottom);
}

QString DeskTileWidget::textOf(const QString& part) const
{
    // Finds a label by its object name: the part "Name" looks for "tileName". The names set in the
    // constructor must therefore stay as they are. A part this tile lacks, such as "Group" outside
    // the board, gives an empty string, just like a blank label.
    auto* label = findChild<CommonTextLabel*>(QStringLiteral("tile") + part);
    return label ? label->text() : QString();
}

void DeskTileWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture is stretched to the tile's size without regard to its proportions.
    if (!m_picture.isNull()) painter.drawPixmap(rect(), m_picture, m_picture.rect());
    // Drawn after the picture, so the shade lies over it; the labels are child widgets, painted
    // later, and keep their full colour. An alpha of 24 out of 255 is a black of about 9 percent.
    if (m_pressed) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 24));
        painter.drawRoundedRect(QRectF(rect()), SizeAdapter::width(12), SizeAdapter::width(12));
    }
}

void DeskTileWidget::mousePressEvent(QMouseEvent* event)
{
    // Other buttons neither shade the tile nor start a tap.
    if (event->button() != Qt::LeftButton) return;
    m_pressed = true;
    update();
}

void DeskTileWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    // The flag is copied and then cleared, so the shade goes away even if the pointer has left the
    // tile. A tap needs both a press that began here and a release inside.
    const bool wasPressed = m_pressed;
    m_pressed = false;
    update();
    // The callback comes last, after all use of members, so it may replace or delete the tile.
    if (wasPressed && rect().contains(event->position().toPoint()) && m_onTap) m_onTap();
}
