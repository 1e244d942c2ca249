// The region code lookup on the program's region data, the image upload
// against the scripted back end, and the permission checks.

#include "routes/account/login_fixture.h"

#include <QTemporaryDir>

#include "common/common_image_upload_handler.h"
#include "common/promission_handler.h"
#include "support/await_task.h"
#include "utils/city_picker_common_util.h"

using namespace account_paths;

// The codes form a tree by their digits: 110000 is a province, 110100 a city in it and 110105 a
// district of that city. The other lookups rely on this table, so known entries are pinned down at
// each level.
TEST(RegionDataTest, HoldsTheDivisionsOfTheWholeCountry)
{
    const RegionData& data = RegionData::instance();
    // Stops the test on a wrong count, because front() and back() below need a list that is not
    // empty.
    ASSERT_EQ(data.provinces().size(), 34u);
    EXPECT_EQ(data.provinces().front().code, QStringLiteral("110000"));
    EXPECT_EQ(data.provinces().front().name, QStringLiteral("北京市"));
    EXPECT_EQ(data.provinces().back().name, QStringLiteral("澳门特别行政区"));
    // Ascending parent codes.
    for (size_t i = 1; i < data.children().size(); ++i)
        EXPECT_LT(data.children()[i - 1].first.toLongLong(), data.children()[i].first.toLongLong());
    // A municipality has a single city-level entry between itself and its districts. This is why
    // the lookup of names needs 北京城区 as the city and not 北京市 again.
    ASSERT_EQ(data.childrenOf(QStringLiteral("110000")).size(), 1u);
    EXPECT_EQ(data.childrenOf(QStringLiteral("110000")).front().name, QStringLiteral("北京城区"));
    EXPECT_EQ(data.childrenOf(QStringLiteral("120000")).front().name, QStringLiteral("天津城区"));
    EXPECT_EQ(data.find(QStringLiteral("440300"))->name, QStringLiteral("深圳市"));
    EXPECT_EQ(data.find(QStringLiteral("110105"))->alpha, QStringLiteral("C"));
    // The way up goes one level at a time: the parent of a district is its city, not the province.
    EXPECT_EQ(data.parentOf(QStringLiteral("110105")), QStringLiteral("110100"));
}

// Each name narrows the result of the one before. 北京市 gives 110000, 北京城区 moves it to 110100 and
// 朝阳区 to 110105. A city or district that is not found leaves the code reached so far.
TEST(CityPickerCommonUtilTest, FindsTheDeepestCodeOfTheNames)
{
    struct Case
    {
        // Null and empty text are separate inputs, and the table has a case for each.
        std::optional<QString> province, city, area;
        std::optional<QString> code;
    };
    const auto s = [](const char* text) { return std::optional<QString>(QString::fromUtf8(text)); };
    // In the last four cases there is no code at all. An unknown province leaves nothing to start
    // from, and a null or empty name rejects the whole lookup even if the other names would match.
    const Case cases[] = {
        {s("北京市"), s("北京城区"), s("朝阳区"), s("110105")},
        {s("广东省"), s("深圳市"), s("南山区"), s("440305")},
        // An unknown district leaves the city's code.
        {s("广东省"), s("深圳市"), s("无此区"), s("440300")},
        // An unknown city leaves the province; the district pass looks among its cities.
        {s("广东省"), s("无此市"), s("无此区"), s("440000")},
        {s("广东省"), s("无此市"), s("广州市"), s("440100")},
        // Beijing given as the city: no city of 110000 is named so.
        {s("北京市"), s("北京市"), s("朝阳区"), s("110000")},
        {s("无此省"), s("北京城区"), s("朝阳区"), std::nullopt},
        {s("北京市"), s(""), s("朝阳区"), std::nullopt},
        {s("北京市"), s("北京城区"), std::nullopt, std::nullopt},
        {std::nullopt, s("北京城区"), s("朝阳区"), std::nullopt},
    };
    for (const Case& check : cases) {
        EXPECT_EQ(CityPickerCommonUtil::findLocationCode(check.province, check.city, check.area), check.code)
            << check.province.value_or(QStringLiteral("null")).toStdString() << " "
            << check.city.value_or(QStringLiteral("null")).toStdString() << " "
            << check.area.value_or(QStringLiteral("null")).toStdString();
    }
}

