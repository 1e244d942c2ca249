// Registering and changing members with the shop's form: the empty form,
// no form, rows of every kind, the checks in their order, a refused send that
// keeps everything typed, and the change of a member with a new custom entry.

#include "routes/member/member_fixture.h"

#include "routes/common/dialog/common_more_select_dialog.h"
#include "routes/common/dialog/common_single_select_dialog.h"
#include "routes/member/dialog/member_register_and_modify_dialog.h"
#include "routes/member/handler/member_event_handler.h"
#include "widgets/common_date_range_picker_dialog.h"
#include "support/text_fit.h"
#include "widgets/selctor_widgets.h"
#include "utils/log_util.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

namespace {

using MemberRegisterTest = MemberDialogsTest;
using Mode = MemberRegisterAndModifyDialog::Mode;

// These constants live at namespace scope because the pay code test keeps pointers to them in its
// table of cases. Both serve to pick the matching sends out of the recorded requests.
const std::string kRegister = "api/es-server/shop/member/register";
const std::string kModify = "api/es-server/shop/member/modify";

// Joins three pieces without a separator: the shared opening, the verb looked up by middleKey, and
// the label as given. The label is ready text rather than a key, because custom rows such as
// "会员来源" carry plain labels with no translation key. required("str_input", trKey("str_shoujihao"))
// therefore yields opening, verb and the translated phone label in one string.
QString required(const char* middleKey, const QString& label)
{
    return trKey(QStringLiteral("str_qings")) + trKey(QLatin1String(middleKey)) + label;
}

}  // namespace

// Drives the member dialog through the object names of its widgets and records how its route
// ended. The helpers that contain an ASSERT return void, as the macro requires; a failed ASSERT
// leaves that helper but not the test that called it.
class MemberRegisterFlow : public MemberRegisterTest
{
protected:
    // The value the dialog closed with. open() does not reset it, so it belongs to the current
    // dialog only once closed is true.
    QVariant result;
    // Set after result in the same callback, so a test that has waited for it can read result
    // straight away.
    bool closed = false;

