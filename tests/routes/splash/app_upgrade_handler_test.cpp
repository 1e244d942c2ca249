// The program update: the version check, the installer's download from the
// local back end into the Downloads folder, and the start of the installer.
#include "routes/splash/start_fixture.h"

#include "framework/overlay_presenter.h"
#include "framework/translations.h"
#include "routes/setting/upgrade/dialog/app_update_dialog.h"
#include "support/event_wait.h"

#include "engine/binary_messenger.h"
#include "engine/method_channel.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <future>

namespace {

using Phase = AppUpgradeHandler::DownloadPhase;

// The channel "auto_update" as the update plug-in answers it, with a shell
// whose answer the test chooses.
class UpdateChannel
{
public:
    UpdateChannel()
    {
        ZvEngineProperties project{};
        engine = ZvEngineCreate(&project);
        zv::AppBinding::bindMessenger(ZvEngineGetAppMessenger(engine));
        host = std::make_unique<zv::BinaryMessengerImpl>(ZvEngineGetMessenger(engine));
        zv::MethodChannel(host.get(), "auto_update")
            .setMethodCallHandler([this](const zv::MethodCall& call, std::unique_ptr<zv::MethodResult> result) {
                if (call.method == "getDownloadFolder") {
                    result->success(downloads().toStdString());
                } else if (call.method == "runFileWindows") {
                    started.push_back(call.arguments);
                    if (refuseTheFile) {
                        result->error(WindowsUpdate::kUnsupportedFileCode, "cannot run here");
                    } else {
                        result->success(shellAnswer);
                    }
                } else {
                    result->notImplemented();
                }
            });
    }
    ~UpdateChannel()
    {
        zv::AppBinding::unbind();
        host.reset();
        ZvEngineDestroy(engine);
    }

    static QString downloads() { return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation); }
    static QString installer() { return QDir(downloads()).filePath(QStringLiteral("zarvek_pos.exe")); }

    ZvEngineRef engine = nullptr;
    std::unique_ptr<zv::BinaryMessengerImpl> host;
    int64_t shellAnswer = 42;
    bool refuseTheFile = false;  // as the plug-in answers where Windows installers cannot run
    std::vector<zv::EncodableValue> started;
};

class UpgradeTest : public StartTest
{
protected:
    void SetUp() override
    {
        StartTest::SetUp();
        QDir(UpdateChannel::downloads()).removeRecursively();
        QDir().mkpath(UpdateChannel::downloads());
        handler =
            std::make_unique<AppUpgradeHandler>(true, std::nullopt, [this](bool newer) { results.push_back(newer); });
        handler->onDownloadPhase = [this](Phase phase) { phases.push_back(phase); };
    }
    void TearDown() override
    {
        handler.reset();
        StartTest::TearDown();
    }

    void release(const std::string& file, std::optional<std::string> size)
    {
        AppVersionInfo info;
        info.versionNo = "3";
        info.file = file;
        info.size = std::move(size);
        handler->appVersionInfo = info;
    }

