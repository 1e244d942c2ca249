/*
 * Builds the member column of the settlement in its two forms: a login field with a button, and
 * the logged-in member's details. The login field writes into a shared text controller, and both
 * Enter and the button lead to one login routine that reads the text back from it. The details
 * start from a copy of the member controller's record; further rows are loaded asynchronously and
 * appear with a rebuild. The settlement controller can refuse a login or a logout, and the reason
 * is then shown as a toast. Customers' pay codes are dropped both while typing and before a login.
 */
#include "routes/cashier/settlement/widget/settle_member_widgets.h"

#include "common/raw_key_rules.h"
#include "framework/dependency_container.h"
#include "framework/size_adapter.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/ui/scan_fields.h"
#include "framework/while_alive.h"
#include "routes/member/member_controller.h"
#include "routes/cashier/settlement/settlement_controller.h"
#include "routes/cashier/settlement/widget/settle_text_field_controller.h"
#include "models/amount.h"
#include "utils/string_util.h"
#include "widgets/beside_or_above.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/custom_text_button_widget.h"
#include "widgets/network_image_widget.h"
#include "widgets/text_fit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>
#include <qcoro/qcorotask.h>

namespace {

// The header band of the member column, a deep blue gradient.
class MemberHeaderBand : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        gradient.setColorAt(0, QColor::fromRgba(0xFF4A5BE8));
        gradient.setColorAt(1, QColor::fromRgba(0xFF7B6CF6));
        painter.fillRect(rect(), gradient);
    }
};

// A door with an arrow out of it, in white.
class MemberLogoutMark : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The points below are fractions of the shorter side, so the mark scales as a whole: at 22
        // px the pen is 2.2 px wide. Drawing starts at the top left corner, so the mark expects a
        // square widget.
        const double s = std::min(width(), height());
        painter.setPen(QPen(Qt::white, s * 0.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF door[] = {{s * 0.45, s * 0.15}, {s * 0.15, s * 0.15}, {s * 0.15, s * 0.85}, {s * 0.45, s * 0.85}};
        painter.drawPolyline(door, 4);
        painter.drawLine(QPointF(s * 0.4, s * 0.5), QPointF(s * 0.88, s * 0.5));
        const QPointF head[] = {{s * 0.7, s * 0.32}, {s * 0.88, s * 0.5}, {s * 0.7, s * 0.68}};
        painter.drawPolyline(head, 3);
    }
};

// One figure over its caption. `labelKey` is a translation key, resolved now, so a change of
// language needs a rebuild; `name` becomes the object name of the figure, not of the box.
QWidget* memberFigure(const QString& value, const char* labelKey, const char* name)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(roundPx(SizeAdapter::width(4)));
    // A long figure (13 digits) gets smaller rather than cut.
    auto* figure = new FittingTextLabel(value, CommonTextStyle::setStyle(28, QColor::fromRgba(0xFF222222)), 1,
                                        Qt::AlignHCenter, 0.6);
    figure->setObjectName(QLatin1String(name));
    column->addWidget(figure);
    column->addWidget(CommonText::of(trKey(QLatin1String(labelKey)), 20, QColor::fromRgba(0xFF8B95AA),
                                     {.maxLines = 1, .textAlign = Qt::AlignHCenter}));
    return box;
}

// A button of the member column; a long label (English) wraps to a second
// line and shrinks where a word is still too wide.
QWidget* memberActionButton(const char* key)
{
    auto* label = new FittingTextLabel(trKey(QLatin1String(key)),
                                       CommonTextStyle::setStyle(16, QColor::fromRgba(0xFF6C7DFF)), 2, Qt::AlignCenter);
    auto* box = new QWidget;
    // The label and its box let the mouse through, so that a press lands on the click widget
    // around them.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(box);
    const int side = roundPx(SizeAdapter::width(4));
    layout->setContentsMargins(side, 0, side, 0);
    layout->addWidget(label, 0, Qt::AlignVCenter);
    auto* button = new CustomClickWidget(box, {.height = 48,
                                               .radius = 6,
                                               .backgroundColor = QColor::fromRgba(0xFFF0F2FF),
                                               .highlightColor = QColor::fromRgba(0xFFE0E4FF)});
    // The label's width is ignored: together with equal stretch in the row, the buttons come out
    // equally wide whatever the length of their texts.
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return button;
}

}  // namespace

