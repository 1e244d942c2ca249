/*
 * Builds, fills and sends the member form for both registration and change, with the mode choosing
 * between them. The data lives in one optional record, member, and the form's layout in rows.
 * After the first build doQuery obtains the record, then startSideLoads fetches the form, the
 * levels and the growth setting, and the last answer triggers the redraw. Edits run through
 * onFieldValueChanged, which writes to the record and rebuilds the form from it, so the widgets
 * hold no state that must be collected. send checks the rows against the record and submits it.
 */
#include "routes/member/dialog/member_register_and_modify_dialog.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "common/global.h"
#include "enums/member_form_codes.h"
#include "framework/size_adapter.h"
#include "framework/task_outcome.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/ui/nav.h"
#include "framework/while_alive.h"
#include "http/http_error.h"
#include "routes/common/dialog/common_more_select_dialog.h"
#include "routes/common/dialog/common_single_select_dialog.h"
#include "routes/member/handler/member_common_handler.h"
#include "routes/member/service/member_service.h"
#include "routes/member/handler/member_event_handler.h"
#include "routes/member/widget/member_dialog_parts.h"
#include "utils/date_util.h"
#include "utils/log_util.h"
#include "widgets/common_date_range_picker_dialog.h"
#include "widgets/common_divider.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/network_image_widget.h"
#include "widgets/scroll_place.h"
#include "widgets/selctor_widgets.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace MemberUi = MemberDialogParts;