TEST(CityPickerCommonUtilTest, PassesRunToTheEndOfTheTable)
{
    // The city pass goes on past the province's entry: a district of the found
    // city named like the city moves the result down to it.
    const RegionData data = RegionData::fromJson(R"({
        "86": {"100000": "甲省"},
        "100000": {"100100": {"name": "乙市", "alpha": "Y"}},
        "100100": {"100101": {"name": "乙市", "alpha": "Y"}, "100102": {"name": "丙区", "alpha": "B"}},
        "100101": {"100101001": {"name": "丙区", "alpha": "B"}}
    })");
    const auto s = [](const char* text) { return std::optional<QString>(QString::fromUtf8(text)); };
    // 甲省 gives 100000 and the city pass first finds 100100. It then reaches the entry of 100100,
    // where 100101 is also called 乙市, and moves there. The district pass thus searches below
    // 100101 and finds 100101001. Had the city pass stopped at its first hit, the answer would
    // have been 100102.
    EXPECT_EQ(CityPickerCommonUtil::findLocationCode(data, s("甲省"), s("乙市"), s("丙区")), s("100101001"));
    // Text that cannot be parsed gives an empty table instead of an exception.
    EXPECT_TRUE(RegionData::fromJson("not json").isEmpty());
}

class ImageUploadTest : public AccountFixture
{
protected:
    // Writes a real file whose length the upload test later compares with the size it sent. The
    // QFile is closed when it goes out of scope, so the content is on disk before the path is
    // used.
    QString makeFile(const QString& name, const QByteArray& content)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        // An ASSERT cannot stand here, because it returns without a value and this function
        // returns a path.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }
    void SetUp() override
    {
        AccountFixture::SetUp();
        openWindow([] { return new QLabel(QStringLiteral("page")); });
    }

    // Each test has its own directory, which is removed with its files when the fixture is
    // destroyed.
    QTemporaryDir dir;
};

