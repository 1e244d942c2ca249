/*
 * Builds the shared parts of a cart column as new widgets that the caller places. An operation
 * button grows from the inside out: icon and text become one content widget, a click widget gives
 * it background and tap, and the retail kind is then wrapped in a frame that lays the count over
 * its corner. The member bar sits inside an Obx, whose builder makes the bar from scratch out of
 * the member logged in at that moment. Nothing is remembered between calls: what a widget needs
 * later is held by the widget or its callbacks.
 */
#include "routes/cashier/common/widget/cashier_common_widget.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

#include "common/global.h"
#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "framework/ui/rebuild_host.h"
#include "routes/member/member_controller.h"
#include "models/amount.h"
#include "widgets/asset_image.h"
#include "widgets/beside_or_above.h"
#include "widgets/common_space.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/network_image_widget.h"
#include "widgets/text_fit.h"

// QColor built from a plain number ignores the alpha byte and is opaque, which suits both bars
// here. A translucent colour has to go through QColor::fromRgba, as the member's level text does.
const QColor CashierCommonWidget::kButtonColor(0xFF3A3D4F);
const QColor CashierCommonWidget::kMemberColor(0xFFFF7A45);

namespace {

// The red count at a button's top right corner.
class CashierButtonBadge : public QWidget
{
public:
    // The text is fixed for the badge's life and its size is worked out once, here. The font must
    // be set before the measuring, since fontMetrics() reads the widget's current font.
    CashierButtonBadge(const QString& text, QWidget* parent) : QWidget(parent), m_text(text)
    {
        // The badge lies over the button's corner; without this a tap there would land on the
        // badge and not reach the button.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        QFont badgeFont = font();
        badgeFont.setPixelSize(scaledPx(18));
        setFont(badgeFont);
        const int side = scaledPx(30);
        // Never narrower than high: if scaledPx left the numbers as they are, a text 10 wide would
        // need 24 and stay a circle of 30, while one 30 wide would stretch the badge to 44.
        setFixedSize(std::max(side, scaledPx(14) + fontMetrics().horizontalAdvance(m_text)), side);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xFFF5222D));
        // Half the height as radius rounds the short ends fully, so a square badge becomes a
        // circle and a wider one a pill.
        painter.drawRoundedRect(rect(), height() / 2.0, height() / 2.0);
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
};

// A button whose badge follows its top right corner.
class CashierButtonFrame : public QWidget
{
public:
    // The layout has no margins, so the button fills the frame and the frame's corner is the
    // button's corner. The badge stays out of the layout, which would otherwise give it a row of
    // its own.
    explicit CashierButtonFrame(QWidget* button)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(button);
    }
    // The badge must be a child of this frame, as it is moved in the frame's coordinates. Setting
    // it does not place it; the next resize does, so it belongs before the frame is first laid
    // out.
    void setBadge(CashierButtonBadge* badge) { m_badge = badge; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (!m_badge) return;
        // Flush with the right edge: in a frame 200 wide, a badge 30 wide starts at 170.
        m_badge->move(width() - m_badge->width(), 0);
        m_badge->raise();
    }

private:
    CashierButtonBadge* m_badge = nullptr;
};

QWidget* cashierButtonContent(const QString& icon, const QString& text, const QColor& textColor)
{
    auto* content = new QWidget();
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(scaledPx(16), 0, scaledPx(16), 0);
    row->setSpacing(scaledPx(8));
    auto* picture =
        new AssetImageView(AssetImage::pixmap(icon), QSizeF(SizeAdapter::width(24), SizeAdapter::width(24)));
    picture->assetName = icon;
    row->addWidget(picture, 0, Qt::AlignVCenter);
    CommonTextOptions options;
    options.maxLines = 2;
    options.textAlign = Qt::AlignRight;
    // The stretch of 1 hands the text all the width the icon leaves, so its right alignment
    // reaches the button's edge and it wraps only when that room is used up.
    row->addWidget(CommonText::of(text, 24, textColor, options), 1, Qt::AlignVCenter);
    return content;
}

// Height and radius are given in design units, without scaledPx, unlike the margins of the
// content. An empty `onTap` is allowed: the disabled table cart button passes one.
QWidget* cashierButton(const QColor& background, QWidget* content, std::function<void()> onTap)
{
    CustomClickOptions options;
    options.height = 80;
    options.radius = 6;
    options.backgroundColor = background;
    options.onTapCallback = std::move(onTap);
    return new CustomClickWidget(content, options);
}

