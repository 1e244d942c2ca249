#pragma once
// The choice of one image file (jpg, jpeg, png) in the file selector titled
// "str_tupianxuanze". A cancelled selector reports nothing.
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QFileDialog;

class CommonChooseImageHandler
{
public:
    explicit CommonChooseImageHandler(std::function<void(const QString& path)> onChosen)
        : m_onChosen(std::move(onChosen))
    {
    }

    // Opens the selector and completes once the callback has been called (or
    // the selector was cancelled).
    QCoro::Task<> selectImageFile(QWidget* parent = nullptr);
    // The chosen file's path; none when the selector was cancelled.
    static QCoro::Task<std::optional<QString>> chooseImageFile(QWidget* parent);
    // The selector while it is open (tests choose a file through it).
    static QFileDialog* openSelector();

private:
    std::function<void(const QString&)> m_onChosen;
};
