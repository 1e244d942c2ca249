#pragma once
// The settings hub in a window on its price-label item, talking to the sample
// shop (cashier 1001 of shop 101), with label printers plugged into the fake
// libusb and the label store's document in the test's own Documents folder.

#include "fake_printers.h"
#include "price_label_fixture.h"

#include "widgets/widgets_fixture.h"
#include "widgets/common_text.h"

#include "framework/overlay_presenter.h"
#include "models/json_mapping.h"
#include "routes/setting/label/model/price_label_model.h"
#include "framework/ui/nav.h"
#include "http/http_manager.h"
#include "routes/setting/label/controller/price_label_printer_controller.h"
#include "routes/setting/label/dialog/label_dialogs.h"
#include "routes/setting/label/pages/create_edit_label_page.h"
#include "routes/setting/label/pages/price_label_printer_page.h"
#include "routes/setting/label/print/price_label_printer.h"
#include "routes/setting/label/service/supplier_service.h"
#include "routes/setting/label/store/label_store.h"
#include "routes/setting/setting_page.h"
#include "routes/setting/ticket_printer/usb/libusb_library.h"
#include "support/event_wait.h"
#include "support/finger.h"
#include "support/sample_backend_process.h"
#include "utils/sp_util.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <cstdlib>
#include <string>
#include <vector>

// Toasts and the loading overlay as the pages ask for them.
class LabelScreenOverlay : public OverlayPresenter
{
public:
    void showToast(const QString& text) override { toasts.append(text); }
    void showLoading() override { loading = true; }
    void dismiss() override { loading = false; }
    QStringList toasts;
    bool loading = false;
};

class LabelScreensTest : public KitWindowTest
{
protected:
    static void SetUpTestSuite()
    {
        FakePrinters::use();
        backend = new SampleBackendProcess();
    }
    static void TearDownTestSuite()
    {
        delete backend;
        backend = nullptr;
    }

    void SetUp() override
    {
        fakeusb_reset();
        QFile::remove(LabelStore::documentPath());
        LabelStore::resetForTesting();
        SupplierService::supplierCache.clear();
        UiKitTest::SetUp();
        SpUtil::resetForTesting();
        ASSERT_NE(QCoro::waitFor(SpUtil::init()), nullptr);
        SpUtil::putInt("shopId", 101);
        SpUtil::putString(QStringLiteral("shopName"), QStringLiteral("示例便利店"));
        SpUtil::putString(QStringLiteral("accessToken"), SampleBackendProcess::tokenOf(1001));
        SpUtil::putString(QString::fromLatin1(PriceLabelPrinter::kStoreKey), std::nullopt);
        HttpManager::instance().init(backend->baseUrl());
        HttpManager::instance().setCookies();
        HttpManager::instance().setConnectivityCheck([] { return true; });
        setSwitches("{}");
    }
    void TearDown() override
    {
        // A print job still pausing holds the program's one USB transport: let it end.
        for (int i = 0; i < 60; ++i) {
            clock.advance(50);
            flushEvents(1);
        }
        OverlayPresenter::remove(&overlay);
        HttpManager::instance().setConnectivityCheck({});
        UiKitTest::TearDown();
        SpUtil::resetForTesting();
        LabelStore::resetForTesting();
    }

    // The hub in a window of that size, on its price-label item.
    void openPrintingPage(QSize size = QSize(1920, 1080),
                          LocaleCode locale = {QStringLiteral("zh"), QStringLiteral("CN")})
    {
        makeFrame(
            size, [] { return new SettingPage(); }, locale);
        frame->activateWindow();
        OverlayPresenter::remove(&overlay);
        OverlayPresenter::install(&overlay);
        ASSERT_TRUE(waitUntil([&] { return menuItem(QStringLiteral("str_jqdyj")) != nullptr; }));
        click(menuItem(QStringLiteral("str_jqdyj")));
        ASSERT_TRUE(waitUntil([&] { return printingState() != nullptr; }));
        // The designs, the goods and the printer check (200 ms after the start).
        ASSERT_TRUE(waitUntil([&] {
            clock.advance(50);
            return !printingState()->controller->designs.empty() && printingState()->controller->allGoodsCount > 0 &&
                   !printingState()->controller->printerStatus.isEmpty();
        }));
        flushEvents();
    }
    // Leaves the printing page for the ticket printer item and comes back.
    void revisitPrintingPage()
    {
        click(menuItem(QStringLiteral("str_xpdyj")));
        ASSERT_TRUE(waitUntil([&] { return printingState() == nullptr; }));
        click(menuItem(QStringLiteral("str_jqdyj")));
        ASSERT_TRUE(waitUntil([&] {
            clock.advance(50);
            return printingState() && !printingState()->controller->designs.empty() &&
                   printingState()->controller->allGoodsCount > 0;
        }));
        flushEvents();
    }

