// A report that names many goods stays until it is read: LongReport::show
// opens the report dialog for a long list, every name whole in a scrolling
// list, and leaves a short one a toast.
#include "widgets/widgets_fixture.h"

#include "framework/installed.h"
#include "framework/long_report.h"
#include "framework/ui/overlay_slot.h"
#include "widgets/common_text.h"
#include "widgets/report_dialog.h"

#include <QScrollArea>
#include <QScrollBar>

namespace {

class ReportDialogTest : public KitWindowTest
{
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        Installed<ReportDialogLinks>::install(ReportDialog::links());
    }
    void TearDown() override
    {
        Installed<ReportDialogLinks>::install(nullptr);
        KitWindowTest::TearDown();
    }
    ReportDialog* shownReport() const
    {
        for (auto* dialog : frame->findChildren<ReportDialog*>())
            if (dialog->isVisible()) return dialog;
        return nullptr;
    }
};

}  // namespace

TEST_F(ReportDialogTest, ALongListStaysInAScrollingDialogUntilClosedAndAShortOneIsAToast)
{
    const struct
    {
        LocaleCode locale;
        const char* name;  // a long goods name; the number tells them apart
        const char* shot;
    } languages[] = {
        {{QStringLiteral("zh"), QStringLiteral("CN")},
         "山东烟台栖霞有机散装红富士苹果特级大果约二百五十克一个第%1号",
         "report_dialog_zh"},
        {{QStringLiteral("en"), QStringLiteral("US")},
         "Organic loose Fuji apples from Qixia, Yantai, extra large, about 250 g each, no. %1",
         "report_dialog_en"},
    };
    for (const auto& language : languages) {
        SCOPED_TRACE(language.shot);
        makeFrame(
            QSize(1440, 810), [] { return new QWidget; }, language.locale);
        QStringList names;
        for (int i = 1; i <= 39; ++i) names << QString::fromUtf8(language.name).arg(i);
        const QString heading =
            trKey(QStringLiteral("str_scspcg")) + QLatin1Char('\n') + trArgs(QStringLiteral("str_dzcspwcc"), {"39"});

        // Five names fit a toast.
        LongReport::show(QStringLiteral("brief"), heading, names.mid(0, LongReport::kToastItems));
        pump();
        EXPECT_EQ(frame->overlay()->toastText(), QStringLiteral("brief"));
        EXPECT_EQ(shownReport(), nullptr);

        LongReport::show(QStringLiteral("brief"), heading, names);
        ASSERT_TRUE(waitUntil([&] { return shownReport() != nullptr; }));
        pump();
        ReportDialog* report = shownReport();
        QString shownHeading;
        for (auto* line : report->findChildren<CommonTextLabel*>(QStringLiteral("reportHeading")))
            shownHeading += line->shownLines(line->width()).join(QString()) + QLatin1Char('\n');
        EXPECT_EQ(shownHeading.remove(QLatin1Char(' ')), QString(heading + QLatin1Char('\n')).remove(QLatin1Char(' ')));
        // Every name, whole, in order.
        QStringList shown;
        for (auto* item : report->findChildren<CommonTextLabel*>(QStringLiteral("reportItem"))) {
            const QString whole = item->shownLines(item->width()).join(QString()).remove(QLatin1Char(' '));
            EXPECT_EQ(whole, QString(item->text()).remove(QLatin1Char(' ')));
            shown << item->text();
        }
        EXPECT_EQ(shown, names);
        // The list scrolls inside a panel that the window holds.
        auto* list = report->findChild<QScrollArea*>(QStringLiteral("reportList"));
        ASSERT_NE(list, nullptr);
        EXPECT_GT(list->verticalScrollBar()->maximum(), 0);
        const QRect panel(report->panel()->mapTo(frame.get(), QPoint(0, 0)), report->panel()->size());
        EXPECT_TRUE(frame->rect().contains(panel)) << panel.top() << " " << panel.bottom();
        EXPECT_FALSE(
            shootShowing(frame.get(), QStringLiteral("reportItems"), QString::fromLatin1(language.shot)).isNull());

        // Long after a toast would have gone, and after a tap beside it, it is still there.
        clock.advance(OverlaySlot::toastDurationMs * 5);
        tap(frame.get(), QPoint(5, 5));
        pump();
        EXPECT_EQ(shownReport(), report);
        tap(report->findChild<QWidget*>(QStringLiteral("button0")));
        ASSERT_TRUE(waitUntil([&] { return shownReport() == nullptr; }));
    }
}
