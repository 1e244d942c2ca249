#pragma once
// The picture of a part of a screen, written as a file in the temporary
// folder. A part can be captured only when it is marked as a layer of its own
// (markBoundary) and shown.
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

class CaptureImage
{
public:
    // Marks the part as a separately painted layer that can be captured.
    static void markBoundary(QWidget* part);
    static bool isBoundary(const QWidget* part);

    // The path of a new file holding the part's picture (PNG bytes, named by
    // the local time to the microsecond with ".jpg"), rendered at a pixel
    // ratio of its width over its height; "" when the key marks nothing shown
    // or no layer. Throws std::runtime_error when rendering or writing fails.
    static QCoro::Task<QString> generate(QPointer<QWidget> key);
};