// ---- member information ----------------------------------------------------------

BaseWidgetState* MemberInfoWidget::getState()
{
    return new _MemberInfoState();
}

// The record is copied, so the column keeps its content even when the controller's record goes
// away. Without a logged-in member the copy stays empty, has no id, and doQuery() then loads
// nothing.
void _MemberInfoState::initState()
{
    memberController = Di::find<MemberController>();
    settlementController = Di::find<SettlementController>();
    if (memberController && memberController->memberInfo) member = *memberController->memberInfo;
}

// The column is built from the record alone first; the detail rows follow when the query started
// here has finished.
void _MemberInfoState::onBuildFinish()
{
    BaseWidgetState::onBuildFinish();
    doQuery();
}

void _MemberInfoState::doQuery()
{
    // Without an id there is nobody to ask for; `loaded` stays false and the rows stay empty.
    if (!member.id) return;
    // `this` is the context of the connection: if the state is destroyed before the answer
    // arrives, the callback is not run and touches no dead members.
    QCoro::connect(SettleMemberInfoService::load(member), this, [this](SettleMemberInfo loadedInfo) {
        // Stored as a member because build() makes the rows again from it. From here on
        // `loadedInfo` is moved from, so the next line must use `info`.
        info = std::move(loadedInfo);
        showAttrDatas = SettleMemberInfoService::createShowAttrDatas(member, info);
        loaded = true;
        onRefreshState();
    });
}

// The settlement has the first say: a refusal is a translation key, shown as a toast, and the
// member stays logged in. Without either controller a tap does nothing.
void _MemberInfoState::logout()
{
    if (!settlementController || !memberController) return;
    if (const std::optional<QString> refusal = settlementController->memberLogoutRefusal()) {
        ToastMan::show(trKey(*refusal));
        return;
    }
    memberController->logout();
}

