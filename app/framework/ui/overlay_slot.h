#pragma once
// The one overlay slot of a window: a toast or the loading overlay, never
// both. Showing either first removes what the slot shows; dismissing removes
// whatever it shows. The toast lets taps through everywhere outside its panel;
// the loading overlay swallows every tap in the window. Both are drawn as
// their panel alone: the loading overlay takes the window's taps where the
// window receives them, so that neither its showing nor its going draws the
// page under it again.
#include "framework/clock.h"
#include "framework/overlay_presenter.h"
#include "framework/rx.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

class OverlaySlot : public QObject, public OverlayPresenter
{
    Q_OBJECT
public:
    enum class Kind { none, toast, loading };

    explicit OverlaySlot(QWidget* window);
    ~OverlaySlot() override;

    void showToast(const QString& text) override;
    void showLoading() override;
    void dismiss() override;
    void dismissLoading() override;

    Kind kind() const { return m_kind; }
    QString toastText() const { return m_text; }
    // The text the current item shows (the toast's, or the loading overlay's
    // in the current language); empty when the slot is empty.
    QString shownText() const;
    // The widget that shows the current item (nullptr when empty).
    QWidget* itemWidget() const { return m_item; }
    // Nothing shown and nothing still fading out.
    bool idle() const { return m_item == nullptr && m_leaving == nullptr; }
    // Keeps the item placed when the window changes size.
    void relayout();

    static constexpr int toastDurationMs = 2000;
    static constexpr int fadeMs = 200;

protected:
    // While the loading overlay is up, takes the taps the window receives.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void takeTaps(bool take);
    // The filter stays while the overlay is up or a press it took is held.
    void filterWhileNeeded();
    void clear();
    void leave();
    void place(QWidget* item);
    // A loading overlay shown before the language changed speaks the new one.
    void retranslate();

    QWidget* m_window;
    Kind m_kind = Kind::none;
    QString m_text;
    QPointer<QWidget> m_item;
    // The item fading out after a dismiss; a new item removes it at once.
    QPointer<QWidget> m_leaving;
    std::unique_ptr<ClockTimer> m_expiry;
    // The facility keeps its last corner radius: 5 pixels until the loading
    // overlay has been shown once, then 10 design units.
    bool m_loadingShownOnce = false;
    bool m_takingTaps = false;
    bool m_filtering = false;
    Qt::MouseButtons m_heldButtons;
    bool m_heldTouch = false;
    RxSubscription m_languageWatch;
};