    // Shows the dialog and returns once its submit button is up and the work behind it has
    // settled. Registering passes no phone; a change passes the phone of the member to load.
    void open(std::optional<QString> phone, Mode mode)
    {
        // Some tests open several dialogs in a row. With the flag still true from the previous
        // one, the next wait for closing would end at once.
        closed = false;
        RouteFuture future = GetDialog::show(new MemberRegisterAndModifyDialog(std::move(phone), mode));
        QCoro::connect(routeResult(future), frame, [this](const QVariant& value) {
            result = value;
            closed = true;
        });
        ASSERT_TRUE(waitShown(QStringLiteral("memberSubmitButton")));
        ASSERT_TRUE(waitIdle());
        flushEvents();
    }
    // The row names of the form, in the order shown.
    QStringList rowNames() const
    {
        QStringList names;
        // Without a form the list is empty, the same answer as for a form that has no rows.
        auto* form = shown(QStringLiteral("memberForm"));
        if (!form) return names;
        QList<QWidget*> rows;
        // The search covers the whole widget tree below the form, so the name prefix is what
        // separates the rows from their labels, editors and layout widgets.
        for (QWidget* row : form->findChildren<QWidget*>())
            if (row->objectName().startsWith(QStringLiteral("attrRow_"))) rows << row;
        // The order of findChildren follows the widget tree, not the screen, so the rows are
        // sorted by where they stand. Positions are mapped into the form because rows may sit in
        // different parents. Rows at the same height go left to right: (0,40), (300,40), (0,80) is
        // the resulting order.
        std::sort(rows.begin(), rows.end(), [&](QWidget* a, QWidget* b) {
            const QPoint pa = a->mapTo(form, QPoint()), pb = b->mapTo(form, QPoint());
            return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
        });
        // Drops the eight characters of "attrRow_", so "attrRow_phone" becomes "phone".
        for (QWidget* row : rows) names << row->objectName().mid(8);
        return names;
    }
    // Gives null when there is no form or no such row, which tests use to show that a row is
    // absent. chooseSingle and pickDate use the answer directly, so they must be given a row that
    // is shown.
    QWidget* row(const QString& name) const
    {
        auto* form = shown(QStringLiteral("memberForm"));
        return form ? form->findChild<QWidget*>(QStringLiteral("attrRow_") + name) : nullptr;
    }
    QLineEdit* editor(const QString& name) const
    {
        QWidget* line = row(name);
        return line ? line->findChild<QLineEdit*>(QStringLiteral("attrEditor")) : nullptr;
    }
    // The text goes in at the cursor and does not replace what the field holds; a test that wants
    // new content has to clear the field first.
    void type(const QString& name, const QString& text)
    {
        QLineEdit* field = editor(name);
        ASSERT_NE(field, nullptr) << name.toStdString();
        field->setFocus();
        // Chinese comes through the input method, committed in one piece.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        // sendEvent delivers before it returns and does not take ownership, so the event can live
        // on the stack.
        QApplication::sendEvent(field, &commit);
        flushEvents();
    }
    // Submits and expects to be turned away with this message while the dialog stays open. It
    // serves both the form's own checks and a refusal by the back end.
    void submitExpecting(const QString& message)
    {
        // The old toast has to go first, otherwise the same text left from an earlier submit would
        // satisfy the wait.
        clearToast();
        tapNamed(QStringLiteral("memberSubmitButton"));
        EXPECT_TRUE(waitToast(message)) << toast().toStdString();
        EXPECT_FALSE(closed);
    }
    // Finds a visible dialog by the class of its state, or null. Tests wait for it to become
    // non-null after opening a chooser and for null after the chooser has closed.
    template <class State>
    State* topState() const
    {
        for (auto* dialog : frame->findChildren<BaseCenterDialog*>())
            if (auto* state = qobject_cast<State*>(dialog->state()); state && dialog->isVisible()) return state;
        return nullptr;
    }
    // A tap on the part of the shown dialog of that state that has the name.
    template <class State>
    void tapInDialog(const QString& name)
    {
        // The search starts at this dialog's own widget, so equal names elsewhere in the window,
        // such as "row0", cannot be hit. Among several visible matches the last one found is
        // tapped.
        State* state = topState<State>();
        ASSERT_NE(state, nullptr);
        QWidget* part = nullptr;
        for (QWidget* widget : state->widget()->template findChildren<QWidget*>(name))
            if (widget->isVisible()) part = widget;
        ASSERT_NE(part, nullptr) << name.toStdString();
        tap(part);
    }
    // Taps a chooser row, then answers the single chooser with its entry `index`.
    void chooseSingle(const QString& name, int index)
    {
        tap(row(name)->findChild<QWidget*>(QStringLiteral("attrChooser")));
        // The chooser may not be up yet when the tap returns, so its state is awaited before an
        // entry is tapped.
        ASSERT_TRUE(waitUntil([&] { return topState<_CommonSingleSelectDialogState>() != nullptr; }))
            << name.toStdString();
        // Entries count from 0: index 1 taps "row1", the second one.
        tapInDialog<_CommonSingleSelectDialogState>(QStringLiteral("row%1").arg(index));
    }
    void pickDate(const QString& name, const QDate& date)
    {
        // Date rows come in two builds: a plain one opened through "attrChooser", and the expiry
        // row, whose date part is "expiryDateArea" beside the long-term tick.
        QWidget* tapArea = row(name)->findChild<QWidget*>(QStringLiteral("attrChooser"));
        if (!tapArea) tapArea = row(name)->findChild<QWidget*>(QStringLiteral("expiryDateArea"));
        tap(tapArea);
        ASSERT_TRUE(waitUntil([&] { return topState<_CommonDateRangePickerDialogState>() != nullptr; }));
        auto* picker = topState<_CommonDateRangePickerDialogState>();
        // The day is set by a direct call on the picker, which spares the test from finding the
        // month and the cell. The confirm button is then tapped like a user would.
        picker->pickDay(date);
        tapInDialog<_CommonDateRangePickerDialogState>(QStringLiteral("confirm"));
    }
};

