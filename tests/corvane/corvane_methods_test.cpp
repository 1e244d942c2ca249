/*
 * Checks product lookup in a version block, working folder and platform texts, the user's folders
 * and the opening of files. The lookup cases build a block from a flat list of keys and values and
 * compare the pair that comes back. The opening cases put a shell script named xdg-open first on
 * PATH; shellOpen starts it, the script writes a record, and the test polls for that record. PATH
 * belongs to the whole process, so a test that changes it has to put it back before the next one
 * runs.
 */
#include "corvane_methods.h"
#include "platform/corvane_platform.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include "support/event_wait.h"

namespace {

using corvane::platform::versionBlockFromEntries;

// One lookup: entries alternate key and value, and an expected nullopt means that no product may
// be reported.
struct ProductCase
{
    const char* name;
    std::vector<const char*> entries;
    // Language number whose four hex digits form the first half of a table key: 0x0804 belongs to
    // "080404B0".
    std::uint16_t userLanguage;
    std::optional<std::pair<std::string, std::string>> expected;
};

// GoogleTest finds this overload by argument type and prints the case's name instead of its raw
// bytes.
void PrintTo(const ProductCase& productCase, std::ostream* out)
{
    *out << productCase.name;
}

class ProductAndVersionTest : public ::testing::TestWithParam<ProductCase>
{};

TEST_P(ProductAndVersionTest, FindsTheStringTableByThePairOrder)
{
    std::vector<const char*> entries = GetParam().entries;
    // The list travels as a bare pointer without a count, so it must carry its own end; the two
    // nulls stand where the next key and value would be.
    entries.push_back(nullptr);
    entries.push_back(nullptr);
    const auto block = versionBlockFromEntries(entries.data());
    EXPECT_EQ(corvane::productAndVersion(block.get(), GetParam().userLanguage), GetParam().expected);
}

// Each of the first four cases holds a single table, so a match shows which language and code page
// pair was reached. With translation 040904B0 and user language 0x0804 these are, for example,
// 080404B0 (user language, the file's code page), 040904E4 (the file's language, code page 04E4)
// and, in the fourth case, 080404E4. The last three expect nothing: a name without a version is no
// half result, and a missing translation, or one of four digits instead of eight, stops the lookup
// although a table for 0409 is there.
INSTANTIATE_TEST_SUITE_P(
    Pairs, ProductAndVersionTest,
    ::testing::Values(ProductCase{"fileLanguageAndCodePage",
                                  {"\\VarFileInfo\\Translation", "040904E4", "\\StringFileInfo\\040904E4\\ProductName",
                                   "pelloria", "\\StringFileInfo\\040904E4\\ProductVersion", "1.0.1+2"},
                                  0x0804,
                                  std::make_pair(std::string("pelloria"), std::string("1.0.1+2"))},
                      ProductCase{"userLanguage",
                                  {"\\VarFileInfo\\Translation", "040904B0", "\\StringFileInfo\\080404B0\\ProductName",
                                   "p", "\\StringFileInfo\\080404B0\\ProductVersion", "2"},
                                  0x0804,
                                  std::make_pair(std::string("p"), std::string("2"))},
                      ProductCase{"fileLanguageWithWesternCodePage",
                                  {"\\VarFileInfo\\Translation", "040904B0", "\\StringFileInfo\\040904E4\\ProductName",
                                   "pelloria", "\\StringFileInfo\\040904E4\\ProductVersion", "1.0.1+2"},
                                  0x0804,
                                  std::make_pair(std::string("pelloria"), std::string("1.0.1+2"))},
                      ProductCase{"userLanguageWithWesternCodePage",
                                  {"\\VarFileInfo\\Translation", "041104B0", "\\StringFileInfo\\080404E4\\ProductName",
                                   "n", "\\StringFileInfo\\080404E4\\ProductVersion", "v"},
                                  0x0804,
                                  std::make_pair(std::string("n"), std::string("v"))},
                      ProductCase{"versionMissing",
                                  {"\\VarFileInfo\\Translation", "040904E4", "\\StringFileInfo\\040904E4\\ProductName",
                                   "pelloria"},
                                  0x0409,
                                  std::nullopt},
                      ProductCase{"noTranslation",
                                  {"\\StringFileInfo\\040904E4\\ProductName", "pelloria",
                                   "\\StringFileInfo\\040904E4\\ProductVersion", "1"},
                                  0x0409,
                                  std::nullopt},
                      ProductCase{"unreadableTranslation",
                                  {"\\VarFileInfo\\Translation", "0409", "\\StringFileInfo\\040904E4\\ProductName",
                                   "pelloria", "\\StringFileInfo\\040904E4\\ProductVersion", "1"},
                                  0x0409,
                                  std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CorvaneMethods, NoVersionBlockGivesNoProduct)
{
    // A null block is valid input and means no product, so callers may pass on what
    // runningProgramVersionBlock returns without a check.
    EXPECT_EQ(corvane::productAndVersion(nullptr, 0x0409), std::nullopt);
    // The test program exports no version data of a host.
    EXPECT_EQ(corvane::platform::runningProgramVersionBlock(), nullptr);
}

TEST(CorvaneMethods, WorkingFolderIsThePathUpToItsLastSeparator)
{
    EXPECT_EQ(corvane::workingFolderOf("C:\\Users\\u\\Downloads\\setup.exe", '\\'), "C:\\Users\\u\\Downloads");
    // Without the separator the whole text comes back, not an empty folder. The next line shows
    // the same for a path with slashes when a backslash is asked for.
    EXPECT_EQ(corvane::workingFolderOf("setup.exe", '\\'), "setup.exe");
    EXPECT_EQ(corvane::workingFolderOf("C:/Users/u/setup.exe", '\\'), "C:/Users/u/setup.exe");
    EXPECT_EQ(corvane::workingFolderOf("", '\\'), "");
    EXPECT_EQ(corvane::workingFolderOf("/home/u/Downloads/zarvek_pos.exe", '/'), "/home/u/Downloads");
}

TEST(CorvaneMethods, PlatformVersionHasTheTrailingBlankWhenNoWindowsVersionHolds)
{
    EXPECT_EQ(corvane::platformVersionText(), "Windows ");
}

TEST(CorvanePlatform, FoldersAreTheUsersOwn)
{
    EXPECT_EQ(corvane::platform::downloadFolder(),
              QStandardPaths::writableLocation(QStandardPaths::DownloadLocation).toStdString());
    EXPECT_EQ(corvane::platform::documentsFolder(),
              QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString());
    EXPECT_TRUE(corvane::platform::downloadFolder()->starts_with(QDir::homePath().toStdString()));
}

// A desktop opener in place of the real one: records its argument and folder.
class FakeOpener : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bin.isValid());
        // The record's name is needed before the script is written, as the script's text contains
        // it.
        record = bin.filePath(QStringLiteral("opened.txt"));
        QFile script(bin.filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script writes its argument and current folder to a .tmp file and then renames it.
        // waitForRecord looks only for the final name, so it can't read a record with one line
        // still missing.
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n%s\\n' \"$1\" \"$PWD\" > '%1.tmp' && mv '%1.tmp' '%1'\n")
                         .arg(record)
                         .toUtf8());
        script.close();
        // Without the execute bit a search along PATH would pass over the script.
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        savedPath = qgetenv("PATH");
        // The script's folder goes in front so that it is found before a real opener; the old PATH
        // stays behind it because the script still needs mv.
        qputenv("PATH", bin.path().toUtf8() + ":" + savedPath);
    }
    void TearDown() override { qputenv("PATH", savedPath); }

