#include "widgets/dialog_button_row.h"

#include "framework/size_adapter.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"

#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

namespace {

// Draws the 1-pixel line on the right of each button.
class RightLine : public QWidget
{
public:
    explicit RightLine(QWidget* child)
    {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 1, 0);
        layout->addWidget(child);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(width() - 1, 0, 1, height()), QColor::fromRgba(0xFFE7E8ED));
    }
};

}  // namespace

QWidget* DialogButtonRow::build(const QStringList& texts, double height, int textSize,
                                const std::function<QColor(int)>& textColor, const std::function<void(int)>& onPress)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("buttons"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < texts.size(); ++i) {
        // A long caption (English) takes a second line rather than being cut,
        // and keeps clear of the button's edges and the line between buttons.
        auto* text = CommonText::of(texts[i], textSize, textColor(i), {.maxLines = 2, .textAlign = Qt::AlignCenter});
        auto* button = new CustomClickWidget(text, {.height = height,
                                                    .padding = QMarginsF(12, 0, 12, 0),
                                                    .alignment = Qt::AlignCenter,
                                                    .onTapCallback = [onPress, i] { onPress(i); }});
        button->setObjectName(QStringLiteral("button%1").arg(i));
        button->setAccessibleName(texts[i]);
        layout->addWidget(new RightLine(button), 1);
    }
    return row;
}
