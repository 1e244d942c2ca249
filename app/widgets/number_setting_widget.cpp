#include "widgets/number_setting_widget.h"

#include "framework/size_adapter.h"
#include "widgets/asset_image.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/text_fit.h"

#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The least share of its size the number shrinks to before the stepper widens.
constexpr double kNumberLeastShare = 0.8;
// Design units kept free at each side of the number.
constexpr double kNumberSidePadding = 4;

QWidget* stepPicture(const QString& name)
{
    auto* view = new AssetImageView(AssetImage::pixmap(name), QSizeF(SizeAdapter::width(18), SizeAdapter::width(18)));
    view->assetName = name;
    return view;
}

}  // namespace

NumberSettingWidget::NumberSettingWidget(std::function<void()> onAdd, bool reduceEnabled, QString number,
                                         std::function<void()> onReduce, bool highlighted, std::optional<double> width,
                                         std::function<void()> numberClicked, QWidget* parent)
    : QWidget(parent), m_highlighted(highlighted)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedHeight(int(std::lround(SizeAdapter::width(48))));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(0);

    m_minusPicture =
        reduceEnabled ? QStringLiteral("images/icon_reduce_black.png") : QStringLiteral("images/icon_reduce_gray.png");
    m_minus =
        new CustomClickWidget(stepPicture(m_minusPicture),
                              {.width = 48, .height = 48, .alignment = Qt::AlignCenter, .onTapCallback = onReduce});
    m_minus->setObjectName(QStringLiteral("minus"));
    row->addWidget(m_minus);

    // A weighed quantity ("1.235") shows whole: a little smaller where its
    // box is narrow, and the stepper wider where even that is not enough.
    auto* text = new FittingTextLabel(
        number,
        CommonTextStyle::customStyle(28, {.textColor = QColor::fromRgba(highlighted ? 0xFF6C7DFF : 0xFF333333)}), 1,
        Qt::AlignCenter, kNumberLeastShare);
    text->setObjectName(QStringLiteral("number"));
    m_number = new CustomClickWidget(text, {.height = 48,
                                            .backgroundColor = QColor::fromRgba(highlighted ? 0xFFE8ECFC : 0xFFEEEEEE),
                                            .borderColor = QColor(Qt::transparent),
                                            .borderWidth = 1,
                                            .alignment = Qt::AlignCenter,
                                            .onTapCallback = numberClicked});
    m_number->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(m_number, 1);

    m_plus = new CustomClickWidget(stepPicture(QStringLiteral("images/icon_add_black.png")),
                                   {.width = 48, .height = 48, .alignment = Qt::AlignCenter, .onTapCallback = onAdd});
    m_plus->setObjectName(QStringLiteral("plus"));
    row->addWidget(m_plus);

    // The two keys, the number's least width with a little room at its
    // sides, and the frame's pixel on each side.
    const int keys = int(std::lround(SizeAdapter::width(48))) * 2;
    const int least = keys + text->narrowestWholeWidth() + 2 * designPx(kNumberSidePadding) + 2;
    if (width)
        setFixedWidth(std::max(int(std::lround(SizeAdapter::width(*width))), least));
    else
        setMinimumWidth(least);
}

void NumberSettingWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double r = SizeAdapter::width(4);
    painter.setBrush(Qt::white);
    painter.setPen(QPen(QColor::fromRgba(m_highlighted ? 0xFF6C7DFF : 0xFFE6E6E6), 1));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
}
