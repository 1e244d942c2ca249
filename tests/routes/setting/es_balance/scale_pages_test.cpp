// The scale pages in the settings hub, against the sample shop back end and
// fake scales on loopback: the list, the configuration checks in order, the
// list order, edit (on a copy) and delete; the operation rows by brand; and
// each upload page end to end with its toast and the overlay gone.

#include "scale_fixture.h"

#include "support/event_loop_probe.h"
#include "support/fake_scales.h"
#include "support/finger.h"
#include "support/sample_backend_process.h"
#include "support/screenshot.h"
#include "support/text_fit.h"

#include "framework/overlay_presenter.h"
#include "framework/ui/app_frame.h"
#include "framework/ui/nav.h"
#include "framework/ui/transitions.h"
#include "http/http_manager.h"
#include "routes/setting/es_balance/dahua/dahua_es_balance_connect_controller.h"
#include "routes/setting/es_balance/dahua/dahua_plu_handler.h"
#include "routes/setting/es_balance/dingjian/data_convert_handler.h"
#include "routes/setting/es_balance/es_balance_configuration_handler.h"
#include "routes/setting/es_balance/pages/dahua_upload_pages.h"
#include "routes/setting/es_balance/pages/dingjian_upload_pages.h"
#include "routes/setting/es_balance/pages/es_balance_brands.h"
#include "routes/setting/es_balance/pages/es_balance_configuration_page.h"
#include "routes/setting/es_balance/pages/es_balance_main_page.h"
#include "routes/setting/es_balance/pages/es_balance_operation_page.h"
#include "routes/setting/es_balance/widget/es_balance_common_widget.h"
#include "routes/setting/setting_heading_page.h"
#include "routes/setting/setting_page.h"
#include "utils/sp_util.h"
#include "widgets/common_text.h"
#include "widgets/show_alert_dialog.h"
#include "widgets/show_sheet_dialog.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

namespace {

// Toasts as shown, and whether the loading overlay is up.
class ScaleOverlayLog : public OverlayPresenter
{
public:
    void showToast(const QString& text) override
    {
        toasts.append(text);
        loading = false;
    }
    void showLoading() override
    {
        loading = true;
        ++loadingShown;
    }
    void dismiss() override { loading = false; }
    QStringList toasts;
    bool loading = false;
    int loadingShown = 0;
};

class ScalePagesTest : public ScaleTest
{
protected:
    static void SetUpTestSuite() { backend = new SampleBackendProcess(); }
    static void TearDownTestSuite()
    {
        delete backend;
        backend = nullptr;
    }

    void SetUp() override
    {
        ScaleTest::SetUp();
        Transitions::setEnabled(false);
        SpUtil::resetForTesting();
        ASSERT_NE(QCoro::waitFor(SpUtil::init()), nullptr);
        SpUtil::putInt("shopId", 101);
        SpUtil::putString(QString::fromLatin1(EsBalanceConfigurationHandler::kStoreKey), std::nullopt);
        SpUtil::putString(QStringLiteral("accessToken"), SampleBackendProcess::tokenOf(1001));
        HttpManager::instance().init(backend->baseUrl());
        HttpManager::instance().setCookies();
        HttpManager::instance().setConnectivityCheck([] { return true; });
        daHua = std::make_unique<FakeDaHuaScale>();
        dingJian = std::make_unique<FakeDingJianScale>();
        setSettings([&](EsBalanceSettings& s) {
            s.daHuaPort = daHua->port();
            s.dingJianLocalPort = freeUdpPort();
            s.dingJianGreetingPort = dingJian->greetingPort();
            s.dingJianLabelPort = dingJian->labelPort();
        });
    }
    void TearDown() override
    {
        OverlayPresenter::remove(&overlay);
        delete frame;
        frame = nullptr;
        DaHuaEsBalanceConnectController::instance()->closeConnect();
        HttpManager::instance().setConnectivityCheck({});
        Transitions::setEnabled(true);
        SpUtil::resetForTesting();
        ScaleTest::TearDown();
    }

