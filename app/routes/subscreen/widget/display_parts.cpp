#include "routes/subscreen/widget/display_parts.h"

#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "utils/string_util.h"
#include "widgets/asset_image.h"
#include "widgets/common_text.h"
#include "widgets/text_fit.h"

#include <QHBoxLayout>
#include <QPalette>
#include <QVBoxLayout>
#include <QWidget>

namespace DisplayParts {

QWidget* panel(const QColor& color, const QString& name)
{
    auto* widget = new QWidget;
    if (!name.isEmpty()) widget->setObjectName(name);
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    return widget;
}

CommonTextLabel* line(const QString& text, int size, const QColor& color, const QString& name, Qt::Alignment align,
                      int weight, int maxLines)
{
    CommonTextOptions options;
    options.maxLines = maxLines;
    options.textAlign = align;
    options.fontWeight = weight;
    CommonTextLabel* label = CommonText::of(text, size, color, options);
    if (!name.isEmpty()) label->setObjectName(name);
    return label;
}

CommonTextLabel* figure(const QString& text, int size, const QColor& color, const QString& name, Qt::Alignment align,
                        int weight)
{
    auto* label = new FittingTextLabel(
        text, CommonTextStyle::customStyle(size, {.textColor = color, .fontWeight = weight}), 1, align, 0.7);
    label->setObjectName(name);
    return label;
}

int px(double design)
{
    return qRound(SizeAdapter::width(design));
}

QString text(const std::optional<std::string>& value)
{
    return value ? QString::fromStdString(*value) : QString();
}

int fontSize(bool vertical, int landscape)
{
    return vertical ? landscape * 3 / 2 : landscape;
}

QWidget* memberStrip(bool vertical, const std::optional<std::string>& phone, std::optional<double> point)
{
    QWidget* strip = panel(kStrip, QStringLiteral("memberStrip"));
    auto* row = new QHBoxLayout(strip);
    const int margin = px(vertical ? 30 : 20);
    row->setContentsMargins(margin, margin, margin, margin);
    row->setSpacing(px(16));
    const int logo = vertical ? 110 : 72;
    auto* logoView =
        new AssetImageView(AssetImage::pixmap(QStringLiteral("images/icon_ad_logo.png")), QSizeF(px(logo), px(logo)));
    logoView->assetName = QStringLiteral("images/icon_ad_logo.png");
    row->addWidget(logoView);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(px(6));
    if (!phone || phone->empty()) {
        texts->addWidget(line(trKey(QStringLiteral("str_huanyingguanglin")), fontSize(vertical, 26), kText,
                              QStringLiteral("memberWelcome"), Qt::AlignLeft, 600));
        texts->addWidget(line(QStringLiteral("W E L C O M E"), fontSize(vertical, 18), kGreyText));
    } else {
        texts->addWidget(line(StringUtil::formatPhoneNumber(QString::fromStdString(*phone)), fontSize(vertical, 26),
                              kText, QStringLiteral("memberPhone"), Qt::AlignLeft, 600));
        texts->addWidget(line(QStringLiteral("剩余积分：") + QString::number(qRound64(point.value_or(0))),
                              fontSize(vertical, 18), kGreyText, QStringLiteral("memberPoint")));
    }
    row->addLayout(texts, 1);
    return strip;
}

}  // namespace DisplayParts
