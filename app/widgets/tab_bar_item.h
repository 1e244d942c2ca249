#pragma once
// Entries of the two vertical menus: the main window's navigation column
// (TabBarItem, with an optional red dot) and the settlement screen's
// payment-mode column (SettleTabBarItem).
#include <QFont>
#include <QString>
#include <QWidget>

#include <functional>

class CommonTextLabel;

class TabBarItem : public QWidget
{
    Q_OBJECT
public:
    TabBarItem(QString selectedImage, QString image, QString label, bool selected, std::function<void()> onTap,
               bool visible = true, bool redDot = false, QWidget* parent = nullptr);

    bool isSelected() const { return m_selected; }
    bool showsRedDot() const { return m_redDot && m_visible; }
    QWidget* redDot() const { return m_dot; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    // A press that reaches the entry itself (none of its parts took it) taps it too.
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void fitLabel();

    bool m_selected;
    bool m_visible;
    bool m_redDot;
    std::function<void()> m_onTap;
    QWidget* m_dot = nullptr;
    CommonTextLabel* m_label = nullptr;
    QFont m_labelFont;
};

class SettleTabBarItem : public QWidget
{
    Q_OBJECT
public:
    SettleTabBarItem(QString selectedImage, QString image, QString label, bool selected, std::function<void()> onTap,
                     QWidget* parent = nullptr);
    bool isSelected() const { return m_selected; }

private:
    bool m_selected;
};