// Mends one fault at a time and submits again, so the sequence of messages is the order of the
// checks. Seven submits are refused, and the eighth goes through.
TEST_F(MemberRegisterFlow, AnEmptyFormGetsTheDefaultRowsAndEveryCheckInItsOrder)
{
    openWindow();
    control("sample/members/switches", {{"form", "empty"}, {"bonusTime", 0}});
    open(std::nullopt, Mode::register_);
    EXPECT_EQ(rowNames(), QStringList({QStringLiteral("phone"), QStringLiteral("name"), QStringLiteral("gender"),
                                       QStringLiteral("birthDay"), QStringLiteral("level"),
                                       QStringLiteral("pointExPiredDate"), QStringLiteral("nfcCardNo")}));
    EXPECT_FALSE(row(QStringLiteral("status"))) << "no status row when registering";
    // No validity: never expires, long-term ticked, the date not tappable.
    EXPECT_EQ(shownText(QStringLiteral("expiryDateText")), QStringLiteral("9999-12-31"));
    EXPECT_TRUE(static_cast<SelectionMark*>(shown(QStringLiteral("longTermMark")))->isSelected());
    // The default level: the lowest minValue, a missing one counting as 0.
    EXPECT_EQ(row(QStringLiteral("level"))->findChild<CommonTextLabel*>(QStringLiteral("attrValue"))->text(),
              QStringLiteral("普通会员"));

    // Name, gender and birthday are still empty as well, so this message also shows that the phone
    // is checked before them.
    submitExpecting(required("str_input", trKey(QStringLiteral("str_shoujihao"))));
    type(QStringLiteral("phone"), QStringLiteral("13800000601"));
    submitExpecting(required("str_input", trKey(QStringLiteral("str_xinming"))));
    type(QStringLiteral("name"), QStringLiteral("何芳"));
    submitExpecting(trKey(QStringLiteral("str_qxzxb")));
    tapNamed(QStringLiteral("genderFemale"));
    submitExpecting(required("str_check", trKey(QStringLiteral("str_shenri"))));
    pickDate(QStringLiteral("birthDay"), QDate(1992, 7, 1));
    // Unticking long-term empties the date, which then fails as a required row.
    tapNamed(QStringLiteral("longTermArea"));
    EXPECT_EQ(shownText(QStringLiteral("expiryDateText")), QString());
    submitExpecting(required("str_check", trKey(QStringLiteral("str_jfdqr"))));
    // Today is the edge that is refused; tomorrow, picked next, is the first day that passes.
    pickDate(QStringLiteral("pointExPiredDate"), now.date());
    submitExpecting(trKey(QStringLiteral("str_jfdqrqxydydqrq")));
    pickDate(QStringLiteral("pointExPiredDate"), now.date().addDays(1));
    // This is 21 characters. One Backspace leaves 20, which is accepted below, so both sides of
    // the limit are covered.
    type(QStringLiteral("nfcCardNo"), QStringLiteral("123456789012345678901"));
    submitExpecting(trKey(QStringLiteral("str_kbmcgeswcdxz")));
    QTest::keyClick(editor(QStringLiteral("nfcCardNo")), Qt::Key_Backspace);
    flushEvents();

    tapNamed(QStringLiteral("memberSubmitButton"));
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    EXPECT_EQ(result.toString(), QStringLiteral("register_success"));
    const auto sent = memberRequests(kRegister);
    // A count of one also shows that none of the seven refused submits reached the back end.
    ASSERT_EQ(sent.size(), 1u);
    const nlohmann::json& body = sent[0]["body"];
    EXPECT_EQ(body["hqId"], "100");
    EXPECT_EQ(body["shopId"], "101");
    EXPECT_EQ(body["levelId"], 1);
    EXPECT_EQ(body["phone"], "13800000601");
    EXPECT_EQ(body["name"], "何芳");
    // The gender is sent as text while levelId is a number; the JSON comparison tells "2" from 2,
    // so a change of type fails here.
    EXPECT_EQ(body["gender"], "2");
    EXPECT_EQ(body["birthDay"], "1992-07-01");
    // This is the picked date, now plus one day, so it rests on the fixture's clock standing at
    // 2026-03-05.
    EXPECT_EQ(body["integralTime"], "2026-03-06");
    EXPECT_EQ(body["nfcCardNo"], "12345678901234567890");
    // The key must be present with a null value. contains() comes first because operator[] on a
    // const json object requires the key to exist.
    EXPECT_TRUE(body.contains("imageUrl") && body["imageUrl"].is_null());
    EXPECT_FALSE(body.contains("status"));
}

