// Shop creation: the checks in their order, the request as sent, the region
// row and the logo; the form rows' value mapping.

#include "routes/account/login_fixture.h"
#include "support/png_answer.h"
#include "widgets/network_image_widget.h"

#include <QInputMethodEvent>
#include <QTemporaryDir>

#include "routes/account/service/shop_attr_info_handler.h"
#include "routes/account/shop/create_shop_page.h"
#include "routes/account/widget/city_picker_widget.h"

#include <QListWidget>

using namespace account_paths;

namespace {

// Gives a request that passes each check as it stands, which the "valid" case confirms. Every case
// gets a new copy and spoils only what it is about, so the key that comes back can be put down to
// that change. The toast test below also places it straight into the page's state.
CreateShopParam validParam()
{
    CreateShopParam param;
    param.softwareVersion = "标准版";
    param.name = "晓林便利文三路店";
    param.shortName = "文三";
    param.contacts = "林晓";
    param.contactsTel = "13800000000";
    param.province = "浙江省";
    param.city = "杭州市";
    param.area = "西湖区";
    param.address = "文三路 101 号";
    return param;
}

// Counts whole copies of `unit`, not bytes: repeat("店", 20) is 20 characters, while repeat("𠀋", 3)
// is 3 characters but 6 UTF-16 units. Zero or fewer times gives an empty string.
std::string repeat(const char* unit, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i) text += unit;
    return text;
}

}  // namespace

// Runs each change on a fresh valid request and compares the one key that comes back. The cases
// with several faults pin the order: an entirely empty request reports the edition, a missing
// region comes before a missing address, and a missing name before a bad phone.
TEST(CreateShopChecksTest, FirstFailingCheckInOrder)
{
    // A plain TEST does not go through AccountFixture::SetUp, so the locale is set here. The
    // form's value tables keep the language of their first use, and another locale at that moment
    // would carry over into later tests of the same process.
    Translations::setLocale(LocaleCode(QStringLiteral("zh"), QStringLiteral("CN")));
    struct Case
    {
        const char* name;
        std::function<void(CreateShopParam&)> change;
        // The translation key of the first check that fails, not the translated text; nullopt
        // means that the request passes them all.
        std::optional<QString> key;
    };
    // The length limits are tested on both sides: 20 and 21 for the name, 4 and 5 for the short
    // name, 14 and 15 for the contact. A field that is unset and one that holds empty text both
    // count as missing.
    const Case cases[] = {
        {"valid", [](CreateShopParam&) {}, std::nullopt},
        {"everything empty", [](CreateShopParam& p) { p = CreateShopParam(); }, QStringLiteral("str_qxzbb")},
        {"no edition, rest filled", [](CreateShopParam& p) { p.softwareVersion.reset(); }, QStringLiteral("str_qxzbb")},
        {"empty edition text", [](CreateShopParam& p) { p.softwareVersion = ""; }, QStringLiteral("str_qxzbb")},
        {"no name", [](CreateShopParam& p) { p.name.reset(); }, QStringLiteral("str_qsrmdmc")},
        {"name of 20", [](CreateShopParam& p) { p.name = repeat("店", 20); }, std::nullopt},
        {"name of 21", [](CreateShopParam& p) { p.name = repeat("店", 21); }, QStringLiteral("str_mdmccdbndy20gzf")},
        {"short name of 4", [](CreateShopParam& p) { p.shortName = repeat("简", 4); }, std::nullopt},
        {"short name of 5", [](CreateShopParam& p) { p.shortName = repeat("简", 5); },
         QStringLiteral("str_mdmccdbndy4gzf")},
        {"no short name", [](CreateShopParam& p) { p.shortName = ""; }, QStringLiteral("str_qsrmdjc")},
        // Lengths count UTF-16 units: one character outside the BMP counts two.
        {"short name of 2 wide characters", [](CreateShopParam& p) { p.shortName = repeat("𠀋", 2); }, std::nullopt},
        {"short name of 3 wide characters", [](CreateShopParam& p) { p.shortName = repeat("𠀋", 3); },
         QStringLiteral("str_mdmccdbndy4gzf")},
        {"contact of 14", [](CreateShopParam& p) { p.contacts = repeat("人", 14); }, std::nullopt},
        {"contact of 15", [](CreateShopParam& p) { p.contacts = repeat("人", 15); },
         QStringLiteral("str_lxrmccdbndy14gzf")},
        {"no contact", [](CreateShopParam& p) { p.contacts.reset(); }, QStringLiteral("str_qsulxr")},
        {"no phone", [](CreateShopParam& p) { p.contactsTel.reset(); }, QStringLiteral("str_qsrulxdh")},
        {"phone 128", [](CreateShopParam& p) { p.contactsTel = "12800000000"; }, QStringLiteral("str_lxdhgsbzq")},
        {"phone of 10", [](CreateShopParam& p) { p.contactsTel = "1380000000"; }, QStringLiteral("str_lxdhgsbzq")},
        {"phone of 12", [](CreateShopParam& p) { p.contactsTel = "138000000000"; }, QStringLiteral("str_lxdhgsbzq")},
        {"phone 199", [](CreateShopParam& p) { p.contactsTel = "19912345678"; }, std::nullopt},
        {"no area", [](CreateShopParam& p) { p.area = ""; }, QStringLiteral("str_qxzdz")},
        {"no province", [](CreateShopParam& p) { p.province.reset(); }, QStringLiteral("str_qxzdz")},
        {"no address", [](CreateShopParam& p) { p.address.reset(); }, QStringLiteral("str_qsrxxdz")},
        {"no region and no address",
         [](CreateShopParam& p) {
             // Province and area stay filled, so one missing part is enough for the region to
             // count as not chosen. The address alone would give str_qsrxxdz.
             p.city.reset();
             p.address.reset();
         },
         QStringLiteral("str_qxzdz")},
        {"bad phone before empty name? name first",
         [](CreateShopParam& p) {
             p.name.reset();
             p.contactsTel = "1";
         },
         QStringLiteral("str_qsrmdmc")},
    };
    for (const Case& check : cases) {
        CreateShopParam param = validParam();
        check.change(param);
        EXPECT_EQ(ShopAttrInfoHandler::firstFailedCheck(param), check.key) << check.name;
    }
}

