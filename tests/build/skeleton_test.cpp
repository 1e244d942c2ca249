#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>

// The program is laid out as the engine expects it, and tests never see the real HOME.
TEST(Layout, AppLandsInDataFolderBesideHost)
{
    EXPECT_TRUE(QFileInfo(QStringLiteral(ZARVEK_BIN_DIR "/pelloria")).isExecutable());
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral(ZARVEK_BIN_DIR "/data/app")));
}

TEST(Layout, TestsRunInPrivateHome)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    EXPECT_TRUE(data.startsWith(QDir::homePath()));
    EXPECT_TRUE(QDir::homePath().startsWith(QDir::tempPath()));
}
