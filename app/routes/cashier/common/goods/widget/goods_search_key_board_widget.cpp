/*
 * Lays out the keys as tap tiles in four stretching rows and reports taps through the two
 * callbacks given at construction. The widget holds no typed text, so the key being edited belongs
 * to whoever supplied those callbacks. Tiles are named after their text, and that name is how a
 * single key is found again later.
 */
#include "routes/cashier/common/goods/widget/goods_search_key_board_widget.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "framework/size_adapter.h"
#include "widgets/asset_image.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"

namespace {

// Chooses the look of the tile and completes its object name; it is not passed to the input
// action. The other keys are single characters, so none can have the same name.
const QString kDeleteKey = QStringLiteral("DEL");

TapBox* keyTile(const QString& text, const std::function<void()>& onTap)
{
    TapBoxLook look;
    look.radius = SizeAdapter::width(6);
    const bool isDelete = text == kDeleteKey;
    look.background = isDelete ? QColor(0xFF6C7DFF) : QColor(Qt::white);
    look.highlight = isDelete ? QColor(0xFF4F63FC) : QColor(0xFFE4E7EF);
    look.border = isDelete ? QColor(Qt::transparent) : QColor(0xFFD5D8E0);
    look.borderWidth = isDelete ? 0 : 1;
    look.alignment = Qt::AlignCenter;
    QWidget* face = nullptr;
    if (isDelete) {
        auto* image = new AssetImageView(AssetImage::pixmap(QStringLiteral("images/keybord_back.png")),
                                         QSizeF(SizeAdapter::width(48), SizeAdapter::width(34)));
        image->assetName = QStringLiteral("images/keybord_back.png");
        face = image;
    } else {
        face = CommonText::of(text, 28, QColor(0xFF222222),
                              {.fontWeight = 500, .maxLines = 1, .textAlign = Qt::AlignCenter});
    }
    auto* tile = new TapBox(face, look, onTap, {});
    tile->setObjectName(QStringLiteral("searchKey_") + text);
    // Expanding with a minimum of one pixel leaves the size to the stretch factors of the rows.
    // Otherwise the face's own size could widen one key against its neighbours.
    tile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    tile->setMinimumSize(1, 1);
    return tile;
}

}  // namespace

GoodsSearchKeyBoardWidget::GoodsSearchKeyBoardWidget(std::function<void(const QString&)> inputAction,
                                                     std::function<void()> deleteAction, Options options,
                                                     QWidget* parent)
    : QWidget(parent), m_background(options.backgroundColor)
{
    setObjectName(QStringLiteral("goodsSearchKeyBoard"));
    const int hGap = qRound(SizeAdapter::width(options.horizontalGap));
    const int vGap = qRound(SizeAdapter::height(options.verticalGap));
    auto* column = new QVBoxLayout(this);
    // No side margins here, because the rows bring their own.
    column->setContentsMargins(0, vGap, 0, vGap);
    column->setSpacing(vGap);

    auto addKeys = [&](QHBoxLayout* row, const QString& keys) {
        for (const QChar c : keys) {
            const QString text(c);
            // The tile outlives this constructor, so its handler holds copies of the action and
            // the text. The stretch of 2 lets rows be indented by half a key: ten keys make 20,
            // the third row 1 + 9 x 2 + 1 = 20, the fourth 2 + 7 x 2 + 4 = 20, which keeps the
            // letters about equally wide.
            row->addWidget(keyTile(text, [inputAction, text] { inputAction(text); }), 2);
        }
    };
    auto newRow = [&] {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(hGap, 0, hGap, 0);
        row->setSpacing(hGap);
        column->addLayout(row, 1);
        return row;
    };
    addKeys(newRow(), QStringLiteral("1234567890"));
    addKeys(newRow(), QStringLiteral("QWERTYUIOP"));
    QHBoxLayout* third = newRow();
    third->addStretch(1);
    addKeys(third, QStringLiteral("ASDFGHJKL"));
    third->addStretch(1);
    QHBoxLayout* fourth = newRow();
    fourth->addStretch(2);
    addKeys(fourth, QStringLiteral("ZXCVBNM"));
    fourth->addWidget(keyTile(kDeleteKey, [deleteAction] { deleteAction(); }), 4);
}

// Matches the exact name, so "a" finds nothing while "A" does; the answer is then null.
QWidget* GoodsSearchKeyBoardWidget::key(const QString& text) const
{
    return findChild<QWidget*>(QStringLiteral("searchKey_") + text);
}

void GoodsSearchKeyBoardWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
}
