/*
 * Shows one member's details and starts the actions that belong to them. The member is fetched
 * first, because the totals need the id; the form and the two totals are then asked for together,
 * and the last answer to arrive triggers the rebuild. Answers are stored in fields of the state,
 * and the build methods read those fields, so they can also run before anything has loaded.
 * Profile rows are prepared as a plain list first and laid out as widgets later. An edit or a
 * recharge that reports success starts the whole chain again.
 */
#include "routes/member/dialog/member_info_dialog.h"

#include <algorithm>
#include <functional>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "framework/dependency_container.h"
#include "framework/task_outcome.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/while_alive.h"
#include "routes/member/member_controller.h"
#include "routes/member/dialog/member_point_deduction_dialog.h"
#include "routes/member/dialog/member_recharge_dialog.h"
#include "routes/member/dialog/member_register_and_modify_dialog.h"
#include "routes/member/handler/member_common_handler.h"
#include "routes/member/service/member_service.h"
#include "routes/member/handler/member_event_handler.h"
#include "routes/member/widget/member_dialog_parts.h"
#include "utils/date_util.h"
#include "utils/log_util.h"
#include "utils/numer_util.h"
#include "utils/string_util.h"
#include "widgets/beside_or_above.h"
#include "widgets/common_divider.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/network_image_widget.h"
#include "widgets/text_fit.h"

namespace MemberUi = MemberDialogParts;

