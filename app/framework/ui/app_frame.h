#pragma once
// The root of a window: the design size of the screen-size adapter, the
// translations and the locale, the root navigator with its home page and
// named routes, and the window's overlay slot above every page. A resize
// rebuilds what depends on the size; a locale change rebuilds what shows texts.
#include "framework/translations.h"
#include "framework/ui/navigator.h"

#include <QHash>
#include <QSizeF>
#include <QWidget>

#include <optional>

class OverlaySlot;

struct AppFrameOptions
{
    AppFrameOptions() {}  // not an aggregate: see RouteSettings

    QSizeF designSize{1920, 1080};
    // Translation key of the window title (empty: no title).
    QString titleKey;
    // The page at the initial route "/".
    std::function<QWidget*()> home;
    QHash<QString, std::function<QWidget*(const RouteSettings&)>> routes;
    QList<RouteObserver*> routeObservers;
    // The tables; none: the language pack's.
    std::optional<TranslationKeys> translations;
    // The current locale; none: the system locale.
    std::optional<LocaleCode> locale;
    LocaleCode fallbackLocale{QStringLiteral("en"), QStringLiteral("US")};
};

class AppFrame : public QWidget
{
    Q_OBJECT
public:
    explicit AppFrame(AppFrameOptions options, QWidget* parent = nullptr);
    ~AppFrame() override;

    Navigator* navigator() const { return m_navigator; }
    OverlaySlot* overlay() const { return m_overlay; }
    // Takes the locale as the current one and shows every text in its language.
    void relocalise(const LocaleCode& locale);

    // The newest live frame (the window of this process).
    static AppFrame* current();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateTitle();

    AppFrameOptions m_options;
    Navigator* m_navigator;
    OverlaySlot* m_overlay;
};
