/*
 * Shows one switch for take-out orders, fed by the station's stored settings and saved on each
 * accepted flip. After the first build, the answer of the back end is turned into `flags`, and the
 * switch is built from `flags`. A flip changes `flags` first and then sends the whole set, while
 * `isSaving` holds off further flips until the answer comes. Only a successful save reaches the
 * local preference; a failed one turns the flag back.
 */
#include "routes/setting/business/pages/business_control_page.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <exception>

#include "common/global.h"
#include "framework/size_adapter.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/while_alive.h"
#include "http/http_answer.h"
#include "routes/setting/setting_heading_page.h"
#include "utils/log_util.h"
#include "widgets/common_divider.h"
#include "widgets/common_text.h"
#include "widgets/custom_switch.h"

namespace {

// Shared by the card's heading and the label beside the switch.
const QColor kBusinessText(0xFF333333);

// An error without a code is compared as an empty text, matches neither exception and is therefore
// shown.
void toastBusinessFailure(const HttpError& error)
{
    const QString code = error.code.value_or(QString());
    // An ended session and a cancelled request have been dealt with elsewhere.
    if (code == QStringLiteral("-1") || code == QStringLiteral("CANCEL")) return;
    ToastMan::show(error.message);
}

}  // namespace

BaseWidgetState* BusinessControlPage::getState()
{
    return new _BusinessControlPageState();
}

// The query starts after the base class has finished, so the switch stands at its default, off,
// until the answer arrives.
void _BusinessControlPageState::onBuildFinish()
{
    BaseNoTitlePageState::onBuildFinish();
    queryConfiguration();
}

bool _BusinessControlPageState::findConfigurationStatusWithType(int type) const
{
    return BusinessControlService::findConfigurationStatusWithType(configurations, type);
}

// An empty list changes neither `configurations` nor `flags`. With records of types 0 and 2 the
// flags become {true, false, true}: the loop sets all kinds again, so a kind that is no longer
// listed goes off.
void _BusinessControlPageState::queryConfiguration()
{
    // With `this` as the context, an answer that comes after the state is destroyed is dropped,
    // and the lambda never touches a dead object.
    QCoro::connect(answerOf(BusinessControlService::findPosSetting(Global::getDeviceIdWithBase64Encode())), this,
                   [this](const HttpAnswer& answer) {
                       if (answer.error) {
                           toastBusinessFailure(*answer.error);
                           return;
                       }
                       std::vector<ReceiveOrderConfigModel> read;
                       // Parsing goes into a local list inside the try, so a record that can't be
                       // read ends in a toast and leaves the settings held so far untouched.
                       try {
                           read = BusinessControlService::configurationsOf(answer.data);
                       } catch (const std::exception& error) {
                           ToastMan::showErrorMessage(error);
                           return;
                       }
                       if (!read.empty()) {
                           configurations = std::move(read);
                           for (int type = 0; type < BusinessControlService::kKindCount; ++type)
                               flags[static_cast<std::size_t>(type)] = findConfigurationStatusWithType(type);
                       }
                       // Only a save writes the preference the poll reads: a read
                       // that answers otherwise leaves the station as it was.
                       onRefreshState();
                   });
}

// A flip during a save is ignored, because the failure branch restores the old value by negating
// the one sent; that holds only while a single change is under way. The flag must be set before
// the save, which copies `flags`.
void _BusinessControlPageState::onSwitchChanged(bool on)
{
    if (isSaving) return;
    flags[BusinessControlService::kTakeOutKind] = on;
    onRefreshState();
    modifyConfiguration();
}

// Sends kinds 1 and 2 along as they were last read, since the request carries the full set and not
// just the changed kind.
void _BusinessControlPageState::modifyConfiguration()
{
    isSaving = true;
    // The callback keeps this copy, so it judges the answer by what was sent and not by what
    // `flags` holds by then.
    const BusinessControlService::Flags saving = flags;
    showLoading();
    QCoro::connect(answerOf(BusinessControlService::savePosSetting(Global::getDeviceIdWithBase64Encode(), saving)),
                   this, [this, saving](const HttpAnswer& answer) {
                       // Cleared before the result is looked at, so that the switch can be used
                       // again after a failure too.
                       isSaving = false;
                       hideLoading();
                       const bool on = saving[BusinessControlService::kTakeOutKind];
                       if (answer.error) {
                           toastBusinessFailure(*answer.error);
                           // The back end and the poll keep the old setting: so does the switch.
                           flags[BusinessControlService::kTakeOutKind] = !on;
                           onRefreshState();
                           return;
                       }
                       // Written only once the back end has taken the change.
                       BusinessControlService::setReceivesTakeOutOrders(on);
                       MLog::d(QStringLiteral("接收小程序订单: ") + (on ? QStringLiteral("开") : QStringLiteral("关")));
                   });
}

QWidget* _BusinessControlPageState::buildContentWidget(QWidget*)
{
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(SettingHeadingPage::headingBand(trKey(QStringLiteral("str_yewukongzhi"))));

    QWidget* card = SettingHeadingPage::whiteCard(QStringLiteral("businessControlCard"));
    auto* rows = new QVBoxLayout(card);
    // The heading and the switch row use the same side inset, which keeps their texts on one left
    // edge.
    const int inset = scaledPx(24);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    auto* heading = CommonText::of(trKey(QStringLiteral("str_jiedankongzhi")), 26, kBusinessText,
                                   CommonTextOptions{.fontWeight = 500, .maxLines = 1});
    heading->setContentsMargins(inset, scaledPx(20), inset, scaledPx(20));
    rows->addWidget(heading);
    rows->addWidget(CommonDivider::ofSize(1));

    auto* row = new QWidget();
    row->setObjectName(QStringLiteral("takeOutReceiveRow"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(inset, scaledPx(16), inset, scaledPx(16));
    // The label takes the stretch and so pushes the switch to the right end of the row.
    line->addWidget(CommonText::of(trKey(QStringLiteral("str_jsxcxdd")), 24, kBusinessText), 1, Qt::AlignVCenter);
    auto* toggle = new CustomSwitch(flags[BusinessControlService::kTakeOutKind],
                                    whileAlive(this, &_BusinessControlPageState::onSwitchChanged));
    toggle->setObjectName(QStringLiteral("takeOutReceiveSwitch"));
    line->addWidget(toggle, 0, Qt::AlignVCenter);
    rows->addWidget(row);

    auto* cards = new QWidget();
    auto* list = new QVBoxLayout(cards);
    list->setContentsMargins(scaledPx(20), 0, scaledPx(20), scaledPx(20));
    list->addWidget(card);
    // Takes up the spare height, so the card stays at the top instead of growing with the page.
    list->addStretch(1);
    column->addWidget(cards, 1);
    return body;
}
