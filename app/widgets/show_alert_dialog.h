#pragma once
// An alert with its words (widgets/alert_message.h: the program's own whole,
// what a peer sent bounded, the question and buttons always shown) and a row
// of buttons. A button closes the alert with its index (the first button with
// that text) and then reports it; a tap outside closes it with 0 only when
// the alert allows it.
#include "widgets/alert_message.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class ShowAlertDialog : public QWidget
{
    Q_OBJECT
public:
    // An alert of the program's own words.
    ShowAlertDialog(QString message, QStringList buttonTexts, std::function<void(int)> onButtonClick = {},
                    std::optional<bool> closeOnOutsideTap = std::nullopt, QWidget* parent = nullptr);
    ShowAlertDialog(AlertMessage words, QStringList buttonTexts, std::function<void(int)> onButtonClick = {},
                    std::optional<bool> closeOnOutsideTap = std::nullopt, QWidget* parent = nullptr);

    const AlertMessage words;
    // Its text (words.text).
    const QString message;
    const QStringList buttonTexts;
    const std::function<void(int)> onButtonClick;
    // Only true closes on a tap outside; absent means such taps do nothing.
    const std::optional<bool> closeOnOutsideTap;

    QWidget* panel() const { return m_panel; }
    void pressButton(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void close(const QVariant& value);

    QPointer<QWidget> m_panel;
    bool m_pressed = false;
};
