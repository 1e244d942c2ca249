// The shared parts of a cart column drawn offscreen: operation buttons with
// and without a badge, the member label and the shop header.

#include <gtest/gtest.h>

#include <QPalette>
#include <QTest>
#include <QVBoxLayout>

#include "framework/dependency_container.h"
#include "framework/size_adapter.h"
#include "routes/member/member_controller.h"
#include "routes/cashier/common/widget/cashier_common_widget.h"
#include "support/finger.h"
#include "support/screenshot.h"
#include "utils/sp_util.h"
#include "widgets/custom_click_widget.h"

#include <qcoro/qcorotask.h>

namespace {

// The column is a top-level widget owned by the fixture. Widgets added to its layout become its
// children and are deleted with it, so the test deletes none of them.
class CartColumnWidgets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SpUtil::resetForTesting();
        QCoro::waitFor(SpUtil::init());
        SpUtil::putString("shopName", QStringLiteral("泽维克便利店"));
        SpUtil::putString("userName", QStringLiteral("李娜"));
        // Both sizes are set before scaledPx() is first used, for the column's size below.
        SizeAdapter::setup(QSizeF(1920, 1080));
        SizeAdapter::setWindowSize(QSizeF(1920, 1080));
        QPalette dark = column.palette();
        dark.setColor(QPalette::Window, QColor(0xFF232433));
        column.setPalette(dark);
        column.setAutoFillBackground(true);
        column.resize(scaledPx(460), scaledPx(640));
        layout = new QVBoxLayout(&column);
    }
    void TearDown() override
    {
        SpUtil::resetForTesting();
        Di::reset();
    }

    QWidget column;
    QVBoxLayout* layout = nullptr;
    MemberController member;
};

}  // namespace

TEST_F(CartColumnWidgets, ButtonsBadgesAndMemberLabel)
{
    int taps = 0;
    layout->addWidget(CashierCommonWidget::buildShopAndUserInfo());
    // Built while nobody is logged in. It joins the layout now and has to appear by itself once a
    // member is set.
    QWidget* member_ = CashierCommonWidget::buildMemberInfoLabel(&member, [](const QString&) {});
    layout->addWidget(member_);
    // Three buttons cover the badge and visibility cases: a count of 3 gives one badge, a count of
    // 0 gives none, and the last one has no count and is built with its visibility argument false.
    QWidget* badged = CashierCommonWidget::buildCashierOperationButton(
        QColor(0xFF3A3D4F), QStringLiteral("images/icon_member_point.png"), [&] { ++taps; }, QStringLiteral("取单"), 3);
    layout->addWidget(badged);
    QWidget* zero = CashierCommonWidget::buildCashierOperationButton(
        QColor(0xFF3A3D4F), QStringLiteral("images/icon_member_point.png"), [] {}, QStringLiteral("挂单"), 0);
    layout->addWidget(zero);
    QWidget* hidden = CashierCommonWidget::buildCashierOperationButton(
        QColor(0xFF3A3D4F), QStringLiteral("images/icon_member_point.png"), [] {}, QStringLiteral("号码牌"),
        std::nullopt, false);
    layout->addWidget(hidden);
    int disabledTaps = 0;
    layout->addWidget(CashierCommonWidget::buildRestaurantOperationButton(
        std::nullopt, true, QStringLiteral("images/icon_member_delete.png"),
        QStringLiteral("images/icon_member_point.png"), [&] { ++disabledTaps; }, QStringLiteral("转台")));
    layout->addStretch();
    // The column is shown before the checks because isVisible() is false for every child of a
    // window that is not shown, which would make the hidden button's check pass for nothing.
    column.show();

    EXPECT_EQ(badged->findChildren<QWidget*>(QStringLiteral("operationButtonBadge")).size(), 1);
    EXPECT_TRUE(zero->findChildren<QWidget*>(QStringLiteral("operationButtonBadge")).isEmpty());
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_FALSE(shownChild(&column, QStringLiteral("memberInfoLabel"))) << "no member, no label";

    MemberInfoBean someone;
    someone.id = 3;
    someone.name = "王芳";
    someone.memberLevelName = "金卡会员";
    someone.phone = "13812345678";
    someone.point = 1280.0;
    someone.balance = 356.5;
    member.setMember(someone);
    const QImage picture =
        shootShowing(&column, QStringLiteral("memberInfoLabel"), QStringLiteral("cart_column_widgets"));
    EXPECT_FALSE(picture.isNull());

    // The tap goes to the TapBox found inside the returned button, as that is the widget that
    // takes taps.
    QWidget* badgedButton = badged->findChild<TapBox*>();
    ASSERT_TRUE(badgedButton);
    tap(badgedButton);
    EXPECT_EQ(taps, 1);
    // Taps each visible box that has no tap action. The disabled button's handler would count up
    // if one of these taps reached it.
    for (TapBox* box : column.findChildren<TapBox*>())
        if (!box->hasTapAction() && box->isVisible()) tap(box);
    EXPECT_EQ(disabledTaps, 0) << "a disabled table button takes no tap";

    QWidget* logout = shownChild(&column, QStringLiteral("memberLogoutButton"));
    ASSERT_TRUE(logout);
    tap(logout);
    EXPECT_FALSE(member.isMemberLogin());
    // The member is gone as soon as the tap returns, but the label may follow a few events later,
    // so only the label is waited for.
    EXPECT_TRUE(waitUntil([&] { return !shownChild(&column, QStringLiteral("memberInfoLabel")); }));
}
