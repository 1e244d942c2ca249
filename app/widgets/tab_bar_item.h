#pragma once
// Entries of the two vertical menus: the main window's navigation column
// (TabBarItem, with an optional red dot) and the settlement screen's
// payment-mode column (SettleTabBarItem).
#include <QString>
#include <QWidget>

#include <functional>

class TabBarItem : public QWidget {
    Q_OBJECT
public:
    TabBarItem(QString selectedImage, QString image, QString label, bool selected, std::function<void()> onTap,
               bool visible = true, bool redDot = false, QWidget* parent = nullptr);

    bool isSelected() const { return m_selected; }
    bool showsRedDot() const { return m_redDot && m_visible; }
    QWidget* redDot() const { return m_dot; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_selected;
    bool m_visible;
    bool m_redDot;
    QWidget* m_dot = nullptr;
};

class SettleTabBarItem : public QWidget {
    Q_OBJECT
public:
    SettleTabBarItem(QString selectedImage, QString image, QString label, bool selected, std::function<void()> onTap,
                     QWidget* parent = nullptr);
    bool isSelected() const { return m_selected; }

private:
    bool m_selected;
};
