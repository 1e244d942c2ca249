#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include "support/test_paths.h"

// The program is laid out as the engine expects it, and tests never see the real HOME.
TEST(Layout, AppLandsInDataFolderBesideHost)
{
    EXPECT_TRUE(QFileInfo((testBinDir() + QStringLiteral("/pelloria"))).isExecutable());
    EXPECT_TRUE(QFileInfo::exists((testBinDir() + QStringLiteral("/data/app"))));
}

TEST(Layout, TestsRunInPrivateHome)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    EXPECT_TRUE(data.startsWith(QDir::homePath()));
    EXPECT_TRUE(QDir::homePath().startsWith(QDir::tempPath()));
}