// Without a form the dialog still shows its submit button, which open() waits for, and a submit
// ends in a toast with no request.
TEST_F(MemberRegisterFlow, WithoutAFormNothingCanBeRegistered)
{
    openWindow();
    control("sample/members/switches", {{"form", "none"}});
    open(std::nullopt, Mode::register_);
    EXPECT_TRUE(rowNames().isEmpty());
    EXPECT_FALSE(shown(QStringLiteral("memberDefaultPicture")));
    submitExpecting(trKey(QStringLiteral("str_canshuyichang")));
    EXPECT_TRUE(memberRequests(kRegister).empty());
}

TEST_F(MemberRegisterFlow, CustomRowsOfEveryKindAndARefusalKeepsWhatWasTyped)
{
    // 29 February: two years of validity give 1 March.
    now = QDateTime(QDate(2024, 2, 29), QTime(9, 0));
    // The clock is set before the window opens, so the default expiry date is worked out from 29
    // February.
    openWindow();
    // The refusal is switched on from the start, yet the form's own checks still answer first; it
    // shows only once a submit passes them.
    control("sample/members/switches", {{"form", "custom"}, {"bonusTime", 2}, {"refuse", true}});
    open(std::nullopt, Mode::register_);
    // Required rows first, then the till's rows, then the optional ones; a row
    // of another submit type is not shown.
    EXPECT_EQ(rowNames(),
              QStringList({QStringLiteral("phone"), QStringLiteral("name"), QStringLiteral("gender"),
                           QStringLiteral("source"), QStringLiteral("hobby"), QStringLiteral("level"),
                           QStringLiteral("pointExPiredDate"), QStringLiteral("nfcCardNo"), QStringLiteral("birthDay"),
                           QStringLiteral("educationBackground"), QStringLiteral("plate")}));
    // 29 February 2026 does not exist. QDate::addYears(2) would settle on 28 February, so a plain
    // call to it would fail this line.
    EXPECT_EQ(shownText(QStringLiteral("expiryDateText")), QStringLiteral("2026-03-01"));
    type(QStringLiteral("phone"), QStringLiteral("13800000602"));
    type(QStringLiteral("name"), QStringLiteral("钱进"));
    tapNamed(QStringLiteral("genderMale"));
    submitExpecting(required("str_check", QStringLiteral("会员来源")));
    chooseSingle(QStringLiteral("source"), 1);  // "小程序": the empty choice is left out

    // The multiple chooser confirmed with nothing ticked stores "[]", which fails.
    tap(row(QStringLiteral("hobby"))->findChild<QWidget*>(QStringLiteral("attrChooser")));
    ASSERT_TRUE(waitUntil([&] { return topState<_CommonMoreSelectDialogState>() != nullptr; }));
    tapInDialog<_CommonMoreSelectDialogState>(QStringLiteral("confirmButton"));
    submitExpecting(required("str_check", QStringLiteral("爱好")));
    tap(row(QStringLiteral("hobby"))->findChild<QWidget*>(QStringLiteral("attrChooser")));
    ASSERT_TRUE(waitUntil([&] { return topState<_CommonMoreSelectDialogState>() != nullptr; }));
    // The first and third entries are ticked, leaving a gap, so the stored value must come from
    // the ticks and not from a run of entries.
    tapInDialog<_CommonMoreSelectDialogState>(QStringLiteral("row0"));
    tapInDialog<_CommonMoreSelectDialogState>(QStringLiteral("row2"));
    tapInDialog<_CommonMoreSelectDialogState>(QStringLiteral("confirmButton"));
    chooseSingle(QStringLiteral("educationBackground"), 1);
    type(QStringLiteral("plate"), QStringLiteral("浙A12345"));

    // The back end refuses: its message, and everything typed stays.
    submitExpecting(QStringLiteral("该手机号已注册会员"));
    EXPECT_EQ(editor(QStringLiteral("phone"))->text(), QStringLiteral("13800000602"));
    EXPECT_EQ(editor(QStringLiteral("plate"))->text(), QStringLiteral("浙A12345"));
    EXPECT_EQ(row(QStringLiteral("hobby"))->findChild<CommonTextLabel*>(QStringLiteral("attrValue"))->text(),
              QStringLiteral("跑步，烹饪"));
    const auto sent = memberRequests(kRegister);
    // The two submits stopped by the source and hobby checks sent nothing; this one is the send
    // the back end refused.
    ASSERT_EQ(sent.size(), 1u);
    const nlohmann::json& body = sent[0]["body"];
    EXPECT_EQ(body["gender"], "1");
    // The education row has a key of its own in the body and does not count among the properties.
    EXPECT_EQ(body["educationBackground"], "硕士");
    EXPECT_EQ(body["integralTime"], "2026-03-01");
    ASSERT_TRUE(body["properties"].is_array());
    // The three entries are source, hobby and plate, in the order of their rows, which the indexes
    // below depend on.
    ASSERT_EQ(body["properties"].size(), 3u);
    EXPECT_EQ(body["properties"][0]["name"], "会员来源");
    EXPECT_EQ(body["properties"][0]["value"], "小程序");
    EXPECT_TRUE(body["properties"][0]["id"].is_null());
    // The value is a string that holds JSON text, not a nested array. The row shows the same two
    // choices joined by "，".
    EXPECT_EQ(body["properties"][1]["value"], R"(["跑步","烹饪"])");
    EXPECT_EQ(body["properties"][2]["value"], "浙A12345");

    // The same dialog is submitted again without retyping, which shows that the kept content is
    // complete enough to send.
    control("sample/members/switches", {{"refuse", false}});
    tapNamed(QStringLiteral("memberSubmitButton"));
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    EXPECT_EQ(result.toString(), QStringLiteral("register_success"));
}