// One request is carried through all the steps, so later expectations build on values set earlier,
// such as the province that the region row still holds. Values go in through onFieldValueChanged
// and come back through getValueFromBean as the text a row displays.
TEST(ShopAttrInfoHandlerTest, RowValuesMapToTheRequestFields)
{
    Translations::setLocale(LocaleCode(QStringLiteral("zh"), QStringLiteral("CN")));
    CreateShopParam param;
    // Only the key and the text type differ between rows. The key selects the request field; the
    // type decides the wording of the hint, as the checks on hintOf below show.
    const auto row = [](const char* key, int textType = 1) {
        return ShopAttrInfoHandler::createAttrBean(QString::fromLatin1(key), QStringLiteral("名"), QStringLiteral("名"),
                                                   1, textType);
    };
    // Fresh request: the fixed choices and nothing else.
    EXPECT_EQ(param.shopType, 1);
    EXPECT_EQ(param.transferPriceType, 4);
    EXPECT_EQ(param.headquartersModifyPrice, true);
    // A missing row or a missing request reads as nullopt instead of being dereferenced.
    EXPECT_EQ(ShopAttrInfoHandler::getValueFromBean(&param, nullptr), std::nullopt);
    EXPECT_EQ(ShopAttrInfoHandler::getValueFromBean(nullptr, nullptr), std::nullopt);

    const auto name = row("name");
    ShopAttrInfoHandler::onFieldValueChanged(&param, QStringLiteral("小店"), &name);
    EXPECT_EQ(param.name, "小店");
    EXPECT_EQ(ShopAttrInfoHandler::getValueFromBean(&param, &name), QStringLiteral("小店"));

    const auto region = row("provinceCityArea", 2);
    // With no region chosen the row still has a value, an empty text, unlike the price type below,
    // which reads as nullopt once it is unset.
    EXPECT_EQ(ShopAttrInfoHandler::getValueFromBean(&param, &region), QString());
    param.province = "浙江省";
    param.area = "西湖区";
    // The parts are joined without a separator and an unset one is skipped: here the city is
    // missing, so province and area stand side by side.
    EXPECT_EQ(ShopAttrInfoHandler::getValueFromBean(&param, &region), QStringLiteral("浙江省西湖区"));
    // The region row spans three fields, so a single text cannot be stored through it; the call
    // must leave the province as it was.
    ShopAttrInfoHandler::onFieldValueChanged(&param, QStringLiteral("x"), &region);
    EXPECT_EQ(param.province, "浙江省");

    const auto shopType = row("shopType", 2);
    EXPECT_EQ(ShopAttrInfoHandler::getValueFromBean(&param, &shopType), QStringLiteral("直营"));
    // Choice rows are written as a number and read as a label: 1 reads 直营, and after storing 2 the
    // same row reads 加盟.
    ShopAttrInfoHandler::onFieldValueChanged(&param, 2, &shopType);
    EXPECT_EQ(param.shopType, 2);
    EXPECT_EQ(ShopAttrInfoHandler::getValueFromBean(&param, &shopType), QStringLiteral("加盟"));
    const auto priceType = row("transferPriceType", 2);
    EXPECT_EQ(ShopAttrInfoHandler::getValueFromBean(&param, &priceType), QStringLiteral("成本"));
    param.transferPriceType.reset();
    EXPECT_EQ(ShopAttrInfoHandler::getValueFromBean(&param, &priceType), std::nullopt);

    const auto flag = row("useHeadquartersSupplier", 4);
    ShopAttrInfoHandler::onFieldValueChanged(&param, true, &flag);
    EXPECT_EQ(param.useHeadquartersSupplier, true);
    // A key that matches no request field reads as nullopt.
    const auto unknown = row("nothing");
    EXPECT_EQ(ShopAttrInfoHandler::getValueFromBean(&param, &unknown), std::nullopt);

    EXPECT_EQ(ShopAttrInfoHandler::hintOf(name), QStringLiteral("请输入名"));
    EXPECT_EQ(ShopAttrInfoHandler::hintOf(region), QStringLiteral("请选择名"));
    // English needs the spaces that Chinese goes without.
    Translations::setLocale(LocaleCode(QStringLiteral("en"), QStringLiteral("US")));
    EXPECT_EQ(ShopAttrInfoHandler::hintOf(name), QStringLiteral("Please input 名"));
    EXPECT_EQ(ShopAttrInfoHandler::hintOf(region), QStringLiteral("Please choice 名"));
    // Back to Chinese before softwareVersions() is called, because a table first used under
    // English would keep that language, and so that later tests find the locale they expect.
    Translations::setLocale(LocaleCode(QStringLiteral("zh"), QStringLiteral("CN")));
    EXPECT_EQ(ShopAttrInfoHandler::softwareVersions().size(), 9);
}

