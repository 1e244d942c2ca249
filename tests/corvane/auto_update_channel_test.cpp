// The channel "auto_update" as the application reaches it: the real plug-in
// library registered with an engine, called from the application's end.
#include "corvane/corvane_plugin.h"
#include "engine/binary_messenger.h"
#include "engine/method_channel.h"

#include <QFile>
#include <QLibrary>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include "support/test_paths.h"
#include "support/event_wait.h"

namespace {

using zv::EncodableList;
using zv::EncodableMap;
using zv::EncodableValue;
using zv::MethodResponse;

// Loads the plug-in as a library, registers it with a fresh engine and talks to it through the
// application's messenger, so a call crosses the whole channel. SetUp's steps build on one
// another: library, entry point, engine, registration, messenger.
class AutoUpdateChannel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plugin.setFileName((testBinDir() + QStringLiteral("/libcorvane.so")));
        ASSERT_TRUE(plugin.load()) << plugin.errorString().toStdString();
        // The type comes from the header's declaration, so the cast follows it if the signature
        // changes. The function itself is looked up by name in the loaded library.
        auto registerPlugin =
            reinterpret_cast<decltype(&CorvaneRegisterWithRegistrar)>(plugin.resolve("CorvaneRegisterWithRegistrar"));
        ASSERT_NE(registerPlugin, nullptr);

        ZvEngineProperties project{};
        engine = ZvEngineCreate(&project);
        ASSERT_NE(engine, nullptr);
        // Registration comes before the first call, so that the plug-in's handler is in place when
        // a message arrives.
        registerPlugin(ZvEngineGetPluginRegistrar(engine, "Corvane"));
        app = std::make_unique<zv::BinaryMessengerImpl>(ZvEngineGetAppMessenger(engine));
    }

    void TearDown() override
    {
        // The messenger wraps a handle obtained from the engine, so it goes first. TearDown also
        // runs after a failed ASSERT in SetUp, when the engine may still be null.
        app.reset();
        if (engine) ZvEngineDestroy(engine);
    }

    // Calls a method and waits, turning the asynchronous reply into a return value. The reply is
    // written into a local variable through a reference, so the wait has to come before the
    // return. Without a reply the caller gets an error response and not an empty optional.
    MethodResponse call(const std::string& method, const EncodableValue& arguments = EncodableValue())
    {
        std::optional<MethodResponse> answer;
        zv::MethodChannel(app.get(), "auto_update")
            .invokeMethod(method, arguments,
                          std::make_unique<zv::MethodResponseFunction>([&](const MethodResponse& r) { answer = r; }));
        EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }));
        return answer.value_or(MethodResponse::error("no answer"));
    }

    static std::string location(QStandardPaths::StandardLocation kind)
    {
        return QStandardPaths::writableLocation(kind).toStdString();
    }

    QLibrary plugin;
    ZvEngineRef engine = nullptr;
    std::unique_ptr<zv::BinaryMessengerImpl> app;
};

TEST_F(AutoUpdateChannel, AnswersEachMethod)
{
    struct Case
    {
        const char* method;
        EncodableValue expected;
    };
    const Case cases[] = {
        {"getPlatformVersion", EncodableValue("Windows ")},
        {"getDownloadFolder", EncodableValue(location(QStandardPaths::DownloadLocation))},
        {"getDocumentsFolder", EncodableValue(location(QStandardPaths::DocumentsLocation))},
    };
    for (const Case& c : cases) {
        // The argument 42 means nothing to these methods, and they must answer as if it were
        // absent.
        const MethodResponse answer = call(c.method, EncodableValue(42));
        ASSERT_TRUE(answer.isSuccess()) << c.method;
        EXPECT_EQ(answer.result, c.expected) << c.method;
    }
}

TEST_F(AutoUpdateChannel, ProductAndVersionWithoutVersionDataIsAnError)
{
    const MethodResponse answer = call("getProductAndVersion");
    ASSERT_TRUE(answer.isError());
    EXPECT_EQ(answer.errorCode, "0");
    EXPECT_EQ(answer.errorMessage, "Unable to find name and version of product.");
    EXPECT_TRUE(answer.errorDetails.isNull());
}

TEST_F(AutoUpdateChannel, NamesAreComparedWithTheirCase)
{
    // Near misses: other letter case, a trailing blank and an empty name. Names match exactly or
    // not at all.
    for (const char* method : {"GetDownloadFolder", "getdownloadfolder", "runFileWindows ", "", "install"}) {
        EXPECT_TRUE(call(method).isNotImplemented()) << method;
    }
}

TEST_F(AutoUpdateChannel, RunFileNeedsAMapOfArguments)
{
    // The path inside the list and the bare path are not picked up: without a map the call is an
    // error, even when a path could be read from it.
    for (const EncodableValue& arguments : {EncodableValue(EncodableList{EncodableValue("/tmp/setup.exe")}),
                                            EncodableValue("/tmp/setup.exe"), EncodableValue()}) {
        const MethodResponse answer = call("runFileWindows", arguments);
        ASSERT_TRUE(answer.isError());
        EXPECT_EQ(answer.errorCode, "0");
        EXPECT_EQ(answer.errorMessage, "Unable to run file");
    }
}

