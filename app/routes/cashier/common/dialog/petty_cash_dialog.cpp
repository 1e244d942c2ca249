/*
 * Asks for an amount of petty cash and stays open until the back end has accepted it.
 * showForPettyCashService opens the route and waits for its result. Meanwhile the state keeps the
 * field and the keypad on one text, and both Enter and the confirm key lead to submitPettyCash.
 * That checks the text, sends the amount and, on success, calls close, which removes the route
 * with true and so lets the waiting coroutine go on. m_submitting holds off a second request while
 * one is running.
 */
#include "routes/cashier/common/dialog/petty_cash_dialog.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "framework/size_adapter.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/ui/nav.h"
#include "framework/while_alive.h"
#include "http/http_answer.h"
#include "routes/cashier/common/dialog/number_dialog_band.h"
#include "routes/common/service/petty_cash_service.h"
#include "widgets/number_key_board_widget.h"
#include "utils/log_util.h"
#include "utils/safe_util.h"
#include "widgets/common_raw_keyboard_text_field.h"
#include "widgets/raw_keyboard_text_field_controller.h"

namespace {

// The dialog's whole area: swallows every tap, so a tap outside the panel does nothing.
class TapSurface : public QWidget
{
protected:
    // An accepted mouse event is not passed on to the parent widget, so presses and releases that
    // the panel's widgets leave unhandled end here as well.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
};

// The title band: our own drawing of a soft blue band behind the title.
class TitleBand : public QWidget
{
public:
    explicit TitleBand(QString title) : m_title(std::move(title))
    {
        // Loaded once here instead of at each paint. If the picture cannot be loaded the pixmap is
        // null, and NumberDialogBand::paint draws its gradient instead.
        m_picture = QPixmap(QStringLiteral(":/images/img_member_01_bg.jpg"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        NumberDialogBand::paint(painter, *this, m_title, m_picture);
    }

private:
    QString m_title;
    QPixmap m_picture;
};

}  // namespace

BaseWidgetState* PettyCashDialog::getState()
{
    return new _PettyCashDialogState();
}

QCoro::Task<bool> PettyCashDialog::showForPettyCashService()
{
    DialogOptions options;
    options.barrierDismissible = false;
    const RouteFuture closed = Nav::dialog(new PettyCashDialog(), options);
    const QVariant result = co_await closed;
    // A route that ends without a value gives an invalid QVariant, which reads as false.
    co_return result.toBool();
}

void _PettyCashDialogState::initState()
{
    // Up to 7 integer digits and 2 decimals, so at most 9999999.99. The state is the controller's
    // parent and deletes it.
    _textFieldController = new RawKeyboardTextFieldController(PettyCashDialog::kMaxDecimals,
                                                              PettyCashDialog::kMaxIntegerDigits, std::nullopt, this);
    _textFieldController->initFocus();
    _textFieldController->textChangedCallback =
        whileAlive(this, [](_PettyCashDialogState* self) { self->followField(); });
    _textFieldController->focusChangedCallback =
        whileAlive(this, [](_PettyCashDialogState* self, bool) { self->followField(); });
}

// Hands the field's text to the keypad, which edits its own copy. After 12 typed on the keyboard,
// the key 5 gives 125; without this step the keypad would go on from its older text and overwrite
// the field.
void _PettyCashDialogState::followField()
{
    numberKeyBoardController.dataSource = _textFieldController->text.peek();
    keyBoardVersion.set(keyBoardVersion.peek() + 1);
}

QWidget* _PettyCashDialogState::build()
{
    auto* surface = new TapSurface();
    auto* outer = new QVBoxLayout(surface);
    outer->setContentsMargins(0, 0, 0, 0);

    auto* panel = new QWidget();
    panel->setObjectName(QStringLiteral("pettyCashPanel"));
    // Height and width both go through SizeAdapter::width, so the panel keeps its proportions of
    // 576 to 752 on any window.
    panel->setFixedSize(qRound(SizeAdapter::width(576)), qRound(SizeAdapter::width(752)));
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTitle());
    column->addWidget(buildTextField());
    column->addWidget(buildKeyBoard(), 1);

    // Centres the panel at its fixed size; the surface fills the rest. This also makes the panel a
    // descendant of the surface, which the search for the field below depends on.
    outer->addWidget(panel, 0, Qt::AlignCenter);
    // A tap anywhere in the dialog (a keypad key, the title, the panel) would
    // otherwise give the keyboard focus to the route around it: the surface
    // takes the tap's focus and hands it to the amount field.
    if (auto* field = surface->findChild<QWidget*>(QStringLiteral("pettyCashField"))) {
        // Reached when a child has the name pettyCashField, which buildTextField sets; the two
        // names have to stay equal.
        surface->setFocusPolicy(Qt::ClickFocus);
        surface->setFocusProxy(field);
    }
    return surface;
}

QWidget* _PettyCashDialogState::buildTitle()
{
    auto* title = new QWidget();
    auto* layout = new QVBoxLayout(title);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* band = new TitleBand(trKey(QStringLiteral("str_beiyongjin")));
    band->setFixedHeight(qRound(SizeAdapter::width(192)));
    layout->addWidget(band);
    auto* divider = new QWidget();
    // One real pixel at any scale, so the line neither vanishes nor thickens.
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette palette = divider->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(0xFFE7E8ED));
    divider->setPalette(palette);
    layout->addWidget(divider);
    // The close icon of the band is left out: the prompt has no way out but a submission.
    return title;
}

