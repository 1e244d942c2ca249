// Label designs as JSON and their document "price_label.json" in a temporary
// Documents folder: created when absent, written whole, a damaged document
// reported and set aside before the next write, a folder that cannot be
// written leaving the file as it was.
#include "price_label_fixture.h"

#include "common/price_label_default_template.h"
#include "routes/setting/label/model/price_label_model.h"
#include "framework/translations.h"
#include "routes/setting/label/store/label_store.h"
#include "support/await_task.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <limits>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

using jsonmap::Json;

// An absent or unreadable file gives an empty array, just like an empty file; a test that must
// tell them apart checks for existence as well.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes the folder first, since SetUp removes it. A failed ASSERT returns from this helper only,
// so the calling test is marked as failed but goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Reads the file afresh instead of asking the store, so the tests compare what reached the disk
// and not what the store holds in memory.
Json documentOnDisk()
{
    return JsonText::parse(readFile(LabelStore::documentPath()).toStdString());
}

// Builds a small design with one item and returns it through toJson, the same form the store is
// given. The item's own id is not among the written keys, so two reads of this JSON differ in item
// ids only.
Json design(int64_t id, const char* name)
{
    PriceLabelModel model;
    model.id = id;
    model.name = QString::fromUtf8(name);
    model.labelWidth = 40;
    SubLabelItem item = SubLabelItem::create();
    item.mLabelAttrValue = 1;
    model.labelData.push_back(item);
    return model.toJson();
}

// Files set aside beside the document.
QStringList setAsideFiles()
{
    // The pattern needs the suffix after the document's name, so the document itself is never
    // counted.
    return QDir(QFileInfo(LabelStore::documentPath()).absolutePath())
        .entryList({QStringLiteral("price_label.json.damaged-*")}, QDir::Files);
}

// While it lives, permission bits bind this thread even when it runs as root:
// the capabilities that override them are dropped from its effective set.
class WithoutPermissionOverride
{
public:
    // Drops the capabilities from the effective set only. They stay in the permitted set, which is
    // what lets the destructor raise them again. For a user other than root nothing is changed,
    // since permission bits bind already.
    WithoutPermissionOverride()
    {
        if (geteuid() != 0) return;
        // A pid of 0 means the calling thread. Threads that are already running keep their own
        // capabilities, so the guard does not bind file work done on one of them.
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        // When the current sets cannot be read there is nothing to restore later, so m_active
        // stays false and binds() tells a root process to skip.
        if (syscall(SYS_capget, &header, m_saved) != 0) return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        // Version 3 spreads the capability bits over two 32-bit words. These three are numbers 1,
        // 2 and 3, so all lie in the first word and the mask is 2 + 4 + 8 = 14; the second word is
        // passed on unchanged.
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        m_active = syscall(SYS_capset, &header, reduced) == 0;
    }
    // Puts the saved sets back, on the thread that runs it. The guard must therefore be destroyed
    // on the thread that made it, which a local variable in a block ensures.
    ~WithoutPermissionOverride()
    {
        if (!m_active) return;
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        syscall(SYS_capset, &header, m_saved);
    }
    // Permission bits bind now.
    bool binds() const { return m_active || geteuid() != 0; }

private:
    // The sets as capget found them; they are used again only when m_active is true.
    __user_cap_data_struct m_saved[2]{};
    // True only after capset has succeeded, so the destructor never writes back sets that were not
    // changed.
    bool m_active = false;
};

class LabelStoreTest : public PriceLabelTest
{
protected:
    // Each test starts with a store that has loaded nothing and with no document. The whole folder
    // goes, because files set aside by an earlier test would otherwise be counted in the next one.
    void SetUp() override
    {
        PriceLabelTest::SetUp();
        LabelStore::resetForTesting();
        const QString folder = QFileInfo(LabelStore::documentPath()).absolutePath();
        QDir(folder).removeRecursively();
    }
    // The reverse order of SetUp: the store lets go of its state before the base fixture is taken
    // down.
    void TearDown() override
    {
        LabelStore::resetForTesting();
        PriceLabelTest::TearDown();
    }
};

}  // namespace