TEST_F(AutoUpdateChannel, RunFileAnswersTheShellResultEitherWay)
{
    QTemporaryDir folder;
    // A missing file and a map without "filePath": the shell's error code, as a success.
    for (const EncodableValue& arguments :
         {EncodableValue(
              EncodableMap{{EncodableValue("filePath"), EncodableValue(folder.filePath("none.exe").toStdString())}}),
          EncodableValue(EncodableMap{})}) {
        const MethodResponse answer = call("runFileWindows", arguments);
        ASSERT_TRUE(answer.isSuccess());
        ASSERT_TRUE(answer.result.holds<int64_t>());
        // As with the Windows shell call, a value above 32 means success and one up to 32 is an
        // error code. The channel reports both as a success, so a caller has to look at the
        // number.
        EXPECT_LE(answer.result.get<int64_t>(), 32);
    }

    // An existing file opens through the desktop's opener (here one that only
    // notes what it was given).
    const QString installer = folder.filePath(QStringLiteral("release notes.txt"));
    // Creates an empty file whose name contains a blank. The temporary QFile closes it at the end
    // of the statement.
    QFile(installer).open(QIODevice::WriteOnly);
    const QString record = folder.filePath(QStringLiteral("opened"));
    QFile opener(folder.filePath(QStringLiteral("xdg-open")));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write(QStringLiteral("#!/bin/sh\necho \"$1\" > '%1'\n").arg(record).toUtf8());
    // Closing writes out the buffered script before it is made executable and run.
    opener.close();
    opener.setPermissions(opener.permissions() | QFileDevice::ExeOwner);
    const QByteArray savedPath = qgetenv("PATH");
    // The folder goes in front, so this opener is met before an installed one while other programs
    // can still be found.
    qputenv("PATH", folder.path().toUtf8() + ":" + savedPath);
    const MethodResponse answer =
        call("runFileWindows", EncodableMap{{EncodableValue("filePath"), EncodableValue(installer.toStdString())}});
    // Restored before the assertions, because a failing ASSERT would leave the test with PATH
    // still changed for those that follow.
    qputenv("PATH", savedPath);
    ASSERT_TRUE(answer.isSuccess());
    EXPECT_GT(answer.result.get<int64_t>(), 32);
    // The opener is a process of its own and may write its record after the answer has come back,
    // so the file is waited for.
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(record); }, kWaitLimit, "the record"));
}

TEST_F(AutoUpdateChannel, AWindowsInstallerIsRefusedWhereItCannotRun)
{
    // The opener must not be reached: it would answer success for a file that
    // nothing here can install, and the program would end.
    QTemporaryDir folder;
    // The same recording opener as in the test above, but here the record must stay absent.
    const QString record = folder.filePath(QStringLiteral("opened"));
    QFile opener(folder.filePath(QStringLiteral("xdg-open")));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write(QStringLiteral("#!/bin/sh\necho \"$1\" > '%1'\n").arg(record).toUtf8());
    opener.close();
    opener.setPermissions(opener.permissions() | QFileDevice::ExeOwner);
    const QByteArray savedPath = qgetenv("PATH");
    qputenv("PATH", folder.path().toUtf8() + ":" + savedPath);
    // Writes a file and returns its full path. The file is closed when the lambda returns, so its
    // bytes are on disk before the call. A QByteArray made from a literal ends at the first zero
    // byte, so "MZ\x90\x00" writes three bytes.
    const auto writeFile = [&](const QString& name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    // Three ways to be recognised: an .exe with the "MZ" signature, an upper-case .MSI whose
    // content says nothing, and a file without an extension that has just the signature. Name and
    // content must therefore each be enough alone.
    for (const QString& path :
         {writeFile(QStringLiteral("zarvek_pos.exe"), "MZ\x90\x00"), writeFile(QStringLiteral("setup.MSI"), "whatever"),
          writeFile(QStringLiteral("installer"), "MZ\x90\x00")}) {
        const MethodResponse answer =
            call("runFileWindows", EncodableMap{{EncodableValue("filePath"), EncodableValue(path.toStdString())}});
        // The checks in this loop are EXPECT, so a failure does not skip the remaining files or
        // the restoring of PATH below.
        EXPECT_EQ(answer.kind, MethodResponse::Kind::error) << path.toStdString();
        EXPECT_EQ(answer.errorCode, "UNSUPPORTED_FILE");
        EXPECT_NE(answer.errorMessage.find("cannot be started on this system"), std::string::npos);
    }
    qputenv("PATH", savedPath);
    EXPECT_FALSE(QFile::exists(record));
}

}  // namespace
