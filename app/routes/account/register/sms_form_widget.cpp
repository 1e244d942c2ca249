/*
 * Supplies the building blocks of the SMS forms: inputs, button, row and scrolling layout, the
 * tests with their toasts, and the sending of a request. The functions work on what they are given
 * and keep no state between calls. Tests run through passes, which reports the first failure.
 * After them submit shows the loading state, waits for the answer, and either shows the error and
 * leaves the page open or shows success and calls closePage.
 */
#include "routes/account/register/sms_form_widget.h"

#include "framework/size_adapter.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/ui/base_widget.h"
#include "framework/ui/navigator.h"
#include "http/http_answer.h"
#include "routes/account/widget/account_widgets.h"
#include "utils/string_util.h"
#include "widgets/common_edit_text_widget.h"
#include "widgets/custom_text_button_widget.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>
#include "widgets/focus_node.h"

namespace {

// QColor built from a plain number ignores the alpha byte, so both colours are opaque whatever
// their first two digits say.
const QColor kSmsFieldBorder(0xFFDCDFE6);
const QColor kHint(0xFFB0B3BA);

}  // namespace

QWidget* SmsFormWidget::field(const QString& objectName, TextEditingController* controller, FocusNode* focusNode,
                              const QString& hint, Kind kind, double width)
{
    CommonEditTextWidgetOptions options;
    options.width = width;
    options.borderRadius = 8;
    options.hintText = hint;
    options.hintStyle = FieldTextStyle{26, kHint};
    options.showRemoveIcon = true;
    options.focusNode = focusNode;
    // The keyboard types are hints to the input method, not checks: other characters can still
    // arrive, so the text has to be tested on its own. Only the password kind also sets
    // isPassword; plain text keeps the defaults.
    switch (kind) {
    case Kind::phone: options.keyboardType = Qt::ImhDialableCharactersOnly; break;
    case Kind::code: options.keyboardType = Qt::ImhDigitsOnly | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText; break;
    case Kind::text: break;
    case Kind::password:
        options.keyboardType = Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText;
        options.isPassword = true;
        break;
    }
    auto* box = new CommonEditTextWidget(controller, kRowHeight, kSmsFieldBorder, QMarginsF(24, 0, 16, 0), options);
    box->setObjectName(objectName);
    return box;
}

QWidget* SmsFormWidget::confirmButton(const QString& objectName, const QString& text, double width,
                                      std::function<void()> onPressed)
{
    CustomTextButtonWidget button;
    button.onPressed = std::move(onPressed);
    button.width = width;
    button.height = kRowHeight;
    button.text = text;
    button.textSize = 28;
    button.radius = 10;
    QWidget* widget = button.build();
    widget->setObjectName(objectName);
    return widget;
}

QWidget* SmsFormWidget::codeRow(QWidget* codeField, QWidget* codeButton, double gap)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(qRound(SizeAdapter::width(gap)));
    layout->addWidget(codeField);
    layout->addWidget(codeButton);
    return row;
}

QWidget* SmsFormWidget::scrollingPage(QWidget* column, QWidget* foot)
{
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    const int edge = qRound(SizeAdapter::height(40));
    // Without a foot the lower edge gets the same 40 as the upper one; a foot has to bring its own
    // distance from the edge.
    layout->setContentsMargins(0, edge, 0, foot ? 0 : edge);
    layout->setSpacing(0);
    // Equal stretches above and below centre the column in the space over the foot. When the
    // content is taller than the view they shrink to nothing and the page scrolls.
    layout->addStretch(1);
    layout->addWidget(column, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    if (foot) layout->addWidget(foot, 0, Qt::AlignHCenter);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("smsFormScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the body grow to the viewport's height. Otherwise it would keep its own size, and the
    // stretches would have no spare room to share.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    // The scroll area takes ownership of the body and switches its background filling on, so the
    // switch-off has to follow this call.
    scroll->setWidget(body);
    // The page's own background shows through; the scroll area would fill it.
    body->setAutoFillBackground(false);
    return scroll;
}

bool SmsFormWidget::checkPhone(const QString& phone)
{
    // Emptiness stands first, so an empty phone is reported as empty and not as badly formed.
    return passes({{phone.isEmpty(), "str_sjhmbnwk"}, {!StringUtil::matcherMobileNumber(phone), "str_sjhmgsbzq"}});
}

// Each pair is true when its test failed, with the text key to show. The first failure ends the
// run, so at most one toast appears; an empty list passes.
bool SmsFormWidget::passes(const std::vector<std::pair<bool, const char*>>& checks)
{
    for (const auto& [failed, key] : checks) {
        if (!failed) continue;
        ToastMan::show(trKey(QString::fromLatin1(key)));
        return false;
    }
    return true;
}

void SmsFormWidget::submit(BaseWidgetState* state, QCoro::Task<jsonmap::Json> request, const QString& successKey)
{
    state->showLoading();
    // The state is the connection's context, so the callback does not run once the state is
    // destroyed, and the raw pointer may be captured. The key is captured by copy because the
    // caller's string may be gone when the answer comes.
    QCoro::connect(answerOf(std::move(request)), state, [state, successKey](const HttpAnswer& answer) {
        state->hideLoading();
        // The page stays open after an error, so the user can correct the inputs and send them
        // again.
        if (answer.error) {
            ToastMan::show(answer.error->message);
            return;
        }
        ToastMan::show(trKey(successKey));
        closePage(state);
    });
}

void SmsFormWidget::closePage(BaseWidgetState* state)
{
    if (!state->mounted()) return;
    Navigator* navigator = Navigator::of(state->context());
    Route* route = Route::of(state->context());
    if (navigator == nullptr || route == nullptr) return;
    // Another page may lie on top when the answer comes. A plain pop would close that one, so this
    // page's own route is then removed from beneath it.
    if (navigator->topRoute() == route)
        navigator->pop();
    else
        navigator->removeRoute(route);
}
