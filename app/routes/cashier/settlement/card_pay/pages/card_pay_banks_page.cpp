/*
 * Shows the shop's banks as a grid of tiles, lets the cashier mark one and hands its name back as
 * the page's result. The choice lives in the select flags of the page's own bank list: a tap
 * rewrites them inside setState(), the build reads them to colour the tiles, and the commit button
 * looks them up to pop the page. The base state shared with the other card page ties the page to
 * the settlement: initState() takes hold of the controller and bars member changes, and dispose()
 * undoes both.
 */
#include "routes/cashier/settlement/card_pay/pages/card_pay_banks_page.h"

#include "framework/dependency_container.h"
#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "framework/while_alive.h"
#include "framework/ui/navigator.h"
#include "routes/cashier/settlement/mobile_pay/pages/pay_pane_page_watch.h"
#include "routes/cashier/settlement/settlement_controller.h"
#include "widgets/common_text.h"
#include "widgets/custom_text_button_widget.h"

#include <QPainter>
#include <QVBoxLayout>

#include <vector>

namespace {

constexpr QRgb kCardPayGrey = 0xFF999999;

// One bank of the grid: its name on one line in a rounded frame, in the
// accent colour while chosen.
class CardPayBankTile : public QWidget
{
public:
    // The tile keeps the chosen flag it was built with, so a new choice shows only once the tiles
    // are built again.
    CardPayBankTile(const QString& name, bool chosen, std::function<void()> onTap)
        : m_name(name), m_chosen(chosen), m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor colour = QColor::fromRgba(m_chosen ? _CardPayPageState::kAccent : kCardPayGrey);
        painter.setPen(QPen(colour, m_chosen ? 2 : 1));
        painter.setBrush(Qt::white);
        const double radius = SizeAdapter::width(6);
        // Drawn one pixel inside the edge, because half of the 2 wide pen of a chosen tile falls
        // outside its path and would be cut off.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius, radius);
        QFont font = painter.font();
        font.setPixelSize(qMax(1, qRound(SizeAdapter::textSize(24))));
        painter.setFont(font);
        const QRect inner = rect().adjusted(qRound(SizeAdapter::width(8)), 0, -qRound(SizeAdapter::width(8)), 0);
        painter.drawText(inner, Qt::AlignCenter,
                         painter.fontMetrics().elidedText(m_name, Qt::ElideRight, inner.width()));
    }
    void mouseReleaseEvent(QMouseEvent*) override
    {
        if (m_onTap) m_onTap();
    }

private:
    QString m_name;
    bool m_chosen;
    std::function<void()> m_onTap;
};

// The banks three to a row, each tile five times as wide as high, 20 design
// units apart; as high as its rows need at the width it is given.
class CardPayBankGrid : public QWidget
{
public:
    static constexpr int kColumns = 3;

    void addTile(QWidget* tile)
    {
        tile->setParent(this);
        m_tiles.push_back(tile);
        // Tells the layout that the height has changed; the tile gets its place when the grid is
        // next resized.
        updateGeometry();
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // Rounds up to whole rows: 7 tiles give (7 + 2) / 3 = 3. At a width of 900 with gaps of 20
        // a tile is 286 by 57, so the grid is 3 * 57 + 2 * 20 = 211 high. Without tiles the height
        // is 0, as the gap term alone would be negative.
        const int rows = (int(m_tiles.size()) + kColumns - 1) / kColumns;
        return rows == 0 ? 0 : rows * tileHeight(width) + (rows - 1) * gap();
    }
    QSize sizeHint() const override
    {
        const int width = qRound(SizeAdapter::width(900));
        return {width, heightForWidth(width)};
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        const int tileWidth = (width() - (kColumns - 1) * gap()) / kColumns;
        for (std::size_t i = 0; i < m_tiles.size(); ++i) {
            const int row = int(i) / kColumns, column = int(i) % kColumns;
            m_tiles[i]->setGeometry(column * (tileWidth + gap()), row * (tileHeight(width()) + gap()), tileWidth,
                                    tileHeight(width()));
        }
        // Keeps a layout that is short of height from cutting off the last rows. The comparison
        // lets the matter rest once the minimum fits the width, since setting it can lead to
        // another resize.
        if (minimumHeight() != heightForWidth(width())) setMinimumHeight(heightForWidth(width()));
    }

private:
    static int gap() { return qRound(SizeAdapter::width(20)); }
    static int tileHeight(int width) { return qMax(1, (width - (kColumns - 1) * gap()) / kColumns / 5); }

    std::vector<QWidget*> m_tiles;
};

}  // namespace