// Opens an existing member, fills the one required row still empty, changes the status, and checks
// that the rest of the member goes back with the change.
TEST_F(MemberRegisterFlow, AChangeKeepsThePhoneAndSendsANewEntryWithoutId)
{
    openWindow();
    control("sample/members/switches", {{"form", "custom"}, {"bonusTime", 2}});
    open(QStringLiteral("13800000501"), Mode::modify);
    ASSERT_TRUE(editor(QStringLiteral("phone")));
    EXPECT_TRUE(editor(QStringLiteral("phone"))->isReadOnly());
    EXPECT_EQ(editor(QStringLiteral("name"))->text(), QStringLiteral("陈静"));
    ASSERT_TRUE(row(QStringLiteral("status")));
    EXPECT_EQ(row(QStringLiteral("status"))->findChild<CommonTextLabel*>(QStringLiteral("attrValue"))->text(),
              trKey(QStringLiteral("str_zhenchang")));
    // An existing expiry date is never replaced by the default.
    EXPECT_EQ(shownText(QStringLiteral("expiryDateText")), QStringLiteral("2027-12-31"));
    // The same empty row is reported with "str_xuanze" here, while registering uses "str_check".
    submitExpecting(required("str_xuanze", QStringLiteral("会员来源")));
    chooseSingle(QStringLiteral("source"), 0);
    // Index 2 is the third entry, and the body below carries it as status 3.
    chooseSingle(QStringLiteral("status"), 2);

    tapNamed(QStringLiteral("memberSubmitButton"));
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    EXPECT_EQ(result.toString(), QStringLiteral("modify_success"));
    const auto sent = memberRequests(kModify);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["method"], "PATCH");
    const nlohmann::json& body = sent[0]["body"];
    EXPECT_EQ(body["id"], 501);
    EXPECT_EQ(body["phone"], "13800000501");
    // The test edits neither this value nor the next; they must come back from the loaded member.
    EXPECT_EQ(body["cardNo"], "C0501");
    EXPECT_EQ(body["feature"], "老顾客");
    EXPECT_EQ(body["status"], 3);
    EXPECT_EQ(body["levelId"], 2);
    EXPECT_EQ(body["birthDay"], "1990-05-28");
    ASSERT_EQ(body["propertyList"].size(), 2u);
    EXPECT_EQ(body["propertyList"][0]["id"], 71) << "the existing entry keeps its id";
    EXPECT_EQ(body["propertyList"][1]["name"], "会员来源");
    EXPECT_TRUE(body["propertyList"][1]["id"].is_null()) << "a new entry is the back end's to number";
    // The new entry has no id yet, so memberId is what ties it to the member.
    EXPECT_EQ(body["propertyList"][1]["memberId"], 501);
}