QWidget* _PettyCashDialogState::buildTextField()
{
    auto* box = new QWidget();
    auto* layout = new QVBoxLayout(box);
    const int margin = qRound(SizeAdapter::width(24));
    layout->setContentsMargins(margin, margin, margin, 0);
    CommonRawKeyboardTextFieldOptions options;
    options.look.height = 80;
    options.look.backgroundColor = QColor::fromRgba(0xFFF5F6FA);
    // Same colour as the background, so the field shows no visible frame.
    options.look.borderColor = QColor::fromRgba(0xFFF5F6FA);
    options.look.textStyle.fontSize = 36;
    options.look.textStyle.weight = 500;
    options.look.contentPadding = QMarginsF(20, 0, 20, 0);
    options.look.hintText = trKey(QStringLiteral("str_qsrbyje"));
    options.enterKeyCallback = whileAlive(this, [](_PettyCashDialogState* self) { self->submitPettyCash(); });
    auto* field = new CommonRawKeyboardTextField(_textFieldController, options);
    field->setObjectName(QStringLiteral("pettyCashField"));
    layout->addWidget(field);
    return box;
}

QWidget* _PettyCashDialogState::buildKeyBoard()
{
    NumberKeyBoardOptions options;
    // The same constants as for the field's controller in initState. With different limits the
    // keypad could write a text that the field would not take from the keyboard.
    options.limits.maxIntegerDigits = PettyCashDialog::kMaxIntegerDigits;
    options.limits.maxDecimals = PettyCashDialog::kMaxDecimals;
    options.onChange = whileAlive(this, [](_PettyCashDialogState* self, const std::optional<QString>& text) {
        // No text from the keypad becomes an empty field, which submitPettyCash refuses.
        self->_textFieldController->text.set(text.value_or(QString()));
    });
    options.onConfirm = whileAlive(this, [](_PettyCashDialogState* self) { self->submitPettyCash(); });
    auto* keyboard = new NumberKeyBoardWidget(&numberKeyBoardController, options);
    keyboard->setObjectName(QStringLiteral("pettyCashKeyBoard"));
    return keyboard;
}

void _PettyCashDialogState::onBuildFinish()
{
    BaseWidgetState::onBuildFinish();
    // Asked for after the build, when the field is there to take it.
    _textFieldController->focusNode->requestFocus();
}

void _PettyCashDialogState::submitPettyCash()
{
    // Enter and the confirm key both come here, and either may be pressed again while the request
    // is under way; without this the amount could be sent twice.
    if (m_submitting) return;
    const QString text = _textFieldController->text.peek();
    // An empty field is no amount (not 0).
    const std::optional<double> amount = text.isEmpty() ? std::nullopt : SafeUtil::stringToDoubleMaybeNull(text);
    if (!amount) {
        ToastMan::show(trKey(QStringLiteral("str_qsrbyje")));
        return;
    }
    // Only amounts below 0 are refused here; a typed 0 is sent.
    if (*amount < 0) {
        ToastMan::show(trKey(QStringLiteral("str_byjbnxyl")));
        return;
    }
    // Set after the checks, so a refused input does not block the next try, and before the request
    // starts.
    m_submitting = true;
    showLoading();
    // The state is the context, so the callback is dropped if the state is destroyed before the
    // answer comes.
    QCoro::connect(answerOf(PettyCashService::insertPettyCash(*amount)), this, [this](const HttpAnswer& answer) {
        // Cleared for both results: after an error the dialog stays open with the amount still in
        // the field, and it can be sent again.
        m_submitting = false;
        hideLoading();
        if (answer.error) {
            ToastMan::show(answer.error->message);
            return;
        }
        ToastMan::show(trKey(QStringLiteral("str_byjtjcg")));
        // Comes last, as it takes the dialog's route away.
        close(true);
    });
}

void _PettyCashDialogState::close(bool submitted)
{
    Route* route = Route::of(widget());
    // Removes the dialog's own route, found through its widget, instead of whichever route is on
    // top. Without a route or a navigator nothing happens.
    if (route && route->navigator()) route->navigator()->removeRoute(route, QVariant(submitted));
}
