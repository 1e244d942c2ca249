/*
 * Shows each tag record as a bordered box and flows the boxes into rows. A tap changes the shared
 * records, queues a rebuild and calls the tap action, so the action runs while the old boxes still
 * stand. One row-breaking routine both measures and places, which keeps the height told to a
 * parent layout in step with what is drawn.
 */
#include "widgets/wrap_tags_widget.h"

#include "framework/size_adapter.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"

#include <QTimer>

#include <cmath>

WrapTagsWidget::WrapTagsWidget(QList<std::shared_ptr<TagInfo>> tags, int mode,
                               std::function<void(const TagInfo&)> onTap, QWidget* parent)
    : QWidget(parent), m_tags(std::move(tags)), m_mode(mode), m_onTap(std::move(onTap))
{
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    rebuild();
}

void WrapTagsWidget::rebuild()
{
    // Deletion waits for the event loop, so the old boxes are hidden at once or they would show
    // among the new ones.
    for (QWidget* w : m_tagWidgets) {
        w->hide();
        w->deleteLater();
    }
    m_tagWidgets.clear();
    m_builtFlags.clear();
    for (int i = 0; i < m_tags.size(); ++i) {
        const TagInfo& tag = *m_tags[i];
        const bool selected = tag.selected.value_or(false);
        m_builtFlags.append(selected);
        auto* text = CommonText::of(tag.text.value_or(QString()), 24,
                                    QColor::fromRgba(selected ? 0xFF6C7DFF : 0xFF666666), {.maxLines = 1});
        auto* box = new CommonClickWidget(text, {.height = 48,
                                                 .backgroundColor = QColor(Qt::white),
                                                 .padding = QMarginsF(10, 0, 10, 0),
                                                 .alignment = Qt::AlignCenter,
                                                 .radius = 4,
                                                 .borderWidth = 1,
                                                 .borderColor = QColor::fromRgba(selected ? 0xFF6C7DFF : 0xFFDDDDDD),
                                                 .onTap = [this, i] { tapTag(i); }});
        box->setObjectName(QStringLiteral("tag%1").arg(i));
        box->setParent(this);
        box->show();
        m_tagWidgets.append(box);
    }
    // Placed here because a rebuild at an unchanged size brings no resize event; the parent layout
    // is then told that the height may differ.
    layoutTags(width(), true);
    updateGeometry();
}

void WrapTagsWidget::tapTag(int index)
{
    if (index < 0 || index >= m_tags.size()) return;
    TagInfo& tapped = *m_tags[index];
    // Taken from the last build, since the loop below clears the records. In mode 1 a tap on the
    // chosen tag thus leaves none chosen.
    const bool wasSelected = m_builtFlags.value(index, tapped.selected.value_or(false));
    if (m_mode == 1) {
        for (auto& tag : m_tags) tag->selected = false;
        tapped.selected = !wasSelected;
    } else {
        tapped.selected = !tapped.selected.value_or(false);
    }
    // Rebuilt after the tap has finished: the tapped box is still handling it.
    QTimer::singleShot(0, this, [this] { rebuild(); });
    if (m_onTap) m_onTap(tapped);
}

int WrapTagsWidget::layoutTags(int width, bool place) const
{
    if (m_tagWidgets.isEmpty()) return 0;
    const int gap = int(std::lround(SizeAdapter::width(10)));
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (QWidget* w : m_tagWidgets) {
        const QSize size = w->sizeHint();
        const int tagWidth = std::min(size.width(), std::max(1, width));
        // The first box of a row never wraps, however narrow the width. With width 200, gap 10 and
        // three boxes of 90 x 48, the second ends at 190 and stays; the third would end at 290, so
        // it starts a row at y = 58, and the height returned is 106.
        if (x > 0 && x + tagWidth > width) {
            x = 0;
            y += rowHeight + gap;
            rowHeight = 0;
        }
        if (place) w->setGeometry(x, y, tagWidth, size.height());
        x += tagWidth + gap;
        rowHeight = std::max(rowHeight, size.height());
    }
    return y + rowHeight;
}

int WrapTagsWidget::heightForWidth(int width) const
{
    return layoutTags(width, false);
}

QSize WrapTagsWidget::sizeHint() const
{
    int w = 0;
    for (QWidget* tag : m_tagWidgets) w += tag->sizeHint().width();
    // Beyond 600 more tags ask for more rows, not more width.
    const int width = std::min(w, 600);
    return QSize(width, heightForWidth(width));
}

void WrapTagsWidget::resizeEvent(QResizeEvent*)
{
    layoutTags(width(), true);
}
