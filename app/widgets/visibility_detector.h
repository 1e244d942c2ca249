#pragma once
// Watches how much of its child is on screen and reports each change of that
// fraction (0 hidden .. 1 fully shown): when the child or a page around it is
// shown or hidden (a tab switched away, a page pushed over it) and when it is
// moved or resized inside a clipping parent (a scroll pane). Covering overlays
// such as dialogs do not count: the child is still shown under them.

#include <QString>
#include <QWidget>

#include <functional>

class VisibilityDetector : public QWidget
{
    Q_OBJECT
public:
    using Callback = std::function<void(double visibleFraction)>;

    VisibilityDetector(QString key, QWidget* child, Callback onVisibilityChanged, QWidget* parent = nullptr);

    const QString& key() const { return m_key; }
    // The fraction as reported last; -1 before the first report.
    double lastReported() const { return m_reported; }
    // The child's share that lies inside every clipping parent, 0 when hidden.
    double visibleFraction() const;

protected:
    bool event(QEvent* event) override;

private:
    void schedule();
    void report();

    QString m_key;
    Callback m_callback;
    double m_reported = -1;
    bool m_scheduled = false;
};
