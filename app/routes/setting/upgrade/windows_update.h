// The program update's calls to the update plug-in on the channel
// "auto_update": where the installer goes, and starting it.
#ifndef ZARVEK_WINDOWS_UPDATE_H
#define ZARVEK_WINDOWS_UPDATE_H

#include <QString>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class WindowsUpdate
{
public:
    static constexpr const char* kChannelName = "auto_update";
    // The plug-in's error for a file this system cannot start.
    static constexpr const char* kUnsupportedFileCode = "UNSUPPORTED_FILE";

    // The user's Downloads folder as the plug-in gives it; none when the call
    // fails (no plug-in, an error or a method it does not know).
    static QCoro::Task<std::optional<QString>> getDownloadFolder();

    // Starts the file through the plug-in; ends the program when the installer
    // has started (an answer above 32). Answers whether it started. A file the
    // system cannot start is reported to the cashier; the program stays up.
    static QCoro::Task<bool> install(QString filePath);

    // How the program ends once the installer runs; tests keep the program alive.
    using ExitAction = std::function<void(int exitCode)>;
    static void setExitAction(ExitAction action);
};

#endif