namespace {

// A missing value becomes empty text, so optional member fields can go straight into a label or a
// row without a test at the call.
QString infoText(const std::optional<std::string>& value)
{
    return QString::fromStdString(value.value_or(""));
}

// One cell of the totals: a label and its figure.
QWidget* statisticsCell(const QString& label, const QString& figure, const QString& name)
{
    auto* cell = new QWidget();
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(MemberUi::units(8));
    CommonTextOptions wrapping;
    wrapping.maxLines = 2;
    auto* caption = CommonText::of(label, 20, QColor::fromRgba(MemberUi::kGrey), wrapping);
    // At least its longest word wide: a caption breaks between words, never inside one.
    const QFontMetrics metrics(caption->font());
    // Words measuring 40, 62 and 45 pixels give a minimum of 63, the widest plus one pixel. A
    // label without spaces counts as a single word, so its minimum is its full width and it stays
    // on one line.
    int longestWord = 0;
    for (const QString& word : label.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        longestWord = std::max(longestWord, metrics.horizontalAdvance(word) + 1);
    caption->setMinimumWidth(longestWord);
    row->addWidget(caption, 1);
    auto* value = MemberUi::text(figure, 22, MemberUi::kText, 500);
    // The figure may not shrink below its text, while the caption has the row's stretch. In a
    // narrow cell the caption therefore wraps to its second line and the figure stays whole.
    value->setMinimumWidth(value->sizeHint().width());
    value->setObjectName(name);
    row->addWidget(value);
    return cell;
}

}  // namespace

BaseCenterDialogState* MemberInfoDialog::buildState()
{
    return new _MemberInfoDialogState();
}

void MemberInfoDialog::show(QString phone, MemberCartContext cart)
{
    (void)MemberDialogParts::open(new MemberInfoDialog(std::move(phone), false, std::move(cart)), false);
}

void _MemberInfoDialogState::initState()
{
    // Held in a QPointer, which turns null when the controller is destroyed; the code that uses it
    // tests it first for that reason.
    memberController = Di::find<MemberController>();
}

void _MemberInfoDialogState::onBuildFinish()
{
    // The base class finishes its own step before the query starts, so showLoading is called on a
    // dialog whose build is complete.
    BaseCenterDialogState::onBuildFinish();
    doQuery();
}

void _MemberInfoDialogState::dispose()
{
    // Each closer goes back by one route per event. A subscription that outlived this dialog would
    // take an event meant for the others and close one route too many, so it ends here, before the
    // base class is disposed.
    closer.cancel();
    BaseCenterDialogState::dispose();
}

// The loading state raised here spans both stages. It is lowered in the handler below when there
// is no member, or in followUpDone after the third later answer, so a new early return must lower
// it as well.
void _MemberInfoDialogState::doQuery()
{
    showLoading();
    auto found = outcomeOf(MemberService::findByPhone(widgetAs<MemberInfoDialog>()->phone));
    // outcomeOf delivers a thrown error as a value, so success and failure arrive in one handler.
    // With this state as the context, QCoro does not run the handler once the state is destroyed,
    // which is what permits the plain capture of this.
    QCoro::connect(std::move(found), this, [this](TaskOutcome<std::optional<MemberInfoBean>> answer) {
        if (answer.failure || !answer.value) {
            // No member: nothing else is fetched; the card keeps what it showed.
            hideLoading();
            // Two cases end here: a failed request shows its own error, and a request that
            // succeeded but found nobody shows a general message.
            if (answer.failure)
                ToastMan::showErrorMessage(answer.failure);
            else
                ToastMan::show(trKey(QStringLiteral("str_qingqiushibai")));
            return;
        }
        // Must be stored before the next call, which reads the id from memberInfoBean without
        // testing it.
        memberInfoBean = std::move(answer.value);
        followUpQueries();
    });
}

void _MemberInfoDialogState::followUpQueries()
{
    const int64_t memberId = memberInfoBean->id.value_or(0);
    // Set before the first query starts, since each of the three handlers below counts it down by
    // one through followUpDone, after a failure too. A further query here means raising the
    // number; too low a count would rebuild early, too high a count would leave the loading state
    // up.
    m_pendingFollowUps = 3;
    auto form = outcomeOf(MemberService::form());
    QCoro::connect(std::move(form), this, [this](const TaskOutcome<jsonmap::Json>& answer) {
        if (answer.failure) {
            ToastMan::showErrorMessage(answer.failure);
        } else {
            try {
                if (answer.value.is_array()) {
                    // Items are read into a local list that replaces attrBeans after the last one
                    // has parsed. If the third of five items throws, attrBeans keeps its former
                    // content instead of holding two items of a half-read form.
                    std::vector<MemberInfoAttrBean> read;
                    for (const auto& item : answer.value) read.push_back(MemberInfoAttrBean::fromJson(item));
                    attrBeans = std::move(read);
                }
            } catch (const std::exception& error) {
                ToastMan::showErrorMessage(error);
            }
            createShowAttrDatas();
        }
        followUpDone();
    });
    // Each totals query fills its own two figures; a null answer leaves them.
    const auto takeTotals =
        [this](QCoro::Task<jsonmap::Json> query,
               std::function<void(MemberInfoStatisticsInfoBean&, const MemberInfoStatisticsInfoBean&)> copy) {
            // The copy function is captured by value because the answer may come after this method
            // has returned, when takeTotals and its arguments no longer exist.
            QCoro::connect(outcomeOf(std::move(query)), this, [this, copy](const TaskOutcome<jsonmap::Json>& answer) {
                try {
                    // Rethrowing the stored failure sends a failed request and an unreadable
                    // answer through the same catch. The count below comes after the catch, so it
                    // happens in either case.
                    if (answer.failure) std::rethrow_exception(answer.failure);
                    if (!answer.value.is_null())
                        copy(statisticsInfoBean, MemberInfoStatisticsInfoBean::fromJson(answer.value));
                } catch (...) {
                    ToastMan::showErrorMessage(std::current_exception());
                }
                followUpDone();
            });
        };
    // Both answers are read into the same type, but each copies just the two fields its query is
    // responsible for. Assigning the whole bean would let the later answer wipe the figures of the
    // earlier one, and the order of arrival is not fixed.
    takeTotals(MemberService::totalConsumption(memberId),
               [](MemberInfoStatisticsInfoBean& to, const MemberInfoStatisticsInfoBean& read) {
                   to.amount = read.amount;
                   to.count = read.count;
               });
    takeTotals(MemberService::totalRecharge(memberId),
               [](MemberInfoStatisticsInfoBean& to, const MemberInfoStatisticsInfoBean& read) {
                   to.recharge = read.recharge;
                   to.integral = read.integral;
               });
}

void _MemberInfoDialogState::followUpDone()
{
    // The count goes from 3 to 2 and 1, which return here, and at 0 the work below runs. The
    // dialog is thus rebuilt once with all the answers, not three times with parts of them.
    if (--m_pendingFollowUps > 0) return;
    hideLoading();
    createShowAttrDatas();
    onRefreshState();
}

void _MemberInfoDialogState::createShowAttrDatas()
{
    // Cleared ahead of the member test, so that without a member the list is empty and does not
    // keep older rows. The method can be called repeatedly, as it rebuilds the list from
    // memberInfoBean and attrBeans each time.
    showAttrBeans.clear();
    if (!memberInfoBean) return;
    const MemberInfoBean& member = *memberInfoBean;
    std::vector<MemberInfoAttrShowInfoBean> all;
    // The text growthValue is a tag that buildRows compares with extraKey to add the badge, and
    // timesCardCount below does the same for the link. Changing a tag in one place alone would
    // make the extra disappear without an error.
    all.push_back(MemberCommonHandler::createShowBean(
        trKey(QStringLiteral("str_dengji")), infoText(member.memberLevelName), QStringLiteral("growthValue"),
        member.growthValue ? std::optional<QString>(QString::number(*member.growthValue)) : std::nullopt));
    if (member.registDate && !member.registDate->empty())
        all.push_back(MemberCommonHandler::createShowBean(trKey(QStringLiteral("str_chuangjianshijianm")),
                                                          infoText(member.registDate)));
    all.push_back(MemberCommonHandler::createShowBean(
        trKey(QStringLiteral("str_cikazhangshu")),
        trArgs(QStringLiteral("str_zhang"), {QString::number(member.timesCardCount.value_or(0))}),
        QStringLiteral("timesCardCount")));
    // Just a positive time stamp counts as a birthday; an absent or zero one adds no row.
    if (member.birthDay && *member.birthDay > 0)
        all.push_back(MemberCommonHandler::createShowBean(
            trKey(QStringLiteral("str_shenri")),
            DateUtil::getDateTimeByMilliseconds(*member.birthDay).date().toString(QStringLiteral("yyyy-MM-dd"))));
    all.push_back(MemberCommonHandler::createShowBean(trKey(QStringLiteral("str_zhuangtai")),
                                                      MemberCommonHandler::formatMemberStatusStr(member.status)));
    // The shop's own attributes follow the fixed rows in the order of the form. createItem may
    // return nothing for an attribute, and that one is skipped.
    for (const MemberInfoAttrBean& attribute : attrBeans)
        if (auto row = MemberCommonHandler::createItem(attribute, member)) all.push_back(std::move(*row));
    // Emptiness is tested once for all rows at the end. A row without text is dropped whole,
    // together with the badge or link its tag would have brought.
    for (MemberInfoAttrShowInfoBean& row : all)
        if (StringUtil::isNotEmpty(row.value)) showAttrBeans.push_back(std::move(row));
}

QWidget* _MemberInfoDialogState::buildChildWidget()
{
    auto* column = new QWidget();
    auto* layout = new QVBoxLayout(column);
    // The panel is 1000 units wide, and 40 on either side leave 920 for the content. buildButtons
    // compares its row with that same 920, so these margins, the panel width and that limit have
    // to change together.
    layout->setContentsMargins(MemberUi::units(40), MemberUi::units(96), MemberUi::units(40), MemberUi::units(32));
    layout->setSpacing(MemberUi::units(20));
    layout->addWidget(buildHeader());
    layout->addWidget(CommonDivider::ofSize(1));
    // The rows alone have a stretch factor, so they take the height left over by the other
    // sections and scroll within it, while header, totals and buttons keep their own heights.
    layout->addWidget(buildRows(), 1);
    layout->addWidget(CommonDivider::ofSize(1));
    layout->addWidget(buildStatistics());
    layout->addWidget(buildButtons());
    // An unset flag counts as yes; the back button is left out just for an explicit false, which
    // is what show passes.
    const bool showBack = widgetAs<MemberInfoDialog>()->isShowBack.value_or(true);
    return MemberUi::cornerPanel(column, showBack ? buildBackButton() : nullptr, buildCloseButton(), 1000, 860,
                                 QStringLiteral("memberInfoPanel"));
}

QWidget* _MemberInfoDialogState::buildHeader()
{
    // Stands in until a member has been loaded, so the lines below need no separate test: the name
    // and phone are then blank and balance and points are shown as zero.
    const MemberInfoBean empty;
    const MemberInfoBean& member = memberInfoBean ? *memberInfoBean : empty;
    const bool loggedIn = memberController && memberController->memberLoginFlag.value();
    auto* header = new QWidget();
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(MemberUi::units(24));
    NetworkImageWidget::Options photo;
    photo.width = 120;
    photo.height = 120;
    // Half of the 120 side length, which makes the photo round.
    photo.radius = 60;
    // The address is set when there is one; otherwise the options keep just the placeholder
    // picture.
    if (member.imageUrl && !member.imageUrl->empty()) photo.url = infoText(member.imageUrl);
    photo.placeholder = QStringLiteral("images/icon_account_default.jpg");
    row->addWidget(new NetworkImageWidget(photo));

    auto* identity = new QWidget();
    auto* identityColumn = new QVBoxLayout(identity);
    identityColumn->setContentsMargins(0, 0, 0, 0);
    identityColumn->setSpacing(MemberUi::units(8));
    auto* nameRow = new QHBoxLayout();
    nameRow->setSpacing(MemberUi::units(8));
    // The name takes its line's free width, the edit button at its end; the
    // gender follows the phone. A long one takes two lines, a little smaller
    // where a word needs it.
    auto* name = new FittingTextLabel(
        infoText(member.name),
        CommonTextStyle::customStyle(30, {.textColor = QColor::fromRgba(MemberUi::kText), .fontWeight = 600}), 2,
        Qt::AlignLeft | Qt::AlignVCenter, 0.7);
    name->setObjectName(QStringLiteral("memberInfoName"));
    nameRow->addWidget(name, 1);
    if (!loggedIn) {
        auto* edit = MemberUi::outlinedButton(trKey(QStringLiteral("str_bianji")), 88, 40,
                                              whileAlive(this, &_MemberInfoDialogState::openEdit),
                                              QStringLiteral("memberEditButton"));
        nameRow->addWidget(edit, 0, Qt::AlignVCenter);
    }
    identityColumn->addLayout(nameRow);
    auto* phoneRow = new QHBoxLayout();
    phoneRow->setSpacing(MemberUi::units(8));
    auto* phone = MemberUi::text(
        member.phone && !member.phone->empty() ? StringUtil::formatPhoneNumber(infoText(member.phone)) : QString(), 24,
        MemberUi::kGrey);
    phone->setObjectName(QStringLiteral("memberInfoPhone"));
    // The phone number keeps its full text width, so a tight header cannot cut off its last
    // digits.
    phone->setMinimumWidth(phone->sizeHint().width());
    phoneRow->addWidget(phone);
    // An absent gender or "0" shows no icon, "1" shows the man, and any other value the woman.
    if (member.gender && *member.gender != "0")
        phoneRow->addWidget(
            MemberUi::icon(*member.gender == "1" ? QStringLiteral("man") : QStringLiteral("woman"), 28));
    phoneRow->addStretch(1);
    identityColumn->addLayout(phoneRow);
    if (member.nfcCardNo && !member.nfcCardNo->empty()) {
        auto* cardRow = new QHBoxLayout();
        cardRow->setSpacing(MemberUi::units(8));
        cardRow->addWidget(MemberUi::icon(QStringLiteral("card"), 24));
        auto* card = MemberUi::text(infoText(member.nfcCardNo), 22, MemberUi::kGrey);
        card->setObjectName(QStringLiteral("memberInfoCard"));
        cardRow->addWidget(card);
        cardRow->addStretch(1);
        identityColumn->addLayout(cardRow);
    }

    const auto figure = [](const QString& value, const QString& label, const QString& objectName) {
        auto* box = new QWidget();
        auto* boxColumn = new QVBoxLayout(box);
        boxColumn->setContentsMargins(0, 0, 0, 0);
        // A long figure (13 digits) gets smaller rather than cut.
        auto* shown = new FittingTextLabel(
            value,
            CommonTextStyle::customStyle(32, {.textColor = QColor::fromRgba(MemberUi::kAccent), .fontWeight = 600}), 1,
            Qt::AlignCenter, 0.6);
        shown->setObjectName(objectName);
        boxColumn->addWidget(shown);
        boxColumn->addWidget(MemberUi::text(label, 22, MemberUi::kGrey, 400, Qt::AlignCenter));
        // At least 140 wide, as wide as the figure where there is room.
        box->setMinimumWidth(MemberUi::units(140));
        return box;
    };
    // Balance and points side by side, or one over the other where her name
    // needs the room; each keeps the width of its figure.
    auto* figures = new BesideOrAbove(
        figure(QStringLiteral("¥") + NumberUtil::formatDoubleNumber(member.balance.value_or(0.0), 2, true),
               trKey(QStringLiteral("str_yuee")), QStringLiteral("memberInfoBalance")),
        figure(NumberUtil::formatDoubleNumber(member.point.value_or(0.0), 0, false), trKey(QStringLiteral("str_jifen")),
               QStringLiteral("memberInfoPoint")),
        MemberUi::units(24), MemberUi::units(8));
    row->addWidget(new NameBesideFigures(identity, name, figures, MemberUi::units(24)), 1);
    return header;
}

QWidget* _MemberInfoDialogState::buildRows()
{
    auto* list = new QWidget();
    auto* grid = new QGridLayout(list);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(MemberUi::units(24));
    grid->setVerticalSpacing(MemberUi::units(12));
    for (size_t i = 0; i < showAttrBeans.size(); ++i) {
        const MemberInfoAttrShowInfoBean& bean = showAttrBeans[i];
        auto* line = new QWidget();
        line->setObjectName(QStringLiteral("memberInfoRow_%1").arg(i));
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(MemberUi::units(8));
        // Half the dialog each, the text on up to two lines (three beside a
        // badge or a link): a date, an address or an English label is shown whole.
        const bool besideExtra = bean.extraKey == "growthValue" || bean.extraKey == "timesCardCount";
        auto* shown = CommonText::of(
            infoText(bean.key) + QStringLiteral("：") + infoText(bean.value), 22, QColor::fromRgba(MemberUi::kText),
            CommonTextOptions{.maxLines = besideExtra ? 3 : 2, .textAlign = Qt::AlignLeft | Qt::AlignVCenter});
        shown->setObjectName(QStringLiteral("memberInfoRowText"));
        row->addWidget(shown, 1);
        if (bean.extraKey == "growthValue") {
            auto* badge = new QWidget();
            badge->setObjectName(QStringLiteral("memberGrowthBadge"));
            auto* badgeRow = new QHBoxLayout(badge);
            badgeRow->setContentsMargins(MemberUi::units(6), 0, MemberUi::units(8), 0);
            badgeRow->setSpacing(MemberUi::units(4));
            badgeRow->addWidget(MemberUi::icon(QStringLiteral("level"), 22));
            badgeRow->addWidget(MemberUi::text(infoText(bean.extraValue), 20, MemberUi::kAccent));
            // Fixes the badge at no less than its content width, so that the text beside it wraps
            // when room is short; the link below is treated the same way.
            badge->setMinimumWidth(badge->sizeHint().width());
            row->addWidget(badge);
        } else if (bean.extraKey == "timesCardCount") {
            CommonTextOptions underline;
            underline.decoration = true;
            underline.maxLines = 1;
            auto* link = CommonText::of(trKey(QStringLiteral("str_chakancika")), 22,
                                        QColor::fromRgba(MemberUi::kAccent), underline);
            link->setMinimumWidth(link->sizeHint().width());
            row->addWidget(link);
        }
        // Rows fill from left to right and then downwards: index 4 goes to row 2, column 0, and
        // index 5 to row 2, column 1.
        grid->addWidget(line, int(i / 2), int(i % 2));
    }
    // Equal stretch shares the spare width evenly between the two columns.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // Gives the spare height to the first grid row after the used ones, which keeps a short list
    // at the top. With 5 entries, rows 0 to 2 are used and (5 + 1) / 2 = 3 stretches; with none it
    // is row 0.
    grid->setRowStretch(int((showAttrBeans.size() + 1) / 2), 1);
    auto* scroll = new QScrollArea();
    scroll->setFrameShape(QFrame::NoFrame);
    // The list follows the width of the visible area, so long texts wrap and there is nothing to
    // scroll sideways.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setAutoFillBackground(true);
    list->setPalette(QPalette(Qt::white));
    scroll->setWidget(list);
    scroll->setObjectName(QStringLiteral("memberInfoRows"));
    return scroll;
}

QWidget* _MemberInfoDialogState::buildStatistics()
{
    const MemberInfoStatisticsInfoBean& s = statisticsInfoBean;
    // Needed for the recharge count alone, which comes with the member itself; the other four
    // figures come from the totals queries. A figure that has not arrived is shown as zero.
    const MemberInfoBean empty;
    const MemberInfoBean& member = memberInfoBean ? *memberInfoBean : empty;
    auto* block = new QWidget();
    auto* grid = new QGridLayout(block);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(MemberUi::units(12));
    grid->setHorizontalSpacing(MemberUi::units(24));
    grid->addWidget(statisticsCell(trKey(QStringLiteral("str_ljxfjem")),
                                   NumberUtil::formatDoubleNumber(s.amount.value_or(0.0), 2, true),
                                   QStringLiteral("statAmount")),
                    0, 0);
    grid->addWidget(statisticsCell(trKey(QStringLiteral("str_ljxfcsm")), QString::number(s.count.value_or(0)),
                                   QStringLiteral("statCount")),
                    0, 1);
    grid->addWidget(statisticsCell(trKey(QStringLiteral("str_ljjfslm")), QString::number(s.integral.value_or(0)),
                                   QStringLiteral("statIntegral")),
                    0, 2);
    grid->addWidget(statisticsCell(QStringLiteral("累计充值额度："),
                                   NumberUtil::formatDoubleNumber(s.recharge.value_or(0.0), 2, true),
                                   QStringLiteral("statRecharge")),
                    1, 0);
    grid->addWidget(statisticsCell(trKey(QStringLiteral("str_czczbsm")),
                                   QString::number(member.countAddBalance.value_or(0)),
                                   QStringLiteral("statRechargeCount")),
                    1, 1);
    grid->addWidget(new QWidget(), 1, 2);
    return block;
}

QWidget* _MemberInfoDialogState::buildButtons()
{
    // Read at build time. The value decides two things here: whether the points deduction is
    // offered, and whether the last button logs in or out.
    const bool loggedIn = memberController && memberController->memberLoginFlag.value();
    QList<QWidget*> actions;
    actions << MemberUi::outlinedButton(trKey(QStringLiteral("str_goumaicika")), 180, 64, {},
                                        QStringLiteral("memberTimesCardButton"));
    if (loggedIn)
        actions << MemberUi::outlinedButton(trKey(QStringLiteral("str_jifendikou")), 180, 64,
                                            whileAlive(this, &_MemberInfoDialogState::openPointDeduction),
                                            QStringLiteral("memberDeductionButton"));
    actions << MemberUi::outlinedButton(trKey(QStringLiteral("str_yuechongzhi")), 180, 64,
                                        whileAlive(this, &_MemberInfoDialogState::openRecharge),
                                        QStringLiteral("memberRechargeButton"));
    QWidget* account = loggedIn ? MemberUi::filledButton(trKey(QStringLiteral("str_tuichudenglu")), 200, 64,
                                                         whileAlive(this, &_MemberInfoDialogState::logout),
                                                         QStringLiteral("memberLogoutButton"))
                                : MemberUi::filledButton(trKey(QStringLiteral("str_denglu")), 200, 64,
                                                         whileAlive(this, &_MemberInfoDialogState::login),
                                                         QStringLiteral("memberLoginButton"));
    // One row where the buttons fit the panel's 920 units; else (English,
    // with a member logged in) the log-in or log-out button takes a row of
    // its own under the others, so that no button is squeezed over another.
    const int spacing = MemberUi::units(24);
    // One gap is counted per action, because the account button stands last and has none after it.
    // With three actions of 180 units and an account button of 200, the sum is 200 + 3 * (180 +
    // 24) = 812 and one row is enough; at 250 units per action it is 1022, above 920, and a second
    // row is made.
    int wanted = account->sizeHint().width();
    for (QWidget* action : actions) wanted += action->sizeHint().width() + spacing;
    auto* bar = new QWidget();
    auto* rows = new QVBoxLayout(bar);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(MemberUi::units(16));
    auto* row = new QHBoxLayout();
    row->setSpacing(spacing);
    rows->addLayout(row);
    for (QWidget* action : actions) row->addWidget(action);
    row->addStretch(1);
    if (wanted > MemberUi::units(920)) {
        auto* second = new QHBoxLayout();
        second->addStretch(1);
        rows->addLayout(second);
        // From here row means the second line, so the shared statement below puts the account
        // button there. The stretch added ahead of it keeps the button at the right end in both
        // arrangements.
        row = second;
    }
    row->addWidget(account);
    return bar;
}

QWidget* _MemberInfoDialogState::buildBackButton()
{
    // Closes this dialog alone, whereas the close button hands over to closeAllMemberPage.
    return MemberUi::backButton(whileAlive(this, [](_MemberInfoDialogState* self) { self->closeDialog(); }));
}

QWidget* _MemberInfoDialogState::buildCloseButton()
{
    return MemberUi::closeButton(&MemberEventHandler::closeAllMemberPage);
}

void _MemberInfoDialogState::openEdit()
{
    RouteFuture closed =
        MemberDialogParts::open(new MemberRegisterAndModifyDialog(widgetAs<MemberInfoDialog>()->phone,
                                                                  MemberRegisterAndModifyDialog::Mode::modify),
                                true);
    // The edit dialog reports through its route result. A result other than the success text, such
    // as an empty one, leaves the details as they are; success fetches them again, so the new
    // values come from the service and not from the edit form.
    QCoro::connect(routeResult(closed), this, [this](const QVariant& result) {
        if (result.toString() == QLatin1String(MemberRegisterAndModifyDialog::kModifySuccess)) doQuery();
    });
}

void _MemberInfoDialogState::openPointDeduction()
{
    (void)MemberDialogParts::open(new MemberPointDeductionDialog(widgetAs<MemberInfoDialog>()->cart), false);
}

void _MemberInfoDialogState::openRecharge()
{
    // The recharge works with the id and phone of the fetched member, so nothing opens until one
    // has been loaded.
    if (!memberInfoBean) return;
    RouteFuture closed = MemberDialogParts::open(
        new MemberRechargeDialog(memberInfoBean->id.value_or(0), infoText(memberInfoBean->phone)), true);
    // As after an edit, success repeats the whole query, because a recharge changes the balance as
    // well as the recharge totals.
    QCoro::connect(routeResult(closed), this, [this](const QVariant& result) {
        if (result.toString() == QLatin1String(MemberRechargeDialog::kRechargeSuccess)) doQuery();
    });
}

void _MemberInfoDialogState::logout()
{
    // The log-out is called before the dialog closes; if the controller is gone, the dialog still
    // closes.
    if (memberController) memberController->logout();
    closeDialog();
}

void _MemberInfoDialogState::login()
{
    if (!memberInfoBean || !memberController) return;
    // Uses the phone of the fetched member, not the number the dialog was opened with. Closing is
    // passed as a callback, so the controller decides when it happens and this method does not
    // close anything itself.
    memberController->login(infoText(memberInfoBean->phone), &MemberEventHandler::closeAllMemberPage);
}
