// Whatever text the back end sends for a name, the window keeps answering:
// each text of the hostile table (line separators in a name too long for the
// member bar, texts of 100,000 characters, characters of no width, stacked
// marks, direction marks, emoji sequences, lone surrogates, the empty text)
// goes through every builder that fits its texts to their room (the member
// bar, a goods tile, an order's goods table, the parked-orders card and the
// customer display's cart) and is laid out there at several widths, asked
// for its heights and painted, each within a bound far above the normal
// figure (some milliseconds).
#include "common/backend_fixture.h"

#include "enums/goods_codes.h"
#include "framework/size_adapter.h"
#include "models/cashier_model.h"
#include "models/goods_model.h"
#include "models/member_model.h"
#include "models/order_model.h"
#include "routes/cashier/common/goods/widget/goods_item_builder.h"
#include "routes/cashier/common/widget/cashier_common_widget.h"
#include "routes/cashier/retail/dialog/hang_order_dialog.h"
#include "routes/common/database/data_base_manager.h"
#include "routes/common/service/hang_order_service.h"
#include "routes/member/member_controller.h"
#include "routes/order/widget/order_goods_item_widget.h"
#include "routes/subscreen/widget/display_cart_view.h"
#include "support/amount_literal.h"
#include "support/await_task.h"
#include "support/event_wait.h"
#include "support/hostile_texts.h"
#include "support/thread_cpu_timer.h"
#include "utils/sp_util.h"

#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The window's thread's processor time for one text through one builder: far
// above the slowest normal figure (some 0.7 s), and not stretched when the
// machine is busy.
constexpr qint64 kBoundMs = 3000;

class HostileTextsTest : public KitBackendTest
{
protected:
    void SetUp() override
    {
        KitBackendTest::SetUp();
        SizeAdapter::setup(QSizeF(1920, 1080));
        SizeAdapter::setWindowSize(QSizeF(1920, 1080));
        SpUtil::putInt(QStringLiteral("userId"), 11);
        DataBaseManager::getInstance().resetForTesting();
        QCoro::waitFor(DataBaseManager::getInstance().initHive());
        HangOrderService().deleteOrderByUserId(11);
    }
    void TearDown() override
    {
        HangOrderService().deleteOrderByUserId(11);
        DataBaseManager::getInstance().resetForTesting();
        KitBackendTest::TearDown();
    }

    // Lays `widget` out as a window does at each size: resized, its layout
    // run, asked for its height at that width, painted. The first size is
    // saved as a picture where `shot` names one.
    static void layOut(QWidget* widget, const std::vector<QSize>& sizes)
    {
        widget->show();
        for (const QSize& size : sizes) {
            widget->resize(size);
            pump();
            if (widget->hasHeightForWidth()) {
                EXPECT_GE(widget->heightForWidth(size.width()), 0);
            }
            EXPECT_FALSE(widget->grab().isNull());
            if (!shot.isEmpty()) saveShot(widget, std::exchange(shot, QString()));
        }
    }

    static inline QString shot;

    // The member bar of the cart column, her name beside figures too long
    // for it to keep one line.
    void memberBar(const QString& name)
    {
        MemberController member;
        QWidget column;
        auto* layout = new QVBoxLayout(&column);
        layout->addWidget(CashierCommonWidget::buildMemberInfoLabel(&member, [](const QString&) {}));
        layout->addStretch(1);
        MemberInfoBean someone;
        someone.id = 3;
        someone.name = name.toStdString();
        someone.memberLevelName = name.toStdString();
        someone.phone = "13812345678";
        someone.point = 1234567890123.0;
        someone.balance = 12345678901.25;
        member.setMember(someone);
        ASSERT_TRUE(waitUntil([&] { return column.findChild<QWidget*>(QStringLiteral("memberInfoLabel")); }));
        layOut(&column, {QSize(scaledPx(460), scaledPx(640)), QSize(scaledPx(300), scaledPx(640)), QSize(90, 400)});
    }

    // A goods tile of the catalogue, ordinary and combined.
    static void goodsTile(const QString& name)
    {
        for (const int64_t type : {GoodsType::ordinary, GoodsType::combined}) {
            GoodsBean goods;
            goods.id = 5;
            goods.name = name.toStdString();
            goods.spec = name.toStdString();
            goods.type = type;
            goods.sellPrice = 12345678901.25_amt;
            GoodsItemBuilder tile(goods, {}, {});
            layOut(&tile, {QSize(scaledPx(340), scaledPx(150)), QSize(scaledPx(200), scaledPx(120)), QSize(60, 40)});
        }
    }

