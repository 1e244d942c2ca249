/*
 * Exercises a key-value settings store kept as JSON on disk, through the SpUtil facade on one
 * common path and through PreferenceFile objects on temporary paths. The fixture leaves the store
 * closed with its file deleted, so a test can first plant a file of its own and then call open().
 * Many tests read the file back straight after a put, with no flush between, so a put has to reach
 * the disk before it returns. The tests with two stores or two processes check that each write
 * merges with what the file holds by then.
 */
#include "common/common_log_printer.h"
#include "common/global.h"
#include "support/thread_sleep_timer.h"
#include "utils/log_util.h"
#include "utils/sp_util.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <memory>

using jsonmap::Json;

namespace {

// Uses EXPECT, not ASSERT, because a fatal assertion returns without a value and cannot stand in a
// function that returns one. After a failed open the parse still runs, on empty text.
Json readFile(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return Json::parse(f.readAll().toStdString());
}

// Creates the parent folders first. The bytes are flushed when f goes out of scope, so the file is
// complete for whoever reads it next. The ASSERT leaves only this helper; the calling test goes
// on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class SpUtilTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The store is closed before its file goes, and is not opened again here: a test that
        // plants a file must do so before open().
        SpUtil::resetForTesting();
        QFile::remove(SpUtil::storeFilePath());
    }
    void TearDown() override { SpUtil::resetForTesting(); }
    // init() is a coroutine; waitFor blocks until it has finished, so the test body can go on as
    // plain sequential code.
    static void open() { QCoro::waitFor(SpUtil::init()); }
};

}  // namespace

TEST_F(SpUtilTest, ClosedStoreReadsAbsentAndDropsWrites)
{
    SpUtil::putString("a", QString("x"));
    SpUtil::putInt("b", 1);
    EXPECT_FALSE(SpUtil::getString("a"));
    // The default passed is true, yet the result tests false; the same call after open() gives
    // true.
    EXPECT_FALSE(SpUtil::getBool("flag", true));  // no default before init
    EXPECT_TRUE(SpUtil::get("a").is_null());
    EXPECT_FALSE(Global::getShopId());
    EXPECT_FALSE(QFile::exists(SpUtil::storeFilePath()));

    // The key is still absent after opening, so the early writes were dropped and not queued for
    // init().
    open();
    EXPECT_FALSE(SpUtil::getString("a"));
    EXPECT_EQ(SpUtil::getBool("flag", true), true);
    EXPECT_EQ(SpUtil::getBool("flag", false), false);
}

TEST_F(SpUtilTest, NullHandlingAndPersistence)
{
    open();
    SpUtil::putString("name", QStringLiteral("小店"));
    SpUtil::putInt("shopId", 42);
    SpUtil::putBool("isLogin", true);
    EXPECT_EQ(SpUtil::getString("name"), QStringLiteral("小店"));
    EXPECT_EQ(SpUtil::getInt("shopId"), 42);
    EXPECT_EQ(SpUtil::getBool("isLogin"), true);

    SpUtil::putString("name", std::nullopt);   // kept as ""
    SpUtil::putInt("shopId", std::nullopt);    // removed
    SpUtil::putBool("isLogin", std::nullopt);  // removed
    EXPECT_EQ(SpUtil::getString("name"), QString(""));
    EXPECT_FALSE(SpUtil::getInt("shopId"));
    // The default shows through because the key is gone; a stored false would have won over it.
    EXPECT_EQ(SpUtil::getBool("isLogin", true), true);

    // This is 2^53 + 1, the first whole number a double cannot hold. A store that passed integers
    // through double would give back 9007199254740992.
    SpUtil::putInt("big", 9007199254740993LL);
    // Drops the values held in memory, so what is read after the second open() comes from the
    // file.
    SpUtil::resetForTesting();
    open();
    EXPECT_EQ(SpUtil::getString("name"), QString(""));
    EXPECT_EQ(SpUtil::getInt("big"), 9007199254740993LL);
    // Comparing the whole object also proves that shopId and isLogin left no key behind, not even
    // one holding null.
    const Json onDisk = readFile(SpUtil::storeFilePath());
    EXPECT_EQ(onDisk, Json::parse(R"({"name":"","big":9007199254740993})"));
}