    // The hub in a 1440 x 810 window, on its scale item.
    void openScaleList(const LocaleCode& locale = LocaleCode(QStringLiteral("zh"), QStringLiteral("CN")))
    {
        AppFrameOptions options;
        options.home = [] { return new SettingPage(); };
        options.locale = locale;
        frame = new AppFrame(options);
        frame->resize(1440, 810);
        frame->show();
        // On the screen before a finger aims at it: the hub's first frame rebuilds its menu.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        OverlayPresenter::install(&overlay);
        QWidget* item = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            for (QWidget* w : frame->findChildren<QWidget*>(QStringLiteral("settingMenuItem")))
                if (w->isVisible() && w->accessibleName() == trKey(QStringLiteral("str_dzcsz"))) item = w;
            return item != nullptr;
        }));
        tap(item);
        ASSERT_TRUE(waitUntil([&] { return qobject_cast<EsBalanceMainPage*>(top()) != nullptr; }));
        flushEvents();
    }
    // A page pushed on the hub's pane over the list.
    template <class Page>
    Page* push(Page* page)
    {
        (void)Nav::to(page, SettingPage::kNavigatorId);
        waitUntil([&] { return top() == page && page->state() && page->state()->isBuildFinish; });
        flushEvents();
        return page;
    }
    static Navigator* pane() { return Nav::byId(SettingPage::kNavigatorId); }
    static QWidget* top() { return pane() && pane()->topRoute() ? pane()->topRoute()->page() : nullptr; }
    template <class W = QWidget>
    W* find(const QString& name) const
    {
        for (W* widget : frame->findChildren<W*>(name))
            if (widget->isVisible()) return widget;
        return nullptr;
    }
    QList<EsBalanceItemWidget*> cards() const
    {
        QList<EsBalanceItemWidget*> out;
        for (auto* card : frame->findChildren<EsBalanceItemWidget*>())
            if (card->isVisible()) out << card;
        return out;
    }
    QStringList cardNames() const
    {
        QStringList out;
        for (auto* card : cards()) out << card->accessibleName();
        return out;
    }
    QStringList lines(const QString& name) const
    {
        QStringList out;
        for (QWidget* row : frame->findChildren<QWidget*>(name))
            if (row->isVisible()) out << row->accessibleName();
        return out;
    }
    // A finger's tap at a point of the widget (its centre when none), through the window.
    void tap(QWidget* widget, QPoint at = QPoint(-1, -1))
    {
        ASSERT_NE(widget, nullptr);
        ::tap(widget, at);
        flushEvents();
    }
    void tapNamed(const QString& name)
    {
        // What a load brings is drawn a turn after it came: the finger waits to see it.
        QWidget* widget = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (widget = find(name)) != nullptr; }, kWaitLimit, name.toStdString()));
        tap(widget);
    }
    // A tap on the shown child of the dialog that has the name ("item0", "button1", "cancel").
    void tapIn(QWidget* dialog, const QString& name)
    {
        ASSERT_NE(dialog, nullptr);
        QWidget* target = nullptr;
        for (QWidget* widget : dialog->findChildren<QWidget*>(name))
            if (widget->isVisible()) target = widget;
        ASSERT_NE(target, nullptr) << name.toStdString();
        tap(target);
    }
    void type(const QString& fieldName, const QString& text)
    {
        auto* field = find<QLineEdit>(fieldName);
        ASSERT_NE(field, nullptr) << fieldName.toStdString();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(field, &press);
        flushEvents();
    }
    // The shown names of the registered brands, in the order the form offers them.
    static QStringList registeredNames()
    {
        QStringList names;
        for (const EsBalanceBrand& brand : EsBalanceBrands::offered())
            names << trKey(EsBalanceBrands::of(brand)->nameKey());
        return names;
    }
    void chooseBrand(int index, QStringList offered = {})
    {
        if (offered.isEmpty()) offered = registeredNames();
        tapNamed(QStringLiteral("scaleBrandRow"));
        ShowSheetDialog* sheet = nullptr;
        ASSERT_TRUE(
            waitUntil([&] { return (sheet = frame->findChild<ShowSheetDialog*>()) != nullptr && sheet->isVisible(); }));
        EXPECT_EQ(sheet->items, offered);
        tapIn(sheet, QStringLiteral("item%1").arg(index));
    }
    // Adds a scale through the form: its name, the brand at `brandIndex` of
    // the sheet, which offers `offered`, and its address; back on the list.
    void addScale(const QString& name, int brandIndex, const QStringList& offered, const QString& address)
    {
        tapNamed(QStringLiteral("addScaleButton"));
        ASSERT_TRUE(waitUntil([&] { return qobject_cast<EsBalanceConfigurationPage*>(top()) != nullptr; }));
        flushEvents();
        type(QStringLiteral("scaleNameField"), name);
        ASSERT_NO_FATAL_FAILURE(chooseBrand(brandIndex, offered));
        type(QStringLiteral("scaleIpField"), address);
        tapNamed(QStringLiteral("saveScaleButton"));
        ASSERT_TRUE(waitUntil([&] { return qobject_cast<EsBalanceMainPage*>(top()) && cardNames().contains(name); }));
    }
    ShowAlertDialog* alert() const
    {
        ShowAlertDialog* found = nullptr;
        waitUntil([&] { return (found = frame->findChild<ShowAlertDialog*>()) != nullptr && found->isVisible(); });
        return found;
    }
    QString lastToast() const { return overlay.toasts.isEmpty() ? QString() : overlay.toasts.last(); }
    bool waitToast(const QString& text)
    {
        return waitUntil([&] { return overlay.toasts.contains(text); }, kWaitLimit, text.toStdString());
    }
    static EsBalanceConfiguration config(int64_t id, const char* name, EsBalanceBrand brand, const char* time)
    {
        EsBalanceConfiguration c;
        c.id = id;
        c.name = name;
        c.brand = brand;
        c.ipAddress = "127.0.0.1";
        c.createOrUpdateTime = time;
        return c;
    }

    static inline SampleBackendProcess* backend = nullptr;
    std::unique_ptr<FakeDaHuaScale> daHua;
    std::unique_ptr<FakeDingJianScale> dingJian;
    ScaleOverlayLog overlay;
    AppFrame* frame = nullptr;
};

}  // namespace

