/*
 * Checks how a station's device id is made: a platform id comes from the first usable machine-id
 * file, or from a generated value kept in the SpUtil store, and is then hashed down to 24 hex
 * digits. The file list and the store are static state that outlives a test, so the fixture resets
 * both around each one.
 */
#include "routes/splash/service/device_identifier.h"
#include "utils/sp_util.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

namespace {

class DeviceIdentifierTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedFiles = DeviceIdentifier::machineIdFiles();
        SpUtil::resetForTesting();
        // Deleted before init, so that an id generated by an earlier test cannot be loaded from
        // disk.
        QFile::remove(SpUtil::storeFilePath());
        QCoro::waitFor(SpUtil::init());
    }
    void TearDown() override
    {
        // Without this, later tests would look for machine ids in a temporary folder that is
        // already gone.
        DeviceIdentifier::setMachineIdFiles(savedFiles);
        SpUtil::resetForTesting();
    }

    QString writeMachineId(const QByteArray& content)
    {
        const QString path = dir.filePath(QStringLiteral("machine-id"));
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
        return path;
    }

    QTemporaryDir dir;
    QStringList savedFiles;
};

TEST_F(DeviceIdentifierTest, StationIdIsTheLastTwentyFourDigitsOfTheMd5)
{
    // MD5("abc") = 900150983cd24fb0d6963f7d28e17f72
    EXPECT_EQ(DeviceIdentifier::stationDeviceId(QStringLiteral("abc")), QStringLiteral("3cd24fb0d6963f7d28e17f72"));
    // An empty id stays empty and does not become the digest of an empty text.
    EXPECT_EQ(DeviceIdentifier::stationDeviceId(QString()), QString());
}

TEST_F(DeviceIdentifierTest, MachineIdIsThePlatformIdentifier)
{
    // The missing first file is passed over, and the newline after the id is trimmed.
    DeviceIdentifier::setMachineIdFiles({dir.filePath(QStringLiteral("missing")), writeMachineId("0123abcd\n")});
    EXPECT_EQ(DeviceIdentifier::platformDeviceId(), QStringLiteral("0123abcd"));
    EXPECT_FALSE(SpUtil::getString(QString::fromLatin1(DeviceIdentifier::kGeneratedIdKey)).has_value());
}

TEST_F(DeviceIdentifierTest, SystemMachineIdGivesTheSameIdOnEveryStart)
{
    QFile file(QStringLiteral("/etc/machine-id"));
    if (!file.open(QIODevice::ReadOnly)) GTEST_SKIP() << "no machine id on this system";
    const QString id = QString::fromLatin1(file.readAll()).trimmed();
    // An MD5 has 32 hex digits; dropping the first 8 leaves 24.
    const QString expected =
        QString::fromLatin1(QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Md5).toHex()).mid(8);
    EXPECT_EQ(DeviceIdentifier::stationDeviceId(DeviceIdentifier::platformDeviceId()), expected);
}

TEST_F(DeviceIdentifierTest, WithoutMachineIdAnIdIsMadeOnceAndKept)
{
    // A file of blanks only counts as having no id.
    DeviceIdentifier::setMachineIdFiles({dir.filePath(QStringLiteral("missing")), writeMachineId("  \n")});
    const QString first = DeviceIdentifier::platformDeviceId();
    EXPECT_FALSE(first.isEmpty());
    EXPECT_EQ(DeviceIdentifier::platformDeviceId(), first);

    // The next start reads it back from the store on disk.
    SpUtil::resetForTesting();
    QCoro::waitFor(SpUtil::init());
    EXPECT_EQ(DeviceIdentifier::platformDeviceId(), first);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{24}$"))
                    .match(DeviceIdentifier::stationDeviceId(first))
                    .hasMatch());
}

}  // namespace