TEST_F(ImageUploadTest, EmptyListUploadsNothing)
{
    // The first call leaves files unset and the second gives an empty list. Both end with no
    // result and one toast each.
    CommonImageUploadHandler handler;
    EXPECT_EQ(awaitTask(handler.upload()), std::nullopt);
    handler.files = QList<QFileInfo>{};
    EXPECT_EQ(awaitTask(handler.upload()), std::nullopt);
    EXPECT_EQ(overlay.toasts, (QStringList{QStringLiteral("文件不能为空"), QStringLiteral("文件不能为空")}));
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(ImageUploadTest, EachFileGoesInItsOwnRequestAndAFailureDoesNotStopTheRest)
{
    const QString first = makeFile(QStringLiteral("a.jpg"), QByteArray(10, 'a'));
    const QString second = makeFile(QStringLiteral("b.png"), QByteArray(25, 'b'));
    std::atomic<int> calls{0};
    // calls++ yields the old value, so only the first request sees 0 and fails. The counter is
    // captured by reference and has to outlive the uploads.
    server.on("POST", kUpload, [&calls](const RecordedRequest&) {
        // The first upload fails; the second answers its address in `url` beside a null `data`.
        if (calls++ == 0) return ScriptedAnswer::envelope(500, nullptr, "存储已满");
        return ScriptedAnswer::json(OJson{{"code", 0}, {"data", nullptr}, {"url", "http://img/b.png"}});
    });
    CommonImageUploadHandler handler;
    // The first file is listed twice on purpose of the index check below: its second upload
    // succeeds, although its first one failed.
    handler.files = QList<QFileInfo>{QFileInfo(first), QFileInfo(second), QFileInfo(first)};
    const auto results = awaitTask(handler.upload());
    ASSERT_TRUE(results.has_value());
    // A failed file keeps its place, so the results line up with the list of files.
    ASSERT_EQ(results->size(), 3);
    EXPECT_EQ(results->at(0).success, false);
    EXPECT_EQ(results->at(0).url, std::nullopt);
    EXPECT_EQ(results->at(1).success, true);
    // With data null, the address is taken from the url key of the envelope itself.
    EXPECT_EQ(results->at(1).url, QStringLiteral("http://img/b.png"));
    EXPECT_EQ(results->at(2).success, true);
    EXPECT_EQ(overlay.toasts, QStringList{QStringLiteral("存储已满")});

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    const struct
    {
        const char* file;
        std::string size;
        // The index counts from 1 and follows the first place of the file in the list, not the
        // turn of the request. The third request sends a.jpg again and therefore carries 1, not 3.
        std::string index;
    } expected[] = {{"a.jpg", "10", "1"}, {"b.png", "25", "2"}, {"a.jpg", "10", "1"}};
    for (size_t i = 0; i < requests.size(); ++i) {
        const RecordedRequest& request = requests[i];
        // The part is dereferenced on the next lines, so a missing one has to end the test here.
        ASSERT_NE(request.part("file"), nullptr);
        EXPECT_EQ(request.part("file")->filename, expected[i].file);
        // The type is the same for every file, b.png included.
        EXPECT_EQ(request.part("file")->contentType, "image/jpg");
        EXPECT_EQ(request.part("type")->content, "image/jpg");
        EXPECT_EQ(request.part("size")->content, expected[i].size);
        // A file is sent whole, so its slice is as large as the file. The total of 3 below counts
        // the files in the list, not slices of one file.
        EXPECT_EQ(request.part("sliceSize")->content, expected[i].size);
        EXPECT_EQ(request.part("partTotalCount")->content, "3");
        EXPECT_EQ(request.part("partIndex")->content, expected[i].index);
        EXPECT_EQ(request.part("modType")->content, "shop");
        // The name part is a fixed text. The real file name is found only in the filename of the
        // file part.
        EXPECT_EQ(request.part("name")->content, "some-file-name.jpg");
    }
}

TEST_F(ImageUploadTest, AnAddressThatIsNoTextIsAFailedFile)
{
    const QString file = makeFile(QStringLiteral("a.jpg"), QByteArray(3, 'a'));
    // The answer reports success, but its data is an object where the address should be a text.
    // The file counts as failed and the general message is shown.
    server.on("POST", kUpload, ScriptedAnswer::ok(OJson{{"path", "x"}}));
    CommonImageUploadHandler handler;
    handler.files = QList<QFileInfo>{QFileInfo(file)};
    const auto results = awaitTask(handler.upload());
    ASSERT_TRUE(results.has_value());
    EXPECT_EQ(results->at(0).success, false);
    EXPECT_EQ(results->at(0).url, std::nullopt);
    EXPECT_EQ(overlay.toasts, QStringList{QStringLiteral("请求失败")});
}

// Keeps the standing status apart from the answer to a question, so a test can start from denied
// and choose how the user responds.
class ScriptedPermissions : public PermissionPlatform
{
public:
    PermissionStatus status(PermissionKind kind) override
    {
        return kind == PermissionKind::location ? location : whenInUse;
    }
    QCoro::Task<PermissionStatus> request(PermissionKind kind) override
    {
        // Counting here lets the test tell a check that only read the status from one that asked.
        ++requests;
        co_return kind == PermissionKind::location ? locationAnswer : whenInUseAnswer;
    }
    PermissionStatus location = PermissionStatus::granted, whenInUse = PermissionStatus::granted;
    PermissionStatus locationAnswer = PermissionStatus::granted, whenInUseAnswer = PermissionStatus::granted;
    int requests = 0;
};

TEST(PermissionHandlerTest, GrantedNeedsNoQuestionAndOnlyAGrantAnswersTrue)
{
    ScriptedPermissions platform;
    // The handler works with a pointer to this local object, so it has to be reset before the test
    // returns.
    PermissionHandler::setPlatform(&platform);
    EXPECT_TRUE(awaitTask(PermissionHandler::checklocationPmission()));
    EXPECT_EQ(platform.requests, 0);

    const PermissionStatus refusals[] = {PermissionStatus::denied, PermissionStatus::restricted,
                                         PermissionStatus::permanentlyDenied};
    for (PermissionStatus refusal : refusals) {
        // With a status other than granted the handler has to ask, and the answer set on the next
        // line decides the result.
        platform.whenInUse = PermissionStatus::denied;
        platform.whenInUseAnswer = refusal;
        EXPECT_FALSE(awaitTask(PermissionHandler::checklocationWhenInUsePmission()));
    }
    // The status is still denied from the loop, so this check asks once more and only the answer
    // has changed.
    platform.whenInUseAnswer = PermissionStatus::granted;
    EXPECT_TRUE(awaitTask(PermissionHandler::checklocationWhenInUsePmission()));
    // Three refusals and one grant make four questions. The first check of the test added none.
    EXPECT_EQ(platform.requests, 4);

    // The desktop's own layer grants both.
    PermissionHandler::setPlatform(nullptr);
    EXPECT_TRUE(awaitTask(PermissionHandler::checklocationPmission()));
    EXPECT_TRUE(awaitTask(PermissionHandler::checklocationWhenInUsePmission()));
}
