// The whole program against the sample back end: from the splash page through
// the login and the shop list into the home page, as a cashier walks it on the
// first start of a station.
#include "routes/splash/start_fixture.h"

#include "common/global.h"
#include "routes/account/service/shop_binding_service.h"
#include "routes/main/home_page.h"
#include "support/await_task.h"
#include "support/event_wait.h"
#include "support/sample_backend_process.h"
#include "widgets/common_edit_text_widget.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class WholeProgramWalk : public StartTest {
protected:
    void SetUp() override
    {
        StartTest::SetUp();
        // The splash page points the client at the build's address: the sample shop.
        qputenv("ZARVEK_BASE_URL", backend.baseUrl().toUtf8());
        HttpManager::instance().init(backend.baseUrl());
    }

    template <class W = QWidget>
    W* shown(const QString& name) const
    {
        for (W* widget : frame->findChildren<W*>(name))
            if (widget->isVisible()) return widget;
        return nullptr;
    }

    void tapShown(const QString& name)
    {
        QWidget* widget = shown(name);
        ASSERT_NE(widget, nullptr) << name.toStdString();
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        flushEvents();
    }

    void typeInto(const QString& fieldName, const QString& text)
    {
        auto* field = shown<CommonEditTextWidget>(fieldName);
        ASSERT_NE(field, nullptr) << fieldName.toStdString();
        QTest::keyClick(field->editor(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field->editor(), Qt::Key_Backspace);
        QTest::keyClicks(field->editor(), text);
    }

    QString topPageName() const
    {
        Route* top = topRoute();
        return top && top->page() ? top->page()->objectName() : QString();
    }

    SampleBackendProcess backend;
};

}  // namespace

TEST_F(WholeProgramWalk, FirstStartOfAStationFromSplashToTheHomePage)
{
    startApp();
    // No newer version (the sample shop offers none) and no session: the login page.
    ASSERT_TRUE(tickUntil([&] { return topPageName() == QLatin1String("LoginPage"); }));
    flushEvents();

    typeInto(QStringLiteral("loginPhoneField"), QStringLiteral("13800000000"));
    typeInto(QStringLiteral("loginPasswordField"), QStringLiteral("123456"));
    tapShown(QStringLiteral("loginButton"));

    // A new station is bound to no shop: the account's shops to pick from,
    // the head office left out.
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("shopCard0")) != nullptr; }, std::chrono::seconds(10),
                          "the shop list with its first card"));
    EXPECT_EQ(Global::getUserId(), std::optional<int64_t>(1001));
    EXPECT_FALSE(SpUtil::getBool(QStringLiteral("isLogin")).value_or(false));

    tapShown(QStringLiteral("shopCard0"));
    // The binding question, in the kit's confirmation dialog: "str_queren".
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("alertPanel")) != nullptr; }));
    tapShown(QStringLiteral("button1"));

    // Bound, told, shift open, stored: "/main" is the only page, with the home page in it.
    ASSERT_TRUE(waitUntil([&] { return topRoute() && topRoute()->settings().name == QLatin1String("/main"); },
                          std::chrono::seconds(10), "the main route"));
    EXPECT_EQ(frame->navigator()->depth(), 1);
    ASSERT_TRUE(waitUntil([&] {
        const auto homes = frame->findChildren<HomePage*>();
        return !homes.isEmpty() && homes.first()->isVisible();
    }));
    EXPECT_TRUE(SpUtil::getBool(QStringLiteral("isLogin")).value_or(false));
    EXPECT_EQ(Global::getShopId(), std::optional<int64_t>(101));

    // The back end now holds the station in the picked shop.
    const std::optional<BindedShopInfoModel> binding = awaitTask(ShopBindingService::queryBindInfo());
    ASSERT_TRUE(binding.has_value());
    EXPECT_EQ(binding->shop_id, std::optional<int64_t>(101));
}