// The phone and card fields are typed or scanned like the log-in's: a
// customer's pay code in either is refused with the look-ups' toast before any
// request, and leaves neither as a registration or change nor into the debug
// log; a phone number and a card number then go through.
TEST_F(MemberRegisterFlow, APayCodeInThePhoneOrCardFieldIsNeitherSentNorLogged)
{
    openWindow();
    control("sample/members/switches", {{"form", "empty"}, {"bonusTime", 0}});
    const QString refusal = trKey(QStringLiteral("str_fkmbncxhy"));
    // Clears the field first, since type() would add the text to what is already there.
    const auto replace = [&](const QString& name, const QString& text) {
        ASSERT_NE(editor(name), nullptr) << name.toStdString();
        editor(name)->clear();
        type(name, text);
    };
    struct Case
    {
        Mode mode;
        const char* field;
        const char* code;
        const char* sound;  // what the field then holds, which is sent
        // Points at the request path whose sends are counted for this case.
        const std::string* path;
    };
    // The codes have 18 digits, below the card field's limit of 20, so the length check cannot be
    // what refuses them. A change has no phone case because that field is read-only there.
    const Case cases[] = {
        {Mode::register_, "phone", "134567890123456789", "13800000604", &kRegister},
        {Mode::register_, "nfcCardNo", "284567890123456789", "C0604", &kRegister},
        {Mode::modify, "nfcCardNo", "134567890123456789", "C0501", &kModify},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const QString field = QString::fromLatin1(c.field);
        open(c.mode == Mode::modify ? std::optional<QString>(QStringLiteral("13800000501")) : std::nullopt, c.mode);
        // A registration needs its required rows filled, or an earlier check would answer instead
        // of the pay code refusal. A change starts with the member's stored values.
        if (c.mode == Mode::register_) {
            replace(QStringLiteral("phone"), QStringLiteral("13800000604"));
            type(QStringLiteral("name"), QStringLiteral("何芳"));
            tapNamed(QStringLiteral("genderFemale"));
            pickDate(QStringLiteral("birthDay"), QDate(1992, 7, 1));
        }
        // Requests pile up over the cases, and the first two share a path: the second case starts
        // from 1 and ends at 2. Counting from here keeps the cases apart.
        const std::size_t before = memberRequests(*c.path).size();
        // Starts before the code is typed and lasts to the end of this round, so both the typing
        // and the refused submit are captured.
        MLog::Capture log;
        replace(field, QString::fromLatin1(c.code));
        submitExpecting(refusal);
        ASSERT_FALSE(closed);
        // Waiting for idle first gives a request started by the submit the time to show up in the
        // count.
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(memberRequests(*c.path).size(), before);
        EXPECT_FALSE(log.lines().join(u'\n').contains(QLatin1String(c.code))) << log.lines().join(u'\n').toStdString();
        // What was typed stays for another try.
        EXPECT_EQ(editor(field)->text(), QString::fromLatin1(c.code));

        replace(field, QString::fromLatin1(c.sound));
        tapNamed(QStringLiteral("memberSubmitButton"));
        ASSERT_TRUE(waitUntil([&] { return closed; }));
        const auto sent = memberRequests(*c.path);
        ASSERT_EQ(sent.size(), before + 1);
        // The row name is also the key in the body, so one string serves to fill the field and to
        // check it.
        EXPECT_EQ(sent.back()["body"][c.field], c.sound);
    }
}

