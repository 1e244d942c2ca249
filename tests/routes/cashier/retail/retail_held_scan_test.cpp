// What the scanner types at the till while a wait holds the window reaches
// the till whole and in the order typed: a code typed across the end of the
// wait is looked up as scanned, and a scan during a member's failed look-up
// never fills the member dialog's field nor sends it again, but is named.
// Keys through the window, answers held in the back end.

#include "routes/cashier/retail/retail_page_fixture.h"

#include <memory>

#include <httplib.h>

#include "framework/common_loading.h"
#include "framework/common_loading_proxy.h"
#include "framework/translations.h"
#include "routes/member/dialog/member_login_dialog.h"
#include "support/http_wait.h"
#include "support/sample_scans.h"
#include "support/scanner_wedge.h"
#include "support/screenshot.h"
#include "support/scripted_server.h"
#include "widgets/number_key_board_widget.h"

using nlohmann::ordered_json;

namespace {

void heldScanPost(const SampleBackendProcess& backend, const std::string& path, const ordered_json& body)
{
    httplib::Client sample = SampleScans::client(backend);
    ASSERT_TRUE(sample.Post(path, body.dump(), "application/json"));
}

}  // namespace

// The scanner types a code every moment; one comes half typed as a wait of
// the till ends (her prices asked once she logged in), and the busy window
// hands on the rest of it in one go, ahead of the turn on which the keys held
// during the wait would be handed. Each code is looked up whole, once, in the
// order scanned.
TEST_F(RetailSaleTest, ACodeTypedAcrossTheEndOfAWaitIsLookedUpWholeAndInOrder)
{
    const QString iceTea = QStringLiteral("6925303721367");
    const QString greenTea = QStringLiteral("6920459905180");
    heldScanPost(*backend, "/sample/tables/reset", ordered_json::object());
    heldScanPost(*backend, "/sample/tables/memberPrices",
                 {{"list", ordered_json::array({{{"commodityId", 200001}, {"memberDiscount", 90}}})}});
    heldScanPost(*backend, "/sample/tables/activities", {{"list", ordered_json::array()}});
    openPage();
    tickKeeper();
    ASSERT_TRUE(waitUntil([&] { return scannerHasFocus(); }));
    // A line of the jasmine tea, whose member price she is asked.
    scanIntoWindow(frame.get(), QStringLiteral("6921168558032"));
    ASSERT_TRUE(waitUntil([&] { return rows().size() == 1 && httpIdle() && !loadingShown(); }));
    SampleScans::reset(*backend);

    heldScanPost(*backend, "/sample/tables/switches", {{"hold", {"memberPrices"}}});
    MemberInfoBean someone;
    someone.id = 7;
    someone.phone = "13800000007";
    someone.emlId = 2;
    someone.status = 1;
    member->setMember(someone);
    ASSERT_TRUE(waitUntil([&] { return HttpManager::instance().inFlight() == 1 && loadingShown(); }));
    // A whole code, and the first keys of the next, a few ms apart.
    scanIntoWindow(frame.get(), iceTea);
    for (const QChar key : greenTea.left(6)) QTest::keyClick(frame->windowHandle(), key.toLatin1());
    pump();
    EXPECT_TRUE(SampleScans::lookedUp(*backend).empty());

    // The rest comes as the wait ends.
    auto ending = std::make_shared<QMetaObject::Connection>();
    *ending = QObject::connect(frame->overlay(), &OverlaySlot::loadingEnded, frame.get(), [this, greenTea, ending] {
        QObject::disconnect(*ending);
        typeAfterThisTurn(frame.get(), greenTea.mid(6) + QLatin1Char('\n'));
    });
    heldScanPost(*backend, "/sample/tables/switches", {{"hold", ordered_json::array()}});
    ASSERT_TRUE(waitUntil([&] { return rows().size() == 3 && httpIdle() && !loadingShown(); }))
        << rows().size() << " " << toast().toStdString();
    EXPECT_EQ(SampleScans::lookedUpInAnyOrder(*backend),
              SampleScans::inAnyOrder({iceTea.toStdString(), greenTea.toStdString()}));
    QStringList names;
    for (ShopCartGoodsItemWidget* row : rows()) names << rowText(row, QStringLiteral("rowName"));
    EXPECT_TRUE(names.join(u'|').contains(QStringLiteral("统一冰红茶"))) << names.join(u'|').toStdString();
    EXPECT_TRUE(names.join(u'|').contains(QStringLiteral("康师傅绿茶"))) << names.join(u'|').toStdString();
    EXPECT_TRUE(state()->scannerController->text.value_or(QString()).isEmpty());
    member->logout();
    ASSERT_TRUE(waitUntil([&] { return httpIdle() && !loadingShown(); }));
}