    // Serves an installer of `bytes`.
    void serveInstaller(const std::string& bytes)
    {
        server.on("GET", "/files/zarvek_pos.exe", ScriptedAnswer::text(bytes, 200, "application/octet-stream"));
    }
    // `bytes` in chunks, which the client takes as a whole transfer, while the
    // head announces `announced` bytes.
    static ScriptedAnswer chunkedInstaller(const std::string& bytes, const std::string& announced)
    {
        ScriptedAnswer answer = ScriptedAnswer::chunked(bytes, 1, "application/octet-stream");
        answer.headers.emplace_back("Content-Length", announced);
        return answer;
    }
    static ScriptedAnswer droppedInstaller(const std::string& bytes)
    {
        ScriptedAnswer answer = ScriptedAnswer::text(bytes, 200, "application/octet-stream");
        answer.dropConnection = true;
        return answer;
    }
    // The first `part` bytes as a part of the file nobody asked for, under
    // their own length and the range they cover.
    static ScriptedAnswer unaskedPart(const std::string& bytes, std::size_t part)
    {
        ScriptedAnswer answer = ScriptedAnswer::text(bytes.substr(0, part), 206, "application/octet-stream");
        answer.headers.emplace_back("Content-Range",
                                    "bytes 0-" + std::to_string(part - 1) + "/" + std::to_string(bytes.size()));
        return answer;
    }
    // `bytes` announced under two lengths, the first of them the `cut` that
    // is sent before the connection closes.
    static ScriptedAnswer twoLengthsTheFirstTheCut(const std::string& bytes, std::size_t cut)
    {
        ScriptedAnswer answer = ScriptedAnswer::text(bytes, 200, "application/octet-stream");
        answer.headers.emplace_back("Content-Length", std::to_string(cut));
        // The server adds the whole length after it.
        answer.cutAt(cut);
        return answer;
    }
    // `bytes` gzip-coded, cut at half the coded length the head announces.
    static ScriptedAnswer gzipInstallerCutAtHalf(const std::string& bytes)
    {
        ScriptedAnswer answer = ScriptedAnswer::gzipped(bytes, "application/octet-stream");
        answer.cutAt(answer.body.size() / 2);
        return answer;
    }

    bool downloadEnds()
    {
        handler->downloadExeForWindows();
        return waitUntil([&] { return handler->downloadPhase() != Phase::downloading; });
    }

    UpdateChannel channel;
    std::unique_ptr<AppUpgradeHandler> handler;
    std::vector<bool> results;
    std::vector<Phase> phases;
};

TEST_F(UpgradeTest, NewerOnlyWhenTheReleaseBuildIsAboveTheRunningOne)
{
    struct Case
    {
        std::optional<std::string> versionNo;
        QString runningBuild;
        bool newer;
    };
    const Case cases[] = {
        {"2", "2", false},          {"3", "2", true}, {"1", "2", false}, {"3a", "2", false},
        {std::nullopt, "2", false}, {"", "2", false}, {"1", "x", true},  {"0", "", false},
    };
    for (const Case& c : cases) {
        PackageInfo::setOverride(PackageInfo{QStringLiteral("pelloria"), QStringLiteral("1.0.1"), c.runningBuild});
        AppVersionInfo info;
        info.versionNo = c.versionNo;
        handler->appVersionInfo = info;
        EXPECT_EQ(QCoro::waitFor(handler->checkNewVersion()), c.newer)
            << c.versionNo.value_or("none") << " against " << c.runningBuild.toStdString();
    }
}

TEST_F(UpgradeTest, EveryCheckReportsItsResult)
{
    const std::pair<ScriptedAnswer, bool> answers[] = {
        {ScriptedAnswer::ok({{"versionNo", "3"}}), true},
        {ScriptedAnswer::ok({{"versionNo", "2"}}), false},
        {ScriptedAnswer::ok(nullptr), false},
        {ScriptedAnswer::ok({{"versionNo", 3}}), false},  // not a text: the release cannot be read
        {ScriptedAnswer::envelope(-1, nullptr, "expired"), false},
        {ScriptedAnswer::envelope(500, nullptr, "busy"), false},
        {ScriptedAnswer::empty(502), false},
    };
    for (const auto& [answer, newer] : answers) {
        results.clear();
        server.on("GET", kReleasePath, answer);
        QCoro::waitFor(handler->checkAppNewVersion(false));
        EXPECT_EQ(results, std::vector<bool>{newer}) << answer.body;
    }
}

