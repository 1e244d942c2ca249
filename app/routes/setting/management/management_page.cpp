/*
 * Lays out a page with a heading band and a white card holding one tile, and turns a tap on the
 * tile into a change of the current home tab. The state looks up the global controller when it
 * starts, the build method wires the tile to the handler, and the handler only writes the tab
 * index.
 */
#include "routes/setting/management/management_page.h"

#include "framework/dependency_container.h"
#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "framework/while_alive.h"
#include "routes/common/global_controller.h"
#include "routes/setting/setting_heading_page.h"
#include "widgets/asset_image.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

BaseWidgetState* ManagementPage::getState()
{
    return new _ManagementPageState();
}

void _ManagementPageState::initState()
{
    BaseNoTitlePageState::initState();
    // Held through a QPointer, so it becomes null once the controller is destroyed and does not
    // keep it alive.
    _globalController = Di::find<GlobalController>();
}

QWidget* _ManagementPageState::buildContentWidget(QWidget*)
{
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(SettingHeadingPage::headingBand(trKey(QStringLiteral("str_guanli"))));

    QWidget* card = SettingHeadingPage::whiteCard(QStringLiteral("managementCard"));
    auto* inner = new QVBoxLayout(card);
    const int pad = scaledPx(24);
    inner->setContentsMargins(pad, pad, pad, pad);
    inner->setSpacing(scaledPx(24));

    // Section title: a short blue bar and the section's name.
    auto* section = new QHBoxLayout();
    section->setSpacing(scaledPx(12));
    auto* bar = new QWidget();
    bar->setObjectName(QStringLiteral("sectionBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    // The selector matches the object name set above, so both must change together; a mismatch
    // would leave the bar without its colour.
    bar->setStyleSheet(QStringLiteral("#sectionBar { background: #6C7DFF; border-radius: %1px; }").arg(scaledPx(2)));
    bar->setFixedSize(scaledPx(6), scaledPx(28));
    section->addWidget(bar, 0, Qt::AlignVCenter);
    section->addWidget(CommonText::of(trKey(QStringLiteral("str_dianpuguanli")), 26, QColor(0xFF333333),
                                      CommonTextOptions{.fontWeight = 500, .maxLines = 1}),
                       1, Qt::AlignVCenter);
    inner->addLayout(section);

    auto* tileContent = new QWidget();
    auto* tileColumn = new QVBoxLayout(tileContent);
    tileColumn->setContentsMargins(0, scaledPx(16), 0, scaledPx(16));
    tileColumn->setSpacing(scaledPx(12));
    auto* picture = new AssetImageView(AssetImage::pixmap(QStringLiteral("images/icon_stock.png")),
                                       QSizeF(SizeAdapter::width(64), SizeAdapter::width(64)));
    picture->assetName = QStringLiteral("images/icon_stock.png");
    tileColumn->addWidget(picture, 0, Qt::AlignHCenter);
    // Two lines leave room for the English label.
    tileColumn->addWidget(CommonText::of(trKey(QStringLiteral("str_kucunguanli")), 24, QColor(0xFF333333),
                                         CommonTextOptions{.maxLines = 2, .textAlign = Qt::AlignCenter}));
    CustomClickOptions options;
    options.width = 240;
    options.height = 170;
    options.radius = 8;
    options.backgroundColor = QColor(0xFFF5F6FA);
    // The handler is bound to this state through whileAlive, as the click widget keeps the
    // callback for later taps.
    options.onTapCallback = whileAlive(this, &_ManagementPageState::openStockManagement);
    auto* tile = new CustomClickWidget(tileContent, options);
    tile->setObjectName(QStringLiteral("stockManagementTile"));
    // Left alignment keeps the tile at its own width instead of filling the card.
    inner->addWidget(tile, 0, Qt::AlignLeft);

    auto* wrap = new QVBoxLayout();
    const int inset = scaledPx(20);
    wrap->setContentsMargins(inset, 0, inset, inset);
    wrap->addWidget(card);
    // The stretch takes the spare height, which keeps the card at the top and no taller than it
    // asks for.
    wrap->addStretch(1);
    column->addLayout(wrap, 1);
    return body;
}

// Without a controller the tap does nothing. Otherwise the index becomes 7, and whatever observes
// that value makes the switch.
void _ManagementPageState::openStockManagement()
{
    if (_globalController) _globalController->currentMenuTabIndex.set(ManagementPage::kStockInTabIndex);
}