class RetailHeldScanScriptedTest : public RetailPageTest
{
protected:
    void SetUp() override
    {
        RetailPageTest::SetUp();
        HttpManager::instance().init(server.baseUrl());
        server.on("POST", "/api/es-server/activity/makeUpActivityPos", ScriptedAnswer::ok(ordered_json::array()));
    }
    ScriptedServer server;
};

// 会员, a number that is no member's (a typo), 确定, and a dish scanned while
// the look-up waits: the dish was aimed at the till, not at the dialog. The
// dialog's field keeps the number typed, no second look-up goes out, and the
// message that the look-up failed names the dish's code, to be scanned again.
TEST_F(RetailHeldScanScriptedTest, AScanDuringAFailedMemberLookUpIsNamedAndNeverFillsTheDialog)
{
    const std::string typo = "13700000099";
    const QString dish = QStringLiteral("2000000000039");
    const std::string findPath = "/api/es-server/shop/member/findByPhone//101/";
    HeldAnswer lookUp(server, "GET", findPath + typo, ScriptedAnswer::ok(nullptr));
    installedRetailLinks().openMemberLogin = [] { MemberLoginDialog::show(MemberCartContext{}); };
    // As the main page puts it: her look-up waits under the loading overlay.
    memberLoading = CommonLoadingProxy([] { CommonLoading::show(); }, [] { CommonLoading::dismiss(); });
    openPage();
    tickKeeper();
    ASSERT_TRUE(waitUntil([&] { return scannerHasFocus(); }));

    tap(named(QStringLiteral("memberButton")));
    MemberLoginDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        dialog = frame->findChild<MemberLoginDialog*>();
        QWidget* focus = QApplication::focusWidget();
        for (QWidget* w = focus; w; w = w->parentWidget())
            if (w->objectName() == QStringLiteral("memberLoginInput")) return true;
        return false;
    }));
    auto* dialogState = static_cast<_MemberLoginDialogState*>(dialog->state());
    for (const char key : typo) QTest::keyClick(frame->windowHandle(), key);
    pump();
    ASSERT_EQ(dialogState->inputController->text.value_or(QString()), QString::fromStdString(typo));
    auto* keypad = frame->findChild<NumberKeyBoardWidget*>(QStringLiteral("memberLoginKeyBoard"));
    ASSERT_NE(keypad, nullptr);
    tap(keypad->findChild<QWidget*>(QStringLiteral("key_OK")));
    const auto lookUps = [&] {
        size_t count = 0;
        for (const RecordedRequest& request : server.requests())
            if (request.path.rfind(findPath, 0) == 0) ++count;
        return count;
    };
    ASSERT_TRUE(waitUntil([&] { return lookUps() == 1 && loadingShown(); })) << [&] {
        std::string paths;
        for (const RecordedRequest& request : server.requests()) paths += request.target + " ";
        return paths + (loadingShown() ? "loading" : "no loading");
    }();

    scanIntoWindow(frame.get(), dish);
    pump();
    lookUp.release();
    const QString named = trArgs(QStringLiteral("str_jzsmwjr"), {dish});
    ASSERT_TRUE(waitUntil([&] { return !loadingShown() && toast().endsWith(named); }))
        << toast().toStdString() << " / " << dialogState->inputController->text.value_or(QString()).toStdString();
    pump();
    EXPECT_EQ(dialogState->inputController->text.value_or(QString()), QString::fromStdString(typo));
    EXPECT_EQ(frame->findChild<MemberLoginDialog*>(), dialog);
    // The look-up failed once: its message stays beside the codes named.
    EXPECT_FALSE(toast().startsWith(named)) << toast().toStdString();
    EXPECT_EQ(lookUps(), 1u);
    for (const RecordedRequest& request : server.requests())
        EXPECT_EQ(request.target.find(dish.toStdString()), std::string::npos) << request.target;
    EXPECT_FALSE(member->isMemberLogin());
    EXPECT_EQ(rows().size(), 0);
    EXPECT_FALSE(shootShowing(frame.get(), QStringLiteral("toast"), QStringLiteral("retail_scan_during_member_look_up"))
                     .isNull());
}