QWidget* memberFigure(const QString& icon, const QString& text)
{
    auto* figure = new QWidget();
    auto* row = new QHBoxLayout(figure);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(scaledPx(6));
    auto* picture =
        new AssetImageView(AssetImage::pixmap(icon), QSizeF(SizeAdapter::width(26), SizeAdapter::width(26)));
    picture->assetName = icon;
    row->addWidget(picture, 0, Qt::AlignVCenter);
    // A long figure gets smaller rather than cut.
    auto* shown =
        new FittingTextLabel(text, CommonTextStyle::setStyle(22, Qt::white), 1, Qt::AlignLeft | Qt::AlignVCenter, 0.6);
    row->addWidget(shown, 1, Qt::AlignVCenter);
    return figure;
}

// The member bar's box: 68 high, taller where her name takes two lines.
class MemberBarBox : public CustomClickWidget
{
public:
    MemberBarBox(QWidget* bar, const CustomClickOptions& options) : CustomClickWidget(bar, options)
    {
        // This minimum is also the floor that heightForWidth() reads, so the bar's usual height is
        // set in this one place.
        setMinimumHeight(roundPx(SizeAdapter::width(68)));
    }
    // A parent layout asks this first and calls heightForWidth() only on true; otherwise a name on
    // two lines would not make the bar taller.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // Content taller than the bar gets a margin above and below.
        const int content = child()->heightForWidth(width);
        // At a scale of 1, content 60 high gives 68, and content 70 high gives 70 + 12 = 82. A
        // child without a height for its width answers -1 and so gets the minimum.
        return content <= minimumHeight() ? minimumHeight() : content + 2 * scaledPx(6);
    }
    QSize sizeHint() const override
    {
        const QSize inner = child()->sizeHint();
        // The height is taken for the very width hinted, so the hint agrees with what a layout
        // gets from heightForWidth().
        return QSize(inner.width(), heightForWidth(inner.width()));
    }
};