// ---- both pages ---------------------------------------------------------------------

void _CardPayPageState::initState()
{
    BaseNoTitlePageState::initState();
    settlementController = Di::find<SettlementController>();
    // Without a controller the page still opens, but it neither watches the pay mode nor locks the
    // member.
    if (!settlementController) return;
    m_payModeWatch = closeOnPayModeChange(this, *settlementController);
    settlementController->memberChangeEnabled.set(false);
}

// Text longer than its space is held to a single line, and the colour keeps its alpha byte.
CommonTextLabel* _CardPayPageState::payText(const QString& text, int size, QRgb color, int weight, Qt::Alignment align)
{
    CommonTextOptions options;
    options.fontWeight = weight;
    options.maxLines = 1;
    options.textAlign = align;
    return CommonText::of(text, size, QColor::fromRgba(color), options);
}

void _CardPayPageState::dispose()
{
    // The watch ends first, so a pay mode change can no longer try to close a page that is going
    // away. The member lock is released here however the page was closed; the controller is tested
    // again because it may be gone by now.
    m_payModeWatch.cancel();
    if (isShowLoading) hideLoading(true);
    if (settlementController) settlementController->memberChangeEnabled.set(true);
    BaseNoTitlePageState::dispose();
}

// ---- bank page ------------------------------------------------------------------------

CardPayBanksPage::CardPayBanksPage(std::vector<CardPayBankModel> bankList, QWidget* parent)
    : BaseNoTitlePage(parent), banks(std::move(bankList))
{
}

BaseWidgetState* CardPayBanksPage::getState()
{
    return new _CardPayBanksPageState();
}

CardPayBanksPage* _CardPayBanksPageState::page() const
{
    return widgetAs<CardPayBanksPage>();
}

std::optional<CardPayBankModel> _CardPayBanksPageState::findSelected() const
{
    for (const CardPayBankModel& bank : page()->banks)
        if (bank.select.value_or(false)) return bank;
    return std::nullopt;
}

void _CardPayBanksPageState::cancelAllSelected()
{
    for (CardPayBankModel& bank : page()->banks) bank.select = false;
}

void _CardPayBanksPageState::onBankTap(std::size_t index)
{
    if (index >= page()->banks.size()) return;
    setState([this, index] {
        // Clearing first leaves one bank marked at most: with bank 1 chosen, a tap on bank 2
        // leaves only bank 2. A second tap on the chosen bank keeps it chosen.
        cancelAllSelected();
        page()->banks[index].select = true;
    });
}

void _CardPayBanksPageState::onCommit()
{
    const std::optional<CardPayBankModel> chosen = findSelected();
    const std::string name = chosen ? chosen->name.value_or("") : std::string();
    // An empty name must not be returned as it is, because
    // CardPaymentHandler::createOrderRequest() takes an empty answer for an abandoned choice and
    // creates no order.
    const QString result = name.empty() ? CardPaymentHandler::kUnSelect : QString::fromStdString(name);
    if (Navigator* pane = Navigator::of(context())) pane->pop(QVariant(result));
}

QWidget* _CardPayBanksPageState::buildContentWidget(QWidget*)
{
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    const int margin = qRound(SizeAdapter::width(40));
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(0);

    column->addWidget(_CardPayPageState::payText(trKey(QStringLiteral("str_xzzfyh")), 28, 0xFF333333, 600));
    column->addSpacing(qRound(SizeAdapter::height(32)));

    auto* grid = new CardPayBankGrid();
    const std::vector<CardPayBankModel>& banks = page()->banks;
    for (std::size_t i = 0; i < banks.size(); ++i) {
        auto* tile =
            new CardPayBankTile(QString::fromStdString(banks[i].name.value_or("")), banks[i].select.value_or(false),
                                whileAlive(this, [i](_CardPayBanksPageState* self) { self->onBankTap(i); }));
        tile->setObjectName(QStringLiteral("cardPayBank%1").arg(i));
        grid->addTile(tile);
    }
    column->addWidget(grid);
    // Takes up the spare height, which keeps the tiles at their own height and the button at the
    // bottom.
    column->addStretch(1);

    CustomTextButtonWidget commit;
    commit.text = trKey(QStringLiteral("str_commit"));
    commit.width = 380;
    commit.height = 60;
    commit.radius = 8;
    commit.onPressed = whileAlive(this, &_CardPayBanksPageState::onCommit);
    QWidget* button = commit.build();
    button->setObjectName(QStringLiteral("cardPayCommit"));
    column->addWidget(button, 0, Qt::AlignHCenter);
    return content;
}