TEST_F(ScalePagesTest, AddingAScaleChecksItsFieldsInOrder)
{
    ASSERT_NO_FATAL_FAILURE(openScaleList());
    EXPECT_TRUE(cards().isEmpty());
    tapNamed(QStringLiteral("addScaleButton"));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<EsBalanceConfigurationPage*>(top()) != nullptr; }));
    flushEvents();

    // Each step fixes one field; the toast names the first field still wrong.
    tapNamed(QStringLiteral("saveScaleButton"));
    EXPECT_EQ(lastToast(), trKey("str_mcbnwk")) << "empty name and no brand: only the name";
    type(QStringLiteral("scaleNameField"), QStringLiteral("一二三四五六七八九十一二三四五六"));
    tapNamed(QStringLiteral("saveScaleButton"));
    EXPECT_EQ(lastToast(), trKey("str_mccdbndy15w"));
    type(QStringLiteral("scaleNameField"), QStringLiteral("一二三四五六七八九十一二三四五"));
    tapNamed(QStringLiteral("saveScaleButton"));
    EXPECT_EQ(lastToast(), trKey("str_ppbnwk"));
    ASSERT_NO_FATAL_FAILURE(chooseBrand(0));
    tapNamed(QStringLiteral("saveScaleButton"));
    EXPECT_EQ(lastToast(), trKey("str_ipdzbnwk"));
    for (const char* wrong : {"192.168.1.300", "0.1.2.3"}) {
        type(QStringLiteral("scaleIpField"), QString::fromLatin1(wrong));
        tapNamed(QStringLiteral("saveScaleButton"));
        EXPECT_EQ(lastToast(), trKey("str_ipdzgsbzq")) << wrong;
    }
    EXPECT_TRUE(EsBalanceConfigurationHandler::queryConfigurations().empty()) << "no failed check stores anything";
    EXPECT_FALSE(
        shootShowing(frame, QStringLiteral("saveScaleButton"), QStringLiteral("scale_configuration_page")).isNull());
    type(QStringLiteral("scaleIpField"), QStringLiteral("192.168.1.30"));
    tapNamed(QStringLiteral("saveScaleButton"));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<EsBalanceMainPage*>(top()) && cards().size() == 1; }));
    const auto stored = EsBalanceConfigurationHandler::queryConfigurations();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].brand, EsBalanceBrand::daHua);
    EXPECT_EQ(stored[0].ipAddress, std::optional<std::string>("192.168.1.30"));
    EXPECT_TRUE(stored[0].id.has_value());
}

// Every brand of the sheet reads whole, in both languages ("Top tier", not "Top ti…").
TEST_F(ScalePagesTest, TheBrandSheetShowsEveryBrandWhole)
{
    for (const LocaleCode& locale : {LocaleCode(QStringLiteral("en"), QStringLiteral("US")),
                                     LocaleCode(QStringLiteral("zh"), QStringLiteral("CN"))}) {
        SCOPED_TRACE(locale.language.toStdString());
        ASSERT_NO_FATAL_FAILURE(openScaleList(locale));
        tapNamed(QStringLiteral("addScaleButton"));
        ASSERT_TRUE(waitUntil([&] { return qobject_cast<EsBalanceConfigurationPage*>(top()) != nullptr; }));
        flushEvents();
        tapNamed(QStringLiteral("scaleBrandRow"));
        ShowSheetDialog* sheet = nullptr;
        ASSERT_TRUE(
            waitUntil([&] { return (sheet = frame->findChild<ShowSheetDialog*>()) != nullptr && sheet->isVisible(); }));
        flushEvents();
        ASSERT_EQ(sheet->items, registeredNames());
        ASSERT_TRUE(sheet->items.contains(trKey("str_dahua")) && sheet->items.contains(trKey("str_dinjian")));
        for (int i = 0; i < sheet->items.size(); ++i) {
            auto* row = sheet->findChild<QWidget*>(QStringLiteral("item%1").arg(i));
            ASSERT_NE(row, nullptr);
            auto* label = row->findChild<CommonTextLabel*>();
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->shownLines(label->width()), QStringList{sheet->items[i]})
                << "at a width of " << label->width();
        }
        EXPECT_FALSE(
            shootShowing(frame, QStringLiteral("item1"), QStringLiteral("scale_brand_sheet_%1").arg(locale.language))
                .isNull());
        tapIn(sheet, QStringLiteral("cancel"));
        OverlayPresenter::remove(&overlay);
        delete frame;
        frame = nullptr;
    }
}

TEST_F(ScalePagesTest, ListOrderEditOnACopyAndDelete)
{
    EsBalanceConfigurationHandler::saveConfiguration(config(1, "前台秤", EsBalanceBrand::daHua, "2024-05-01 08:00:00"));
    EsBalanceConfigurationHandler::saveConfiguration(
        config(2, "生鲜秤", EsBalanceBrand::dingJian, "2024-05-02 08:00:00"));
    ASSERT_NO_FATAL_FAILURE(openScaleList());
    ASSERT_TRUE(waitUntil([&] { return cards().size() == 2; }));
    EXPECT_EQ(cardNames(), (QStringList{QStringLiteral("生鲜秤"), QStringLiteral("前台秤")}));
    EXPECT_FALSE(shootShowing(frame, QStringLiteral("addScaleButton"), QStringLiteral("scale_list_page")).isNull());

    // One card open at a time; edit is the left one of the two actions.
    cards()[0]->openAction();
    cards()[1]->openAction();
    EXPECT_FALSE(cards()[0]->isActionOpen());
    EsBalanceItemWidget* older = cards()[1];
    tap(older, older->action(0)->geometry().center());
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<EsBalanceConfigurationPage*>(top()) != nullptr; }));
    flushEvents();
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("scaleNameField"))->text(), QStringLiteral("前台秤"));
    type(QStringLiteral("scaleNameField"), QStringLiteral("改了名"));
    tapNamed(QStringLiteral("backRow"));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<EsBalanceMainPage*>(top()) != nullptr; }));
    flushEvents();
    EXPECT_EQ(cardNames(), (QStringList{QStringLiteral("生鲜秤"), QStringLiteral("前台秤")}))
        << "an abandoned edit shows nowhere";

    // A saved edit keeps the id and comes first.
    older = cards()[1];
    older->openAction();
    tap(older, older->action(0)->geometry().center());
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<EsBalanceConfigurationPage*>(top()) != nullptr; }));
    flushEvents();
    type(QStringLiteral("scaleNameField"), QStringLiteral("收银秤"));
    tapNamed(QStringLiteral("saveScaleButton"));
    ASSERT_TRUE(waitUntil(
        [&] { return qobject_cast<EsBalanceMainPage*>(top()) && cardNames().first() == QStringLiteral("收银秤"); }));
    EXPECT_EQ(EsBalanceConfigurationHandler::queryConfigurations().front().id, 1);
    EXPECT_EQ(EsBalanceConfigurationHandler::queryConfigurations().size(), 2u);

    // Delete: cancel keeps the scale, confirm removes it.
    for (const int button : {0, 1}) {
        EsBalanceItemWidget* first = cards()[0];
        first->openAction();
        tap(first, first->action(1)->geometry().center());
        ShowAlertDialog* confirm = alert();
        ASSERT_NE(confirm, nullptr);
        EXPECT_EQ(confirm->message, trKey("str_qdscm"));
        tapIn(confirm, QStringLiteral("button%1").arg(button));
    }
    ASSERT_TRUE(waitUntil([&] { return cards().size() == 1; }));
    EXPECT_EQ(cardNames(), QStringList{QStringLiteral("生鲜秤")});
    EXPECT_EQ(EsBalanceConfigurationHandler::queryConfigurations().size(), 1u);
}

