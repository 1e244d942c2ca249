#pragma once
// Pictures of windows for a look by eye, written under build/screenshots. A
// picture is taken once a named part of the page is shown, and a test fails
// when it never is, so a blank page does not pass.

#include "support/event_wait.h"
#include "support/picture_file.h"

#include <QDir>
#include <QImage>
#include <QWidget>

#include <source_location>
#include "support/test_paths.h"

// The shown descendant of `window` with that object name, or nullptr.
inline QWidget* shownChild(const QWidget* window, const QString& name)
{
    for (QWidget* widget : window->findChildren<QWidget*>(name))
        if (widget->isVisible()) return widget;
    return nullptr;
}

// Waits until `window` shows its child `childName`, then saves a picture of
// the window as `fileName` (".png" added when missing) and returns it; a null
// image when the child never showed (the test has failed then).
inline QImage shootShowing(QWidget* window, const QString& childName, QString fileName,
                           std::source_location where = std::source_location::current())
{
    const std::string what = "a shown " + childName.toStdString();
    if (!waitUntil([&] { return shownChild(window, childName) != nullptr; }, kWaitLimit, what, where)) return QImage();
    flushEvents();
    const QString dir = (testBinDir() + QStringLiteral("/../screenshots"));
    QDir().mkpath(dir);
    if (!fileName.endsWith(QStringLiteral(".png"))) fileName += QStringLiteral(".png");
    const QImage image = window->grab().toImage();
    savePicture(image, dir + QLatin1Char('/') + fileName);
    return image;
}