// Makes the whole column anew from `member` and `info`. The record is refreshed just while the
// controller still holds the same member id; after a logout or a change of member the old copy
// stays, so the rows of one member are never mixed with the record of another. From top to bottom
// come the header band, balance and points, the buttons and the scrolling rows.
QWidget* _MemberInfoState::build()
{
    // Later changes of the record (points after a payment) show at the next build.
    if (memberController && memberController->memberInfo && memberController->memberInfo->id == member.id)
        member = *memberController->memberInfo;
    // Rows made anew: their labels follow the language, their values the record.
    if (loaded) showAttrDatas = SettleMemberInfoService::createShowAttrDatas(member, info);

    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("memberInfo"));
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new MemberHeaderBand;
    header->setFixedHeight(roundPx(SizeAdapter::width(300)));
    auto* headerColumn = new QVBoxLayout(header);
    const int pad = roundPx(SizeAdapter::width(16));
    headerColumn->setContentsMargins(pad, pad, pad, pad);
    headerColumn->setSpacing(roundPx(SizeAdapter::width(6)));

    auto* topRow = new QHBoxLayout;
    // The stretch before it pushes the logout button to the right edge.
    topRow->addStretch(1);
    auto* logoutContent = new QWidget;
    auto* logoutRow = new QHBoxLayout(logoutContent);
    logoutRow->setContentsMargins(0, 0, 0, 0);
    logoutRow->setSpacing(roundPx(SizeAdapter::width(4)));
    auto* mark = new MemberLogoutMark;
    mark->setFixedSize(roundPx(SizeAdapter::width(22)), roundPx(SizeAdapter::width(22)));
    logoutRow->addWidget(mark);
    auto* logoutText = CommonText::of(trKey(QStringLiteral("str_tuichu")), 18, Qt::white, {.maxLines = 1});
    // Whole in every language: the header has the room (with a pixel or two
    // more than the size hint, which measures a little short of the wrapping).
    logoutText->setMinimumWidth(logoutText->sizeHint().width() + roundPx(SizeAdapter::width(4)));
    logoutRow->addWidget(logoutText);
    auto* logoutButton =
        new CustomClickWidget(logoutContent, {.onTapCallback = whileAlive(this, &_MemberInfoState::logout)});
    logoutButton->setObjectName(QStringLiteral("memberLogout"));
    topRow->addWidget(logoutButton);
    headerColumn->addLayout(topRow);

    NetworkImageWidget::Options picture;
    picture.width = 128;
    picture.height = 128;
    // Half of the side, so that the square picture is cut to a circle.
    picture.radius = 64;
    // A missing and an empty address are treated alike: the url is not set and the placeholder
    // stands in.
    if (member.imageUrl && !member.imageUrl->empty()) picture.url = QString::fromStdString(*member.imageUrl);
    picture.placeholder = QStringLiteral("images/icon_account_default.jpg");
    headerColumn->addWidget(new NetworkImageWidget(picture), 0, Qt::AlignHCenter);
    // A long name takes two lines, a little smaller where a word needs it.
    auto* name = new FittingTextLabel(QString::fromStdString(member.name.value_or("")),
                                      CommonTextStyle::setStyle(26, Qt::white), 2, Qt::AlignHCenter, 0.7);
    name->setObjectName(QStringLiteral("memberName"));
    headerColumn->addWidget(name);
    auto* phoneRow = new QHBoxLayout;
    // This stretch and the one after the badge centre the phone number and the level as one group.
    phoneRow->addStretch(1);
    auto* phone = CommonText::of(StringUtil::formatPhoneNumber(QString::fromStdString(member.phone.value_or(""))), 20,
                                 Qt::white, {.maxLines = 1});
    phone->setObjectName(QStringLiteral("memberPhone"));
    phoneRow->addWidget(phone);
    // The badge has a background and padding, so an empty level name would still draw a small
    // yellow patch; it is left out instead.
    if (member.memberLevelName && !member.memberLevelName->empty()) {
        auto* level = CommonText::of(QString::fromStdString(*member.memberLevelName), 16, QColor::fromRgba(0xFF7A5A00),
                                     {.maxLines = 1});
        level->setStyleSheet(QStringLiteral("background:#FFD666;border-radius:%1px;padding:1px 8px;")
                                 .arg(roundPx(SizeAdapter::width(10))));
        phoneRow->addWidget(level);
    }
    phoneRow->addStretch(1);
    headerColumn->addLayout(phoneRow);
    column->addWidget(header);

    // A missing balance or point count is shown as zero. Points are rounded to the nearest whole
    // number with halves going away from zero, so 12.5 is shown as 13.
    auto* figures = new QWidget;
    auto* figureRow = new QHBoxLayout(figures);
    figureRow->setContentsMargins(pad, pad, pad, pad);
    // Side by side, or the points under the balance where long figures need the room.
    figureRow->addWidget(new BesideOrAbove(
        memberFigure(Amount::fromReal(member.balance.value_or(0.0)).toMoneyText(), "str_yuee", "memberBalance"),
        memberFigure(QString::number(std::llround(member.point.value_or(0.0))), "str_jifen", "memberPoint"),
        figureRow->spacing(), roundPx(SizeAdapter::width(8))));
    column->addWidget(figures);

    auto* buttons = new QWidget;
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(pad, 0, pad, pad);
    buttonRow->setSpacing(roundPx(SizeAdapter::width(8)));
    // These are translation keys, in the order of the buttons from left to right. The equal
    // stretch works with the ignored width hint of memberActionButton().
    for (const char* key : {"str_goumaicika", "str_jifendikou", "str_chuzhichonzhi"})
        buttonRow->addWidget(memberActionButton(key), 1);
    column->addWidget(buttons);

    auto* rows = new QWidget;
    rows->setObjectName(QStringLiteral("memberRows"));
    auto* rowColumn = new QVBoxLayout(rows);
    rowColumn->setContentsMargins(pad, 0, pad, pad);
    rowColumn->setSpacing(roundPx(SizeAdapter::width(10)));
    // A row without a key or value still takes its line: a missing key leaves the colon alone, a
    // missing value an empty label.
    for (const MemberInfoAttrShowInfoBean& row : showAttrDatas) {
        auto* line = new QWidget;
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        // A long label (English) wraps and, where a word is still too wide, shrinks.
        auto* label =
            new FittingTextLabel(QString::fromStdString(row.key.value_or("")) + QStringLiteral("："),
                                 CommonTextStyle::setStyle(18, QColor::fromRgba(0xFF8B95AA)), 2, Qt::AlignLeft);
        label->setObjectName(QStringLiteral("memberRowLabel"));
        layout->addWidget(label, 1);
        // A text wraps between its words; one without a space (a mail address)
        // shrinks before it is broken.
        const QString text = QString::fromStdString(row.value.value_or(""));
        // The space decides the kind of label: "12 Main Street" can wrap onto two lines, while
        // "name@example" has no place to break and goes into the shrinking label.
        CommonTextLabel* value =
            text.contains(QLatin1Char(' '))
                ? CommonText::of(text, 18, QColor::fromRgba(0xFF222222), {.maxLines = 2})
                : new FittingTextLabel(text, CommonTextStyle::setStyle(18, QColor::fromRgba(0xFF222222)), 2,
                                       Qt::AlignLeft);
        value->setObjectName(QStringLiteral("memberRowValue"));
        // With stretches of 1 and 2, the value gets about two thirds of the line and the label one
        // third.
        layout->addWidget(value, 2);
        rowColumn->addWidget(line);
    }
    // Takes up the spare height, so that a few rows stay together at the top rather than spread
    // over the column.
    rowColumn->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The rows take the width of the view, which makes long texts wrap; without this they would
    // keep their own width, and with the horizontal bar off the end could not be reached.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(rows);
    // The rows get the remaining height and scroll in it, while the header, figures and buttons
    // stay in place.
    column->addWidget(scroll, 1);
    return root;
}

