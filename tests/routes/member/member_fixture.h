#pragma once
// The member dialogs in the settlement screen's test window (a stand-in
// selling page, the sample back end, the fake libusb with one till printer)
// with the member paths of the sample back end: members, archive, form,
// levels, growth setting, points value, registration and change.

#include "routes/cashier/settlement/settlement_screen_fixture.h"

#include "widgets/number_key_board_widget.h"
#include "framework/installed.h"
#include "framework/translations.h"
#include "routes/member/member_links.h"
#include "routes/member/widget/member_dialog_parts.h"
#include "widgets/base_center_dialog.h"
#include "widgets/raw_keyboard_box_widget.h"
#include "support/finger.h"
#include "support/sample_client.h"

#include <QApplication>
#include <QLineEdit>

#include <vector>

class MemberDialogsTest : public SettlementScreenTest
{
protected:
    void SetUp() override
    {
        SettlementScreenTest::SetUp();
        // The member dialogs read today's date from the test's own clock.
        (void)DateUtil::setClock([this] { return now; });
        control("sample/members/reset");
        // The till printer prints recharge tickets too.
        std::vector<TicketPrinterConfiguration> printers =
            PrinterConfigurationHandler::queryConfigurations(std::nullopt);
        for (TicketPrinterConfiguration& till : printers) {
            if (!till.printCountBean) continue;
            till.printCountBean->memberRechargeCount = 1;
            PrinterConfigurationHandler::saveConfiguration(till);
        }
        auto links = std::make_unique<MemberLinks>();
        links->openSettlement = [](SettleInfoParam param) { return SettlementMainPage::open(std::move(param)); };
        Installed<MemberLinks>::install(std::move(links));
    }

    void TearDown() override
    {
        Installed<MemberLinks>::install(nullptr);
        SettlementScreenTest::TearDown();
    }

    // A POST to a control path of the sample back end.
    static void control(const std::string& path, const nlohmann::json& body = nlohmann::json::object())
    {
        httplib::Client client = sampleClient(*backend);
        client.Post("/" + path, body.dump(), "application/json");
    }
    // What the sample back end recorded of the member paths, of one path, in order.
    static std::vector<nlohmann::json> memberRequests(const std::string& path)
    {
        httplib::Client client = sampleClient(*backend);
        const auto answer = client.Get("/sample/members/recorded");
        std::vector<nlohmann::json> out;
        if (!answered(answer, "/sample/members/recorded")) return out;
        const nlohmann::json body = nlohmann::json::parse(answer->body, nullptr, false);
        if (!body.is_object() || !body["data"].is_object()) return out;
        for (const auto& request : body["data"]["requests"])
            if (request["path"] == path) out.push_back(request);
        return out;
    }

    // The opener's cart: what the deduction is limited by.
    MemberCartContext openerCart()
    {
        MemberCartContext context;
        context.paidAmount = [this] { return openerPaid; };
        return context;
    }

    QWidget* shown(const QString& name) const { return frame ? shownChild(frame, name) : nullptr; }
    bool waitShown(const QString& name)
    {
        return waitUntil([&] { return shown(name) != nullptr; });
    }
    bool waitGone(const QString& name)
    {
        return waitUntil([&] { return shown(name) == nullptr; });
    }
    // The dialog's loads are done: its overlay is gone.
    bool waitIdle()
    {
        return waitUntil([&] { return frame->overlay()->kind() != OverlaySlot::Kind::loading; });
    }
    // The keyboard focus lies in the named shown widget.
    bool waitFocusIn(const QString& name)
    {
        return waitUntil([&] {
            QWidget* widget = shown(name);
            QWidget* focused = QApplication::focusWidget();
            return widget && focused && (focused == widget || widget->isAncestorOf(focused));
        });
    }
    int routeCount() const { return int(frame->navigator()->routes().size()); }
    // The two languages of the program, for the cases that look at a dialog in each.
    static std::vector<LocaleCode> bothLanguages()
    {
        return {LocaleCode(QStringLiteral("zh"), QStringLiteral("CN")),
                LocaleCode(QStringLiteral("en"), QStringLiteral("US"))};
    }
    // A window opened anew in `language`.
    void reopenIn(const LocaleCode& language)
    {
        delete frame;
        frame = nullptr;
        locale = language;
        openWindow();
    }
    bool waitToast(const QString& text)
    {
        return waitUntil([&] { return toast() == text; }, kWaitLimit, text.toStdString());
    }
    // Forgets the last toast, so that the same text shown again is seen.
    void clearToast()
    {
        frame->overlay()->showToast(QString());
        frame->overlay()->dismiss();
    }

    // Keys of a shown keypad, "D" for delete, "K" for its confirm key.
    void padKeys(const QString& keypad, const QString& keys)
    {
        for (const QChar key : keys) {
            auto* keyboard = static_cast<NumberKeyBoardWidget*>(shown(keypad));
            ASSERT_NE(keyboard, nullptr) << keypad.toStdString();
            const QString name = key == QLatin1Char('D')   ? QStringLiteral("DEL")
                                 : key == QLatin1Char('K') ? QStringLiteral("OK")
                                                           : QString(key);
            QWidget* button = keyboard->keyButton(name);
            ASSERT_NE(button, nullptr);
            ::tap(button);
            flushEvents();
        }
    }
    // Text typed on the physical keyboard into whatever has the focus.
    void typeKeys(const QString& keys)
    {
        for (const QChar key : keys) {
            QWidget* target = QApplication::focusWidget();
            ASSERT_NE(target, nullptr);
            QTest::keyClick(target, key.toLatin1());
        }
        flushEvents();
    }
    void pressKey(Qt::Key key)
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key);
        flushEvents();
    }

    QDateTime now = QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9));
    Amount openerPaid = Amount::fromText(QStringLiteral("10"));
};
