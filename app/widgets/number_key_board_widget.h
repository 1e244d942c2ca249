#pragma once
// The on-screen number keypad of the till: 1 to 9, 0, the decimal point (when
// decimals are allowed), delete and a confirm key. Each accepted key hands the
// new text to the change action; the keypad keeps no text of its own besides
// its controller's.

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

#include "common/number_key_board_controller.h"

struct NumberKeyBoardOptions
{
    NumberKeyBoardOptions() {}

    std::function<void(const std::optional<QString>& text)> onChange;
    std::function<void()> onConfirm;
    QColor backgroundColor = Qt::white;
    NumberKeyBoardController::Limits limits;
    // The confirm key's text; empty: the text of "str_queding".
    QString confirmLabel;
};

class NumberKeyBoardWidget : public QWidget
{
    Q_OBJECT
public:
    NumberKeyBoardWidget(NumberKeyBoardController* controller, NumberKeyBoardOptions options,
                         QWidget* parent = nullptr);

    // One key: "DEL", "OK", a digit, "." or "" (a blank key).
    void onButtonClicked(const QString& key);
    // The key button sending `key` (tests tap it as a person would); nullptr for none.
    QWidget* keyButton(const QString& key) const;

private:
    QWidget* buildKeyButton(const QString& key);

    NumberKeyBoardController* m_controller;
    NumberKeyBoardOptions m_options;
};
