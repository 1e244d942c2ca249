/*
 * Chooses one of two images by the selected flag and shows it in a square of scaled size. The
 * three public marks differ only in their image pair, default size and tint.
 */
#include "widgets/selctor_widgets.h"

#include "framework/size_adapter.h"

// The flag is read once, here, and has no setter: a changed choice takes a new mark. `assetName`
// repeats the choice made for the pixmap, so the two must stay in step.
SelectionMark::SelectionMark(bool selected, double size, const QString& chosen, const QString& notChosen,
                             std::optional<QColor> tint)
    : AssetImageView(AssetImage::pixmap(selected ? chosen : notChosen, tint),
                     QSizeF(SizeAdapter::width(size), SizeAdapter::width(size)), Fit::fill),
      m_selected(selected)
{
    assetName = selected ? chosen : notChosen;
}

CircleHookSelctorWidget::CircleHookSelctorWidget(bool selected, double size)
    : SelectionMark(selected, size, QStringLiteral("images/icon_selected.png"),
                    QStringLiteral("images/icon_un_select.png"), std::nullopt)
{
}

// The tint is passed for both images, chosen or not.
CircleSelctorWidget::CircleSelctorWidget(bool selected, double size)
    : SelectionMark(selected, size, QStringLiteral("images/icon_single_select.png"),
                    QStringLiteral("images/icon_circle.png"), QColor::fromRgba(0xFF6C7DFF))
{
}

SquareHookSelctorWidget::SquareHookSelctorWidget(bool selected, double size)
    : SelectionMark(selected, size, QStringLiteral("images/icon_batch_select.png"),
                    QStringLiteral("images/icon_batch_un_select.png"), std::nullopt)
{
}