class CreateShopPageTest : public AccountFixture
{
protected:
    // The base must run first: it wipes the preference store, which would take userPhone with it.
    // That number is what the request carries as `username`. The successful answer is the default,
    // and a test may script another in its place.
    void SetUp() override
    {
        AccountFixture::SetUp();
        SpUtil::putString(QStringLiteral("userPhone"), QString::fromLatin1(kPhone));
        server.on("POST", kCreateShop, ScriptedAnswer::ok(OJson{{"shopId", 900}}));
    }
    // The image chooser is static and would outlive the test, so it is emptied here before the
    // base deletes the window.
    void TearDown() override
    {
        CreateShopPage::setImageChooser({});
        AccountFixture::TearDown();
    }

    void openCreateShop()
    {
        openWindow([] { return new QLabel(QStringLiteral("shop list")); });
        closed = frame->navigator()->push(new CreateShopPage());
        ASSERT_TRUE(waitUntil([&] { return state() != nullptr && state()->isBuildFinish; }));
        flushEvents();
    }
    // Looked up anew at each call, and null whenever the top page is not a CreateShopPage, so it
    // may be dereferenced only while the form is on top.
    _CreateShopPageState* state() const
    {
        auto* page = qobject_cast<CreateShopPage*>(topPage());
        return page ? static_cast<_CreateShopPageState*>(page->state()) : nullptr;
    }
    // `key` is the same field key that names the row. The text goes in at the cursor and the field
    // is not emptied first, so a second call on the same row adds to what is there.
    void typeRow(const char* key, const QString& text)
    {
        auto* field = find<QLineEdit>(QStringLiteral("field_") + QString::fromLatin1(key));
        ASSERT_NE(field, nullptr) << key;
        field->setFocus();
        // Chinese text arrives as an input method's commit, as it does from a real one.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(field, &commit);
    }
    // Picks the item of the sheet that is open now.
    void pick(int index)
    {
        const QString name = QStringLiteral("item%1").arg(index);
        // find() returns visible widgets only, so this waits until the sheet is really showing.
        // Item names carry just an index, so no second sheet may be open at the same time.
        ASSERT_TRUE(waitUntil([&] { return find(name) != nullptr; }));
        tap(find(name));
        flushEvents();
    }