TEST_F(ScalePagesTest, OperationPageRowsFollowTheBrand)
{
    ASSERT_NO_FATAL_FAILURE(openScaleList());
    push(new EsBalanceOperationPage(config(1, "前台秤", EsBalanceBrand::daHua, "2024-05-01 08:00:00")));
    EXPECT_NE(find(QStringLiteral("scaleHotKeyRow")), nullptr);
    EXPECT_EQ(find(QStringLiteral("scaleBrandRow"))->accessibleName(), trKey("str_dahua"));
    tapNamed(QStringLiteral("scaleHotKeyRow"));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<DaHuaUploadHotKeyPage*>(top()) != nullptr; }));
    Nav::back(QVariant(), SettingPage::kNavigatorId);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<EsBalanceOperationPage*>(top()) != nullptr; }));

    push(new EsBalanceOperationPage(config(2, "生鲜秤", EsBalanceBrand::dingJian, "2024-05-01 08:00:00")));
    EXPECT_EQ(find(QStringLiteral("scaleHotKeyRow")), nullptr);
    tapNamed(QStringLiteral("scaleLabelRow"));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<DingJianUploadLabelPage*>(top()) != nullptr; }));
    Nav::back(QVariant(), SettingPage::kNavigatorId);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<EsBalanceOperationPage*>(top()) != nullptr; }));
    tapNamed(QStringLiteral("scaleGoodsRow"));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<DingJianUploadGoodsPage*>(top()) != nullptr; }));
}

namespace {

// A brand made only here: plain pages named after what was asked, hot keys
// taken. The operation page knows nothing of it but its registration.
class StubBrandPages : public EsBalanceBrandPages
{
public:
    QString nameKey() const override { return QStringLiteral("str_dianzicheng"); }
    QWidget* labelPage(const EsBalanceConfiguration& c) const override { return page("stubLabel", c); }
    QWidget* goodsPage(const EsBalanceConfiguration& c) const override { return page("stubGoods", c); }
    bool hasLabels() const override { return true; }
    QWidget* hotKeyPage(const EsBalanceConfiguration& c) const override { return page("stubHotKeys", c); }
    bool hasHotKeys() const override { return true; }

private:
    static QWidget* page(const char* name, const EsBalanceConfiguration& configuration)
    {
        auto* shown = new SettingHeadingPage(QStringLiteral("str_dianzicheng"));
        shown->setObjectName(QString::fromLatin1(name) + QString::fromStdString(configuration.name.value_or("")));
        return shown;
    }
};

// Registers a brand's pages for the length of a test, then puts back what was there.
class BrandRegistration
{
public:
    BrandRegistration(EsBalanceBrand brand, std::unique_ptr<EsBalanceBrandPages> pages)
        : m_brand(brand), m_earlier(EsBalanceBrands::install(brand, std::move(pages)))
    {
    }
    ~BrandRegistration() { (void)EsBalanceBrands::install(m_brand, std::move(m_earlier)); }

private:
    EsBalanceBrand m_brand;
    std::unique_ptr<EsBalanceBrandPages> m_earlier;
};

}  // namespace