TEST_F(SpUtilTest, FileIsOwnerOnly)
{
    open();
    SpUtil::putString("accessToken", QStringLiteral("secret"));
    struct stat st
    {};
    ASSERT_EQ(::stat(QFile::encodeName(SpUtil::storeFilePath()).constData(), &st), 0);
    // The mask strips the file type bits from st_mode and leaves the permissions: read and write
    // for the owner, nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SpUtilTest, DamagedFileIsKeptAsideAndReplaced)
{
    const QString path = SpUtil::storeFilePath();
    // The object is never closed, as in a file cut off halfway. It has to be in place before
    // open(), which reads it.
    writeFile(path, "{\"shopId\": 5,");
    // Capturing starts before open() so that what is logged while loading is caught too.
    MLog::Capture log;
    open();
    EXPECT_FALSE(SpUtil::getInt("shopId"));
    SpUtil::putInt("shopId", 6);
    EXPECT_EQ(SpUtil::getInt("shopId"), 6);

    const QStringList aside =
        QDir(QFileInfo(path).absolutePath()).entryList({QFileInfo(path).fileName() + ".damaged-*"}, QDir::Files);
    // Exactly one copy: the put that followed wrote a new file and set nothing further aside.
    ASSERT_EQ(aside.size(), 1);
    QFile kept(QFileInfo(path).absolutePath() + "/" + aside.front());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("{\"shopId\": 5,"));
    EXPECT_TRUE(log.lines().join('\n').contains(aside.front()));
    // SetUp deletes only the store file itself, so a copy left here would be counted by the next
    // test that looks for one.
    kept.remove();
}

// Counts the reports that settings cannot be saved, for one test.
class SaveFailures
{
public:
    SaveFailures()
    {
        // The listener holds its own share of the counter, so the count it adds to exists for as
        // long as the listener does.
        SpUtil::setSaveFailureListener([count = m_count] { ++*count; });
    }
    // An empty function takes the listener away, so later tests do not report into this counter.
    ~SaveFailures() { SpUtil::setSaveFailureListener({}); }
    int count() const { return *m_count; }

private:
    std::shared_ptr<int> m_count = std::make_shared<int>(0);
};

// No new file descriptor can be opened while it lives.
class NoFreeDescriptors
{
public:
    NoFreeDescriptors()
    {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        // open() hands out the lowest free number, and that number is the limit needed. With 0 to
        // 11 in use it returns 12, and a limit of 12 allows only numbers below 12, all of them
        // taken.
        const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ::close(lowestFree);
        rlimit tight = m_saved;
        // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the
        // soft one again without privileges. Descriptors already open go on working.
        tight.rlim_cur = static_cast<rlim_t>(lowestFree);
        ::setrlimit(RLIMIT_NOFILE, &tight);
    }
    ~NoFreeDescriptors() { ::setrlimit(RLIMIT_NOFILE, &m_saved); }

private:
    rlimit m_saved{};
};

TEST_F(SpUtilTest, AFileThatCannotBeOpenedForAMomentIsKeptWithItsValues)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("prefs.json");
    writeFile(path, R"({"accessToken":"tok","deviceId":"abc"})");
    SaveFailures failures;
    PreferenceFile store(path);
    {
        // The scope covers opening and both puts, and ends before the checks, which have to open
        // the file themselves.
        NoFreeDescriptors limit;
        store.open();
        store.put("shopId", 7);
        store.put("isLogin", true);
    }
    // Nothing was taken for damage, nothing was overwritten; the cashier heard it once.
    EXPECT_TRUE(QDir(dir.path()).entryList({"prefs.json.damaged-*"}, QDir::Files).isEmpty());
    EXPECT_EQ(readFile(path), Json::parse(R"({"accessToken":"tok","deviceId":"abc"})"));
    // Opening and two puts ran without a descriptor, yet there is a single report.
    EXPECT_EQ(failures.count(), 1);
    EXPECT_EQ(store.value("shopId"), 7);

    // Once the file can be read again, the waiting values join what it holds.
    store.put("userName", "amy");
    // The put of userName also carries out the two that waited: the file gains all three keys and
    // keeps the two it had.
    EXPECT_EQ(readFile(path),
              Json::parse(R"({"accessToken":"tok","deviceId":"abc","isLogin":true,"shopId":7,"userName":"amy"})"));
    EXPECT_EQ(store.value("accessToken"), "tok");
}

