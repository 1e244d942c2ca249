#pragma once
// The keyboard focus of a field, kept apart from the widget that shows it: a
// controller owns the node and outlives the widgets that its page rebuilds;
// each new widget attaches itself, and a node that had the focus passes it on.
#include "framework/rx.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

class FocusNode : public QObject
{
    Q_OBJECT
public:
    explicit FocusNode(QObject* parent = nullptr);

    // The widget that stands for the node now (a new one replaces the old).
    void attach(QWidget* widget);
    QWidget* widget() const { return m_widget; }

    // The focus lies on the node's widget or on a widget inside it.
    bool hasFocus() const;
    // The focus lies on the node's widget itself.
    bool hasPrimaryFocus() const;
    // Gives the node's widget the focus; without a shown widget the request
    // waits until one is attached and shown.
    void requestFocus();
    void unfocus();

    // For the attached widget's showEvent: serves a waiting request.
    void widgetShown();

signals:
    // After every change of hasFocus() or hasPrimaryFocus().
    void focusChanged(bool hasFocus);

private:
    void update();

    QPointer<QWidget> m_widget;
    bool m_hasFocus = false;
    bool m_hasPrimaryFocus = false;
    bool m_requested = false;
};

// Keeps `hasFocus` equal to the node's focus from now on, logs each change
// under `owner`, then runs `then` (when set) with the new value.
void followFocus(FocusNode* node, Rx<bool>& hasFocus, const char* owner, std::function<void(bool)> then = nullptr);
