/*
 * Turns a vector of rows into a scrolling column of tappable lines that report their index to one
 * shared callback. The rows are read only while building, so a changed tick shows only after the
 * caller builds the list again.
 */
#include "routes/common/dialog/select_list.h"

#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/scroll_place.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using SelectDialogFrame::units;

// A hairline in 0xFFE0E0E0 with the given indent on both sides.
class IndentedDivider : public QWidget
{
public:
    // The indent is already in pixels. The height is kept at 1 or more, because one unit can round
    // to 0 on a small screen and the line would vanish.
    explicit IndentedDivider(int indent) : m_indent(indent) { setFixedHeight(std::max(1, units(1))); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(m_indent, 0, width() - 2 * m_indent, height()), QColor::fromRgba(0xFFE0E0E0));
    }

private:
    int m_indent;
};

}  // namespace

namespace SelectList {

QWidget* build(const std::vector<SelectListRow>& rows, std::function<void(int)> onTap, QObject* owner, int* place)
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < int(rows.size()); ++i) {
        auto* content = new QWidget;
        auto* row = new QHBoxLayout(content);
        row->setContentsMargins(units(24), 0, units(24), 0);
        row->setSpacing(units(16));
        // A long choice (a shop's name, an English text) wraps to a second line of the 80-high row.
        auto* text = CommonText::of(rows[i].text, 24, QColor::fromRgba(0xFF1E283C), {.maxLines = 2});
        text->setObjectName(QStringLiteral("text"));
        row->addWidget(text, 1, Qt::AlignVCenter);
        row->addWidget(SelectDialogFrame::tickImage(rows[i].tick), 0, Qt::AlignVCenter);
        CustomClickOptions options;
        options.height = 80;
        // Captured by value, since both the parameter and the loop counter are gone when a tap
        // comes.
        options.onTapCallback = [onTap, i] {
            if (onTap) onTap(i);
        };
        auto* tapRow = new CustomClickWidget(content, options);
        tapRow->setObjectName(QStringLiteral("row%1").arg(i));
        layout->addWidget(tapRow);
        layout->addWidget(new IndentedDivider(units(24)));
    }
    // Takes the spare height, so that a few rows stay together at the top.
    layout->addStretch(1);
    QWidget* scroll = SelectDialogFrame::scrollColumn(column, QStringLiteral("selectList"));
    // The cast relies on scrollColumn creating a QScrollArea; change the two together.
    if (owner && place) ScrollPlace::keep(static_cast<QScrollArea*>(scroll), owner, place);
    return scroll;
}

}  // namespace SelectList