// The operation page draws and opens what the scale's registered brand gives:
// a brand registered in a test, with hot keys, gets its three rows and its own
// pages for the scale; a brand without a registration offers no uploads.
TEST_F(ScalePagesTest, TheOperationPageOpensWhatTheRegisteredBrandGives)
{
    ASSERT_NO_FATAL_FAILURE(openScaleList());
    {
        BrandRegistration stub(EsBalanceBrand::dingJian, std::make_unique<StubBrandPages>());
        push(new EsBalanceOperationPage(config(3, "称A", EsBalanceBrand::dingJian, "2024-05-01 08:00:00")));
        const QStringList rows = {QStringLiteral("scaleLabelRow"), QStringLiteral("scaleHotKeyRow"),
                                  QStringLiteral("scaleGoodsRow")};
        const QStringList pages = {QStringLiteral("stubLabel称A"), QStringLiteral("stubHotKeys称A"),
                                   QStringLiteral("stubGoods称A")};
        for (int i = 0; i < rows.size(); ++i) {
            tapNamed(rows[i]);
            ASSERT_TRUE(waitUntil([&] { return top() && top()->objectName() == pages[i]; })) << pages[i].toStdString();
            Nav::back(QVariant(), SettingPage::kNavigatorId);
            ASSERT_TRUE(waitUntil([&] { return qobject_cast<EsBalanceOperationPage*>(top()) != nullptr; }));
        }
        Nav::back(QVariant(), SettingPage::kNavigatorId);
        ASSERT_TRUE(waitUntil([&] { return qobject_cast<EsBalanceMainPage*>(top()) != nullptr; }));
    }
    {
        BrandRegistration none(EsBalanceBrand::daHua, nullptr);
        push(new EsBalanceOperationPage(config(4, "称B", EsBalanceBrand::daHua, "2024-05-01 08:00:00")));
        EXPECT_EQ(find(QStringLiteral("scaleLabelRow")), nullptr);
        EXPECT_EQ(find(QStringLiteral("scaleHotKeyRow")), nullptr);
        EXPECT_EQ(find(QStringLiteral("scaleGoodsRow")), nullptr);
        EXPECT_NE(find(QStringLiteral("scaleInfoCard")), nullptr) << "the scale itself still shows";
    }
    // Put back, the known brands open their own pages again.
    ASSERT_NE(EsBalanceBrands::of(EsBalanceBrand::daHua), nullptr);
    EXPECT_TRUE(EsBalanceBrands::of(EsBalanceBrand::daHua)->hasHotKeys());
    EXPECT_FALSE(EsBalanceBrands::of(EsBalanceBrand::dingJian)->hasHotKeys());
    EXPECT_EQ(EsBalanceBrands::of(std::nullopt), nullptr);
}

namespace {

// A brand of its own for the length of a test, registered as a brand's folder
// registers it; taken out again at the end.
class ThirdBrand
{
public:
    ThirdBrand() : brand(EsBalanceBrands::add("stubScale", std::make_unique<StubBrandPages>())) {}
    ~ThirdBrand() { takeOut(); }
    void takeOut()
    {
        (void)EsBalanceBrands::install(brand, nullptr);
        EsBalanceBrand::withdraw(brand);
    }
    const EsBalanceBrand brand;
};

}  // namespace

// A third brand, made only here and registered with one call, is offered by
// the scale form after the two the station ships with, stored under its own
// name, named by its own text and served by its own pages. Taken out again, a
// scale stored under it is no longer listed (and stays stored).
TEST_F(ScalePagesTest, AThirdBrandRegistersWithOneCall)
{
    ASSERT_NO_FATAL_FAILURE(openScaleList());
    const std::vector<EsBalanceBrand> registered = EsBalanceBrands::offered();
    const QStringList registeredShown = registeredNames();
    ThirdBrand third;
    std::vector<EsBalanceBrand> withThird = registered;
    withThird.push_back(third.brand);
    EXPECT_EQ(EsBalanceBrands::offered(), withThird);
    ASSERT_NO_FATAL_FAILURE(addScale(QStringLiteral("称C"), static_cast<int>(registered.size()),
                                     registeredShown + QStringList{trKey("str_dianzicheng")},
                                     QStringLiteral("192.168.1.31")));

    const auto stored = EsBalanceConfigurationHandler::queryConfigurations();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].brand, std::optional<EsBalanceBrand>(third.brand));
    EXPECT_EQ(stored[0].toJson()["brand"], "stubScale");
    EXPECT_EQ(EsBalanceConfigurationHandler::formatBrandName(third.brand), trKey("str_dianzicheng"));

    push(new EsBalanceOperationPage(stored[0]));
    tapNamed(QStringLiteral("scaleGoodsRow"));
    ASSERT_TRUE(waitUntil([&] { return top() && top()->objectName() == QStringLiteral("stubGoods称C"); }));
    Nav::back(QVariant(), SettingPage::kNavigatorId);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<EsBalanceOperationPage*>(top()) != nullptr; }));

    third.takeOut();
    EXPECT_TRUE(EsBalanceConfigurationHandler::queryConfigurations().empty());
    EXPECT_EQ(EsBalanceBrands::offered(), registered);
}

namespace {

// A third brand made by the recipe of docs/adding.md: scales that take goods
// in DaHua's protocol, and neither label formats nor hot keys.
class ThirdScaleBrandPages : public EsBalanceBrandPages
{
public:
    QString nameKey() const override { return QStringLiteral("str_dianzicheng"); }
    QWidget* goodsPage(const EsBalanceConfiguration& configuration) const override
    {
        return new DaHuaUploadGoodsPage(configuration);
    }
};

// Takes a brand registered by a test out again.
struct BrandTakenOutAtEnd
{
    EsBalanceBrand brand;
    ~BrandTakenOutAtEnd()
    {
        (void)EsBalanceBrands::install(brand, nullptr);
        EsBalanceBrand::withdraw(brand);
    }
};

// Set in the second run of the program: the preference file the first run left.
constexpr const char* kRestartedFrom = "ZARVEK_SCALE_STORE_OF_FIRST_RUN";

}  // namespace