TEST_F(UpgradeTest, DownloadsTheInstallerFromTheLocalBackEnd)
{
    const std::string bytes(64 * 1024, 'x');
    serveInstaller(bytes);
    // An old installer must not be taken for the new one.
    {
        QFile old(UpdateChannel::installer());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    std::vector<double> progress;
    handler->onDownloadProgress = [&](double p) { progress.push_back(p); };
    release(server.url(QStringLiteral("files/zarvek_pos.exe")).toStdString(), std::to_string(bytes.size()));
    ASSERT_TRUE(downloadEnds());
    EXPECT_EQ(handler->downloadPhase(), Phase::ready);
    QFile installer(UpdateChannel::installer());
    ASSERT_TRUE(installer.open(QIODevice::ReadOnly));
    EXPECT_EQ(installer.readAll().size(), static_cast<qsizetype>(bytes.size()));
    EXPECT_FALSE(QFile::exists(UpdateChannel::installer() + ".part"));
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 1.0);
    for (std::size_t i = 0; i + 1 < progress.size(); ++i) EXPECT_LT(progress[i], 1.0);
    EXPECT_EQ(phases, (std::vector<Phase>{Phase::downloading, Phase::ready}));
    // No download header carries the session.
    EXPECT_FALSE(server.lastRequest().hasHeader("access-token"));

    // Then the installer starts and the program ends.
    QCoro::waitFor(handler->installWindows());
    ASSERT_EQ(channel.started.size(), 1u);
    EXPECT_EQ(channel.started[0],
              zv::EncodableValue(zv::EncodableMap{
                  {zv::EncodableValue("filePath"),
                   zv::EncodableValue(QFileInfo(UpdateChannel::installer()).absoluteFilePath().toStdString())}}));
    EXPECT_EQ(exitCodes, std::vector<int>{0});
}

TEST_F(UpgradeTest, RefusesAPlainHttpAddress)
{
    release("http://downloads.example/zarvek_pos.exe", std::nullopt);
    ASSERT_TRUE(downloadEnds());
    EXPECT_EQ(handler->downloadPhase(), Phase::notStarted);
    EXPECT_FALSE(QFile::exists(UpdateChannel::installer()));
    // Nothing to start.
    QCoro::waitFor(handler->installWindows());
    EXPECT_TRUE(channel.started.empty());
}

// A transfer that ended short of the bytes its head announced is refused
// however the client reported it: the chunked case and the gzip one are ones
// the client reports as whole every time. The download asks for no range, so
// only a 200 under one readable length is the whole file: a part answered
// 206, an answer with two lengths and one with none are refused as well.
TEST_F(UpgradeTest, RefusesATruncatedInstaller)
{
    std::string installer;
    for (int i = 0; installer.size() < 64 * 1024; ++i) installer += "MZ section " + std::to_string(i % 251) + "\n";
    struct Case
    {
        const char* name;
        ScriptedAnswer answer;
        std::optional<std::string> releaseSize;
    };
    const Case cases[] = {
        {"connectionDropped", droppedInstaller(std::string(4096, 'y')), std::nullopt},
        {"connectionDroppedUnderAMatchingSize", droppedInstaller(std::string(4096, 'y')), "4096"},
        {"chunkedShortOfItsAnnouncedLength", chunkedInstaller(std::string(4096, 'y'), "8192"), std::nullopt},
        {"gzipCutAtHalfItsLength", gzipInstallerCutAtHalf(installer), std::to_string(installer.size())},
        {"wholeGzipThoughAskedPlain", ScriptedAnswer::gzipped(installer, "application/octet-stream"), std::nullopt},
        {"unaskedPartialContentUnderItsOwnLength", unaskedPart(installer, 4096), std::to_string(installer.size())},
        {"twoLengthsTheFirstTheCut", twoLengthsTheFirstTheCut(installer, 4096), std::nullopt},
        // Ended by the server with no length to meet: whole or cut, none can tell.
        {"noLengthAtAll", ScriptedAnswer::chunked(installer, 1, "application/octet-stream"), std::nullopt},
    };
    for (const Case& c : cases) {
        phases.clear();
        struct Toasts : OverlayPresenter
        {
            Toasts() { OverlayPresenter::install(this); }
            ~Toasts() override { OverlayPresenter::remove(this); }
            void showToast(const QString& text) override { shown << text; }
            void showLoading() override {}
            void dismiss() override {}
            QStringList shown;
        } toasts;
        server.on("GET", "/files/zarvek_pos.exe", c.answer);
        release(server.url(QStringLiteral("files/zarvek_pos.exe")).toStdString(), c.releaseSize);
        ASSERT_TRUE(downloadEnds()) << c.name;
        EXPECT_EQ(handler->downloadPhase(), Phase::notStarted) << c.name;
        EXPECT_FALSE(QFile::exists(UpdateChannel::installer())) << c.name;
        EXPECT_FALSE(QFile::exists(UpdateChannel::installer() + ".part")) << c.name;
        // The cashier is told, and the button offers the download again.
        EXPECT_EQ(toasts.shown.size(), 1) << c.name;
        EXPECT_EQ(phases.back(), Phase::notStarted) << c.name;
        // Nothing to start.
        QCoro::waitFor(handler->installWindows());
        EXPECT_TRUE(channel.started.empty()) << c.name;
    }
}

