/*
 * Shows whether the customer display is on and lets the user change its orientation. Once the page
 * is built, three questions to the host decide the on/off flag; while it is set, a row shows the
 * current orientation, and a tap on it opens a selection dialog. The choice is stored, shown and
 * sent to the host, after which the display service is stopped, started and shown again. The page
 * may vanish during an await, so the coroutines hold the state through a QPointer and check it
 * before using its fields again.
 */
#include "routes/subscreen/pages/ad_screen_switch_page.h"

#include "common/native_method_channel.h"
#include "framework/clock.h"
#include "framework/completer.h"
#include "framework/route_future.h"
#include "framework/size_adapter.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/while_alive.h"
#include "routes/common/dialog/common_single_select_dialog.h"
#include "utils/sp_util.h"
#include "widgets/asset_image.h"
#include "widgets/base_center_dialog.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/custom_switch.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <qcoro/qcorotimer.h>

namespace {

const QColor kSwitchPageText(0xFF333333);
const QColor kSwitchPageGrey(0xFF999999);

// Resumes after `ms` on the framework's clock.
QCoro::Task<void> switchPageWait(QObject* context, int ms)
{
    Completer<QVariant> done;
    RouteFuture future(done);
    // The lambda holds its own copy of the completer; completing that copy resolves the future the
    // coroutine waits on.
    auto timer = Clock::instance().singleShot(ms, context, [done]() mutable { done.complete(QVariant()); });
    co_await future;
}

QWidget* switchPageCardRow(QWidget* left, QWidget* right, const QString& name)
{
    auto* row = new QWidget;
    row->setObjectName(name);
    auto* layout = new QHBoxLayout(row);
    const int margin = qRound(SizeAdapter::width(20));
    // The margins above and below are half the side ones: a scaled margin of 20 gives 20 left and
    // right, 10 above and below.
    layout->setContentsMargins(margin, margin / 2, margin, margin / 2);
    layout->addWidget(left, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    layout->addWidget(right, 0, Qt::AlignVCenter);
    return row;
}

}  // namespace

BaseWidgetState* AdScreenSwitchPage::getState()
{
    return new _AdScreenSwitchPageState();
}

QStringList _AdScreenSwitchPageState::directionNames()
{
    // The order is the stored encoding: position 0 is landscape, 1 portrait. chooseDirection turns
    // the chosen name back into that position.
    return {trKey(QStringLiteral("str_hengping")), trKey(QStringLiteral("str_shuping"))};
}

void _AdScreenSwitchPageState::initState()
{
    BaseNoTitlePageState::initState();
    // A missing setting counts as 0 and every nonzero number as 1, so uiDirection starts as a
    // valid index into directionNames.
    uiDirection = SpUtil::getInt(QStringLiteral("subScreenUiDirection")).value_or(0) == 0 ? 0 : 1;
}

void _AdScreenSwitchPageState::onBuildFinish()
{
    BaseNoTitlePageState::onBuildFinish();
    auto query = queryShowStatus();
    (void)query;
}

QCoro::Task<void> _AdScreenSwitchPageState::queryShowStatus()
{
    const QPointer<_AdScreenSwitchPageState> self(this);
    NativeMethodChannel& channel = NativeMethodChannel::getInstance();
    auto supported = channel.isSupportDoubleScreen();
    // The answers are awaited one after the other, and a "no" does not skip the remaining
    // questions. The flag keeps its old value until the last answer is in.
    const bool isSupported = co_await supported;
    if (!self) co_return;
    auto permitted = channel.checkPresentationPermission();
    const bool isPermitted = co_await permitted;
    if (!self) co_return;
    auto shown = channel.getShowSubScreenStatus();
    const bool isShown = co_await shown;
    if (!self) co_return;
    isShowSubScreen = isSupported && isPermitted && isShown;
    onRefreshState();
}

QCoro::Task<void> _AdScreenSwitchPageState::chooseDirection()
{
    const QPointer<_AdScreenSwitchPageState> self(this);
    // One list serves both the dialog and the lookup, so the chosen text is matched against the
    // very names that were offered.
    const QStringList names = directionNames();
    const RouteFuture closed = GetDialog::show(
        new CommonSingleSelectDialog(trKey(QStringLiteral("str_xzhsp")), names, names.value(uiDirection)));
    const QVariant chosen = co_await closed;
    // A dialog that closes without a valid value leaves the orientation and the running display
    // untouched.
    if (!self || !chosen.isValid()) co_return;
    const int index = names.indexOf(chosen.toString());
    if (index < 0) co_return;
    auto apply = applyDirection(index);
    co_await apply;
}

QCoro::Task<void> _AdScreenSwitchPageState::applyDirection(int index)
{
    const QPointer<_AdScreenSwitchPageState> self(this);
    // Stored and redrawn before the host is involved, so the row shows the new orientation without
    // waiting for the restart.
    SpUtil::putInt(QStringLiteral("subScreenUiDirection"), index);
    uiDirection = index;
    onRefreshState();
    NativeMethodChannel& channel = NativeMethodChannel::getInstance();
    // Sent as text, "0" or "1". The reply is not awaited; the 500 ms wait before the stop and the
    // second one after it put at least about a second between this call and the start.
    auto direction = channel.setSubScreenDirection(QString::number(index));
    (void)direction;
    auto firstWait = switchPageWait(this, kRestartWaitMs);
    co_await firstWait;
    if (!self) co_return;
    auto stop = channel.stopSubScreenService();
    (void)stop;
    auto secondWait = switchPageWait(this, kRestartWaitMs);
    co_await secondWait;
    if (!self) co_return;
    auto start = channel.startSubScreenService();
    const bool started = co_await start;
    // From here on the coroutine uses the channel and no longer the state, so this await needs no
    // check of self.
    if (!started) co_return;
    auto show = channel.showSubScreen();
    (void)show;
}

QWidget* _AdScreenSwitchPageState::buildContentWidget(QWidget*)
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget;
    header->setFixedHeight(qRound(SizeAdapter::width(80)));
    // A plain child widget paints its palette's window colour only when auto fill is on; without
    // it the white set below would not show.
    header->setAutoFillBackground(true);
    QPalette headerPalette = header->palette();
    headerPalette.setColor(QPalette::Window, Qt::white);
    header->setPalette(headerPalette);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->addWidget(CommonText::of(trKey(QStringLiteral("str_kxpkg")), 28, kSwitchPageText), 0,
                            Qt::AlignCenter);
    column->addWidget(header);

    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("adScreenCard"));
    card->setAutoFillBackground(true);
    QPalette cardPalette = card->palette();
    cardPalette.setColor(QPalette::Window, Qt::white);
    card->setPalette(cardPalette);
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(0, 0, 0, 0);
    // The switch mirrors the host's answers: its callback ignores the new position and leaves
    // isShowSubScreen alone.
    auto* toggle = new CustomSwitch(isShowSubScreen, [](bool) {
        // The display is switched by its host, not by this program.
        ToastMan::show(trKey(QStringLiteral("str_dqxtbzcggn")));
    });
    toggle->setObjectName(QStringLiteral("adScreenSwitch"));
    rows->addWidget(switchPageCardRow(CommonText::of(trKey(QStringLiteral("str_kexianping")), 24, kSwitchPageText),
                                      toggle, QStringLiteral("adScreenSwitchRow")));
    if (isShowSubScreen) {
        auto* value = new QWidget;
        auto* valueRow = new QHBoxLayout(value);
        valueRow->setContentsMargins(0, 0, 0, 0);
        auto* name = CommonText::of(directionNames().value(uiDirection), 22, kSwitchPageGrey);
        name->setObjectName(QStringLiteral("adScreenDirection"));
        valueRow->addWidget(name);
        const int arrow = qRound(SizeAdapter::width(24));
        valueRow->addWidget(new AssetImageView(AssetImage::pixmap(QStringLiteral("images/icon_right_arrow.png")),
                                               QSizeF(arrow, arrow)));
        QWidget* row = switchPageCardRow(CommonText::of(trKey(QStringLiteral("str_hengshuping")), 24, kSwitchPageText),
                                         value, QStringLiteral("adScreenDirectionRowBody"));
        CustomClickOptions options;
        // The callback receives the state from whileAlive instead of capturing this, since the tap
        // widget calls it at some later time.
        options.onTapCallback = whileAlive(this, [](_AdScreenSwitchPageState* self) {
            auto choose = self->chooseDirection();
            (void)choose;
        });
        auto* tap = new CustomClickWidget(row, options);
        tap->setObjectName(QStringLiteral("adScreenDirectionRow"));
        rows->addWidget(tap);
    }
    auto* wrap = new QVBoxLayout;
    const int margin = qRound(SizeAdapter::width(20));
    wrap->setContentsMargins(margin, margin, margin, margin);
    wrap->addWidget(card);
    // The stretch takes the spare height, which keeps the card at the top.
    wrap->addStretch(1);
    column->addLayout(wrap, 1);
    return content;
}