// A third brand registered by the recipe's one line before any stored scale is
// read: the form offers it after the registered ones, its scale is stored
// under its name and read back by the program started again (a second run of
// this test program on the file the first left), the operation page shows no
// labels row, and its goods go to a fake scale.
TEST_F(ScalePagesTest, AThirdBrandByTheRecipeIsReadBackAfterARestartAndUploads)
{
    const std::vector<EsBalanceBrand> registered = EsBalanceBrands::offered();
    const QStringList registeredShown = registeredNames();
    // The recipe's line, as registerAll would hold it.
    const EsBalanceBrand third = EsBalanceBrands::add("thirdScale", std::make_unique<ThirdScaleBrandPages>());
    const BrandTakenOutAtEnd takenOut{third};

    const QString firstRun = qEnvironmentVariable(kRestartedFrom);
    if (!firstRun.isEmpty()) {
        // The second run: the station starts on the first run's file.
        SpUtil::resetForTesting();
        QFile::remove(SpUtil::storeFilePath());
        ASSERT_TRUE(QFile::copy(firstRun, SpUtil::storeFilePath()));
        ASSERT_NE(QCoro::waitFor(SpUtil::init()), nullptr);
        ASSERT_NO_FATAL_FAILURE(openScaleList());
        ASSERT_TRUE(waitUntil([&] { return cards().size() == 1; })) << "the stored scale of the third brand is listed";
        EXPECT_EQ(cardNames(), QStringList{QStringLiteral("称C")});
        const auto stored = EsBalanceConfigurationHandler::queryConfigurations();
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].brand, std::optional<EsBalanceBrand>(third));
        return;
    }

    ASSERT_NO_FATAL_FAILURE(openScaleList());
    EXPECT_EQ(EsBalanceBrands::offered().back(), third);
    EXPECT_EQ(EsBalanceBrands::offered().size(), registered.size() + 1);
    ASSERT_NO_FATAL_FAILURE(addScale(QStringLiteral("称C"), static_cast<int>(registered.size()),
                                     registeredShown + QStringList{trKey("str_dianzicheng")},
                                     QStringLiteral("127.0.0.1")));
    const auto stored = EsBalanceConfigurationHandler::queryConfigurations();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].toJson()["brand"], "thirdScale");

    // The second run of this case, on the file this one wrote.
    QProcess restarted;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kRestartedFrom), SpUtil::storeFilePath());
    restarted.setProcessEnvironment(environment);
    restarted.setProcessChannelMode(QProcess::MergedChannels);
    const QString name = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
    restarted.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ScalePagesTest.") + name});
    ASSERT_TRUE(restarted.waitForFinished(120000));
    const QByteArray output = restarted.readAll();
    EXPECT_EQ(restarted.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();

    push(new EsBalanceOperationPage(stored[0]));
    EXPECT_EQ(find(QStringLiteral("scaleBrandRow"))->accessibleName(), trKey("str_dianzicheng"));
    EXPECT_EQ(find(QStringLiteral("scaleLabelRow")), nullptr) << "a brand without labels has no labels row";
    EXPECT_EQ(find(QStringLiteral("scaleHotKeyRow")), nullptr);
    tapNamed(QStringLiteral("scaleGoodsRow"));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<DaHuaUploadGoodsPage*>(top()) != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return !lines(QStringLiteral("scaleGoodsLine")).isEmpty(); }));
    const auto goods = static_cast<size_t>(lines(QStringLiteral("scaleGoodsLine")).size());
    tapNamed(QStringLiteral("uploadGoodsButton"));
    ASSERT_TRUE(waitUntil([&] { return daHua->records().size() == goods && !overlay.loading; }, kWaitLimit,
                          "the goods on the fake scale"));
    EXPECT_TRUE(daHua->records()[0].startsWith("!0V2200001000000A"));
}

TEST_F(ScalePagesTest, DaHuaGoodsPageUploadsTheShopsWeighedGoods)
{
    ASSERT_NO_FATAL_FAILURE(openScaleList());
    push(new DaHuaUploadGoodsPage(config(1, "前台秤", EsBalanceBrand::daHua, "2024-05-01 08:00:00")));
    ASSERT_TRUE(waitUntil([&] { return !lines(QStringLiteral("scaleGoodsLine")).isEmpty(); }));
    const QStringList table = lines(QStringLiteral("scaleGoodsLine"));
    EXPECT_EQ(table.first(), QStringLiteral("1|富士苹果|2200001000000|12.80"));
    EXPECT_FALSE(overlay.loading);

    tapNamed(QStringLiteral("uploadGoodsButton"));
    EXPECT_TRUE(overlay.loading);
    ASSERT_TRUE(waitToast(trKey("str_spsccg")));
    EXPECT_FALSE(overlay.loading);
    ASSERT_EQ(daHua->records().size(), static_cast<size_t>(table.size()));
    EXPECT_TRUE(daHua->records()[0].startsWith("!0V2200001000000A0002200001000000001280"));

    // A scale that stops acknowledging: the overlay goes and the fault is named.
    setSettings([](EsBalanceSettings& s) { awaitTimeOuts(s); });
    const int firstUpload = static_cast<int>(table.size());
    daHua->policy = [firstUpload](int index) {
        return index > firstUpload ? FakeDaHuaScale::Reply::never : FakeDaHuaScale::Reply::whole;
    };
    tapNamed(QStringLiteral("uploadGoodsButton"));
    ASSERT_TRUE(waitToast(trKey("str_dzcczfsyc")));
    EXPECT_FALSE(overlay.loading);
}

