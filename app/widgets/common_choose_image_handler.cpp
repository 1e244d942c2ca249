/*
 * Opens a file selector for images as a coroutine and passes the chosen path to the handler's
 * callback. chooseImageFile() wraps that callback flow in a temporary handler and returns the path
 * as its result instead. The selector opened last is kept in a function-local static, which
 * openSelector() reads.
 */
#include "widgets/common_choose_image_handler.h"

#include "framework/translations.h"

#include <QFileDialog>
#include <QStandardPaths>

#include <qcoro/qcorosignal.h>

namespace {
QPointer<QFileDialog>& current()
{
    // A QPointer turns null by itself once the selector is deleted, so openSelector() gives null
    // then rather than a dangling pointer.
    static QPointer<QFileDialog> dialog;
    return dialog;
}
}  // namespace

QFileDialog* CommonChooseImageHandler::openSelector()
{
    return current().data();
}

QCoro::Task<> CommonChooseImageHandler::selectImageFile(QWidget* parent)
{
    // Kept apart from the handler: the owner may drop it while the selector is open.
    const auto callback = m_onChosen;
    auto* dialog = new QFileDialog(parent, trKey(QStringLiteral("str_tupianxuanze")),
                                   QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                                   QStringLiteral("Images (*.jpg *.jpeg *.png)"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // On the offscreen platform the selector is a Qt widget rather than the system's own. The
    // option has to be set before the dialog is shown.
    dialog->setOption(QFileDialog::DontUseNativeDialog,
                      qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("offscreen"));
    current() = dialog;
    QPointer<QFileDialog> guard(dialog);
    dialog->open();
    const auto result = co_await qCoro(dialog, &QFileDialog::finished);
    QString chosen;
    if (guard && result == QDialog::Accepted && !guard->selectedFiles().isEmpty())
        chosen = guard->selectedFiles().first();
    // Deleted only now, not on closing: this step's resumption is queued on the
    // selector and would die with it.
    if (guard) guard->deleteLater();
    if (chosen.isEmpty()) co_return;
    if (callback) callback(chosen);
}

QCoro::Task<std::optional<QString>> CommonChooseImageHandler::chooseImageFile(QWidget* parent)
{
    // Shared by this coroutine and the callback, so the path written there is seen here; it stays
    // empty when the callback never runs.
    auto chosen = std::make_shared<std::optional<QString>>();
    CommonChooseImageHandler chooser([chosen](const QString& path) { *chosen = path; });
    auto selection = chooser.selectImageFile(parent);
    co_await std::move(selection);
    co_return *chosen;
}