TEST_F(LabelStoreTest, DocumentLivesInTheDocumentsFolderAndIsCreatedWithAnEmptyObject)
{
    EXPECT_EQ(LabelStore::documentPath(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                                              QStringLiteral("/price_label.json"));
    EXPECT_TRUE(LabelStore::documentPath().startsWith(QDir::homePath()));
    // Checked before init so that the {} found below can only have been written by init.
    ASSERT_FALSE(QFileInfo::exists(LabelStore::documentPath()));

    LabelStore& store = LabelStore::instance();
    EXPECT_TRUE(awaitTask(store.init()));
    EXPECT_EQ(readFile(LabelStore::documentPath()), QByteArray("{}"));
    EXPECT_TRUE(store.labelList.empty());
    EXPECT_TRUE(store.isInited);
    EXPECT_EQ(store.printScope, -1);

    // An empty file is given {} as well.
    LabelStore::resetForTesting();
    // The reset before this write matters: a store that has already loaded does not read the file
    // again on init, so it would not notice the emptied document.
    writeFile(LabelStore::documentPath(), QByteArray());
    EXPECT_TRUE(awaitTask(LabelStore::instance().init()));
    EXPECT_EQ(readFile(LabelStore::documentPath()), QByteArray("{}"));
}

TEST_F(LabelStoreTest, SaveTwiceDeleteAndTheListOfTheRun)
{
    // The key "20" is put before "10" on purpose. A store that sorted its keys would list 10
    // first, so the list below shows that the order of the document is kept.
    writeFile(LabelStore::documentPath(), QByteArray(R"({"data":{"20":)") +
                                              QByteArray::fromStdString(design(20, "二十").dump()) + R"(,"10":)" +
                                              QByteArray::fromStdString(design(10, "十").dump()) + R"(},"other":1})");
    LabelStore& store = LabelStore::instance();
    ASSERT_TRUE(awaitTask(store.init()));
    ASSERT_EQ(store.labelList.size(), 2u);
    EXPECT_EQ(store.labelList[0]["id"], 20);  // in the document's order
    EXPECT_EQ(store.labelList[1]["id"], 10);

    // Each save is awaited before the next one starts, so the later design 30 is the one that must
    // remain. The document then holds 20, 10 and 30, three entries, although save was called three
    // times on two ids.
    awaitTask(store.save(30, design(30, "旧")));
    awaitTask(store.save(30, design(30, "新")));
    awaitTask(store.save(20, design(20, "改")));
    Json disk = documentOnDisk();
    ASSERT_EQ(disk["data"].size(), 3u);
    EXPECT_EQ(disk["data"]["30"]["name"], "新");
    // Design 20 was saved last but is still the first key; removing and adding it again would have
    // moved it behind 30.
    EXPECT_EQ(disk["data"].begin().key(), "20");  // replaced in place
    EXPECT_EQ(disk["data"]["20"]["name"], "改");
    EXPECT_EQ(disk["other"], 1);  // what else the document holds stays
    // Saved designs reach the list only when the printing page puts its own back.
    EXPECT_EQ(store.labelList.size(), 2u);
    // A second init succeeds without reading again: the disk holds three designs by now and the
    // list still has two.
    EXPECT_TRUE(awaitTask(store.init()));
    EXPECT_EQ(store.labelList.size(), 2u);

    const QByteArray before = readFile(LabelStore::documentPath());
    // Removing an id the document does not hold is no error and leaves the bytes exactly as they
    // were.
    awaitTask(store.remove(99));
    EXPECT_EQ(readFile(LabelStore::documentPath()), before);
    awaitTask(store.remove(10));
    disk = documentOnDisk();
    EXPECT_FALSE(disk["data"].contains("10"));
    EXPECT_EQ(disk["data"].size(), 2u);
    // A stored design reads back as it was written.
    const PriceLabelModel back = PriceLabelModel::fromJson(disk["data"]["30"]);
    // Compared as JSON because comparing items with == looks at their ids only, and those are new
    // after each read.
    EXPECT_EQ(back.toJson(), disk["data"]["30"]);
}

// Covers content that is no usable document. Whether or not init reports it, reading changes
// nothing on disk, and the first save moves the old content aside before it writes a new document.
TEST_F(LabelStoreTest, DamagedDocumentIsReportedLeftInPlaceThenSetAsideByTheNextSave)
{
    struct Case
    {
        const char* name;
        QByteArray content;
        // The third case is valid JSON of the wrong kind: init accepts it with an empty list, yet
        // the save still sets it aside, so its content is not lost.
        bool initFails;
    } cases[] = {
        {"not JSON", QByteArray("{\"data\":{\"1\":{\"id\":1,"), true},
        {"data not an object", QByteArray("{\"data\":[1,2]}"), true},
        {"not an object", QByteArray("[\"kept\"]"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LabelStore::resetForTesting();
        // The file set aside by the case before would break the counts below, so each case starts
        // with an empty folder.
        QDir(QFileInfo(LabelStore::documentPath()).absolutePath()).removeRecursively();
        writeFile(LabelStore::documentPath(), c.content);
        LabelStore& store = LabelStore::instance();
        if (c.initFails) {
            EXPECT_THROW(awaitTask(store.init()), LabelStoreError);
            EXPECT_THROW(awaitTask(store.init()), LabelStoreError);  // again, until a write replaces it
            EXPECT_FALSE(store.isInited);
        } else {
            EXPECT_TRUE(awaitTask(store.init()));
            EXPECT_TRUE(store.labelList.empty());
        }
        // Neither a failed nor an accepted init has touched the bytes or made a second file.
        EXPECT_EQ(readFile(LabelStore::documentPath()), c.content);
        EXPECT_TRUE(setAsideFiles().isEmpty());

        // The save works although init has just thrown. It starts a new document, in which 7 is
        // the first design.
        awaitTask(store.save(7, design(7, "新标签")));
        const QStringList aside = setAsideFiles();
        ASSERT_EQ(aside.size(), 1);
        // setAsidePath() gives the full path of the file that was moved, so it can be compared
        // with the one found in the folder.
        EXPECT_EQ(QFileInfo(store.setAsidePath()).fileName(), aside.first());
        EXPECT_EQ(readFile(store.setAsidePath()), c.content);
        EXPECT_EQ(documentOnDisk()["data"]["7"]["name"], "新标签");
        // The store reads as usual from now on; the next write sets nothing aside.
        EXPECT_TRUE(awaitTask(store.init()));
        // The document is sound now, so design 8 joins 7 in it: two designs, and still one file
        // set aside.
        awaitTask(store.save(8, design(8, "又一个")));
        EXPECT_EQ(setAsideFiles().size(), 1);
        EXPECT_EQ(documentOnDisk()["data"].size(), 2u);
    }
}

TEST_F(LabelStoreTest, AFolderThatCannotBeWrittenLeavesTheDocumentAsItWas)
{
    LabelStore& store = LabelStore::instance();
    ASSERT_TRUE(awaitTask(store.init()));
    awaitTask(store.save(1, design(1, "甲")));
    const QByteArray before = readFile(LabelStore::documentPath());
    const QString folder = QFileInfo(LabelStore::documentPath()).absolutePath();
    // Write permission is taken from the folder, not from the document. No entry can be created,
    // renamed or removed there, while the file itself could still be opened and overwritten; the
    // failing save shows that the store does not write over it in place.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    {
        // The block limits the guard to the two failing writes; the permissions are restored after
        // the capabilities are back.
        WithoutPermissionOverride guard;
        if (!guard.binds()) {
            // GTEST_SKIP returns from the test, so the restoring line further down would not be
            // reached; the folder gets its permissions back here first.
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            GTEST_SKIP() << "permission bits do not bind this process";
        }
        EXPECT_THROW(awaitTask(store.save(2, design(2, "乙"))), LabelStoreError);
        // The failed removal matters as much as the failed save: both changes stay pending and are
        // checked after the next write.
        EXPECT_THROW(awaitTask(store.remove(1)), LabelStoreError);
    }
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(readFile(LabelStore::documentPath()), before);
    // The failed writes leave no half-written or set-aside file beside the document.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("price_label.json")});
    // The changes were kept in memory and go out with the next write that succeeds.
    awaitTask(store.save(3, design(3, "丙")));
    // Starting from design 1, the pending save of 2, the pending removal of 1 and the new save of
    // 3 leave 2 and 3.
    const Json data = documentOnDisk()["data"];
    EXPECT_FALSE(data.contains("1"));
    EXPECT_TRUE(data.contains("2"));
    EXPECT_TRUE(data.contains("3"));
}

TEST_F(LabelStoreTest, ADocumentThatCannotBeOpenedIsNeitherLoadedNorReplaced)
{
    writeFile(LabelStore::documentPath(), QByteArray::fromStdString(Json{{"data", {{"5", design(5, "五")}}}}.dump()));
    const QByteArray before = readFile(LabelStore::documentPath());
    // Only reading is taken away. The folder stays writable, so the system would allow the file to
    // be replaced; the save below has to refuse by itself because it does not know what the file
    // holds.
    QFile::setPermissions(LabelStore::documentPath(), QFileDevice::WriteOwner);
    {
        WithoutPermissionOverride guard;
        if (!guard.binds()) GTEST_SKIP() << "permission bits do not bind this process";
        EXPECT_THROW(awaitTask(LabelStore::instance().init()), LabelStoreError);
        // A save now would drop design 5: it fails instead.
        EXPECT_THROW(awaitTask(LabelStore::instance().save(6, design(6, "六"))), LabelStoreError);
    }
    QFile::setPermissions(LabelStore::documentPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Reading the file back needs the permission restored just above; without it readFile would
    // give an empty array.
    EXPECT_EQ(readFile(LabelStore::documentPath()), before);
    // The earlier failure is not remembered: once the file can be opened, the same store loads it,
    // and design 5 is the one entry of the list.
    EXPECT_TRUE(awaitTask(LabelStore::instance().init()));
    EXPECT_EQ(LabelStore::instance().labelList.size(), 1u);
}

TEST_F(LabelStoreTest, ReadingADesignNumbersItsItemsAnewAndIsStrict)
{
    // This JSON holds no item ids, so each call of fromJson has to give its items ids of its own.
    const Json json = PricelLabelDefaultEemplate::deaultModle();
    const PriceLabelModel first = PriceLabelModel::fromJson(json);
    const PriceLabelModel second = PriceLabelModel::fromJson(json);
    ASSERT_EQ(first.labelData.size(), 11u);
    for (std::size_t i = 0; i < first.labelData.size(); ++i) {
        EXPECT_NE(first.labelData[i].id, second.labelData[i].id);
        // Items compare equal by id alone. Two reads of the same design therefore hold unequal
        // items, and a moved item still equals its former self, as sameId shows below.
        EXPECT_FALSE(first.labelData[i] == second.labelData[i]);  // equal fields, other ids
        EXPECT_NE(first.labelData[i].id, 0);
    }
    SubLabelItem sameId = first.labelData[0];
    sameId.startX = 999;
    EXPECT_TRUE(sameId == first.labelData[0]);
    // A copy keeps the ids and every stored field, but not the paper caption.
    PriceLabelModel withCaption = first;
    withCaption.paperTypeName = QStringLiteral("间隙纸");
    const PriceLabelModel copy = PriceLabelModel::copy(withCaption);
    // Equal lists prove only that the ids were kept; the comparison of the JSON after it covers
    // the stored fields.
    EXPECT_EQ(copy.labelData, first.labelData);
    EXPECT_EQ(copy.toJson(), first.toJson());
    EXPECT_FALSE(copy.paperTypeName.has_value());

    // The default design as read.
    EXPECT_EQ(first.id, 1524551166169);
    EXPECT_EQ(first.updateTime, 1524878689556);
    EXPECT_EQ(first.name, QStringLiteral("系统默认标签"));
    EXPECT_TRUE(first.isSelected);
    // The unset resolution stays unset and is not replaced by a number when read.
    EXPECT_FALSE(first.printerDpi.has_value());
    EXPECT_EQ(first.labelData[8].mLabelText, QStringLiteral("XXX便利店"));
    EXPECT_EQ(first.labelData[2].mLabelAttrMark, QStringLiteral("单位"));
    EXPECT_EQ(first.labelData[7].mFontSize, 2);
    EXPECT_EQ(first.labelData[0].customValue, QString());  // no customValue in its items

    // Written keys, in order; unset ones as null.
    const Json written = first.toJson();
    // The order is compared as well as the names, since the document keeps its keys in the order
    // in which they are written. The paper caption is not among them.
    std::vector<std::string> keys;
    for (const auto& entry : written.items()) keys.push_back(entry.key());
    EXPECT_EQ(keys,
              (std::vector<std::string>{"id", "name", "isSelected", "labelData", "labelImageUrl", "updateTime",
                                        "labelWidth", "labelHeight", "labelInterval", "isPrintAttrTitle", "direction",
                                        "isTaiBanDevice", "printerDpi", "paperType", "unit", "unitName"}));
    // An unset value is written as null and not left out, and a null reads back as unset, so a
    // design keeps its form through both.
    EXPECT_TRUE(written["direction"].is_null());
    std::vector<std::string> itemKeys;
    for (const auto& entry : written["labelData"][0].items()) itemKeys.push_back(entry.key());
    EXPECT_EQ(itemKeys, (std::vector<std::string>{"isNeedPrint", "mFontSize", "mHeight", "mLabelAttrMark",
                                                  "mLabelAttrValue", "mLabelText", "mParentHeight", "mParentWidth",
                                                  "mWidth", "startX", "startY", "customValue"}));

    // What fails a read.
    const auto withItem = [](Json item) {
        // Wraps an item in the least a design needs: id, name and isSelected. A failure can then
        // only come from the item.
        return Json{{"id", 1}, {"name", "n"}, {"isSelected", false}, {"labelData", Json::array({std::move(item)})}};
    };
    EXPECT_THROW(PriceLabelModel::fromJson(withItem(Json{{"startX", 1}})), jsonmap::JsonTypeError);  // no mFontSize
    // A fraction is refused and not cut down to 1; in the same way the text "true" below is not
    // taken for a boolean.
    EXPECT_THROW(PriceLabelModel::fromJson(withItem(Json{{"mFontSize", 1}, {"startX", 1.5}})), jsonmap::JsonTypeError);
    EXPECT_THROW(PriceLabelModel::fromJson(withItem(Json{{"mFontSize", 1}, {"isNeedPrint", "true"}})),
                 jsonmap::JsonTypeError);
    EXPECT_THROW(PriceLabelModel::fromJson(Json{{"id", "1"}, {"name", "n"}, {"isSelected", false}}),
                 jsonmap::JsonTypeError);
    // The name is required, and isSelected may not be null, while a value such as unit may be.
    EXPECT_THROW(PriceLabelModel::fromJson(Json{{"id", 1}, {"isSelected", false}}), jsonmap::JsonTypeError);
    EXPECT_THROW(PriceLabelModel::fromJson(Json{{"id", 1}, {"name", "n"}, {"isSelected", nullptr}}),
                 jsonmap::JsonTypeError);
    // What reads: no labelData, a null customValue, nulls for unset values.
    const PriceLabelModel bare =
        PriceLabelModel::fromJson(Json{{"id", 1}, {"name", "n"}, {"isSelected", false}, {"unit", nullptr}});
    EXPECT_TRUE(bare.labelData.empty());
    EXPECT_FALSE(bare.unit.has_value());
    const PriceLabelModel nullCustom =
        PriceLabelModel::fromJson(withItem(Json{{"mFontSize", 3}, {"customValue", nullptr}}));
    EXPECT_EQ(nullCustom.labelData[0].customValue, QString());
}

// A stored number no design can hold (a size of 99999999999 mm, a place of
// the lowest 64-bit number) makes the design unreadable like a damaged one:
// nothing beyond the read ranges reaches the print job's arithmetic.
TEST_F(LabelStoreTest, StoredNumbersOutsideTheirRangesFailTheRead)
{
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    const struct
    {
        // The key is replaced in the item or in the design around it, as inItem says. The bounds
        // are tried from both sides: a width of 100000 reads and 100001 does not, a place of
        // -10000000 reads and 10000001 does not. A canvas width of -1 reads too; it is refused
        // only when a field is placed on it.
        const char* key;
        bool inItem;
        int64_t value;
        bool reads;
    } cases[] = {
        {"labelWidth", false, 99999999999, false},
        {"labelWidth", false, -1, false},
        {"labelWidth", false, 100000, true},
        {"labelWidth", false, 100001, false},
        {"labelHeight", false, kMax, false},
        {"labelInterval", false, kMin, false},
        {"printerDpi", false, kMax, false},
        {"direction", false, 180, true},
        {"unit", false, kMin, false},
        {"startX", true, kMin, false},
        {"startX", true, -10000000, true},
        {"startY", true, 10000001, false},
        {"mParentWidth", true, -1, true},
        {"mParentWidth", true, kMin, false},
        {"mParentHeight", true, kMax, false},
        {"mWidth", true, kMax, false},
        {"mHeight", true, kMin, false},
        {"mFontSize", true, kMax, false},
        {"mLabelAttrValue", true, kMin, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.value));
        // These values all read, so the one replaced value alone decides the outcome of the case.
        Json item{{"mFontSize", 1}, {"startX", 10}, {"startY", 10}, {"mParentWidth", 800}, {"mParentHeight", 400}};
        Json json{{"id", 1}, {"name", "n"}, {"isSelected", false}, {"labelWidth", 70}, {"labelHeight", 38}};
        (c.inItem ? item : json)[c.key] = c.value;
        // The array takes a copy of the item, so it is filled only after the value has been
        // replaced; earlier it would hold the old number.
        json["labelData"] = Json::array({item});
        if (c.reads) {
            EXPECT_NO_THROW(PriceLabelModel::fromJson(json));
        } else {
            EXPECT_THROW(PriceLabelModel::fromJson(json), jsonmap::JsonTypeError);
        }
    }
    // Beyond 64 bits altogether: refused as before.
    EXPECT_THROW(
        PriceLabelModel::fromJson(Json{
            {"id", 1}, {"name", "n"}, {"isSelected", false}, {"labelWidth", std::numeric_limits<uint64_t>::max()}}),
        jsonmap::JsonTypeError);
}

TEST_F(LabelStoreTest, CaptionsMapToMarksInTheDesignersOrder)
{
    const auto& map = labelMarkMap();
    // Fifteen captions cover the marks 1 to 15, each once. The order is that of the designer and
    // not of the numbers: 7 comes second, and 15 stands before 14.
    ASSERT_EQ(map.size(), 15u);
    std::vector<int> marks;
    for (const auto& entry : map) marks.push_back(entry.second);
    EXPECT_EQ(marks, (std::vector<int>{1, 7, 3, 8, 4, 6, 5, 2, 9, 10, 11, 12, 13, 15, 14}));
    EXPECT_EQ(map[0].first, QStringLiteral("商品名称"));
    // A custom text equal to a field caption takes that field's mark.
    EXPECT_EQ(labelMarkOfCaption(QStringLiteral("备注")), 12);
    // A text that matches no caption gets 100 instead of failing.
    EXPECT_EQ(labelMarkOfCaption(QStringLiteral("本店特价")), 100);
    // A field added after the program changed its language is a field in that one too.
    const LocaleCode before = Translations::locale();
    Translations::setLocale(LocaleCode(QStringLiteral("en"), QStringLiteral("US")));
    EXPECT_EQ(labelMarkOfCaption(trKey(QStringLiteral("str_shangpinmingchen"))), LabelMark::goodsName);
    // Makes sure the English caption differs from the Chinese one; if they were the same, the
    // checks on either side of this line would contradict each other.
    EXPECT_NE(trKey(QStringLiteral("str_shangpinmingchen")), QStringLiteral("商品名称"));
    // Only captions of the current language count, so the Chinese one is plain text while English
    // is set and a field again after the switch back.
    EXPECT_EQ(labelMarkOfCaption(QStringLiteral("商品名称")), LabelMark::customText);
    Translations::setLocale(before);
    EXPECT_EQ(labelMarkOfCaption(QStringLiteral("商品名称")), LabelMark::goodsName);
}
