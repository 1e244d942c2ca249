#pragma once
// The base of the centred dialogs: the dialog covers the whole route area
// with a transparent surface; a tap on it (outside the panel) closes the
// dialog without a value unless the dialog forbids it. In the centre sits the
// rounded panel with the dialog's content and, under it, the bottom content.
//
//   QVariant answer = co_await GetDialog::show(new MyDialog(...));
//   if (!answer.isValid()) co_return;   // closed by its close icon or a tap outside
#include "framework/route_future.h"
#include "framework/ui/base_widget.h"

#include <QColor>

#include <optional>

class BaseCenterDialogState;

class BaseCenterDialog : public BaseWidget
{
    Q_OBJECT
public:
    // Absent or true: a tap outside the panel closes the dialog.
    explicit BaseCenterDialog(std::optional<bool> closeOnOutsideTap = std::nullopt, QWidget* parent = nullptr)
        : BaseWidget(parent), m_closeOnOutsideTap(closeOnOutsideTap)
    {
    }

    std::optional<bool> closeOnOutsideTap() const { return m_closeOnOutsideTap; }
    bool closesOnOutsideTap() const { return m_closeOnOutsideTap.value_or(true); }

    // The state made by the dialog's own buildState.
    BaseWidgetState* getState() final;
    virtual BaseCenterDialogState* buildState() = 0;

    // The rounded panel (valid after the build), for tests and screenshots.
    QWidget* panel() const;

private:
    std::optional<bool> m_closeOnOutsideTap;
};

class BaseCenterDialogState : public BaseWidgetState
{
    Q_OBJECT
public:
    // The panel's background colour.
    virtual QColor getBackgroundColor() { return Qt::white; }
    // The panel's content; it sets its own width (and height, where fixed).
    virtual QWidget* buildChildWidget() = 0;
    // Under the panel, outside its rounded corners; by default nothing.
    virtual QWidget* buildBottomWidget();

    QWidget* build() final;

    // Closes the dialog's own route; the value completes the call that opened it.
    void closeDialog(const QVariant& value = {});

    QWidget* panel() const { return m_panel; }

private:
    QPointer<QWidget> m_panel;
};

class GetDialog
{
public:
    // Opens the dialog as a route over the whole window: a dismissible 54 %
    // black barrier and a linear zoom from 0 to full size in 300 ms. Completes
    // with the value the dialog was closed with (invalid for none).
    static RouteFuture show(QWidget* dialog);
};