// ---- login field ----------------------------------------------------------------------

SettleMemberLoginTextField::SettleMemberLoginTextField(SettleTextFieldController* controller,
                                                       std::function<void()> onSubmit, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_onSubmit(std::move(onSubmit))
{
    // The field can be built without a controller. It then shows its hint and takes no text.
    setObjectName(QStringLiteral("memberLoginField"));
    // Focus comes from a click or from the focus node, not from tabbing through the page.
    setFocusPolicy(Qt::ClickFocus);
    // With no input method in between, digits arrive as plain key events, which is what
    // keyPressEvent() reads.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setFixedSize(roundPx(SizeAdapter::width(225)), roundPx(SizeAdapter::width(48)));
    if (m_controller) {
        // Ties the controller's focus node to this widget; mousePressEvent() later asks for the
        // focus through that node.
        m_controller->focusNode->attach(this);
        // The text can also be changed from outside, by a scan for instance, so the repaint hangs
        // on the text itself and not on the key events.
        m_textWatch = m_controller->text.listen([this] { update(); });
        m_focusWatch = m_controller->hasFocus.listen([this] { update(); });
        // A member's number or card, which a scanner may type.
        const QPointer<SettleTextFieldController> held(m_controller);
        // The two callbacks hold a guarded pointer instead of `this`: once the controller is gone,
        // reading gives an empty text and writing does nothing.
        ScanFields::mark(
            this, ScanFields::Kind::takesCodes, [held] { return held ? held->text.peek() : QString(); },
            [held](const QString& text) {
                if (held) held->text.set(text);
            });
    }
}

// Returns the typed text or, when it is empty, the translated hint. The hint is never written into
// the controller, so a login cannot send it.
QString SettleMemberLoginTextField::formatValue() const
{
    const QString text = m_controller ? m_controller->text.peek() : QString();
    return text.isEmpty() ? trKey(QStringLiteral("str_srhysjh")) : text;
}

// Takes digits, Backspace and Enter, and accepts every key so that none reaches the parent
// widgets. The key is first offered to the pay code check, and a key that is dropped there does
// nothing further here.
void SettleMemberLoginTextField::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    if (!m_controller) return;
    // A customer's pay code scanned in here is no member's number.
    if (m_controller->dropsPayCode(RawKey::fromEvent(*event))) {
        // Repaints, as the check may have changed what the field has to show.
        update();
        return;
    }
    const QString label = event->text();
    // The flag starts as true, so a key without text, such as Shift, passes the loop; the separate
    // test for an empty label below keeps it out. "7" is appended, "a" is not.
    bool digits = true;
    for (const QChar c : label) digits = digits && c.isDigit();
    // Taken before a digit is appended. Backspace is no digit, so in its branch this is still the
    // current text: "138" becomes "13".
    const QString before = m_controller->text.peek();
    if (digits && !label.isEmpty()) {
        m_controller->text.set(before + label);
        if (m_controller->onTextChanged) m_controller->onTextChanged();
    }
    // The login may rebuild the member column, this field with it.
    const auto redraw = whileAlive(this, [](SettleMemberLoginTextField* self) { self->update(); });
    // The text is already complete at this point, so the submit callback reads the last digit too.
    // Other keys that are neither digits nor Backspace leave the text alone.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (m_onSubmit) m_onSubmit();
    } else if (event->key() == Qt::Key_Backspace && !before.isEmpty()) {
        m_controller->text.set(before.chopped(1));
        if (m_controller->onTextChanged) m_controller->onTextChanged();
    }
    // Last on purpose: after a submit the field may be gone, so no line following it may use a
    // member, and the repaint goes through the guarded call.
    redraw();
}

