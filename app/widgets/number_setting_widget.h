#pragma once
// A minus / number / plus stepper. It changes no number itself: the caller
// applies its step and bounds in the actions and rebuilds it. The grey minus
// is a hint only; a tap on it still runs the reduce action. The number shows
// whole (a weighed quantity's three decimals): the stepper is never narrower
// than the two keys and the number at its least size, nor than `width`
// (design units) when one is given.
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class NumberSettingWidget : public QWidget
{
    Q_OBJECT
public:
    NumberSettingWidget(std::function<void()> onAdd, bool reduceEnabled, QString number, std::function<void()> onReduce,
                        bool highlighted, std::optional<double> width = std::nullopt,
                        std::function<void()> numberClicked = {}, QWidget* parent = nullptr);

    QWidget* minusKey() const { return m_minus; }
    QWidget* numberKey() const { return m_number; }
    QWidget* plusKey() const { return m_plus; }
    QString minusPicture() const { return m_minusPicture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_highlighted;
    QWidget* m_minus;
    QWidget* m_number;
    QWidget* m_plus;
    QString m_minusPicture;
};