    // An order's goods table: its heading row and a line of that name,
    // size and note beside an ordinary line.
    static void orderTable(const QString& name)
    {
        QWidget table;
        auto* layout = new QVBoxLayout(&table);
        const auto columns = OrderGoodsItemWidget::columns(false);
        layout->addWidget(OrderGoodsItemWidget::buildHeader(false, columns));
        OrderInfoGoodsBean line;
        line.name = name.toStdString();
        line.specification = name.toStdString();
        line.note = name.toStdString();
        line.reason = name.toStdString();
        line.count = 1.235;
        line.price = 12345678901.25;
        line.totalPrice = 12345678901.25;
        layout->addWidget(new OrderGoodsItemWidget(line, false, columns));
        OrderInfoGoodsBean plain = line;
        plain.name = "红富士苹果";
        plain.specification = "500g";
        plain.note.reset();
        plain.reason.reset();
        layout->addWidget(new OrderGoodsItemWidget(plain, false, columns));
        layout->addStretch(1);
        layOut(&table, {QSize(scaledPx(1400), scaledPx(800)), QSize(scaledPx(700), scaledPx(800)), QSize(200, 300)});
    }

    // The parked-orders dialog with an order of a line of that name.
    void parkedCard(const QString& name)
    {
        GoodsBean line;
        line.id = 9;
        line.name = name.toStdString();
        line.sellPrice = 12.8_amt;
        line.originalSellPrice = 12.8_amt;
        line.number = 2;
        line.type = GoodsType::ordinary;
        line.addMaterialId = "hostile";
        HangOrderCart cart;
        cart.settleGoods = {line, line};
        awaitTask(HangOrderService().hangOrder(cart));
        auto answer = awaitRoute(GetDialog::show(new HangOrderDialog()));
        ASSERT_TRUE(waitUntil([&] { return frame->findChild<QWidget*>(QStringLiteral("hangOrderCard")); }));
        layOut(frame.get(), {QSize(1280, 720), QSize(1920, 1080)});
        static_cast<_HangOrderDialogState*>(frame->findChild<HangOrderDialog*>()->state())->closeDialog();
        ASSERT_TRUE(waitUntil([&] { return answer->done; }));
        HangOrderService().deleteOrderByUserId(11);
    }

    // The customer display's cart, landscape and upright, the text in its
    // line and in the table's, number plate's and guide's fields.
    static void displayCart(const QString& name)
    {
        for (const bool vertical : {false, true}) {
            DisplayCartView view(vertical);
            ShopCartOrderInfoMessage cart;
            SettleOrderGoodsInfo line;
            line.name = name.toStdString();
            line.price = 12345678901.25;
            line.count = 1.235;
            line.totalPrice = 12345678901.25;
            line.type = 1;
            SettleOrderGoodsInfo plain = line;
            plain.name = "香蕉";
            cart.commodities = std::vector<SettleOrderGoodsInfo>{line, plain};
            cart.totalAmount = 12345678901.25;
            cart.memberPhone = "13800001234";
            cart.point = 1234567890123.0;
            cart.deskNumber = name.toStdString();
            cart.waiterName = name.toStdString();
            cart.cardNumber = name.toStdString();
            view.showCart(cart);
            layOut(&view, vertical ? std::vector<QSize>{QSize(540, 960), QSize(300, 500)}
                                   : std::vector<QSize>{QSize(514, 1080), QSize(360, 720)});
        }
    }
};

TEST_F(HostileTextsTest, EveryBuilderLaysOutAnyTextAtOnce)
{
    const std::vector<std::pair<const char*, std::function<void(const QString&)>>> builders{
        {"member bar", [this](const QString& text) { memberBar(text); }},
        {"goods tile", [](const QString& text) { goodsTile(text); }},
        {"order table", [](const QString& text) { orderTable(text); }},
        {"parked card", [this](const QString& text) { parkedCard(text); }},
        {"display cart", [](const QString& text) { displayCart(text); }},
    };
    const std::vector<HostileText> texts = hostileTexts();
    for (const HostileText& hostile : texts) {
        for (const auto& [builder, build] : builders) {
            SCOPED_TRACE(std::string(builder) + ": " + hostile.what);
            // A name of line separators, shown as spaces.
            if (hostile.breaksLines && &hostile == &texts.front())
                shot = QStringLiteral("hostile_texts_") +
                       QString::fromLatin1(builder).replace(QLatin1Char(' '), QLatin1Char('_'));
            ThreadCpuTimer timer;
            build(hostile.text);
            EXPECT_LT(timer.elapsed(), kBoundMs);
        }
    }
}

}  // namespace