    RouteFuture closed;
};

// Fills the form the way a person does, through the edition sheet, the typed rows and the region
// picker, then compares the whole request body. Nothing but the save may reach the server, hence
// the count of exactly one request.
TEST_F(CreateShopPageTest, FilledFormSendsTheRequestAndClosesWithTrue)
{
    openCreateShop();
    tap(find(QStringLiteral("row_softwareVersion")));
    pick(1);
    EXPECT_EQ(find<QLabel>(QStringLiteral("value_softwareVersion"))->text(), QStringLiteral("生鲜版"));
    typeRow("name", QStringLiteral("晓林便利"));
    typeRow("shortName", QStringLiteral("晓林"));
    typeRow("contacts", QStringLiteral("林晓"));
    typeRow("contactsTel", QStringLiteral("13800000000"));
    typeRow("address", QStringLiteral("文三路 1 号"));

    // Region: the picker opens on Beijing while none is chosen.
    tap(find(QStringLiteral("row_provinceCityArea")));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("cityPicker")) != nullptr; }));
    auto* picker = find<CityPickerWidget>(QStringLiteral("cityPicker"));
    EXPECT_EQ(picker->provinceList()->currentItem()->text(), QStringLiteral("北京市"));
    EXPECT_EQ(picker->cityList()->currentItem()->text(), QStringLiteral("北京城区"));
    // Choose 浙江省 杭州市 西湖区.
    const auto select = [](QListWidget* list, const QString& text) {
        const auto items = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << text.toStdString();
        list->setCurrentItem(items.first());
    };
    // The order matters: the picker has just shown 北京城区 under 北京市, so 杭州市 can be looked for only
    // once 浙江省 is current, and 西湖区 only after its city.
    select(picker->provinceList(), QStringLiteral("浙江省"));
    select(picker->cityList(), QStringLiteral("杭州市"));
    select(picker->areaList(), QStringLiteral("西湖区"));
    tap(find(QStringLiteral("cityPickerOk")));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("cityPicker")) == nullptr; }));
    flushEvents();
    EXPECT_EQ(find<QLabel>(QStringLiteral("value_provinceCityArea"))->text(), QStringLiteral("浙江省杭州市西湖区"));

    // Picking again starts from the stored region.
    tap(find(QStringLiteral("row_provinceCityArea")));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("cityPicker")) != nullptr; }));
    // The earlier pointer belonged to the picker that has closed, so the new one must be looked
    // up. Cancelling it has to leave the region alone, which the request body confirms.
    picker = find<CityPickerWidget>(QStringLiteral("cityPicker"));
    EXPECT_EQ(picker->areaList()->currentItem()->text(), QStringLiteral("西湖区"));
    tap(find(QStringLiteral("cityPickerCancel")));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("cityPicker")) == nullptr; }));

    tap(find(QStringLiteral("createShopSaveButton")));
    ASSERT_TRUE(waitUntil([&] { return closed.isCompleted(); }));
    EXPECT_TRUE(overlay.toasts.isEmpty()) << overlay.toasts.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(server.requestCount(), 1u);
    const OJson body = server.lastRequest().jsonBody();
    // OJson is nlohmann's ordered_json, whose objects compare in key order, so this fixes the
    // order of the fields as well as their values. An unchosen logo is sent as null, not left out,
    // and the switches that were never touched are sent as false.
    EXPECT_EQ(body, (OJson{{"name", "晓林便利"},
                           {"shortName", "晓林"},
                           {"address", "文三路 1 号"},
                           {"province", "浙江省"},
                           {"city", "杭州市"},
                           {"area", "西湖区"},
                           {"longitude", 114.06},
                           {"latitude", 22.54},
                           {"username", kPhone},
                           {"logoUrl", nullptr},
                           {"contacts", "林晓"},
                           {"contactsTel", "13800000000"},
                           {"shopType", 1},
                           {"transferPriceType", 4},
                           {"headquartersModifyPrice", true},
                           {"useHeadquartersUnifiedPrice", false},
                           {"useHeadquartersSupplier", false},
                           {"useHeadquartersCustomer", false},
                           {"softwareVersion", "生鲜版"}}));
}

