// The network image against a local back end, the drop-down filter, the date
// dialog, screen capture, the image chooser and the nested page stacks.
#include "uikit_fixture.h"

#include "support/await_task.h"
#include "support/scripted_server.h"
#include "support/event_wait.h"

#include "framework/toast_man.h"
#include "framework/ui/nav.h"
#include "framework/ui/overlay_slot.h"
#include "http/http_manager.h"
#include "widgets/capture_image.h"
#include "widgets/common_choose_image_handler.h"
#include "widgets/common_date_range_picker_dialog.h"
#include "widgets/drop_down_filter_widget.h"
#include "widgets/nested_route_navigator.h"
#include "widgets/network_image_widget.h"

#include <QBuffer>
#include <QCalendarWidget>
#include <QFileDialog>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Drives single widgets and helpers through their public calls and checks the states, callbacks
// and toasts that follow. Every test makes its window with makeFrame before using the piece it is
// about. Work that finishes later is waited for in one of three ways: settle for a picture's
// status, awaitTask for a coroutine, pump for page and layout changes. The picture tests serve
// their bytes from a ScriptedServer, and the dialog and stack tests read the depth of a Navigator
// to tell whether a page is still open.
class Pieces : public UiKitTest
{};

// Encodes a solid 8 by 6 picture in memory. PNG is lossless, so a test can compare a decoded pixel
// with the exact colour passed in.
std::string pngBytes(QColor color)
{
    QImage image(8, 6, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// True once the status has left loading, whichever way it ended, so callers check the status
// afterwards; false when kWaitLimit passes first.
bool settle(NetworkImageWidget* image)
{
    return waitUntil([image] { return image->status() != NetworkImageWidget::Status::loading; }, kWaitLimit,
                     "the picture loaded or fallen back");
}

TEST_F(Pieces, NetworkImageLoadsOrFallsBack)
{
    makeFrame();
    ScriptedServer server;
    server.on("GET", "/logo.png", ScriptedAnswer::text(pngBytes(Qt::red), 200, "image/png"));
    server.on("GET", "/broken.png", ScriptedAnswer::text("not a picture", 200, "image/png"));
    server.on("GET", "/gone.png", ScriptedAnswer::empty(404));

    NetworkImageWidget good({.width = 80, .height = 80, .radius = 8, .url = server.url(QStringLiteral("logo.png"))});
    EXPECT_EQ(good.status(), NetworkImageWidget::Status::loading);
    ASSERT_TRUE(settle(&good));
    EXPECT_EQ(good.status(), NetworkImageWidget::Status::loaded);
    EXPECT_EQ(good.picture().toImage().pixelColor(2, 2), QColor(Qt::red));

    struct Case
    {
        QString url;
        QString placeholder;
    };
    // Four ways to fail: a 200 answer whose body does not decode, a 404, a port with no server,
    // and an address that is not http. An empty placeholder here means the options keep their own
    // default.
    const Case failing[] = {
        {server.url(QStringLiteral("broken.png")), QString()},
        {server.url(QStringLiteral("gone.png")), QStringLiteral("images/icon_account_default.jpg")},
        {QStringLiteral("http://127.0.0.1:%1/x.png").arg(ScriptedServer::unusedPort()), QString()},
        {QStringLiteral("file:///etc/hostname"), QString()},
    };
    for (const Case& c : failing) {
        SCOPED_TRACE(c.url.toStdString());
        NetworkImageWidget::Options options{.width = 80, .height = 80, .url = c.url};
        if (!c.placeholder.isEmpty()) options.placeholder = c.placeholder;
        NetworkImageWidget image(options);
        ASSERT_TRUE(settle(&image));
        EXPECT_EQ(image.status(), NetworkImageWidget::Status::fallback);
        EXPECT_EQ(image.shownPlaceholder(),
                  c.placeholder.isEmpty() ? QStringLiteral("images/icon_default.png") : c.placeholder);
        EXPECT_FALSE(image.picture().isNull());
    }

    // No address: the fallback at once, and no request.
    const auto before = server.requestCount();
    // Checked without settle: the fallback has to be in place when the constructor returns.
    NetworkImageWidget none({.width = 80, .height = 80, .url = QString()});
    EXPECT_EQ(none.status(), NetworkImageWidget::Status::fallback);
    EXPECT_EQ(server.requestCount(), before);
}

TEST_F(Pieces, ANetworkImageTakesTheClientsSizeCap)
{
    makeFrame();
    ScriptedServer server;
    const std::string picture = pngBytes(Qt::blue);
    // Measured from the encoded bytes, so the caps below sit exactly on the limit whatever size
    // the encoder produces.
    const qint64 size = qint64(picture.size());
    server.on("GET", "/exact.png", ScriptedAnswer::text(picture, 200, "image/png"));
    server.on("GET", "/large.png", ScriptedAnswer::text(picture, 200, "image/png"));
    // No announced size: counted as it arrives.
    server.on("GET", "/endless.png", ScriptedAnswer::chunked(picture, 100000, "image/png"));
    // The limits belong to the shared HttpManager instance, so they are kept here and put back at
    // the end for the tests that follow.
    const HttpRequestLimits before = HttpManager::instance().defaultLimits();
    struct Case
    {
        const char* path;
        qint64 cap;
        NetworkImageWidget::Status status;
    };
    // The cap is inclusive: a body of exactly maxBytes loads, and the same body with a cap one
    // byte lower falls back. The endless case would have room for a whole picture, yet still falls
    // back.
    const Case cases[] = {
        {"exact.png", size, NetworkImageWidget::Status::loaded},
        {"large.png", size - 1, NetworkImageWidget::Status::fallback},
        {"endless.png", 4 * size, NetworkImageWidget::Status::fallback},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        HttpRequestLimits limits = before;
        limits.maxBytes = c.cap;
        // Set before the widget is built, because the widget is given no cap of its own and starts
        // loading on construction.
        HttpManager::instance().setDefaultLimits(limits);
        NetworkImageWidget image({.width = 80, .height = 80, .url = server.url(QString::fromLatin1(c.path))});
        ASSERT_TRUE(settle(&image));
        EXPECT_EQ(image.status(), c.status);
    }
    HttpManager::instance().setDefaultLimits(before);
}

TEST_F(Pieces, DropDownFilterOpensClosesAndBuildsItsPanelOnlyWhenNeeded)
{
    makeFrame();
    DropDownFilterController controller;
    controller.show();  // no filter bound: nothing happens
    controller.dismiss();
    int built = 0;
    QList<bool> heard;
    // Declared after the controller, the counter and the list, so it is destroyed first, taking
    // with it the child filter whose callbacks refer to them.
    QWidget holder;
    holder.resize(600, 400);
    auto* filter = new DropDownFilterWidget([&heard](bool e) { heard.append(e); },
                                            [&built] {
                                                ++built;
                                                auto* piece = new QLabel(QStringLiteral("status"));
                                                // Only 80 of the holder's 400 pixels, which leaves
                                                // dimmed background at y 350 for the taps below.
                                                piece->setFixedHeight(80);
                                                return QList<QWidget*>{piece};
                                            },
                                            &controller, &holder);
    filter->setGeometry(holder.rect());
    holder.show();
    pump();
    EXPECT_TRUE(filter->isClosed());
    EXPECT_EQ(built, 0);
    // Dismissing a filter that is already closed must not report a change.
    controller.dismiss();
    EXPECT_TRUE(heard.isEmpty());

    controller.show();
    EXPECT_TRUE(filter->isExpanded());
    // The panel's builder runs on the first show, not in the constructor or when the holder is
    // shown.
    EXPECT_EQ(built, 1);
    controller.show();  // already expanded
    EXPECT_EQ(heard, QList<bool>{true});
    EXPECT_EQ(filter->backgroundColor().alpha(), 66);

    // A tap on the dimmed background closes it.
    tap(filter, QPoint(300, 350));
    EXPECT_EQ(heard, (QList<bool>{true, false}));
    EXPECT_TRUE(filter->isClosed());
    EXPECT_FALSE(filter->isShown());
    // The closed filter still covers the whole holder; this attribute lets mouse events pass to
    // what lies under it. The second tap therefore adds nothing to the list.
    EXPECT_TRUE(filter->testAttribute(Qt::WA_TransparentForMouseEvents));
    tap(filter, QPoint(300, 350));
    EXPECT_EQ(heard.size(), 2);
}

TEST_F(Pieces, DateDialogAsksForWhatIsMissing)
{
    makeFrame(QSize(1440, 810), [] { return new QLabel(QStringLiteral("orders")); });
    // advance takes a step, not a date: the whole count of milliseconds since the epoch is added
    // to the test clock to bring it to this day.
    clock.advance(QDateTime(QDate(2026, 12, 14), QTime(12, 0)).toMSecsSinceEpoch());
    QList<std::pair<QDate, QDate>> ranges;
    auto* dialog =
        new CommonDateRangePickerDialog(CommonDateRangePickerDialog::Mode::range, [&ranges](QDate a, QDate b) {
            ranges.append({a, b});
        });
    auto answer = watchRoute(Nav::dialog(dialog));
    pump();
    auto* state = static_cast<_CommonDateRangePickerDialogState*>(dialog->state());
    EXPECT_FALSE(shootShowing(frame.get(), QStringLiteral("picker"), QStringLiteral("date_range_dialog")).isNull());
    state->confirm();
    EXPECT_EQ(frame->overlay()->toastText(), QStringLiteral("请选择开始日期"));
    state->pickDay(QDate(2026, 12, 1));
    state->confirm();
    EXPECT_EQ(frame->overlay()->toastText(), QStringLiteral("请选择结束日期"));
    // Depth 2 is the home page plus the dialog: a refused confirm shows its toast and leaves the
    // dialog open, with the start day kept.
    EXPECT_EQ(Nav::root()->depth(), 2);
    state->pickDay(QDate(2026, 12, 9));
    state->confirm();
    pump();
    EXPECT_EQ(Nav::root()->depth(), 1);
    // One entry also proves that the two refused confirms reported nothing. It is an ASSERT
    // because the next line indexes the list.
    ASSERT_EQ(ranges.size(), 1);
    EXPECT_EQ(ranges[0], std::make_pair(QDate(2026, 12, 1), QDate(2026, 12, 9)));

    QList<QDate> days;
    auto* single = new CommonDateRangePickerDialog(CommonDateRangePickerDialog::Mode::single, {},
                                                   [&days](QDate d) { days.append(d); });
    (void)Nav::dialog(single);
    pump();
    auto* singleState = static_cast<_CommonDateRangePickerDialogState*>(single->state());
    singleState->confirm();
    EXPECT_EQ(frame->overlay()->toastText(), QStringLiteral("请选择日期"));
    // Cancel closes the dialog without calling the day callback.
    tap(single->findChild<QWidget*>(QStringLiteral("cancel")));
    pump();
    EXPECT_EQ(Nav::root()->depth(), 1);
    EXPECT_TRUE(days.isEmpty());
}

TEST_F(Pieces, CaptureWritesThePartOrAnswersEmpty)
{
    makeFrame();
    QWidget part;
    part.resize(400, 300);
    part.setStyleSheet(QStringLiteral("background: #6C7DFF;"));
    QPointer<QWidget> key(&part);
    // Not shown, then not a layer of its own: "" and nothing written.
    EXPECT_EQ(awaitTask(CaptureImage::generate(key)), QString());
    part.show();
    pump();
    EXPECT_EQ(awaitTask(CaptureImage::generate(key)), QString());
    EXPECT_EQ(awaitTask(CaptureImage::generate(QPointer<QWidget>())), QString());

    // The mark is what makes the difference: the same visible widget gave an empty path just
    // above.
    CaptureImage::markBoundary(&part);
    const QString path = awaitTask(CaptureImage::generate(key));
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(path.endsWith(QStringLiteral(".jpg")));
    EXPECT_TRUE(path.startsWith(QDir::tempPath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The content is PNG although the name ends in .jpg, so the format is named when decoding
    // rather than taken from the suffix.
    EXPECT_TRUE(bytes.startsWith("\x89PNG"));
    const QImage image = QImage::fromData(bytes, "PNG");
    // The picture is 4/3 of the widget's size: 400 × 4/3 = 533.3, kept as 533, and 300 × 4/3 =
    // 400.
    EXPECT_EQ(image.size(), QSize(533, 400));
    file.remove();
}

TEST_F(Pieces, ImageChooserReportsTheChosenFileOnly)
{
    makeFrame();
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("logo.png"));
    QImage(4, 4, QImage::Format_ARGB32).save(picture);
    QStringList chosen;
    CommonChooseImageHandler handler([&chosen](const QString& path) { chosen.append(path); });

    auto cancelled = handler.selectImageFile();
    // The selector is already open when selectImageFile returns; its task stays pending until the
    // dialog is answered, so the test must answer it before awaiting.
    ASSERT_NE(CommonChooseImageHandler::openSelector(), nullptr);
    EXPECT_EQ(CommonChooseImageHandler::openSelector()->windowTitle(), QStringLiteral("图片选择"));
    CommonChooseImageHandler::openSelector()->reject();
    awaitTask(std::move(cancelled));
    EXPECT_TRUE(chosen.isEmpty());

    auto picked = handler.selectImageFile();
    QFileDialog* selector = CommonChooseImageHandler::openSelector();
    ASSERT_NE(selector, nullptr);
    selector->setDirectory(dir.path());
    selector->selectFile(picture);
    // accept is virtual, so the call through QDialog still runs the file dialog's own version.
    static_cast<QDialog*>(selector)->accept();  // the file dialog keeps its own accept protected
    awaitTask(std::move(picked));
    EXPECT_EQ(chosen, QStringList{picture});
}

// A pane that holds the stack 3001 and counts reloads of its root page.
class HubPane : public BaseWidget
{
public:
    struct State : BaseWidgetState
    {
        // Runs again on each rebuild and makes a new pane, but asks for the stack by its id and so
        // gets the existing one, with its pages, to move into the new layout.
        QWidget* build() override
        {
            auto* pane = new QWidget;
            auto* layout = new QVBoxLayout(pane);
            Navigator* stack =
                NestedRouteNavigator::build([] { return new QLabel(QStringLiteral("management")); }, 3001);
            layout->addWidget(stack);
            // Qt hides a widget when its parent changes, so a stack moved from an earlier pane has
            // to be shown again.
            stack->show();
            return pane;
        }
        // Runs up to the co_await at once, pushing the page, and resumes when that page is popped
        // with its result. Only a result of true counts as a reload.
        QCoro::Task<> openSetting()
        {
            const QVariant result = co_await Nav::to(new QLabel(QStringLiteral("printer settings")), 3001);
            if (result == QVariant(true)) ++widgetAs<HubPane>()->reloads;
        }
    };
    BaseWidgetState* getState() override { return new State; }
    int reloads = 0;
};

TEST_F(Pieces, NestedStackKeepsItsPagesAndReloadsItsCallerOnTrue)
{
    auto* hub = new HubPane;
    makeFrame(QSize(960, 540), [hub] { return hub; });
    Navigator* stack = Nav::byId(3001);
    ASSERT_NE(stack, nullptr);
    // For an id that already has a stack the builder is not needed: even an empty one gives back
    // the same stack.
    EXPECT_EQ(NestedRouteNavigator::build({}, 3001), stack);
    auto* state = static_cast<HubPane::State*>(hub->state());
    state->openSetting();
    // The id makes back pop the nested stack, handing false to the waiting openSetting.
    Nav::back(QVariant(false), 3001);
    pump();
    EXPECT_EQ(hub->reloads, 0);
    state->openSetting();
    Nav::back(QVariant(true), 3001);
    pump();
    EXPECT_EQ(hub->reloads, 1);
    state->openSetting();
    // Rebuilds the pane while the settings page is open. Depth 2, the management page plus the
    // settings page, shows that the stack was carried over and not started afresh.
    hub->rebuildNow();
    pump();
    EXPECT_EQ(Nav::byId(3001), stack);
    EXPECT_EQ(stack->depth(), 2);
}

}  // namespace