// The release's size is a text of no settled unit: whatever it says, an
// installer whose transfer ended whole is taken.
TEST_F(UpgradeTest, TheReleaseSizeIsNotComparedWithTheInstaller)
{
    const std::string bytes(48 * 1024, 'z');
    const std::optional<std::string> sizes[] = {"49766", "48.6MB", "1", "", std::nullopt};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.value_or("none"));
        handler = std::make_unique<AppUpgradeHandler>(true, std::nullopt, nullptr);
        QFile::remove(UpdateChannel::installer());
        serveInstaller(bytes);
        release(server.url(QStringLiteral("files/zarvek_pos.exe")).toStdString(), size);
        ASSERT_TRUE(downloadEnds());
        EXPECT_EQ(handler->downloadPhase(), Phase::ready);
        QFile installer(UpdateChannel::installer());
        ASSERT_TRUE(installer.open(QIODevice::ReadOnly));
        EXPECT_EQ(installer.readAll().size(), static_cast<qsizetype>(bytes.size()));
    }
    // And it installs.
    QCoro::waitFor(handler->installWindows());
    EXPECT_EQ(channel.started.size(), 1u);
}

TEST_F(UpgradeTest, AMissingDownloadsFolderIsMadeForTheInstaller)
{
    ASSERT_TRUE(QDir(UpdateChannel::downloads()).removeRecursively());
    serveInstaller("abc");
    release(server.url(QStringLiteral("files/zarvek_pos.exe")).toStdString(), "3");
    ASSERT_TRUE(downloadEnds());
    EXPECT_EQ(handler->downloadPhase(), Phase::ready);
    EXPECT_EQ(server.requestCount(), 1u);
    QFile installer(UpdateChannel::installer());
    ASSERT_TRUE(installer.open(QIODevice::ReadOnly));
    EXPECT_EQ(installer.readAll(), "abc");
}

