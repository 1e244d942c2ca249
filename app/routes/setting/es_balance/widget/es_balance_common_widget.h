#pragma once
// The parts the scale pages share: dividers, the read-only and the forward
// rows of a card, the tables of goods and hot keys, the bottom action bar with
// its one button, the round choice rows, the scale card of the list, and the
// label sample and tip icon that the DaHua label page shows.

#include "models/es_balance_configuration.h"
#include "widgets/slidable_action_row.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QWidget;

class EsBalanceCommonWidget
{
public:
    static QWidget* buildDivider(double left = 0);
    // A card row: the label at the left and a value at the right.
    static QWidget* buildInfoRow(const QString& label, const QString& value, const QString& objectName);
    // A card row with a forward arrow that runs `onTap`.
    static QWidget* buildForwardRow(const QString& label, std::function<void()> onTap, const QString& objectName);
    // A row with a round check mark; `onTap` chooses it.
    static QWidget* buildChoiceRow(const QString& label, bool chosen, std::function<void()> onTap,
                                   const QString& objectName);
    // A heading over a card's rows.
    static QWidget* buildHeading(const QString& text);
    // A white card holding `rows` with dividers between them.
    static QWidget* buildCard(const QList<QWidget*>& rows, const QString& objectName);
    // A table: the headings and one row a line, each row's accessible name its
    // cells joined by "|". A cell in `accentColumn` that is empty shows `accentText`;
    // each of `figureColumns` (a barcode, a price) keeps the room of a 13-digit
    // amount on one line and a gap after it.
    static QWidget* buildTable(const QStringList& headings, const std::vector<QStringList>& rows,
                               const QString& rowName, int accentColumn = -1, const QString& accentText = QString(),
                               const QList<int>& figureColumns = {});
    // The white bar at the bottom of an upload page with its one button.
    static QWidget* buildBottomBar(const QString& text, std::function<void()> onTap, const QString& objectName);
    // The 40 x 30 mm sample label and the tip mark, drawn here.
    static QWidget* buildLabelSample(double width, double height);
    static QWidget* buildTipIcon(double size);
};

// One scale in the list: a white card with its name, address and brand; slid
// to the left it uncovers "edit" and "delete", each a fifth of its width.
class EsBalanceItemWidget : public SlidableActionRow
{
    Q_OBJECT
public:
    EsBalanceItemWidget(const EsBalanceConfiguration& configuration, std::function<void()> onTap,
                        std::function<void()> onEdit, std::function<void()> onDelete, QWidget* parent = nullptr);
};
