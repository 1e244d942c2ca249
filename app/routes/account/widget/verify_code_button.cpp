/*
 * Joins one VerifyCodeCountDown to a click widget. The count-down drives the button twice: its
 * value picks the caption's text and colour inside an Obx, and its running state decides at each
 * tap whether onTap is called. The style sets font size, box and least width.
 */
#include "routes/account/widget/verify_code_button.h"

#include <QPointer>

#include <algorithm>

#include "framework/ui/rebuild_host.h"
#include "framework/while_alive.h"
#include "routes/account/service/verify_code_count_down.h"
#include "routes/account/widget/account_widgets.h"
#include "framework/translations.h"
#include "widgets/common_text.h"
#include "widgets/text_fit.h"

namespace {

QWidget* captionOf(VerifyCodeCountDown* countDown, VerifyCodeButton::Style style)
{
    // The guard turns null when the count-down is destroyed, so a later rebuild shows an empty
    // caption instead of reading a dead object.
    QPointer<VerifyCodeCountDown> guard(countDown);
    const int fontSize = style == VerifyCodeButton::Style::Bordered ? 24 : 26;
    auto* caption = new Obx([guard, fontSize] {
        const QString text = guard ? guard->caption() : QString();
        const bool waiting = guard && guard->countDown.value() > 0;
        const QColor colour = QColor::fromRgba(waiting ? AccountWidgets::kTextGrey : AccountWidgets::kPrimary);
        CommonTextOptions options;
        options.textAlign = Qt::AlignCenter;
        auto* label = CommonText::of(text, fontSize, colour, options);
        label->setObjectName(QStringLiteral("verifyCodeCaption"));
        return label;
    });
    return caption;
}

CustomClickOptions optionsOf(VerifyCodeCountDown* countDown, std::function<void()> onTap, VerifyCodeButton::Style style)
{
    CustomClickOptions options;
    options.alignment = Qt::AlignCenter;
    options.width = VerifyCodeButton::designWidth(style);
    if (style == VerifyCodeButton::Style::Bordered) {
        options.height = 72;
        options.radius = 8;
        options.borderColor = QColor(0xFFDCDFE6);
        options.borderWidth = 1;
        options.backgroundColor = QColor(Qt::white);
    } else {
        options.height = 80;
    }
    // While a count-down runs the button is inert.
    options.onTapCallback = whileAlive(countDown, [onTap = std::move(onTap)](VerifyCodeCountDown* running) {
        // The state is read when the tap comes, not when the button is built; an empty onTap is
        // accepted and does nothing.
        if (!running->isRunning() && onTap) onTap();
    });
    return options;
}

}  // namespace

double VerifyCodeButton::designWidth(Style style)
{
    // These sizes must equal those in captionOf(), or the width is measured for another font than
    // the one drawn.
    const int fontSize = style == Style::Bordered ? 24 : 26;
    // The count-down's caption at two digits is its longest.
    const double caption =
        std::max(TextFit::designWidth(trKey(QStringLiteral("str_hqyzm")), fontSize),
                 TextFit::designWidth(trArgs(QStringLiteral("str_mhkcf"), {QStringLiteral("60")}), fontSize));
    // The caption gets 32 units of room beside it: in Bordered style a caption of 150 needs 182
    // and stays at 200, one of 180 widens the button to 212.
    return std::max(style == Style::Bordered ? 200.0 : 220.0, caption + 32);
}

VerifyCodeButton::VerifyCodeButton(VerifyCodeCountDown* countDown, std::function<void()> onTap, Style style,
                                   QWidget* parent)
    : CustomClickWidget(captionOf(countDown, style), optionsOf(countDown, std::move(onTap), style), parent)
{
    setObjectName(QStringLiteral("verifyCodeButton"));
}