void SettleMemberLoginTextField::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // Asked for through the controller's node rather than with setFocus(), so that focus has a
    // single path for all fields using such a controller.
    if (m_controller) m_controller->focusNode->requestFocus();
}

void SettleMemberLoginTextField::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_controller) return;
    // Attached again although the constructor did so, because another field on the same controller
    // may have attached in between. It has to come before widgetShown(), which speaks for the
    // attached widget.
    m_controller->focusNode->attach(this);
    m_controller->focusNode->widgetShown();
}

void SettleMemberLoginTextField::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The field that receives the focus claims the node, whichever way the focus came.
    if (m_controller) m_controller->focusNode->attach(this);
}

void SettleMemberLoginTextField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool focused = m_controller && m_controller->hasFocus.peek();
    // One pixel inside the widget, so that the 2 px frame of the focused field is not cut at the
    // edge.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath frame;
    frame.addRoundedRect(box, SizeAdapter::width(6), SizeAdapter::width(6));
    painter.fillPath(frame, Qt::white);
    painter.setPen(QPen(focused ? QColor::fromRgba(0xFF6C7DFF) : QColor::fromRgba(0xFFD9DCE6), focused ? 2 : 1));
    painter.drawPath(frame);
    QFont font = this->font();
    font.setPixelSize(std::max(1, roundPx(SizeAdapter::textSize(20))));
    painter.setFont(font);
    // Decides both the colour and the line rule below: typed text is dark and stays on one line,
    // the hint is pale and may take two.
    const bool typed = m_controller && !m_controller->text.peek().isEmpty();
    painter.setPen(typed ? QColor::fromRgba(0xFF222222) : QColor::fromRgba(0xFFA8B1C8));
    // The English hint is wider than the box made for the Chinese one: a
    // little smaller on one line where that is enough, else on two lines,
    // rather than too small to read.
    const QRectF room = box.adjusted(SizeAdapter::width(8), 0, -SizeAdapter::width(8), 0);
    const QString shown = formatValue();
    // The 0.75 is the limit for a hint on one line: 20 px text goes no lower than 15.
    const QFont oneLine = TextFit::fitted(font, shown, int(room.width()), 0.75);
    // Measured again because fitting stops at its limit even if the text is still too wide. At
    // scale 1 the room is 207 px: a hint of 260 px shrinks to 195 and fits, one of 300 px only
    // gets down to 225 and goes on to two lines. Typed text may shrink to half instead of
    // wrapping.
    if (typed || QFontMetricsF(oneLine).horizontalAdvance(shown) <= room.width()) {
        painter.setFont(TextFit::fitted(font, shown, int(room.width()), 0.5));
        painter.drawText(room, Qt::AlignCenter, shown);
        return;
    }
    QFont twoLines = TextFit::fittedLines(font, shown, int(room.width()), 2, 0.5);
    // Both lines within the box's height.
    const double lineRoom = room.height() / 2.0;
    // The fit before looked at the width; this loop takes care of the height. A 48 px field leaves
    // 46 px inside the frame, so 23 per line, and the font loses a pixel at a time until a line
    // fits. It stops at 1 px, the smallest valid size.
    while (twoLines.pixelSize() > 1 && drawnLineHeight(shown, twoLines) > lineRoom)
        twoLines.setPixelSize(twoLines.pixelSize() - 1);
    painter.setFont(twoLines);
    // The wrap flag is needed here: without it the text would be drawn on one line, ignoring the
    // fit for two.
    painter.drawText(room, Qt::AlignCenter | Qt::TextWordWrap, shown);
}