TEST_F(SpUtilTest, AnUnwritableFolderFailsFastKeepsValuesAndIsReportedOnce)
{
    QTemporaryDir dir;
    // A file stands where the folder should be: nothing can be created there, not even by root.
    writeFile(dir.filePath("blocked"), "not a folder");
    const QString path = dir.filePath("blocked/zarvek-cashier/prefs.json");
    SaveFailures failures;
    // Started before the store exists, so the time covers open() and all three puts.
    const ThreadSleepTimer asleep;
    PreferenceFile store(path);
    store.open();
    for (int i = 0; i < 3; ++i) store.put(QStringLiteral("key%1").arg(i), i);
    // No wait for a lock that can never be taken (the wait alone is 3 s a call):
    // the time the thread slept, which a loaded machine does not stretch.
    const qint64 sleptMs = asleep.elapsed();
    // A negative figure means the time could not be read. It must stop the test here, since it
    // would pass the upper bound below.
    ASSERT_GE(sleptMs, 0) << "the scheduler's figures of the thread: " << asleep.problem().toStdString();
    EXPECT_LT(sleptMs, 1500);
    EXPECT_EQ(failures.count(), 1);
    // The values are served from memory, as no file could ever be written.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(store.value(QStringLiteral("key%1").arg(i)), i);
}

TEST_F(SpUtilTest, AFileNestedTooDeeplyIsSetAsideNotFollowed)
{
    const QString path = SpUtil::storeFilePath();
    // Every bracket is closed, so the text is well-formed JSON and only its depth of 100000 can
    // get it refused. A parser that calls itself for each level could run out of stack on it.
    const QByteArray deep = "{\"a\":" + QByteArray(100000, '[') + QByteArray(100000, ']') + "}";
    writeFile(path, deep);
    open();
    EXPECT_TRUE(SpUtil::get("a").is_null());
    SpUtil::putInt("shopId", 6);
    EXPECT_EQ(SpUtil::getInt("shopId"), 6);
    const QStringList aside =
        QDir(QFileInfo(path).absolutePath()).entryList({QFileInfo(path).fileName() + ".damaged-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile::remove(QFileInfo(path).absolutePath() + "/" + aside.front());
}

TEST_F(SpUtilTest, TwoStoresOnOneFileKeepEachOthersKeys)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("prefs/shared.json");
    // Both stores open while neither the file nor its folder exists, so each starts out empty and
    // learns of the other's keys only through the file.
    PreferenceFile mainWindow(path), display(path);
    mainWindow.open();
    display.open();
    mainWindow.put("shopId", 7);
    display.put("subScreenUiDirection", "portrait");  // display never read shopId
    mainWindow.put("userName", "张三");
    EXPECT_EQ(display.value("shopId"), 7);  // sees the other process's replacement
    // A null value removes the key. mainWindow wrote shopId itself, and must still see it gone.
    display.put("shopId", nullptr);
    EXPECT_TRUE(mainWindow.value("shopId").is_null());
    EXPECT_EQ(readFile(path), Json::parse(R"({"subScreenUiDirection":"portrait","userName":"张三"})"));
}

// Run as a child process by the test below: writes its own keys to the file given.
TEST(SpUtilChild, WritesKeys)
{
    // In a normal run the variable is unset and the test skips; the parent test sets it for the
    // child alone.
    const QByteArray path = qgetenv("ZARVEK_PREF_CHILD_FILE");
    if (path.isEmpty()) GTEST_SKIP() << "only run as a child process";
    PreferenceFile store(QString::fromUtf8(path));
    store.open();
    // Each of the 40 keys is written five times with the same value, so child7 is 7 whichever
    // round came last.
    for (int i = 0; i < 200; ++i) store.put(QStringLiteral("child%1").arg(i % 40), i % 40);
}

TEST(SpUtilProcesses, ConcurrentWritersLoseNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("shared.json");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZARVEK_PREF_CHILD_FILE", path);
    child.setProcessEnvironment(env);
    // Starts this same test program again, with a filter that picks the one test above.
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SpUtilChild.WritesKeys"});
    ASSERT_TRUE(child.waitForStarted());
    PreferenceFile store(path);
    store.open();
    // keep writing for as long as the child runs, so that the two overlap
    int round = 0;
    // The 40 rounds are a minimum, so parent0 to parent39 are all written even if the child ends
    // at once.
    while (child.state() != QProcess::NotRunning || round < 40) {
        store.put(QStringLiteral("parent%1").arg(round % 40), round % 40);
        ++round;
        // Besides pausing for up to 1 ms, this call lets QProcess notice that the child has ended;
        // no event loop runs here to do it.
        child.waitForFinished(1);
    }
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit);
    // A skipped test exits with 0 as well, so it is the key checks below that prove the child
    // wrote.
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();

    const Json onDisk = readFile(path);
    for (int i = 0; i < 40; ++i) {
        // The fallback of -1 equals no expected value, so a lost key fails like a wrong one.
        EXPECT_EQ(onDisk.value("parent" + std::to_string(i), -1), i);
        EXPECT_EQ(onDisk.value("child" + std::to_string(i), -1), i);
    }
}

