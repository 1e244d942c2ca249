#pragma once
// Shared set-up of the UI kit tests: a window root of a given size on the
// offscreen platform, animations off, a manual clock, an empty container.
#include "framework/clock.h"
#include "framework/dependency_container.h"
#include "framework/translations.h"
#include "framework/ui/app_frame.h"
#include "framework/ui/transitions.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

#include <qcoro/qcorotask.h>

#include "framework/route_future.h"
#include "support/finger.h"
#include "support/picture_file.h"
#include "support/screenshot.h"
#include "support/test_paths.h"

// Runs queued work (rebuilds, first-frame callbacks, route results, deletions).
inline void pump(int rounds = 4)
{
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

class UiKitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Transitions::setEnabled(false);
        Clock::install(&clock);
        Di::reset();
    }
    void TearDown() override
    {
        frame.reset();
        pump();
        Di::reset();
        Clock::install(nullptr);
        Translations::setLocale(LocaleCode{QStringLiteral("zh"), QStringLiteral("CN")});
    }

    // A shown window root of the size, with an optional home page.
    AppFrame* makeFrame(QSize size = QSize(1920, 1080), std::function<QWidget*()> home = {},
                        LocaleCode locale = {QStringLiteral("zh"), QStringLiteral("CN")})
    {
        AppFrameOptions options;
        options.home = std::move(home);
        options.locale = locale;
        frame = std::make_unique<AppFrame>(options);
        frame->resize(size);
        frame->show();
        pump();
        return frame.get();
    }

    ManualClock clock;
    std::unique_ptr<AppFrame> frame;
};

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// The value a route or dialog answers, once its opener has resumed.
struct RouteAnswer
{
    QVariant value;
    bool done = false;
};

inline QCoro::Task<> awaitRouteInto(RouteFuture future, std::shared_ptr<RouteAnswer> answer)
{
    answer->value = co_await future;
    answer->done = true;
}

inline std::shared_ptr<RouteAnswer> watchRoute(RouteFuture future)
{
    auto answer = std::make_shared<RouteAnswer>();
    awaitRouteInto(std::move(future), answer);
    return answer;
}

// Saves a picture of the widget under build/screenshots for a look by eye.
inline QString saveShot(QWidget* widget, const QString& name)
{
    const QString dir = (testBinDir() + QStringLiteral("/../screenshots"));
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    savePicture(widget->grab().toImage(), path);
    return path;
}
