#pragma once
// One receipt printer in the printer list: its icon, name, a "not enabled"
// badge while disabled, its type and paper width and an arrow. Dragged to
// the left it reveals its delete action; a tap opens the printer, or closes
// the action while it shows.

#include "models/ticket_printer_configuration.h"

#include <QWidget>

#include <functional>

class PrinterConfigurationItemWidget : public QWidget
{
    Q_OBJECT
public:
    PrinterConfigurationItemWidget(const TicketPrinterConfiguration& configuration, std::function<void()> onTap,
                                   std::function<void()> onDelete, QWidget* parent = nullptr);

    // Runs when the delete action comes into view, so that the list can close any other one.
    std::function<void()> onActionOpened;

    bool isActionOpen() const { return m_open; }
    void openAction();
    void closeAction();
    QWidget* deleteAction() const { return m_action; }
    QWidget* content() const { return m_content; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeContent(int offset);
    int actionWidth() const;

    std::function<void()> m_onTap;
    std::function<void()> m_onDelete;
    QWidget* m_content;
    QWidget* m_action;
    bool m_open = false;
    bool m_dragging = false;
    int m_pressX = 0;
    int m_offset = 0;
};
