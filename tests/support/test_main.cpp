// Test main shared by every test program: a private HOME, XDG folders and
// temporary folder, so that nothing the program or a process it starts does
// touches the user's files; the locale and fonts the cases measure against;
// Qt's offscreen platform, and one QApplication.
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFontInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "framework/translations.h"
#include "http/http_manager.h"
#include "languagepack/messages.h"
#include "routes/setting/es_balance/pages/es_balance_brands.h"
#include "support/test_paths.h"

namespace {

// Many cases share a program: each ends with nothing of it left running.
// Requests still in flight end as failures now, and what they and the case
// queued (events, deferred deletions) is delivered before the next case
// starts, instead of reaching it as strange answers.
class SettleAfterEachCase : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        HttpManager::instance().abortAll();
        for (int round = 0; round < 8; ++round) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
        HttpManager::instance().abortAll();
    }
};

}  // namespace

int main(int argc, char** argv)
{
    // In the temporary folder given (scripts/test's own, which it removes
    // whatever ended this program), under a short name: the customer
    // display's socket lies some levels below, in a path a socket's address
    // must hold.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/t-XXXXXX"));
    const QByteArray path = home.path().toUtf8();
    setenv("HOME", path.constData(), 1);
    setenv("XDG_DATA_HOME", (path + "/.local/share").constData(), 1);
    setenv("XDG_CONFIG_HOME", (path + "/.config").constData(), 1);
    setenv("XDG_CACHE_HOME", (path + "/.cache").constData(), 1);
    setenv("XDG_STATE_HOME", (path + "/.local/state").constData(), 1);
    setenv("XDG_RUNTIME_DIR", path.constData(), 1);
    // The private folder is the temporary folder too: no deeper, since a
    // socket's path in it (the customer display's) has little room.
    setenv("TMPDIR", path.constData(), 1);
    if (!getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The cases measure English text, numbers and dates as the C locale has
    // them, in the suite's fonts (support/fonts.conf), under whatever locale
    // the account runs: under zh_CN the program would speak Chinese and
    // fontconfig would draw every letter in a Chinese font. A case about a
    // language sets it (and its font) itself. Qt and fontconfig read these
    // when the QApplication starts; the processes a case starts inherit them.
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("LANG", "C.UTF-8", 1);
    unsetenv("LANGUAGE");
    unsetenv("FC_LANG");
    unsetenv("FONTCONFIG_PATH");
    unsetenv("FONTCONFIG_SYSROOT");
    setenv("FONTCONFIG_FILE", (testSourceDir() + QStringLiteral("/support/fonts.conf")).toUtf8().constData(), 1);

    // Where GTEST_OUTPUT names a folder (scripts/test's, which counts the
    // cases from what is written there), each process writes a file named
    // after the program and itself: the shards of a program start together,
    // and GoogleTest's own pick of a free name in the folder would race. A
    // test that runs this program again as a child must not write one too.
    // Set before GoogleTest reads its command line, which may name a file.
    const std::string output = GTEST_FLAG_GET(output);
    const size_t colon = output.find(':');
    if (colon != std::string::npos && output.back() == '/') {
        const std::string program = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName().toStdString();
        GTEST_FLAG_SET(output, output + program + "-" + std::to_string(getpid()) + "." + output.substr(0, colon));
    }
    unsetenv("GTEST_OUTPUT");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    const QString family = QFontInfo(QApplication::font()).family();
    if (family != QLatin1String("DejaVu Sans")) {
        std::fprintf(stderr,
                     "The cases measure text in DejaVu Sans, but this machine draws the program's font in %s: "
                     "scripts/bootstrap installs fonts-dejavu-core.\n",
                     qPrintable(family));
        return 1;
    }
    // The language pack's tables, as the program's frame sets them.
    Translations::setKeys(Messages::keys());
    // The scale brands, as the program registers them at start.
    EsBalanceBrands::registerAll();
    ::testing::UnitTest::GetInstance()->listeners().Append(new SettleAfterEachCase);
    return RUN_ALL_TESTS();
}