    QStringList waitForRecord()
    {
        QFile file(record);
        // After a timeout the list is empty, so the caller's check for two lines fails.
        if (!waitUntil([&] { return file.exists(); }, kWaitLimit, "the record")) return {};
        file.open(QIODevice::ReadOnly);
        // Both lines end in a newline, so a plain split would give a third, empty part.
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir bin;
    QTemporaryDir files;
    QString record;
    QByteArray savedPath;
};

TEST_F(FakeOpener, OpensAnExistingFileFromItsFolder)
{
    // The blank and the Chinese characters have to survive both the UTF-8 conversion and the way
    // through a URL.
    const QString path = files.filePath(QStringLiteral("安装 程序.exe"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    const std::string utf8 = path.toStdString();
    const auto result = corvane::platform::shellOpen(utf8, corvane::workingFolderOf(utf8, '/'));
    // Results above 32 mean that the opener was started; 32 and below are error codes.
    EXPECT_GT(result, 32);
    const QStringList opened = waitForRecord();
    ASSERT_EQ(opened.size(), 2);
    // The opener receives a file URL, and toLocalFile undoes its percent-encoding before the
    // comparison.
    EXPECT_EQ(QUrl(opened[0]).toLocalFile(), path);
    // Canonical paths are compared because the shell may name the temporary folder through a
    // symbolic link.
    EXPECT_EQ(QDir(opened[1]).canonicalPath(), QDir(files.path()).canonicalPath());
}

TEST_F(FakeOpener, MissingOrEmptyFileIsNotFound)
{
    EXPECT_EQ(corvane::platform::shellOpen(files.filePath(QStringLiteral("none.exe")).toStdString(), ""), 2);
    EXPECT_EQ(corvane::platform::shellOpen("", ""), 2);
    // A refused file must not have started the opener, so no record may exist.
    EXPECT_FALSE(QFile::exists(record));
}

TEST(CorvanePlatform, NoOpenerIsAnErrorCode)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("setup.exe"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QByteArray savedPath = qgetenv("PATH");
    // PATH now names a folder that holds nothing but setup.exe, so no opener can be found although
    // the file exists.
    qputenv("PATH", dir.path().toUtf8());
    const auto result = corvane::platform::shellOpen(path.toStdString(), dir.path().toStdString());
    // PATH is restored before the check, and no assertion that could return early stands between
    // the change and this line.
    qputenv("PATH", savedPath);
    EXPECT_LE(result, 32);
}

}  // namespace