TEST_F(MemberRegisterFlow, AChoiceFarDownTheFormKeepsItsPlace)
{
    openWindow();
    control("sample/members/switches", {{"form", "custom"}, {"bonusTime", 2}});
    open(std::nullopt, Mode::register_);
    // Looks the scroll bar up on each call, so the check after the choice does not rest on a
    // pointer taken before it.
    auto scrollBar = [&] {
        auto* scroll = qobject_cast<QScrollArea*>(shown(QStringLiteral("memberFormScroll")));
        return scroll ? scroll->verticalScrollBar() : nullptr;
    };
    ASSERT_NE(scrollBar(), nullptr);
    // With nothing to scroll the place would be 0 before and after, and the test would prove
    // nothing.
    ASSERT_GT(scrollBar()->maximum(), 0) << "the form is taller than its dialog";
    scrollBar()->setValue(scrollBar()->maximum());
    const int place = scrollBar()->value();
    flushEvents();
    // The last chooser of the form, in sight down there.
    QString chooser;
    // The list is kept in a variable because the reverse iterators below point into it.
    const QStringList names = rowNames();
    for (auto name = names.crbegin(); name != names.crend() && chooser.isEmpty(); ++name)
        if (QWidget* line = row(*name); line && line->findChild<QWidget*>(QStringLiteral("attrChooser")))
            chooser = *name;
    ASSERT_FALSE(chooser.isEmpty());
    // Taken relative to the window, this also notices a shift of the row that the scroll value
    // misses, such as rows above it changing height.
    const QPoint before = row(chooser)->mapTo(frame, QPoint(0, 0));
    chooseSingle(chooser, 1);
    // The chooser has to be gone before the place is measured, so that the choice has been taken
    // in.
    ASSERT_TRUE(waitUntil([&] { return topState<_CommonSingleSelectDialogState>() == nullptr; }));
    flushEvents();
    EXPECT_EQ(scrollBar()->value(), place);
    EXPECT_EQ(row(chooser)->mapTo(frame, QPoint(0, 0)), before) << chooser.toStdString();
}

// Takes a picture of the form per language and measures the texts, since a label that fits in one
// language can be cut in the other.
TEST_F(MemberRegisterFlow, Screenshots)
{
    for (const LocaleCode& language : bothLanguages()) {
        reopenIn(language);
        control("sample/members/switches", {{"form", "custom"}, {"bonusTime", 2}});
        open(std::nullopt, Mode::register_);
        type(QStringLiteral("phone"), QStringLiteral("13800000603"));
        // The picture waits for running transitions, otherwise it could catch the dialog halfway.
        ASSERT_TRUE(waitUntil([&] { return transitionsDone(); }));
        EXPECT_FALSE(
            shootShowing(frame, QStringLiteral("memberForm"), QStringLiteral("member_register_") + language.language)
                .isNull());
        // Every label and every hint of an empty box whole.
        int labels = 0;
        for (QWidget* label : frame->findChildren<QWidget*>(QStringLiteral("attrLabel")))
            if (label->isVisible()) {
                ++labels;
                EXPECT_EQ(textCutIn(label, 2), "");
                EXPECT_EQ(wordSplitIn(label), "");
            }
        // Keeps the loop from passing on nothing: if the labels were renamed or hidden, no check
        // above would run.
        EXPECT_GE(labels, 8);
        for (QWidget* value : frame->findChildren<QWidget*>(QStringLiteral("attrValue")))
            if (value->isVisible()) {
                EXPECT_EQ(textCutIn(value, 1), "");
            }
        for (auto* editor : frame->findChildren<QLineEdit*>(QStringLiteral("attrEditor")))
            if (editor->isVisible() && editor->text().isEmpty()) {
                // The hint needs its own width plus 8 pixels: one of 150 pixels requires a box of
                // at least 158. Filled boxes are skipped because they do not show their hint.
                EXPECT_LE(editor->fontMetrics().horizontalAdvance(editor->placeholderText()) + 8, editor->width())
                    << editor->placeholderText().toStdString();
            }
        MemberEventHandler::closeAllMemberPage();
        // Waiting here makes sure result comes from this round's dialog before it is read.
        ASSERT_TRUE(waitUntil([&] { return closed; }));
        EXPECT_FALSE(result.isValid()) << "the close button returns no result";
    }
}