// Long goods names in the upload list take two lines, in both languages,
// and every text of the list shows whole.
TEST_F(ScalePagesTest, TheUploadListShowsLongGoodsNamesWholeOnTwoLines)
{
    for (const LocaleCode& locale : {LocaleCode(QStringLiteral("zh"), QStringLiteral("CN")),
                                     LocaleCode(QStringLiteral("en"), QStringLiteral("US"))}) {
        SCOPED_TRACE(locale.language.toStdString());
        delete frame;
        frame = nullptr;
        ASSERT_NO_FATAL_FAILURE(openScaleList(locale));
        auto* page = push(new DaHuaUploadGoodsPage(config(1, "前台秤", EsBalanceBrand::daHua, "2024-05-01 08:00:00")));
        ASSERT_TRUE(waitUntil([&] { return !lines(QStringLiteral("scaleGoodsLine")).isEmpty(); }));
        auto* state = static_cast<_DaHuaUploadGoodsPageState*>(page->state());
        const std::string names[] = {"富士苹果（特大份家庭装精选）红富士冰糖心", "Fuji Apples Family Pack Extra Large",
                                     "香蕉"};
        for (std::size_t i = 0; i < state->goodsList.size(); ++i) state->goodsList[i].name = names[i % 3];
        state->onRefreshState();
        flushEvents();
        EXPECT_FALSE(shootShowing(frame, QStringLiteral("scaleGoodsLine"),
                                  QStringLiteral("scale_upload_goods_%1").arg(locale.language))
                         .isNull());
        int texts = 0;
        for (QWidget* row : frame->findChildren<QWidget*>(QStringLiteral("scaleGoodsLine"))) {
            if (!row->isVisible()) continue;
            for (CommonTextLabel* label : row->findChildren<CommonTextLabel*>()) {
                ++texts;
                EXPECT_EQ(textCutIn(label, 2), "");
                EXPECT_EQ(wordSplitIn(label), "");
            }
        }
        EXPECT_GE(texts, 12);
    }
}

TEST_F(ScalePagesTest, AShopWithoutWeighedGoodsRefusesTheUpload)
{
    SpUtil::putInt("shopId", 999);
    ASSERT_NO_FATAL_FAILURE(openScaleList());
    auto* page = push(new DaHuaUploadGoodsPage(config(1, "前台秤", EsBalanceBrand::daHua, "2024-05-01 08:00:00")));
    auto* state = static_cast<_DaHuaUploadGoodsPageState*>(page->state());
    ASSERT_TRUE(waitUntil([&] { return overlay.loadingShown > 0 && !overlay.loading; }));
    EXPECT_TRUE(state->goodsList.empty());
    tapNamed(QStringLiteral("uploadGoodsButton"));
    EXPECT_EQ(lastToast(), trKey("str_splbbnwk"));
    flushEvents();
    EXPECT_EQ(daHua->connections(), 0);
}

TEST_F(ScalePagesTest, DaHuaHotKeyPageShowsAndUploadsTheKeys)
{
    ASSERT_NO_FATAL_FAILURE(openScaleList());
    push(new DaHuaUploadHotKeyPage(config(1, "前台秤", EsBalanceBrand::daHua, "2024-05-01 08:00:00")));
    ASSERT_TRUE(waitUntil([&] { return lines(QStringLiteral("scaleHotKeyLine")).size() == 5; }));
    // Without a plu the row shows its position; a key without goods shows "add product".
    EXPECT_EQ(
        lines(QStringLiteral("scaleHotKeyLine")),
        (QStringList{QStringLiteral("1|0001|富士苹果"), QStringLiteral("2|0002|香蕉"), QStringLiteral("3|0003|砂糖橘"),
                     QStringLiteral("4|0004|"), QStringLiteral("12|0005|散装花生")}));
    tapNamed(QStringLiteral("uploadHotKeyButton"));
    ASSERT_TRUE(waitToast(trKey("str_rjsccg")));
    ASSERT_EQ(daHua->records().size(), 2u);
    EXPECT_TRUE(daHua->records()[0].startsWith("!0L00A00010002000300040012000"));
}

TEST_F(ScalePagesTest, DaHuaLabelPageSendsTheChosenType)
{
    ASSERT_NO_FATAL_FAILURE(openScaleList());
    push(new DaHuaUploadLabelPage(config(1, "前台秤", EsBalanceBrand::daHua, "2024-05-01 08:00:00")));
    EXPECT_EQ(find(QStringLiteral("labelTypeOneRow"))->accessibleName(), QStringLiteral("chosen"));
    EXPECT_FALSE(
        shootShowing(frame, QStringLiteral("scaleLabelSample"), QStringLiteral("scale_dahua_label_page")).isNull());
    tapNamed(QStringLiteral("uploadLabelButton"));
    ASSERT_TRUE(waitToast(trKey("str_bqsccg")));
    ASSERT_EQ(daHua->records().size(), 35u);
    EXPECT_EQ(daHua->records()[0], (DaHuaConfiguration::labelFormatRecord(LabelSize::LabelTypeA)).toUtf8());

    tapNamed(QStringLiteral("labelTypeTwoRow"));
    EXPECT_EQ(find(QStringLiteral("labelTypeTwoRow"))->accessibleName(), QStringLiteral("chosen"));
    tapNamed(QStringLiteral("uploadLabelButton"));
    ASSERT_TRUE(waitUntil([&] { return overlay.toasts.count(trKey("str_bqsccg")) == 2; }));
    ASSERT_EQ(daHua->records().size(), 70u);
    EXPECT_EQ(daHua->records()[35], (DaHuaConfiguration::labelFormatRecord(LabelSize::LabelTypeB)).toUtf8());
}

