#pragma once
// An amount field of the settlement: a framed box with its label on the left
// and its value on the right. It takes its input from physical key presses
// while it has the focus (a tap gives it the focus when enabled); an on-screen
// key pad writes the controller's text instead.
#include "framework/rx.h"
#include "routes/cashier/settlement/widget/settle_text_field_controller.h"

#include <QFont>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

struct SettleAmountTextFieldOptions
{
    QString title;
    QString hintText;  // shown while the text is empty; empty: "0"
    bool enable = true;
    QString suffix;  // after the value ("%"); empty: a space
};

class SettleAmountTextField : public QWidget
{
    Q_OBJECT
public:
    SettleAmountTextField(SettleTextFieldController* controller, SettleAmountTextFieldOptions options,
                          QWidget* parent = nullptr);

    // The text when not empty, else the hint when not empty, else "0".
    static QString formatValue(const QString& text, const QString& hintText);
    QString formatValue() const;
    QString title() const { return m_options.title; }

    // Where the label, the amount and the suffix are drawn, and with which fonts.
    struct Layout
    {
        QString title;  // elided when the box is narrow
        QString value;
        QFont titleFont;
        QFont valueFont;
        QFont suffixFont;
        QRectF titleRect;
        QRectF valueRect;
        QRectF suffixRect;
        double valueShare = 1;  // of the amount's full font size
    };
    Layout layout() const;
    // Below this share of its size, an amount beside its label goes under it instead.
    static constexpr double kLeastBesideShare = 0.6;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    QPointer<SettleTextFieldController> m_controller;
    SettleAmountTextFieldOptions m_options;
    RxSubscription m_textWatch;
    RxSubscription m_focusWatch;
};