// All texts are copied out of `info`, which need not outlive the call. `member` is kept as a bare
// pointer for the log-out tap and must live as long as the bar.
QWidget* memberBar(const MemberInfoBean& info, MemberController* member,
                   const std::function<void(const QString& phone)>& openDetails)
{
    auto* bar = new QWidget();
    bar->setObjectName(QStringLiteral("memberInfoLabel"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(scaledPx(14), 0, scaledPx(14), 0);
    row->setSpacing(scaledPx(12));

    NetworkImageWidget::Options pictureOptions;
    pictureOptions.width = 48;
    pictureOptions.height = 48;
    // Half of the 48 side, which makes the picture round.
    pictureOptions.radius = 24;
    pictureOptions.url = info.imageUrl ? std::optional(QString::fromStdString(*info.imageUrl)) : std::nullopt;
    pictureOptions.placeholder = QStringLiteral("images/icon_member_default.png");
    row->addWidget(new NetworkImageWidget(pictureOptions), 0, Qt::AlignVCenter);

    auto* names = new QWidget();
    auto* namesColumn = new QVBoxLayout(names);
    namesColumn->setContentsMargins(0, 0, 0, 0);
    namesColumn->setSpacing(scaledPx(2));
    // Who is logged in: one line, else two (a little smaller where needed),
    // cut with "…" only where the bar is too narrow even so.
    auto* name = new FittingTextLabel(QString::fromStdString(info.name.value_or("")),
                                      CommonTextStyle::setStyle(24, Qt::white), 2, Qt::AlignLeft, 0.8);
    name->setObjectName(QStringLiteral("memberBarName"));
    // Centred in the bar's height by the room above and below.
    namesColumn->addStretch(1);
    namesColumn->addWidget(name);
    auto* level = CommonText::of(QString::fromStdString(info.memberLevelName.value_or("")), 18,
                                 QColor::fromRgba(0xDDFFFFFF), {.maxLines = 1});
    level->setObjectName(QStringLiteral("memberBarLevel"));
    namesColumn->addWidget(level);
    namesColumn->addStretch(1);

    // Points and balance are shown without decimals. A missing value goes through a default
    // Amount, so both figures are built for every member.
    const auto whole = [](const std::optional<double>& value) {
        return (value ? Amount::fromReal(*value) : Amount()).toFixed(0);
    };
    // Points and balance side by side where the bar has room for them beside
    // the name, else one over the other.
    auto* figures = new BesideOrAbove(
        memberFigure(QStringLiteral("images/icon_member_point.png"), whole(info.point)),
        memberFigure(QStringLiteral("images/icon_member_balance.png"), QStringLiteral("¥ ") + whole(info.balance)),
        scaledPx(12));
    // Names and figures alone have a stretch, so they take what the picture and the log-out button
    // leave.
    row->addWidget(new NameBesideFigures(names, name, figures, scaledPx(12)), 1);

    auto* logoutIcon = new AssetImageView(AssetImage::pixmap(QStringLiteral("images/icon_member_delete.png")),
                                          QSizeF(SizeAdapter::width(32), SizeAdapter::width(32)));
    logoutIcon->assetName = QStringLiteral("images/icon_member_delete.png");
    CustomClickOptions logoutOptions;
    logoutOptions.radius = 16;
    logoutOptions.onTapCallback = [member] { member->logout(); };
    auto* logout = new CustomClickWidget(logoutIcon, logoutOptions);
    logout->setObjectName(QStringLiteral("memberLogoutButton"));
    // Keeps a narrow bar from squeezing the log-out button; the names and figures give way
    // instead.
    logout->setMinimumSize(logout->sizeHint());
    row->addWidget(logout, 0, Qt::AlignVCenter);

    CustomClickOptions barOptions;
    barOptions.backgroundColor = CashierCommonWidget::kMemberColor;
    const QString phone = QString::fromStdString(info.phone.value_or(""));
    // The tap may come long after this call, so it holds its own copies of the phone and the
    // callback. Without `openDetails` the bar gets no tap action.
    if (openDetails) barOptions.onTapCallback = [openDetails, phone] { openDetails(phone); };
    return new MemberBarBox(bar, barOptions);
}

}  // namespace

// A frame comes back even without a badge, so callers get the same structure for any count. No
// number and 0 both mean no badge; a negative number would be shown with its sign.
QWidget* CashierCommonWidget::withCountBadge(QWidget* button, std::optional<int64_t> number)
{
    auto* frame = new CashierButtonFrame(button);
    if (number && *number != 0) {
        auto* badge = new CashierButtonBadge(QString::number(*number), frame);
        badge->setObjectName(QStringLiteral("operationButtonBadge"));
        frame->setBadge(badge);
    }
    return frame;
}

QWidget* CashierCommonWidget::buildCashierOperationButton(const QColor& background, const QString& icon,
                                                          std::function<void()> onTap, const QString& text,
                                                          std::optional<int64_t> number, bool visible)
{
    QWidget* frame = withCountBadge(
        cashierButton(background, cashierButtonContent(icon, text, Qt::white), std::move(onTap)), number);
    frame->setVisible(visible);
    // The fixed height outlasts the hiding: showing the frame later would still give a flat one,
    // so a button that becomes visible has to be built anew.
    if (!visible) frame->setFixedHeight(0);
    return frame;
}

QWidget* CashierCommonWidget::buildRestaurantOperationButton(std::optional<QColor> background, bool disabled,
                                                             const QString& disabledIcon, const QString& icon,
                                                             std::function<void()> onTap, const QString& text,
                                                             std::optional<QColor> disBgColor)
{
    // The disabled button drops `onTap` and passes an empty callback. Its text has alpha 0x66,
    // which is 40 percent white. Without `disBgColor` it has the same grey as an enabled button
    // without `background`, and then only icon and text tell them apart.
    if (disabled)
        return cashierButton(disBgColor.value_or(kButtonColor),
                             cashierButtonContent(disabledIcon, text, QColor::fromRgba(0x66FFFFFF)), {});
    return cashierButton(background.value_or(kButtonColor), cashierButtonContent(icon, text, Qt::white),
                         std::move(onTap));
}

QWidget* CashierCommonWidget::buildMemberInfoLabel(MemberController* member,
                                                   std::function<void(const QString& phone)> openDetails)
{
    return new Obx([member, openDetails = std::move(openDetails)]() -> QWidget* {
        if (!member) return new QWidget();
        // Must come before the early return below: the build then counts as a reader of the
        // controller even with nobody logged in, and a later login rebuilds the label.
        member->listeners.reportRead();
        const MemberInfoBean* info = member->loggedInMember();
        // The builder answers with an empty widget, not null, when there is nobody to show.
        if (!info) return new QWidget();
        return memberBar(*info, member, openDetails);
    });
}

QWidget* CashierCommonWidget::buildShopAndUserInfo()
{
    // As high as the shop's name needs: a long one wraps to a second line.
    auto* header = new QWidget();
    header->setMinimumHeight(scaledPx(64));
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(scaledPx(16), scaledPx(10), scaledPx(16), 0);
    column->setSpacing(scaledPx(4));
    column->addStretch();
    // Both names are read once, while building; no Obx watches them, so a change shows only in a
    // newly built header.
    auto* name = CommonText::of(Global::getShopName(), 26, Qt::white, {.maxLines = 2});
    name->setObjectName(QStringLiteral("headerShopName"));
    column->addWidget(name);
    // Without a user name the label keeps its caption and the space after it.
    auto* cashier = CommonText::of(trKey(QStringLiteral("str_shouyinyuan")) + QLatin1Char(' ') +
                                       Global::getUserName().value_or(QString()),
                                   20, QColor(0xFFB3B6C7), {.maxLines = 2});
    cashier->setObjectName(QStringLiteral("headerCashier"));
    column->addWidget(cashier);
    column->addStretch();
    return header;
}
