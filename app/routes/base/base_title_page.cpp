/*
 * Builds a page as a tap area holding a title bar above a stretching body, each in its own
 * coloured box. The back row is a tap area inside the bar and leads to onBack(); mouse releases
 * that no child accepts travel up to the page's own area and lead to onClicked().
 */
#include "routes/base/base_title_page.h"

#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "framework/ui/nav.h"
#include "utils/keyboard_util.h"
#include "utils/log_util.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <functional>

namespace {

// Calls an action when it is tapped.
class TitleTapArea : public QWidget
{
public:
    explicit TitleTapArea(std::function<void()> onTap, QWidget* parent = nullptr)
        : QWidget(parent), m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Qt sends the release to the widget that was pressed, so dragging out before letting go
        // cancels the tap. The event stays accepted, which keeps a tap on the back row from also
        // reaching the page's onClicked().
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap) m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

// The back arrow, a chevron pointing left.
class BackArrow : public QWidget
{
public:
    explicit BackArrow(int side, QColor colour) : m_colour(colour) { setFixedSize(side, side); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The stroke is a ninth of the width but at least 1.5: a side of 18 gives 2, a side of 9
        // is raised from 1 to 1.5.
        QPen pen(m_colour, std::max(1.5, width() / 9.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        const double w = width();
        const double h = height();
        QPainterPath path;
        // The points are fractions of the size, so the chevron scales with it: in a 100 x 100
        // widget it runs (68,12), (30,50), (68,88).
        path.moveTo(w * 0.68, h * 0.12);
        path.lineTo(w * 0.30, h * 0.50);
        path.lineTo(w * 0.68, h * 0.88);
        painter.drawPath(path);
    }

private:
    QColor m_colour;
};

// Lays the back row at the left, the right part at the right and the title
// centred over the whole width, whatever the two sides hold.
class TitleBar : public QWidget
{
public:
    TitleBar(QWidget* back, QLabel* title, QWidget* right) : m_back(back), m_title(title), m_right(right)
    {
        // The bar becomes the parent of its parts and deletes them with itself. Either side may be
        // null; the title may not, as it is used unchecked below.
        for (QWidget* part : {back, static_cast<QWidget*>(title), right}) {
            if (part != nullptr) part->setParent(this);
        }
        // The title spans the whole bar: it stays below the two sides and lets
        // their clicks through.
        m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Without this the title, which covers the whole bar, could be painted over the sides.
        m_title->lower();
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // Centring over the full rectangle keeps the title in place when the sides differ in
        // width.
        m_title->setGeometry(rect());
        if (m_back != nullptr) {
            const QSize hint = m_back->sizeHint();
            m_back->setGeometry(0, (height() - hint.height()) / 2, hint.width(), hint.height());
        }
        if (m_right != nullptr) {
            const QSize hint = m_right->sizeHint();
            // Flush right and centred vertically: in an 800 x 80 bar a 120 x 40 part lands at x
            // 680, y 20.
            m_right->setGeometry(width() - hint.width(), (height() - hint.height()) / 2, hint.width(), hint.height());
        }
    }

private:
    QWidget* m_back;
    QLabel* m_title;
    QWidget* m_right;
};

QLabel* titleText(const QString& content, double designSize, QRgb colour)
{
    auto* label = new QLabel(content);
    QFont font = label->font();
    // The scaled size is cut to a whole pixel and kept at 1 or more, because QFont refuses a pixel
    // size of 0.
    font.setPixelSize(std::max(1, static_cast<int>(SizeAdapter::textSize(designSize))));
    font.setWeight(QFont::Normal);
    label->setFont(font);
    // name() writes only red, green and blue, so an alpha in the colour is dropped. The
    // transparent background lets the bar's own colour show.
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(QColor::fromRgba(colour).name()));
    return label;
}

}  // namespace

QWidget* BaseTitlePageState::build()
{
    // Stays null when the back row is hidden, and TitleBar then skips that side.
    QWidget* back = nullptr;
    if (!isHideBackWidget()) {
        auto* row = new TitleTapArea([this] { onBack(); });
        row->setObjectName(QStringLiteral("backRow"));
        row->setFixedHeight(scaledPx(60));
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(scaledPx(16), 0, scaledPx(16), 0);
        rowLayout->setSpacing(scaledPx(8));
        rowLayout->addWidget(new BackArrow(scaledPx(22), QColor::fromRgba(kBackColour)));
        rowLayout->addWidget(titleText(trKey(QStringLiteral("str_back")), 24, kBackColour));
        // A gap of 8 before the tap area.
        back = new QWidget;
        auto* gap = new QHBoxLayout(back);
        // The margin belongs to the wrapper, not the row, so a tap on the gap does not go back.
        gap->setContentsMargins(scaledPx(8), 0, 0, 0);
        gap->addWidget(row);
    }
    QLabel* title = titleText(buildTitleString(), 28, kTitleColour);
    title->setObjectName(QStringLiteral("titleText"));
    title->setAlignment(Qt::AlignCenter);
    auto* bar = new TitleBar(back, title, buildTitleBarRightWidget());
    bar->setFixedHeight(scaledPx(kTitleBarHeight));

    auto* page = new TitleTapArea([this] { onClicked(); });
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(filled(bar, titleBarBackgroundColor()));
    // The stretch of 1 gives the body all the height that the fixed bar leaves.
    layout->addWidget(filled(buildContentWidget(context()), customContentBackgroundColor()), 1);
    // Undoes the pointing hand that TitleTapArea sets on itself; the back row has set its own and
    // keeps it.
    page->setCursor(Qt::ArrowCursor);
    return page;
}

void BaseTitlePageState::onBack()
{
    // Without a root navigator the tap does nothing.
    if (Navigator* root = Nav::root()) root->pop();
}

void BaseTitlePageState::onClicked()
{
    MLog::d("BaseTitlePage 》》》onClicked");
    KeyboardUtil::hide();
}