namespace {

// "请输入姓名" in Chinese; elsewhere the words apart, the first capitalised.
QString memberFormPrompt(const QString& verbKey, const QString& field)
{
    // The hints in the boxes and the refusals of checkRows are both made here, as is the text that
    // formPanelWidth measures. A change of wording therefore also changes the width of the panel.
    const QStringList words = {trKey(QStringLiteral("str_qings")), trKey(verbKey), field};
    if (Translations::locale().language == QLatin1String("zh")) return words.join(QString());
    QString joined = words.join(QLatin1Char(' '));
    if (!joined.isEmpty()) joined[0] = joined[0].toUpper();
    return joined;
}

QString dateText(const QDate& date)
{
    // Months and days are padded with zeros, so 7 March 2025 becomes "2025-03-07". The expiry date
    // is kept in the record in this form, and the birthday is sent in it.
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

std::optional<std::string> birthDayText(const JInt& birthDay)
{
    // The record holds the birthday in milliseconds, while the requests take a date text. A
    // missing birthday stays missing and does not become a date.
    if (!birthDay) return std::nullopt;
    return dateText(DateUtil::getDateTimeByMilliseconds(*birthDay).date()).toStdString();
}

std::string idText(std::optional<int64_t> id)
{
    // A missing id is sent as an empty text, not as "0".
    return id ? std::to_string(*id) : std::string();
}

// The fields a registration and a change both take from the member record.
template <class Param>
void fillMemberFields(Param& param, const MemberInfoBean& m)
{
    // The two request types are only required to have fields of these names, hence the template.
    // The shop and its head office come from the running till, not from the member's record. The
    // record's emlId goes out as levelId, and the birthday changes from milliseconds to text.
    param.hqId = idText(Global::getHqId());
    param.shopId = idText(Global::getShopId());
    param.levelId = m.emlId;
    param.phone = m.phone;
    param.name = m.name;
    param.address = m.address;
    param.birthDay = birthDayText(m.birthDay);
    param.email = m.email;
    param.gender = m.gender;
    param.educationBackground = m.educationBackground;
    param.habit = m.habit;
    param.idcard = m.idcard;
    param.income = m.income;
    param.industry = m.industry;
    param.nfcCardNo = m.nfcCardNo;
    param.integralTime = m.integralTime;
}

bool isChoice(const MemberInfoAttrBean& row)
{
    // The answer follows textType, which handleMemberInfoAttrBeans overwrites for some fields, so
    // hints, taps and refusals agree on what is chosen and what is typed.
    return MemberFieldInputs::choice(row.textType);
}

}  // namespace

BaseCenterDialogState* MemberRegisterAndModifyDialog::buildState()
{
    return new _MemberRegisterAndModifyDialogState();
}

void _MemberRegisterAndModifyDialogState::initState()
{
    const auto* dialog = widgetAs<MemberRegisterAndModifyDialog>();
    mode = dialog->mode;
    phone = dialog->phone;
    // A registration starts from an empty record that exists at once. For a change, member stays
    // empty until the lookup in doQuery succeeds, so code that reads it has to allow for none.
    if (mode == Mode::register_) {
        member = MemberInfoBean();
        if (phone) member->phone = phone->toStdString();
    }
}

void _MemberRegisterAndModifyDialogState::onBuildFinish()
{
    BaseCenterDialogState::onBuildFinish();
    doQuery();
}

void _MemberRegisterAndModifyDialogState::dispose()
{
    closer.cancel();
    BaseCenterDialogState::dispose();
}

// ---- loading ----------------------------------------------------------------

void _MemberRegisterAndModifyDialogState::doQuery()
{
    // This one loading display covers the lookup and the three side loads; sideLoadDone takes it
    // down.
    showLoading();
    if (mode != Mode::modify) {
        startSideLoads();
        return;
    }
    // A change has to have its record before the side loads start, because the level and growth
    // answers fill gaps in that record and fail without one.
    auto found = outcomeOf(MemberService::findByPhone(phone.value_or(QString())));
    QCoro::connect(std::move(found), this, [this](TaskOutcome<std::optional<MemberInfoBean>> answer) {
        if (answer.failure) {
            MLog::d("会员编辑：查询会员失败");
            ToastMan::showErrorMessage(answer.failure);
        } else if (!answer.value) {
            ToastMan::show(trKey(QStringLiteral("str_qingqiushibai")));
        } else {
            member = std::move(answer.value);
        }
        // The side loads run even when the lookup failed or found nobody. Otherwise sideLoadDone
        // would not be reached and the loading display would stay up. The form can then appear,
        // but send refuses it for want of a record.
        startSideLoads();
    });
}

void _MemberRegisterAndModifyDialogState::startSideLoads()
{
    // The count has to be set before the requests go out and must equal the number of callbacks
    // below that end in sideLoadDone. A fourth request needs a 4 here.
    m_pendingLoads = 3;
    // The three requests go out in this order; each takes its own answer.
    auto form = outcomeOf(MemberService::form());
    auto levelList = outcomeOf(MemberService::levels());
    auto growth = outcomeOf(MemberService::growthSetting());
    QCoro::connect(std::move(form), this, [this](const TaskOutcome<jsonmap::Json>& answer) {
        // Rethrowing the failure brings a failed request, an answer of the wrong shape and an
        // entry that does not parse to the same catch. sideLoadDone stands after the catch, so the
        // count goes down in each case.
        try {
            if (answer.failure) std::rethrow_exception(answer.failure);
            // A null answer is no error but leaves rows empty: the form shows no fields, and
            // checkRows refuses to send it.
            if (!answer.value.is_null()) {
                if (!answer.value.is_array()) throw std::runtime_error("member form is not a list");
                std::vector<MemberInfoAttrBean> list;
                for (const auto& item : answer.value) list.push_back(MemberInfoAttrBean::fromJson(item));
                // A shop without a form of its own gets four required fields. All four are made as
                // text here; handleMemberInfoAttrBeans turns the birthday into a choice, and
                // buildContentView gives the gender its own buttons.
                if (list.empty()) {
                    list.push_back(MemberAtrrInfoHandler::createAttrBean(
                        trKey(QStringLiteral("str_shoujihao")), QStringLiteral("phone"), MemberFieldSubmit::required,
                        MemberFieldInput::text));
                    list.push_back(MemberAtrrInfoHandler::createAttrBean(
                        trKey(QStringLiteral("str_xinming")), QStringLiteral("name"), MemberFieldSubmit::required,
                        MemberFieldInput::text));
                    list.push_back(MemberAtrrInfoHandler::createAttrBean(
                        trKey(QStringLiteral("str_xinbie")), QStringLiteral("gender"), MemberFieldSubmit::required,
                        MemberFieldInput::text));
                    list.push_back(MemberAtrrInfoHandler::createAttrBean(
                        trKey(QStringLiteral("str_shenri")), QStringLiteral("birthDay"), MemberFieldSubmit::required,
                        MemberFieldInput::text));
                }
                handleMemberInfoAttrBeans(std::move(list));
            }
        } catch (...) {
            MLog::d("会员编辑：会员表单加载失败");
            ToastMan::showErrorMessage(std::current_exception());
        }
        sideLoadDone();
    });
    QCoro::connect(std::move(levelList), this, [this](TaskOutcome<std::vector<MemberLevelBean>> answer) {
        try {
            if (answer.failure) std::rethrow_exception(answer.failure);
            levels = MemberLevelBean::sortedByMinValue(std::move(answer.value));
            // The sorted levels are stored before this test, so they are kept even when there is
            // no record to give a default to.
            if (!member) throw std::runtime_error("no member record");
            // A member who has a level keeps it. Id and name are set together, because the name is
            // what the level list marks as current and the id is what is sent.
            if (!member->emlId) {
                const std::optional<MemberLevelBean> level = MemberCommonHandler::findDefault(&levels);
                member->emlId = level ? level->id : std::nullopt;
                member->memberLevelName = level ? level->memberName : std::nullopt;
            }
        } catch (...) {
            MLog::d("会员编辑：会员等级加载失败");
            ToastMan::showErrorMessage(std::current_exception());
        }
        sideLoadDone();
    });
    QCoro::connect(std::move(growth), this, [this](TaskOutcome<std::optional<ShopMemberGrowthSettingModel>> answer) {
        try {
            if (answer.failure) std::rethrow_exception(answer.failure);
            // No setting and a setting without a bonusTime both count as 0, which leads to the
            // never-expires text. With a bonusTime of 2, 10 June 2025 gives "2027-06-10".
            const int64_t bonusTime = answer.value ? answer.value->bonusTime.value_or(0) : 0;
            // Points of a shop without a validity never expire; otherwise the
            // same day `bonusTime` years on (29 February rolls to 1 March).
            const QString expiry = bonusTime != 0 ? dateText(DateUtil::yearOffsetDateTime(int(bonusTime)).date())
                                                  : QString::fromLatin1(MemberRegisterAndModifyDialog::kNeverExpires);
            if (!member) throw std::runtime_error("no member record");
            // Only a missing or empty expiry is filled in; the date of an existing member is left
            // as it was loaded.
            if (!member->integralTime || member->integralTime->empty()) member->integralTime = expiry.toStdString();
        } catch (...) {
            MLog::d("会员编辑：成长值设置加载失败");
            ToastMan::showErrorMessage(std::current_exception());
        }
        sideLoadDone();
    });
}

void _MemberRegisterAndModifyDialogState::sideLoadDone()
{
    // The answers may come in any order. Counting down from 3, the first two leave here with 2 and
    // 1, and the third reaches 0 and redraws the form once with everything in place.
    if (--m_pendingLoads > 0) return;
    hideLoading();
    onRefreshState();
}

void _MemberRegisterAndModifyDialogState::handleMemberInfoAttrBeans(std::vector<MemberInfoAttrBean> list)
{
    rows.clear();
    if (list.empty()) return;
    // The types are changed in the list before any row is copied, so both passes below carry the
    // change.
    for (MemberInfoAttrBean& row : list) {
        const std::string name = row.name.value_or("");
        // These are always chosen from a list, whatever the form says.
        if (name == "educationBackground" || name == "industry" || name == "income" || name == "habit" ||
            name == "birthDay")
            row.textType = MemberFieldInput::oneChoice;
    }
    // The order of rows is the order on the screen: required fields, level, status for a change,
    // expiry, card number, then optional fields. With the four default fields a registration has 7
    // rows and a change 8. A row marked neither required nor optional is not copied in either
    // pass.
    for (const MemberInfoAttrBean& row : list)
        if (row.submitType == MemberFieldSubmit::required) rows.push_back(row);
    rows.push_back(MemberAtrrInfoHandler::createAttrBean(trKey(QStringLiteral("str_dengji")), QStringLiteral("level"),
                                                         MemberFieldSubmit::required, MemberFieldInput::oneChoice));
    // The status can only be altered on an existing member, so a registration gets no such row
    // from here.
    if (mode == Mode::modify)
        rows.push_back(MemberAtrrInfoHandler::createAttrBean(trKey(QStringLiteral("str_zhuangtai")),
                                                             QStringLiteral("status"), MemberFieldSubmit::required,
                                                             MemberFieldInput::oneChoice));
    rows.push_back(MemberAtrrInfoHandler::createAttrBean(trKey(QStringLiteral("str_jfdqr")),
                                                         QStringLiteral("pointExPiredDate"),
                                                         MemberFieldSubmit::required, MemberFieldInput::oneChoice));
    rows.push_back(MemberAtrrInfoHandler::createAttrBean(trKey(QStringLiteral("str_kabianma")),
                                                         QStringLiteral("nfcCardNo"), MemberFieldSubmit::optional,
                                                         MemberFieldInput::text));
    for (const MemberInfoAttrBean& row : list)
        if (row.submitType == MemberFieldSubmit::optional) rows.push_back(row);
}

// ---- editing ----------------------------------------------------------------

void _MemberRegisterAndModifyDialogState::onFieldValueChanged(const MemberInfoAttrBean& row,
                                                              const std::optional<QString>& text,
                                                              std::optional<int64_t> number)
{
    // A value may come as text, as a number or as both: a gender as text, a status as a number, a
    // level as its name with its id. The redraw afterwards is what makes the new value visible,
    // since the form is drawn from the record.
    MemberAtrrInfoHandler::onFieldValueChanged(member ? &*member : nullptr, text, number, row);
    onRefreshState();
}

std::optional<QString> _MemberRegisterAndModifyDialogState::getValueFromBean(const MemberInfoAttrBean& row) const
{
    // Reading goes through the same handler as writing, and both the boxes and checkRows use it,
    // so what is checked is what is shown.
    return MemberAtrrInfoHandler::getValueFromBean(member ? &*member : nullptr, row);
}

// Opens the list and passes the chosen text to take. The callers wrap take with whileAlive, since
// the answer comes long after the tap.
void _MemberRegisterAndModifyDialogState::chooseSingle(const MemberInfoAttrBean& row, QString title, QStringList items,
                                                       std::optional<QString> current,
                                                       std::function<void(const QString&)> take)
{
    (void)row;
    RouteFuture chosen =
        GetDialog::show(new CommonSingleSelectDialog(std::move(title), std::move(items), std::move(current)));
    QCoro::connect(routeResult(chosen), this, [take = std::move(take)](const QVariant& answer) {
        const QString text = answer.toString();
        // Closing the list without a choice gives an empty text; take is then not called and the
        // field keeps its value.
        if (!text.isEmpty()) take(text);
    });
}

// Gives the action for a tap on a row, or an empty function for a row that has none. It is called
// while the form is built, but the actions run later, so they hold their own copies of row and
// read the record from the state at the time of the tap.
std::function<void()> _MemberRegisterAndModifyDialogState::showAttrClickWidget(const MemberInfoAttrBean& row)
{
    const std::string name = row.name.value_or("");
    if (name.empty()) return {};
    const QString title = trKey(QStringLiteral("str_check")) + QString::fromStdString(row.key.value_or(""));
    const QStringList choices = isChoice(row) ? MemberCommonHandler::convertJosn2List(row) : QStringList();
    const auto self = [this] { return this; };
    (void)self;
    if (row.type == MemberFieldType::memberField && isChoice(row)) {
        if (name == "level") {
            return whileAlive(this, [row](_MemberRegisterAndModifyDialogState* state) {
                // The names are collected on the tap, in the sorted order of levels. Only the
                // chosen text comes back from the list, so the id has to be looked up again from
                // it.
                QStringList names;
                for (const MemberLevelBean& level : state->levels)
                    names << QString::fromStdString(level.memberName.value_or(""));
                const std::optional<QString> current =
                    state->member && state->member->memberLevelName
                        ? std::optional<QString>(QString::fromStdString(*state->member->memberLevelName))
                        : std::nullopt;
                state->chooseSingle(
                    row, trKey(QStringLiteral("str_xuanzedengji")), names, current,
                    whileAlive(state, [row](_MemberRegisterAndModifyDialogState* s, const QString& chosen) {
                        // Two levels of one name: the first in level order.
                        for (const MemberLevelBean& level : s->levels) {
                            if (QString::fromStdString(level.memberName.value_or("")) != chosen) continue;
                            s->onFieldValueChanged(row, chosen, level.id);
                            return;
                        }
                    }));
            });
        }
        if (name == "status") {
            return whileAlive(this, [row](_MemberRegisterAndModifyDialogState* state) {
                // The order of these texts is the status code: the position plus 1 is what gets
                // stored. Inserting or moving an entry would change the meaning of the codes.
                const QStringList items = {trKey(QStringLiteral("str_zhenchang")), trKey(QStringLiteral("str_guashi")),
                                           trKey(QStringLiteral("str_tingyong")), trKey(QStringLiteral("str_zuofei"))};
                const int64_t status = state->member ? state->member->status.value_or(0) : 0;
                // Status 3 marks items[2]. A missing status counts as 0 and, like any code outside
                // 1 to 4, marks nothing.
                const std::optional<QString> current =
                    status >= 1 && status <= 4 ? std::optional<QString>(items[int(status - 1)]) : std::nullopt;
                state->chooseSingle(
                    row, trKey(QStringLiteral("str_xuanzezhangtai")), items, current,
                    whileAlive(state, [row, items](_MemberRegisterAndModifyDialogState* s, const QString& chosen) {
                        // The reverse of the step above: the third text has index 2 and is stored
                        // as 3.
                        s->onFieldValueChanged(row, std::nullopt, items.indexOf(chosen) + 1);
                    }));
            });
        }
        if (name == "pointExPiredDate" || name == "birthDay")
            return whileAlive(this, [row](_MemberRegisterAndModifyDialogState* state) { state->showDatePicker(row); });
        if (name == "educationBackground" || name == "industry" || name == "income" || name == "habit") {
            return whileAlive(this, [row, title, choices](_MemberRegisterAndModifyDialogState* state) {
                state->chooseSingle(
                    row, title, choices, state->getValueFromBean(row),
                    whileAlive(state, [row](_MemberRegisterAndModifyDialogState* s, const QString& chosen) {
                        s->onFieldValueChanged(row, chosen);
                    }));
            });
        }
        return {};
    }
    // Past this point come the custom attributes, which have no field of their own in the record
    // and are kept in its properties list.
    if (row.type != MemberFieldType::customAttribute) return {};
    if (MemberFieldInputs::entry(row.textType) == MemberFieldEntry::oneChoice) {
        return whileAlive(this, [row, title, choices](_MemberRegisterAndModifyDialogState* state) {
            // A property is matched by the row's key, not by its name.
            std::optional<QString> current;
            if (state->member && state->member->properties)
                for (const MemberCustomAttr& property : *state->member->properties)
                    if (property.name == row.key) current = QString::fromStdString(property.value.value_or(""));
            state->chooseSingle(row, title, choices, current,
                                whileAlive(state, [row](_MemberRegisterAndModifyDialogState* s, const QString& chosen) {
                                    s->onFieldValueChanged(row, chosen);
                                }));
        });
    }
    if (MemberFieldInputs::entry(row.textType) == MemberFieldEntry::manyChoice) {
        return whileAlive(this, [row, title, choices](_MemberRegisterAndModifyDialogState* state) {
            // Several choices are kept in one property as the text of a JSON array, for example
            // ["a","b"]. It is unpacked here to tick the list and packed again when the answer
            // comes.
            nlohmann::json ticked = nlohmann::json::array();
            if (state->member && state->member->properties) {
                for (const MemberCustomAttr& property : *state->member->properties) {
                    if (property.name != row.key) continue;
                    // With exceptions switched off, a text that is not JSON, the empty one
                    // included, gives a discarded value. The is_array test below fails on it, and
                    // the list opens with nothing ticked.
                    ticked = nlohmann::json::parse(property.value.value_or(""), nullptr, false);
                    break;
                }
            }
            QList<CommonMoreSelectDialog::Entry> entries;
            int64_t index = 0;
            // Entries are made from the form's choices alone, so a stored value that is no longer
            // offered gets no entry.
            for (const QString& choice : choices) {
                bool on = false;
                if (ticked.is_array())
                    for (const auto& item : ticked)
                        on = on || (item.is_string() && item.get<std::string>() == choice.toStdString());
                entries << std::make_shared<CommonMoreSelectBean>(
                    CommonMoreSelectBean::create(index++, choice.toStdString(), choice.toStdString(), on));
            }
            RouteFuture chosen = GetDialog::show(new CommonMoreSelectDialog(title, entries));
            QCoro::connect(routeResult(chosen), state, [state, row](const QVariant& answer) {
                // A list closed without a result leaves the property alone. A result without
                // entries is different: it is stored, as the text [].
                if (!answer.isValid() || !answer.canConvert<CommonMoreSelectDialog::Result>()) return;
                nlohmann::json names = nlohmann::json::array();
                for (const auto& entry : answer.value<CommonMoreSelectDialog::Result>())
                    names.push_back(entry->name.value_or(""));
                state->onFieldValueChanged(row, QString::fromStdString(names.dump()));
            });
        });
    }
    return {};
}

void _MemberRegisterAndModifyDialogState::showDatePicker(const MemberInfoAttrBean& row)
{
    // The row is copied because the picker calls back after this method has returned.
    auto onDate = whileAlive(this, [row](_MemberRegisterAndModifyDialogState* self, QDate date) {
        // The two dates are kept differently: the birthday as the milliseconds of local midnight,
        // which birthDayText turns back into a date for sending, and the expiry as text, since it
        // can also hold the never-expires value.
        if (row.name == "birthDay") {
            self->onFieldValueChanged(row, std::nullopt, QDateTime(date, QTime(0, 0)).toMSecsSinceEpoch());
        } else {
            self->onFieldValueChanged(row, dateText(date));
        }
    });
    (void)GetDialog::show(new CommonDateRangePickerDialog(CommonDateRangePickerDialog::Mode::single, {}, onDate));
}

// ---- building ---------------------------------------------------------------

QWidget* _MemberRegisterAndModifyDialogState::buildChildWidget()
{
    // There is no back button, hence the nullptr. The width is worked out anew on each build, so
    // the panel can grow once the rows have been loaded.
    return MemberUi::cornerPanel(buildContentView(), nullptr, buildCloseButton(), formPanelWidth(), 860,
                                 QStringLiteral("memberRegisterPanel"));
}

double _MemberRegisterAndModifyDialogState::formPanelWidth() const
{
    // The panel widens, up to nearly the screen, until the longest hint shows
    // whole in its box: English hints are long.
    QFont hintFont;
    // A font needs a pixel size above zero, so a very small scale is held at 1.
    hintFont.setPixelSize(qMax(1, qRound(SizeAdapter::textSize(22))));
    const QFontMetricsF metrics(hintFont);
    double widest = 0;
    for (const MemberInfoAttrBean& row : rows) {
        const std::string name = row.name.value_or("");
        // These two rows have widgets of their own in place of a hint box, so their labels must
        // not widen the panel.
        if (name == "gender" || name == "pointExPiredDate") continue;
        const QString hint =
            memberFormPrompt(isChoice(row) ? QStringLiteral("str_xuanze") : QStringLiteral("str_input"),
                             QString::fromStdString(row.key.value_or("")));
        // The font measures in screen pixels, but the panel's width is given before scaling, so
        // the scale is divided out: 150 pixels at a factor of 0.5 count as 300. The lower bound of
        // 0.01 prevents a division by zero.
        widest = std::max(widest, metrics.horizontalAdvance(hint) / qMax(0.01, SizeAdapter::widthFactor()));
    }
    // A line: its label column and gap, the box's margins and arrow, its right margin.
    const double line = 180 + 32 + 12 * 2 + 24 + 16 + widest + 80;
    // Two lines stand side by side. A hint of 300 makes a line of 656 and a panel of 1336. Up to a
    // hint of 132 the panel stays at 1000, and from 532 on it stays at 1800. With no rows loaded,
    // the result is 1000.
    return std::clamp(2 * line + 24, 1000.0, 1800.0);
}

QWidget* _MemberRegisterAndModifyDialogState::buildContentView()
{
    auto* content = new QWidget();
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* title = MemberUi::text(
        trKey(mode == Mode::modify ? QStringLiteral("str_huyuanbianji") : QStringLiteral("str_huyuanzhuce")), 28,
        MemberUi::kText, 600, Qt::AlignCenter);
    title->setObjectName(QStringLiteral("memberRegisterTitle"));
    title->setFixedHeight(MemberUi::units(66));
    layout->addWidget(title);
    layout->addWidget(CommonDivider::ofSize(1));

    auto* form = new QWidget();
    form->setObjectName(QStringLiteral("memberForm"));
    auto* formLayout = new QVBoxLayout(form);
    formLayout->setContentsMargins(0, MemberUi::units(48), 0, 0);
    formLayout->setSpacing(0);
    // Until the form has been loaded there are no rows, and the picture is left out with them.
    if (!rows.empty()) {
        NetworkImageWidget::Options picture;
        picture.width = 184;
        picture.height = 184;
        // Half the side of 184, which makes the picture round.
        picture.radius = 92;
        picture.placeholder = QStringLiteral("images/icon_account_default.jpg");
        picture.borderColor = QColor(0xFFE0E0E0);
        auto* image = new NetworkImageWidget(picture);
        image->setObjectName(QStringLiteral("memberDefaultPicture"));
        formLayout->addWidget(image, 0, Qt::AlignHCenter);
        formLayout->addSpacing(MemberUi::units(48));
    }
    auto* grid = new QGridLayout();
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    // Null while a change has no record, so the uses below either test it or hand it on to a
    // handler.
    MemberInfoBean* record = member ? &*member : nullptr;
    for (size_t i = 0; i < rows.size(); ++i) {
        const MemberInfoAttrBean& row = rows[i];
        const std::string name = row.name.value_or("");
        const bool required = row.submitType == MemberFieldSubmit::required;
        const QString key = QString::fromStdString(row.key.value_or(""));
        QWidget* line = nullptr;
        // Gender and expiry are recognised by name before anything else, so the input type the
        // form gives them does not matter for drawing.
        if (name == "gender") {
            MemberAttrLineOptions options;
            options.rightWidget = createMemberGenderWidget(MemberCommonHandler::getMemberGender(record), row);
            line = MemberAtrrInfoHandler::createLeftAndRightLabelWidget(row, content, DataType::text, QString(),
                                                                        trKey(QStringLiteral("str_xinbie")), record,
                                                                        required, std::nullopt, options);
        } else if (name == "pointExPiredDate") {
            MemberAttrLineOptions options;
            options.rightWidget = createMemberPointExPiredDateWidget(
                record ? QString::fromStdString(record->integralTime.value_or("")) : QString(), row);
            line = MemberAtrrInfoHandler::createLeftAndRightLabelWidget(row, content, DataType::text, QString(),
                                                                        trKey(QStringLiteral("str_jfdqr")), record,
                                                                        required, std::nullopt, options);
        } else {
            const QString hint =
                memberFormPrompt(isChoice(row) ? QStringLiteral("str_xuanze") : QStringLiteral("str_input"), key);
            MemberAttrLineOptions options;
            // Stays empty for a field that is typed by hand.
            options.onTap = showAttrClickWidget(row);
            // The phone is locked once the record has an id, that is for a member who already
            // exists. The record made in initState has none, so at registration the number can
            // still be corrected.
            options.readOnly = record && record->id && name == "phone";
            line = MemberAtrrInfoHandler::createLeftAndRightLabelWidget(
                row, content, MemberAtrrInfoHandler::dataTypeOf(row), hint, key, record, required,
                getValueFromBean(row), options);
        }
        grid->addWidget(line, int(i / 2), int(i % 2));
    }
    formLayout->addLayout(grid);
    formLayout->addStretch(1);
    auto* scroll = new QScrollArea();
    scroll->setObjectName(QStringLiteral("memberFormScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The form takes the width of the viewport, so with the horizontal bar off it scrolls up and
    // down only.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(form);
    // A choice redraws the form: it stays where the cashier was.
    ScrollPlace::keep(scroll, this, &m_formScrollY);
    form->setAutoFillBackground(true);
    form->setPalette(QPalette(Qt::white));
    layout->addWidget(scroll, 1);

    auto* buttons = new QWidget();
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, MemberUi::units(48), 0, MemberUi::units(48));
    buttonRow->setSpacing(0);
    buttonRow->addStretch(1);
    buttonRow->addWidget(MemberUi::outlinedButton(
        trKey(QStringLiteral("str_cancel")), 160, 64,
        whileAlive(this, [](_MemberRegisterAndModifyDialogState* self) { self->closeDialog(); }),
        QStringLiteral("memberCancelButton")));
    buttonRow->addSpacing(MemberUi::units(96));
    // Both buttons carry the same object name; only the caption and the method called depend on
    // the mode.
    if (mode == Mode::modify)
        buttonRow->addWidget(
            MemberUi::filledButton(trKey(QStringLiteral("str_save")), 160, 64,
                                   whileAlive(this, &_MemberRegisterAndModifyDialogState::submitModifyMemberInfo),
                                   QStringLiteral("memberSubmitButton")));
    else
        buttonRow->addWidget(
            MemberUi::filledButton(trKey(QStringLiteral("str_zhuce")), 160, 64,
                                   whileAlive(this, &_MemberRegisterAndModifyDialogState::submitRegisterMember),
                                   QStringLiteral("memberSubmitButton")));
    buttonRow->addStretch(1);
    layout->addWidget(buttons);
    return content;
}

QWidget* _MemberRegisterAndModifyDialogState::buildCloseButton()
{
    return MemberUi::closeButton(&MemberEventHandler::closeAllMemberPage);
}

QWidget* _MemberRegisterAndModifyDialogState::createMemberGenderWidget(int genderCode, const MemberInfoAttrBean& row)
{
    auto* line = new QWidget();
    line->setFixedHeight(MemberUi::units(72));
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(MemberUi::units(24));
    // The helper captures by reference because it is used only within this call. The tap action
    // outlives it and so copies row, and the value it holds points to a string literal.
    const auto genderButton = [&](const char* key, int code, const char* value, const char* objectName) {
        // The fill is decided at build time. A tap moves it by changing the record, which rebuilds
        // both buttons. A code other than 1 or 2 leaves both unfilled.
        const bool filled = genderCode == code;
        auto* caption =
            MemberUi::text(trKey(QLatin1String(key)), 18, filled ? 0xFFFFFFFF : MemberUi::kText, 400, Qt::AlignCenter);
        CustomClickOptions options;
        options.width = 80;  // room for the English words
        options.height = 36;
        options.radius = 18;
        options.backgroundColor = filled ? QColor::fromRgba(MemberUi::kAccent) : QColor(Qt::white);
        options.borderColor = filled ? QColor::fromRgba(MemberUi::kAccent) : QColor(0xFFE0E0E0);
        options.borderWidth = 1;
        options.alignment = Qt::AlignCenter;
        options.onTapCallback = whileAlive(this, [row, value](_MemberRegisterAndModifyDialogState* self) {
            self->onFieldValueChanged(row, QString::fromLatin1(value));
        });
        auto* widget = new CustomClickWidget(caption, options);
        widget->setObjectName(QLatin1String(objectName));
        widget->setProperty("filled", filled);
        return widget;
    };
    layout->addWidget(genderButton("str_lan", 1, "1", "genderMale"));
    layout->addWidget(genderButton("str_nv", 2, "2", "genderFemale"));
    layout->addStretch(1);
    return line;
}

QWidget* _MemberRegisterAndModifyDialogState::createMemberPointExPiredDateWidget(const QString& integralTime,
                                                                                 const MemberInfoAttrBean& row)
{
    // The same field holds either a date or the never-expires text, and this comparison alone
    // decides how the editor looks and reacts.
    const bool longTerm = integralTime == QLatin1String(MemberRegisterAndModifyDialog::kNeverExpires);
    auto* box = new QWidget();
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* date = MemberUi::text(integralTime, 20, MemberUi::kText);
    date->setMinimumWidth(MemberUi::units(110));
    date->setObjectName(QStringLiteral("expiryDateText"));
    CustomClickOptions dateOptions;
    dateOptions.height = 48;
    dateOptions.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // While the long-term mark is set, the date area has no action; the mark has to be removed
    // before a date can be picked.
    if (!longTerm)
        dateOptions.onTapCallback =
            whileAlive(this, [row](_MemberRegisterAndModifyDialogState* self) { self->showDatePicker(row); });
    auto* dateArea = new CustomClickWidget(date, dateOptions);
    dateArea->setObjectName(QStringLiteral("expiryDateArea"));
    layout->addSpacing(MemberUi::units(8));
    layout->addWidget(dateArea, 1);

    auto* tick = new QWidget();
    auto* tickRow = new QHBoxLayout(tick);
    tickRow->setContentsMargins(MemberUi::units(4), 0, MemberUi::units(8), 0);
    tickRow->setSpacing(MemberUi::units(4));
    auto* mark = new SquareHookSelctorWidget(longTerm);
    mark->setObjectName(QStringLiteral("longTermMark"));
    tickRow->addWidget(mark);
    tickRow->addWidget(MemberUi::text(trKey(QStringLiteral("str_zhangqi")), 18, MemberUi::kAccent));
    CustomClickOptions tickOptions;
    tickOptions.height = 48;
    tickOptions.alignment = Qt::AlignCenter;
    tickOptions.onTapCallback = whileAlive(this, [row](_MemberRegisterAndModifyDialogState* self) {
        // The state is read from the record at the tap, not taken from the build. Setting the mark
        // writes the never-expires text in place of the date. Removing it passes no value and does
        // not bring the earlier date back, so a new one has to be picked.
        const bool never = self->member && self->member->integralTime == MemberRegisterAndModifyDialog::kNeverExpires;
        self->onFieldValueChanged(
            row, never ? std::nullopt
                       : std::optional<QString>(QString::fromLatin1(MemberRegisterAndModifyDialog::kNeverExpires)));
    });
    auto* tickArea = new CustomClickWidget(tick, tickOptions);
    tickArea->setObjectName(QStringLiteral("longTermArea"));
    layout->addWidget(tickArea);

    CustomClickOptions frame;
    frame.height = 48;
    frame.radius = 4;
    frame.borderColor = QColor(0xFFE0E0E0);
    frame.borderWidth = 1;
    auto* framed = new CustomClickWidget(box, frame);
    framed->setObjectName(QStringLiteral("expiryEditor"));
    return framed;
}

// ---- sending ----------------------------------------------------------------

bool _MemberRegisterAndModifyDialogState::compareMoreThanDateStr(const std::optional<std::string>& integralTime)
{
    // A missing expiry is compared as an empty text, and a comparison that yields no result counts
    // as false, so checkRows refuses a date that cannot be read.
    return DateUtil::compareMoreThanDateStr(QString::fromStdString(integralTime.value_or("")),
                                            DateUtil::getNowDateStr())
        .value_or(false);
}

std::optional<QString> _MemberRegisterAndModifyDialogState::checkRows(bool modify) const
{
    // Without rows the loop below would find nothing to object to, so a form that was not loaded
    // has to be refused here.
    if (rows.empty()) return trKey(QStringLiteral("str_canshuyichang"));
    for (const MemberInfoAttrBean& row : rows) {
        if (row.submitType != MemberFieldSubmit::required) continue;
        const std::optional<QString> value = getValueFromBean(row);
        if (!value || value->isEmpty()) {
            // The form from the back end may list the status as required, but a new member need
            // not have one yet, so a registration passes over it.
            if (!modify && row.name == "status") continue;
            const QString middle = isChoice(row) ? (modify ? QStringLiteral("str_xuanze") : QStringLiteral("str_check"))
                                                 : QStringLiteral("str_input");
            // The first row in screen order that lacks a value decides the message; later ones are
            // reported on the next try.
            return memberFormPrompt(middle, QString::fromStdString(row.key.value_or("")));
        }
        // An unset gender can read as "0", which is not empty and so passes the test above.
        if (row.name == "gender" && *value == QLatin1String("0")) return trKey(QStringLiteral("str_qxzxb"));
    }
    // The record is used here without a test: the caller has to make sure that there is one, as
    // send does.
    if (!compareMoreThanDateStr(member->integralTime)) return trKey(QStringLiteral("str_jfdqrqxydydqrq"));
    // The length is taken after conversion to QString, so it counts UTF-16 units and not the bytes
    // of the stored text. 20 pass and 21 are refused.
    if (member->nfcCardNo && QString::fromStdString(*member->nfcCardNo).size() > 20)
        return trKey(QStringLiteral("str_kbmcgeswcdxz"));
    return std::nullopt;
}

void _MemberRegisterAndModifyDialogState::submitRegisterMember()
{
    send(false);
}

void _MemberRegisterAndModifyDialogState::submitModifyMemberInfo()
{
    send(true);
}

void _MemberRegisterAndModifyDialogState::send(bool modify)
{
    // Set from the start of a request until its answer, so a second press cannot register or
    // change the same member twice.
    if (m_sending) return;
    if (!member) {
        ToastMan::show(trKey(modify ? QStringLiteral("str_hqhyxxsb") : QStringLiteral("str_canshuyichang")));
        return;
    }
    // The checks come before the request is made and before the loading display, so a refusal
    // leaves nothing to undo.
    if (const std::optional<QString> refusal = checkRows(modify)) {
        ToastMan::show(*refusal);
        return;
    }
    const MemberInfoBean& m = *member;
    // The lambda only picks the request and is called on the spot. It is not a coroutine itself,
    // so its references are not needed once it has returned; the parameters are filled from the
    // record and moved into the service call.
    QCoro::Task<> request = [&]() -> QCoro::Task<> {
        if (modify) {
            ModifyMemberInfoParam param;
            fillMemberFields(param, m);
            // A change also sends back the id and the fields the form does not show, such as the
            // picture, as they were loaded. The custom attributes are called propertyList here,
            // but properties in a registration.
            param.id = m.id;
            param.cardNo = m.cardNo;
            param.imageUrl = m.imageUrl;
            param.feature = m.feature;
            param.disable = m.disable;
            param.propertyList = m.properties;
            param.status = m.status;
            return MemberService::modifyMember(std::move(param));
        }
        MembeRegisterParam param;
        fillMemberFields(param, m);
        param.properties = m.properties;
        return MemberService::registerMember(std::move(param));
    }();
    m_sending = true;
    showLoading();
    QCoro::connect(outcomeOf(std::move(request)), this, [this, modify](const TaskOutcome<void>& answer) {
        // Cleared before the result is looked at, so that after a failure the button works again.
        m_sending = false;
        hideLoading();
        if (answer.failure) {
            // Everything typed stays for another try.
            ToastMan::showErrorMessage(answer.failure);
            return;
        }
        // The result text tells the opener which of the two actions succeeded. Cancel closes the
        // dialog without such a text.
        closeDialog(QString::fromLatin1(modify ? MemberRegisterAndModifyDialog::kModifySuccess
                                               : MemberRegisterAndModifyDialog::kRegisterSuccess));
    });
}
