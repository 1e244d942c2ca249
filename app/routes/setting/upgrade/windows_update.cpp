/*
 * Asks the update plug-in for the download folder and has it start the installer, turning failed
 * answers into an empty value or false. When the installer runs, install ends the program through
 * the exit action, so a replacement must be set before that call.
 */
#include "routes/setting/upgrade/windows_update.h"

#include "framework/toast_man.h"
#include "framework/translations.h"
#include "utils/log_util.h"

#include "engine/app_binding.h"
#include "engine/method_channel.h"

#include <QCoreApplication>

namespace {

// An empty action stands for the default, QCoreApplication::exit.
WindowsUpdate::ExitAction& exitAction()
{
    static WindowsUpdate::ExitAction action;
    return action;
}

zv::MethodChannel channel()
{
    return zv::MethodChannel(&zv::AppBinding::messenger(), WindowsUpdate::kChannelName);
}

}  // namespace

QCoro::Task<std::optional<QString>> WindowsUpdate::getDownloadFolder()
{
    const zv::MethodResponse answer = co_await channel().invokeMethodAsync("getDownloadFolder");
    // The result is read only from a successful answer; a null folder leads to the log line with
    // the answer's error message.
    const std::string* folder = answer.isSuccess() ? answer.result.textValue() : nullptr;
    if (folder == nullptr) {
        MLog::d(QStringLiteral("WindowsUpdate 》》》getDownloadFolder failed: ") +
                QString::fromStdString(answer.errorMessage));
        co_return std::nullopt;
    }
    co_return QString::fromStdString(*folder);
}

// The path is taken by value, so the coroutine keeps its own copy while it waits.
QCoro::Task<bool> WindowsUpdate::install(QString filePath)
{
    const zv::EncodableMap arguments{{zv::EncodableValue("filePath"), zv::EncodableValue(filePath.toStdString())}};
    const zv::MethodResponse answer = co_await channel().invokeMethodAsync("runFileWindows", arguments);
    const auto shellResult = answer.isSuccess() ? answer.result.integerValue() : std::nullopt;
    MLog::d(QStringLiteral("WindowsUpdate 》》》runFileWindows = ") + MLog::toLogText(shellResult));
    // Only this error is shown to the user; other failures are logged and answered with false.
    if (answer.kind == zv::MethodResponse::Kind::error && answer.errorCode == kUnsupportedFileCode) {
        MLog::d(QStringLiteral("WindowsUpdate 》》》") + QString::fromStdString(answer.errorMessage));
        ToastMan::show(trKey(QStringLiteral("str_azwjbnzbxtyx")));
        co_return false;
    }
    // The shell's answer above 32 means the installer runs; it replaces this program.
    if (!shellResult || *shellResult <= 32) co_return false;
    // An answer of 32 has already returned false, while 33 gets here. QCoreApplication::exit only
    // tells the event loop to stop, so the caller still receives true.
    if (exitAction()) {
        exitAction()(0);
    } else {
        QCoreApplication::exit(0);
    }
    co_return true;
}

void WindowsUpdate::setExitAction(ExitAction action)
{
    exitAction() = std::move(action);
}
