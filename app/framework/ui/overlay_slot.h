#pragma once
// The one overlay slot of a window: a toast or the loading overlay, never
// both. Showing either first removes what the slot shows; dismissing removes
// whatever it shows. The toast lets taps through everywhere outside its panel;
// the loading overlay swallows every tap in the window. Both are drawn as
// their panel alone: the loading overlay takes the window's taps where the
// window receives them, so that neither its showing nor its going draws the
// page under it again. What is typed meanwhile (a scan) is held and handed,
// once the wait ends and before any key typed after it, to the field that has
// the focus then; when no field of a page that was there takes it (a field of
// a dialog never does), a lasting toast names the codes not taken, a code the
// wait's end cut in two named whole.
#include "framework/clock.h"
#include "framework/overlay_presenter.h"
#include "framework/rx.h"
#include "framework/ui/held_keys.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>

class QKeyEvent;

class OverlaySlot : public QObject, public OverlayPresenter
{
    Q_OBJECT
public:
    enum class Kind { none, toast, loading };

    explicit OverlaySlot(QWidget* window);
    ~OverlaySlot() override;

    void showToast(const QString& text) override;
    // A toast that stays until the next tap in the window or the next item.
    void showLastingToast(const QString& text);
    void showLoading() override;
    void dismiss() override;
    void dismissLoading() override;
    void nameUntakenCode(const QString& code, const QString& why) override;
    // A code scanned while a question was open, which no field took
    // (QuestionGuard): named in the lasting message, to be scanned again.
    void nameCodeAtQuestion(const QString& code);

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
    // The codes a refusal names: the newest ones, and a count of the rest.
    static constexpr int refusedCodesNamed = 3;
    // A pause of the keys this long ends a code that a refusal named while
    // it was being typed (a scanner's keys come a few ms apart).
    static constexpr int codeGapMs = 300;

signals:
    // The loading overlay went: a field may take the focus back before the
    // keys typed during the wait are handed on (on a later turn).
    void loadingEnded();

protected:
    // While the loading overlay is up, takes the taps the window receives and
    // holds what is typed; a tap ends a lasting toast.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void takeTaps(bool take);
    void showToastItem(const QString& text, bool lasting);
    // The wait ended: keys held are handed on a later turn, or before the
    // next input if it comes sooner.
    void waitEnded();
    void handOverHeldKeys();
    // Why a code was not taken: typed during a wait and taken by no field,
    // scanned while a question was open, or its goods not put in the cart.
    enum class Untaken { held, atQuestion, notAdded };
    // Names the codes in the lasting toast, beside the message the wait ended
    // with and the codes named before and not yet tapped away.
    void refuse(QStringList codes, const QString& before, bool inProgress, Untaken why);
    void showRefusal();
    // The rest of a code named while being typed joins it, never a field.
    bool continueRefusedCode(const QKeyEvent& key);
    void endRefusedCode();
    bool filterKey(QEvent* event);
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
    // The toast shown stays until a tap.
    bool m_lasting = false;
    HeldKeys m_heldKeys;
    bool m_handOverQueued = false;
    // What the refusal shown names: the codes named since the cashier last
    // tapped it away (`m_refusalOpen`), all held during a wait or not.
    QString m_refusedBefore;
    QStringList m_refusedCodes;
    bool m_refusalOpen = false;
    // Why all of them were not taken; notAdded when the reasons differ.
    Untaken m_refusedWhy = Untaken::held;
    QString m_refusalShown;
    // The lasting message a wait or a short toast covers: shown again when
    // they end, until a tap.
    QString m_lastingAside;
    // Its last code was cut by the end of the wait: the keys of the rest join
    // it until its Enter, a pause, a tap or another key.
    bool m_codeInProgress = false;
    std::unique_ptr<ClockTimer> m_codeGap;
    RxSubscription m_languageWatch;
};