TEST_F(ScalePagesTest, DingJianPagesUploadLabelsAndLeaveOutGoodsThatDoNotFit)
{
    ASSERT_NO_FATAL_FAILURE(openScaleList());
    // Five of the sample shop's six weighed goods carry 13-digit barcodes, which
    // no PLU number holds: the sixth goes, and the toast names the five.
    push(new DingJianUploadGoodsPage(config(2, "生鲜秤", EsBalanceBrand::dingJian, "2024-05-01 08:00:00")));
    ASSERT_TRUE(waitUntil([&] { return !lines(QStringLiteral("scaleGoodsLine")).isEmpty(); }));
    tapNamed(QStringLiteral("uploadGoodsButton"));
    ASSERT_TRUE(waitUntil([&] { return !overlay.loading && !overlay.toasts.isEmpty(); }));
    const QString told = lastToast();
    EXPECT_TRUE(
        told.startsWith(trKey("str_scspcg") + QLatin1Char('\n') + trArgs("str_dzcspwcc", {QStringLiteral("5")})))
        << told.toStdString();
    for (const char* name : {"富士苹果", "香蕉", "砂糖橘", "西红柿", "土鸡蛋 散装"})
        EXPECT_TRUE(told.contains(QString::fromUtf8(name))) << name;
    EXPECT_FALSE(told.contains(QStringLiteral("散装花生")));
    const std::vector<QByteArray> sent = dingJian->receivedAt(dingJian->greetingPort());
    ASSERT_EQ(sent.size(), 3u);  // the two greetings and one goods
    EXPECT_EQ(sent[2], DataConvertHandler::packDataPlu(DataConvertHandler::getPluBean(DingJianGoodsInfo{
                           QStringLiteral("散装花生"), QStringLiteral("20006"), QStringLiteral("1600")})));

    push(new DingJianUploadLabelPage(config(2, "生鲜秤", EsBalanceBrand::dingJian, "2024-05-01 08:00:00")));
    EXPECT_EQ(find(QStringLiteral("labelSmallRow"))->accessibleName(), QStringLiteral("chosen"));
    tapNamed(QStringLiteral("labelLargeRow"));
    tapNamed(QStringLiteral("uploadLabelButton"));
    EXPECT_TRUE(overlay.loading);
    ASSERT_TRUE(waitToast(trKey("str_scbqcg")));
    EXPECT_FALSE(overlay.loading);
    EXPECT_EQ(dingJian->receivedAt(dingJian->labelPort()).size(), 78u);
}

// A peer on a scale's port that sends without end (up to 1 GiB of bytes that
// are no text) while an upload waits for the scale: the upload ends with the
// scale named, and meanwhile the window never stands still for long and its
// memory hardly rises. DaHua over TCP once connected; DingJian over UDP from
// the scale's own address while the upload waits to greet it.
TEST_F(ScalePagesTest, AScaleThatSendsWithoutEndIsStoppedNamedAndCostsTheWindowNothing)
{
    constexpr qint64 kGiB = qint64(1) << 30;
#ifdef __SANITIZE_ADDRESS__
    constexpr qint64 kSlowdown = 4;
#else
    constexpr qint64 kSlowdown = 1;
#endif
    ASSERT_NO_FATAL_FAILURE(openScaleList());
    // Taps upload on a goods page under a flood: the toast names the scale,
    // and the window neither stood still nor took up memory meanwhile.
    const auto expectStoppedNamedAndCheap = [&](auto* page) {
        push(page);
        ASSERT_TRUE(waitUntil([&] { return !lines(QStringLiteral("scaleGoodsLine")).isEmpty(); }));
        overlay.toasts.clear();
        const EventLoopProbe probe;
        tapNamed(QStringLiteral("uploadGoodsButton"));
        ASSERT_TRUE(waitUntil([&] { return !overlay.toasts.isEmpty() && !overlay.loading; }, std::chrono::seconds(60),
                              "the upload's end"));
        // Counted in the window's own work between two turns of its loop: a
        // loaded machine stretches the time on the clock, not that.
        EXPECT_LT(probe.longestBusyMs(), 250 * kSlowdown) << "the longest the window stood still, ms of its thread";
        EXPECT_LT(probe.peakGrowthKb(), 64 * 1024) << "the most the window's memory rose, kB";
        EXPECT_EQ(lastToast(), trArgs(QStringLiteral("str_dzcsjgd"), {QStringLiteral("127.0.0.1")}));
        // The upload's flow ends with it, whatever it waited for.
        flushEvents();
    };

    {
        SCOPED_TRACE("DaHua over TCP");
        FloodingTcpPeer peer(QByteArray(64 * 1024, char(0xFE)), kGiB);
        setSettings([&](EsBalanceSettings& s) { s.daHuaPort = peer.port(); });
        ASSERT_NO_FATAL_FAILURE(expectStoppedNamedAndCheap(
            new DaHuaUploadGoodsPage(config(1, "前台秤", EsBalanceBrand::daHua, "2024-05-01 08:00:00"))));
        // The station hung up long before the flood's end.
        EXPECT_TRUE(waitUntil([&] { return peer.stationClosed(); }));
        EXPECT_LT(peer.sent(), kGiB / 8);
        EXPECT_FALSE(DaHuaEsBalanceConnectController::instance()->isConnected());
    }
    {
        SCOPED_TRACE("DingJian over UDP");
        // The scale's usual pause before its greeting, in which the flood comes.
        setSettings([](EsBalanceSettings& s) { s.dingJianBeforeGreetingMs = 1000; });
        FloodingUdpPeer peer(QHostAddress::LocalHost, EsBalanceSettings::current().dingJianLocalPort,
                             QByteArray(8 * 1024, char(0xFE)), kGiB);
        ASSERT_NO_FATAL_FAILURE(expectStoppedNamedAndCheap(
            new DingJianUploadGoodsPage(config(2, "生鲜秤", EsBalanceBrand::dingJian, "2024-05-01 08:00:00"))));
        // Nothing was sent to a scale that would not stop.
        EXPECT_TRUE(dingJian->received().empty());
    }
}