TEST_F(UpgradeTest, NoAddressNoDownload)
{
    release("", std::nullopt);
    handler->downloadExeForWindows();
    pumpEvents();
    EXPECT_TRUE(phases.empty());
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(UpgradeTest, ShellAnswerDecidesWhetherTheProgramEnds)
{
    for (const auto& [answer, ends] : {std::pair<int64_t, bool>{33, true}, {32, false}}) {
        exitCodes.clear();
        channel.shellAnswer = answer;
        serveInstaller("abc");
        release(server.url(QStringLiteral("files/zarvek_pos.exe")).toStdString(), "3");
        ASSERT_TRUE(downloadEnds());
        QCoro::waitFor(handler->installWindows());
        EXPECT_EQ(exitCodes, ends ? std::vector<int>{0} : std::vector<int>{}) << answer;
        QFile::remove(UpdateChannel::installer());
        QCoro::waitFor(handler->installWindows());  // the file went away: nothing starts
        EXPECT_EQ(handler->downloadPhase(), Phase::notStarted);
    }
}

// Where the plug-in cannot start a Windows installer, the cashier is told so
// and the program stays up.
TEST_F(UpgradeTest, AnInstallerThisSystemCannotRunIsReported)
{
    struct Toasts : OverlayPresenter
    {
        void showToast(const QString& text) override { shown << text; }
        void showLoading() override {}
        void dismiss() override {}
        QStringList shown;
    } toasts;
    OverlayPresenter::install(&toasts);
    channel.refuseTheFile = true;
    serveInstaller("MZabc");
    release(server.url(QStringLiteral("files/zarvek_pos.exe")).toStdString(), "5");
    ASSERT_TRUE(downloadEnds());
    QCoro::waitFor(handler->installWindows());
    OverlayPresenter::remove(&toasts);
    EXPECT_EQ(channel.started.size(), 1u);
    EXPECT_TRUE(exitCodes.empty());
    EXPECT_EQ(toasts.shown, QStringList{trKey(QStringLiteral("str_azwjbnzbxtyx"))});
    EXPECT_EQ(handler->downloadPhase(), Phase::ready);
}

// A handler closed while its download runs keeps no part of the file, and the
// next handler can download at once.
TEST_F(UpgradeTest, AHandlerClosedDuringTheDownloadLeavesNothingBehind)
{
    std::promise<void> answer;
    std::shared_future<void> answered = answer.get_future().share();
    server.on("GET", "/files/zarvek_pos.exe", [answered](const RecordedRequest&) {
        answered.wait();
        return ScriptedAnswer::text("abc", 200, "application/octet-stream");
    });
    release(server.url(QStringLiteral("files/zarvek_pos.exe")).toStdString(), "3");
    const std::optional<AppVersionInfo> info = handler->appVersionInfo;
    handler->downloadExeForWindows();
    ASSERT_TRUE(waitUntil([&] { return server.requestCount() == 1; }));
    handler.reset();
    answer.set_value();

    AppUpgradeHandler next(true, std::nullopt, nullptr);
    next.appVersionInfo = info;
    // Refused while the first download still runs; taken once it has ended.
    ASSERT_TRUE(waitUntil([&] {
        next.downloadExeForWindows();
        return next.downloadPhase() != Phase::notStarted;
    }));
    EXPECT_FALSE(QFile::exists(UpdateChannel::installer() + ".part"));
    ASSERT_TRUE(waitUntil([&] { return next.downloadPhase() == Phase::ready; }));
    QFile installer(UpdateChannel::installer());
    ASSERT_TRUE(installer.open(QIODevice::ReadOnly));
    EXPECT_EQ(installer.readAll(), "abc");
    EXPECT_EQ(server.requestCount(), 2u);
}

TEST(AppUpdateDialogTexts, VersionLineAndNotes)
{
    const std::pair<std::optional<std::string>, QString> versions[] = {
        {"V1.2.0", "v1.2.0"}, {"1.2.0", "v1.2.0"}, {"v1.2.0", "v1.2.0"}, {std::nullopt, ""}, {"", ""}};
    for (const auto& [name, line] : versions) EXPECT_EQ(AppUpdateDialog::versionLine(name), line);

    EXPECT_EQ(AppUpdateDialog::noteLines("one\r\n<br>\ntwo<br>three\n"), (QStringList{"one", "two", "three"}));
    EXPECT_TRUE(AppUpdateDialog::noteLines(std::string()).isEmpty());
    EXPECT_TRUE(AppUpdateDialog::noteLines(std::nullopt).isEmpty());
}

TEST(AppUpdateDialogTexts, ButtonFollowsThePhase)
{
    Translations::setKeys({{QStringLiteral("en_US"),
                            {{QStringLiteral("str_zhenzaixiazai"), QStringLiteral("Downloading%s %")},
                             {QStringLiteral("str_lijishengji"), QStringLiteral("upgrade now")},
                             {QStringLiteral("str_dianjianzhuang"), QStringLiteral("Click to install")}}}});
    Translations::setLocale(LocaleCode{QStringLiteral("en"), QStringLiteral("US")});
    EXPECT_EQ(AppUpdateDialog::buttonLabel(Phase::notStarted, 0), "upgrade now");
    EXPECT_EQ(AppUpdateDialog::buttonLabel(Phase::downloading, 0.4567), "Downloading46 %");
    EXPECT_EQ(AppUpdateDialog::buttonLabel(Phase::downloading, 0.004), "Downloading0 %");
    EXPECT_EQ(AppUpdateDialog::buttonLabel(Phase::ready, 1), "Click to install");
    Translations::setKeys({});
}

}  // namespace