// The same with the back end's refusal of the number, however long: of 200
// characters, of 4,200, of 12 lines. The dish's code stays in view below the
// refusal, the refusal cut where it would push the code out of the box.
TEST_F(RetailHeldScanScriptedTest, AScanDuringARefusedMemberLookUpIsNamedWhateverTheRefusalSays)
{
    const QString dish = QStringLiteral("2000000000039");
    const std::string findPath = "/api/es-server/shop/member/findByPhone//101/";
    QStringList twelveLines;
    for (int i = 1; i <= 12; ++i) twelveLines << QStringLiteral("第%1行：会员服务暂不可用").arg(i);
    struct Case
    {
        std::string typo;
        QString refusal;
    };
    const std::vector<Case> cases = {
        {"13700000091", QString(200, QChar(u'拒'))},
        {"13700000092", QString(4200, QChar(u'拒'))},
        {"13700000093", twelveLines.join(u'\n')},
    };
    installedRetailLinks().openMemberLogin = [] { MemberLoginDialog::show(MemberCartContext{}); };
    memberLoading = CommonLoadingProxy([] { CommonLoading::show(); }, [] { CommonLoading::dismiss(); });
    openPage();
    tickKeeper();
    ASSERT_TRUE(waitUntil([&] { return scannerHasFocus(); }));
    tap(named(QStringLiteral("memberButton")));
    ASSERT_TRUE(waitUntil([&] { return frame->findChild<MemberLoginDialog*>() != nullptr; }));
    auto* dialogState = static_cast<_MemberLoginDialogState*>(frame->findChild<MemberLoginDialog*>()->state());
    ASSERT_TRUE(waitUntil([&] { return dialogState->inputController->hasFocus.peek(); }));
    // The dialog's keypad as it stands (a key rebuilds the dialog).
    const auto key = [this](const QString& name) {
        auto* keypad = frame->findChild<NumberKeyBoardWidget*>(QStringLiteral("memberLoginKeyBoard"));
        return keypad ? keypad->findChild<QWidget*>(QStringLiteral("key_") + name) : nullptr;
    };

    for (const Case& c : cases) {
        const QString what = QString::number(c.refusal.size()) + QStringLiteral(" characters");
        HeldAnswer lookUp(server, "GET", findPath + c.typo, ScriptedAnswer::failure(5002, c.refusal.toStdString()));
        // The number typed anew in the dialog's field.
        for (int i = 0; i < 16; ++i) QTest::keyClick(frame->windowHandle(), Qt::Key_Backspace);
        for (const char key : c.typo) QTest::keyClick(frame->windowHandle(), key);
        pump();
        ASSERT_EQ(dialogState->inputController->text.value_or(QString()), QString::fromStdString(c.typo))
            << what.toStdString();
        tap(key(QStringLiteral("OK")));
        ASSERT_TRUE(waitUntil([&] { return loadingShown(); })) << what.toStdString();

        scanIntoWindow(frame.get(), dish);
        pump();
        lookUp.release();
        const QString named = trArgs(QStringLiteral("str_jzsmwjr"), {dish});
        ASSERT_TRUE(waitUntil([&] { return !loadingShown() && toast().endsWith(named); }))
            << what.toStdString() << ": " << toast().left(300).toStdString();
        pump();
        // What the box draws: the refusal's start, and the code whole below it.
        const QString shown = frame->overlay()->shownText();
        EXPECT_TRUE(shown.startsWith(c.refusal.left(10))) << what.toStdString() << ": " << shown.toStdString();
        EXPECT_TRUE(shown.contains(dish)) << what.toStdString() << ": " << shown.toStdString();
        EXPECT_EQ(rows().size(), 0) << what.toStdString();
        if (c.refusal.size() == 4200)
            EXPECT_FALSE(shootShowing(frame.get(), QStringLiteral("toast"),
                                      QStringLiteral("retail_scan_during_long_member_refusal"))
                             .isNull());
        // A tap ends the lasting message; the dialog stays for another number.
        tap(key(QStringLiteral("1")));
        ASSERT_TRUE(waitUntil([&] { return toast().isEmpty(); })) << what.toStdString();
    }
}