// Covers both ways a save can fail: a check that stops it before any request, and a refusal by the
// back end whose message becomes the toast. The page must stay open with its values in either
// case.
TEST_F(CreateShopPageTest, ChecksShowTheirToastAndFailureKeepsTheForm)
{
    openCreateShop();
    typeRow("name", QStringLiteral("晓林便利"));
    tap(find(QStringLiteral("createShopSaveButton")));
    EXPECT_EQ(overlay.toasts, QStringList{QStringLiteral("请选择版本")});
    EXPECT_EQ(server.requestCount(), 0u);

    server.on("POST", kCreateShop, ScriptedAnswer::envelope(500, nullptr, "店铺已存在"));
    // Sets the whole request at once instead of filling the rows; the save reads it from the
    // state.
    state()->createShopParam = validParam();
    // The toast of the first attempt must go, or the wait below would be satisfied before the
    // server has answered.
    overlay.toasts.clear();
    tap(find(QStringLiteral("createShopSaveButton")));
    ASSERT_TRUE(waitUntil([&] { return !overlay.toasts.isEmpty(); }));
    EXPECT_EQ(overlay.toasts, QStringList{QStringLiteral("店铺已存在")});
    EXPECT_FALSE(closed.isCompleted());
    EXPECT_EQ(state()->createShopParam.name, "晓林便利文三路店");
}

// Taps the logo row twice, with the upload refused and then accepted. The first must show the
// server's message and leave logoUrl unset; the second stores the address from the answer.
TEST_F(CreateShopPageTest, ChosenLogoIsUploadedAndKeptOnlyOnSuccess)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("logo.jpg"));
    {
        // The inner scope closes the file, so its bytes are on disk before the page reads it for
        // the upload.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\xFF\xD8\xFF\xE0 fake jpeg");
    }
    // Stands in for the file dialog. The captured path lives in the lambda object, not in the
    // coroutine's frame, so that object has to last until the coroutine is done.
    CreateShopPage::setImageChooser([path]() -> QCoro::Task<std::optional<QString>> { co_return path; });
    server.on("POST", kUpload, ScriptedAnswer::envelope(500, nullptr, "上传失败"));
    openCreateShop();
    tap(find(QStringLiteral("row_logoUrl")));
    ASSERT_TRUE(waitUntil([&] { return !overlay.toasts.isEmpty(); }));
    EXPECT_EQ(overlay.toasts, QStringList{QStringLiteral("上传失败")});
    EXPECT_FALSE(state()->createShopParam.logoUrl.has_value());

    server.on("POST", kUpload, ScriptedAnswer::ok("http://img/logo.jpg"));
    tap(find(QStringLiteral("row_logoUrl")));
    ASSERT_TRUE(waitUntil([&] { return state()->createShopParam.logoUrl.has_value(); }));
    EXPECT_EQ(state()->createShopParam.logoUrl, "http://img/logo.jpg");
    const RecordedRequest upload = server.lastRequest();
    ASSERT_NE(upload.part("file"), nullptr);
    EXPECT_EQ(upload.part("file")->filename, "logo.jpg");
    EXPECT_EQ(upload.part("modType")->content, "shop");
}

TEST_F(CreateShopPageTest, TheFormShowsTheUploadedLogo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("logo.png"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // These bytes are no picture, so the colour checked at the end can only have come from the
        // address that the upload answered with.
        file.write("png bytes");
    }
    CreateShopPage::setImageChooser([path]() -> QCoro::Task<std::optional<QString>> { co_return path; });
    server.on("GET", "/pictures/logo.png", pngAnswer(QColor(0x10, 0x80, 0x90)));
    server.on("POST", kUpload, ScriptedAnswer::ok(server.url(QStringLiteral("pictures/logo.png")).toStdString()));
    openCreateShop();
    tap(find(QStringLiteral("row_logoUrl")));
    // The widget is looked up on each pass, since it may not exist until the upload has been
    // answered, and its presence alone is not enough: the picture is fetched by a second request.
    ASSERT_TRUE(waitUntil([&] {
        auto* logo = qobject_cast<NetworkImageWidget*>(find(QStringLiteral("logoPicture")));
        return logo && logo->status() == NetworkImageWidget::Status::loaded;
    }));
    auto* logo = qobject_cast<NetworkImageWidget*>(find(QStringLiteral("logoPicture")));
    const QImage image = logo->grab().toImage();
    EXPECT_EQ(image.pixelColor(image.rect().center()), QColor(0x10, 0x80, 0x90));
}