TEST_F(SpUtilTest, CleanUserCacheDataKeepsOnlyWhatOutlivesTheSession)
{
    open();
    SpUtil::putString("lastLoginUserAccount", QStringLiteral("13800000000"));
    SpUtil::putString("account", QStringLiteral("13800000000"));
    SpUtil::putInt("userId", 3);
    SpUtil::putString("userName", QStringLiteral("张三"));
    SpUtil::putString("userPhone", QStringLiteral("13800000000"));
    SpUtil::putString("userHeaderImageUrl", QStringLiteral("http://x/h.png"));
    SpUtil::putString("accessToken", QStringLiteral("tok"));
    SpUtil::putString("userLoginInfo", QStringLiteral("{}"));
    SpUtil::putInt("hqId", 1);
    SpUtil::putInt("shopId", 2);
    SpUtil::putString("shopName", QStringLiteral("一号店"));
    SpUtil::putString("shopShortName", QStringLiteral("一号"));
    SpUtil::putString("shopLogoUrl", QStringLiteral("http://x/l.png"));
    SpUtil::putBool("isChain", true);
    SpUtil::putBool("isAdmin", true);
    SpUtil::putString("userRoleName", QStringLiteral("店长"));
    SpUtil::putBool("isLogin", true);
    SpUtil::putString("shopInfo", QStringLiteral("{}"));
    SpUtil::putString("deviceId", QStringLiteral("0123456789abcdef01234567"));
    SpUtil::putString("baseUrl", QStringLiteral("https://b/"));
    SpUtil::putBool("speechBroadcastSwitch", false);

    Global::cleanUserCacheData();

    // Three outcomes show here: session strings become "", numbers and the flags isChain and
    // isAdmin lose their keys, and isLogin is stored as false. The accounts, userLoginInfo,
    // shopInfo, deviceId, baseUrl and the speech switch stay as they were.
    EXPECT_EQ(readFile(SpUtil::storeFilePath()), Json::parse(R"({
        "lastLoginUserAccount":"13800000000","account":"13800000000","userName":"","userPhone":"",
        "userHeaderImageUrl":"","accessToken":"","userLoginInfo":"{}","shopName":"","shopShortName":"",
        "shopLogoUrl":"","userRoleName":"","isLogin":false,"shopInfo":"{}",
        "deviceId":"0123456789abcdef01234567","baseUrl":"https://b/","speechBroadcastSwitch":false})"));
    EXPECT_FALSE(Global::getShopId());
    EXPECT_EQ(Global::getShopName(), QString(""));
    EXPECT_FALSE(Global::isChain());
}

TEST_F(SpUtilTest, DeviceIdAndShopBindingLog)
{
    open();
    EXPECT_EQ(Global::getDeviceIdWithBase64Encode(), QString(""));
    SpUtil::putString("deviceId", QStringLiteral("0123456789abcdef01234567"));
    // The 24 characters are encoded as text, not as hex digits for 12 bytes: "012" becomes "MDEy".
    // As 24 divides by 3, the 32 characters need no padding.
    EXPECT_EQ(Global::getDeviceIdWithBase64Encode(), QStringLiteral("MDEyMzQ1Njc4OWFiY2RlZjAxMjM0NTY3"));

    SpUtil::putInt("shopId", 2);
    SpUtil::putString("shopName", QStringLiteral("一号店"));
    SpUtil::putBool("isLogin", true);
    MLog::Capture log;
    CommonLogPrinter::printCurrentCacheBindShopInfo();
    const QString title = QStringLiteral("打印当前缓存中账号绑定的店铺信息 >>>>>>>>>>>>>>>>>");
    QStringList lines = log.lines();
    // The reference matters: the prefix is cut from the lines in the list itself, leaving the bare
    // messages to compare.
    for (QString& line : lines) line.remove(QStringLiteral("desktop_log start "));
    // Keys that were never set print as null, and the title line both opens and closes the block.
    EXPECT_EQ(lines.join('\n').toStdString(),
              QStringList({title, "## hqId = null", "## shopId = 2", "## shopName = 一号店", "## shopShortName = null",
                           "## isChain = null", "## isAdmin = null", "## userRoleName = null", "## isLogin = true",
                           "## deviceId = 0123456789abcdef01234567",
                           "## deviceIdWithBase64 = MDEyMzQ1Njc4OWFiY2RlZjAxMjM0NTY3", title})
                  .join('\n')
                  .toStdString());
}