    QWidget* menuItem(const QString& key) const
    {
        for (QWidget* item : frame->findChildren<QWidget*>(QStringLiteral("settingMenuItem")))
            if (item->isVisible() && item->accessibleName() == trKey(key)) return item;
        return nullptr;
    }
    static QWidget* top()
    {
        Navigator* pane = Nav::byId(SettingPage::kNavigatorId);
        return pane && pane->topRoute() ? pane->topRoute()->page() : nullptr;
    }
    static _PriceLabelPrinterPageState* printingState()
    {
        auto* page = qobject_cast<PriceLabelPrinterPage*>(top());
        return page && page->state() ? static_cast<_PriceLabelPrinterPageState*>(page->state()) : nullptr;
    }
    static CreateEditLabelState* designer()
    {
        auto* page = qobject_cast<CreateEditLabelPage*>(top());
        return page && page->state() ? static_cast<CreateEditLabelState*>(page->state()) : nullptr;
    }
    PriceLabelPrinterController* page() const { return printingState()->controller; }

    template <class W = QWidget>
    W* find(const QString& name) const
    {
        for (W* widget : frame->findChildren<W*>(name))
            if (widget->isVisible()) return widget;
        return nullptr;
    }
    void click(QWidget* widget, QPoint at = {})
    {
        ASSERT_NE(widget, nullptr);
        // No turn of the event loop between finding the widget and the finger:
        // an answer it brought would rebuild the page and hide the widget
        // found. The finger lands after what is queued, where the widget is.
        scrollIntoView(widget);
        ::tap(widget, at.isNull() ? QPoint(-1, -1) : at);
        flushEvents();
    }
    void clickNamed(const QString& name)
    {
        QWidget* widget = find(name);
        ASSERT_NE(widget, nullptr) << name.toStdString();
        click(widget);
    }
    template <class D>
    D* dialog() const
    {
        D* found = nullptr;
        waitUntil([&] {
            found = nullptr;
            for (D* d : frame->findChildren<D*>())
                if (d->isVisible()) found = d;
            return found != nullptr;
        });
        return found;
    }
    template <class D>
    bool dialogShown() const
    {
        for (D* d : frame->findChildren<D*>())
            if (d->isVisible()) return true;
        return false;
    }
    // Runs the event loop with the clock moving until the condition holds.
    bool runUntil(const std::function<bool()>& condition)
    {
        return waitUntil([&] {
            clock.advance(50);
            return condition();
        });
    }

    // The label store's document holding these designs, as the printing page will list them.
    static void storeDesigns(const std::vector<PriceLabelModel>& designs)
    {
        jsonmap::Json data = jsonmap::Json::object();
        for (const PriceLabelModel& design : designs) data[std::to_string(design.id)] = design.toJson();
        jsonmap::Json document = jsonmap::Json::object();
        document["data"] = data;
        QFile file(LabelStore::documentPath());
        QDir().mkpath(QFileInfo(file).absolutePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(document.dump()));
    }
    static int plug(unsigned short productId, const char* product = "Label-58")
    {
        return plugLabelPrinter(productId, product);
    }
    static void storePrinter(unsigned short productId, const char* product = "Label-58")
    {
        labelPrinterOf(productId, product).saveSelf();
    }
    // All bytes the printer took, as Latin-1 text (enough for the ASCII commands).
    static QString printed(int device)
    {
        QByteArray all;
        for (const QByteArray& transfer : fakeusbTransfersTo(device)) all += transfer;
        return QString::fromLatin1(all);
    }

    // The sample shop's category switches.
    void setSwitches(const std::string& body)
    {
        QNetworkAccessManager client;
        QNetworkRequest request(QUrl(backend->baseUrl() + QStringLiteral("sample/labels/switches")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        QNetworkReply* reply = client.post(request, QByteArray::fromStdString(body));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished()) loop.exec();
        EXPECT_EQ(reply->error(), QNetworkReply::NoError);
        reply->deleteLater();
    }

    static inline SampleBackendProcess* backend = nullptr;
    LabelScreenOverlay overlay;
};
