#pragma once
// The on-screen search keyboard of the goods search and AI pages: digits and
// capital Latin letters in four rows, and a wide delete key. A key gives its
// text to the input action; the delete key calls the delete action.

#include <QColor>
#include <QWidget>

#include <functional>

class GoodsSearchKeyBoardWidget : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        QColor backgroundColor = Qt::white;
        double horizontalGap = 16;  // design units, between keys and at the row ends
        double verticalGap = 24;    // design units, above, between and below the rows
    };

    GoodsSearchKeyBoardWidget(std::function<void(const QString&)> inputAction, std::function<void()> deleteAction,
                              Options options, QWidget* parent = nullptr);

    // The key of a text ("A", "7", "DEL"), for tests.
    QWidget* key(const QString& text) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_background;
};