// ---- login ------------------------------------------------------------------------------

MemberLoginWidget::MemberLoginWidget(SettleTextFieldController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("memberLogin"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(roundPx(SizeAdapter::width(20)));

    auto* header = new MemberHeaderBand;
    header->setFixedHeight(roundPx(SizeAdapter::width(220)));
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->addStretch(1);
    NetworkImageWidget::Options picture;
    picture.width = 96;
    picture.height = 96;
    picture.radius = 48;
    // Nobody is logged in yet, so no url is set and the placeholder is what shows.
    picture.placeholder = QStringLiteral("images/icon_account_default.jpg");
    headerColumn->addWidget(new NetworkImageWidget(picture), 0, Qt::AlignHCenter);
    headerColumn->addWidget(CommonText::of(trKey(QStringLiteral("str_huiyuandenglu")), 26, Qt::white,
                                           {.maxLines = 1, .textAlign = Qt::AlignHCenter}));
    headerColumn->addStretch(1);
    column->addWidget(header);

    // One callback serves both the Enter key of the field and the button, so the two cannot drift
    // apart. It is tied to this widget's lifetime.
    const auto submit = whileAlive(this, &MemberLoginWidget::login);
    // The field shares the controller with this widget: what is typed there is what login() reads.
    column->addWidget(new SettleMemberLoginTextField(controller, submit), 0, Qt::AlignHCenter);
    CustomTextButtonWidget button;
    button.width = 225;
    button.height = 48;
    button.radius = 6;
    button.text = trKey(QStringLiteral("str_huiyuandenglu"));
    button.textSize = 20;
    button.onPressed = submit;
    QWidget* built = button.build();
    built->setObjectName(QStringLiteral("memberLoginButton"));
    column->addWidget(built, 0, Qt::AlignHCenter);
    auto* note = CommonText::of(trKey(QStringLiteral("str_zcsmsksudfs")), 16, QColor::fromRgba(0xFF8B95AA),
                                {.maxLines = 2, .textAlign = Qt::AlignHCenter});
    column->addWidget(note);
    // Keeps the parts together at the top when the column is higher than they need.
    column->addStretch(1);
}

// Checks first, then sends. The controllers are looked up at each call, and if one is missing
// nothing happens.
void MemberLoginWidget::login()
{
    auto* settlement = Di::find<SettlementController>();
    auto* member = Di::find<MemberController>();
    if (!settlement || !member || !m_controller) return;
    const QString text = m_controller->text.peek();
    // A customer's pay code is no member's number: dropped, never sent.
    if (StringUtil::matcherMobilePayCode(text)) {
        m_controller->text.set(QString());
        return;
    }
    // On a refusal the typed text stays in the field, so that the cashier can correct it instead
    // of typing it all again.
    if (const std::optional<QString> refusal = settlement->memberLoginRefusal(text)) {
        ToastMan::show(trKey(*refusal));
        return;
    }
    // The callback empties the field. It is bound to the controller and not to this widget,
    // because the login may replace the column before the callback runs, while the text to clear
    // lives in the controller.
    member->login(text, whileAlive(m_controller, [](SettleTextFieldController* field) { field->text.set(QString()); }));
}
