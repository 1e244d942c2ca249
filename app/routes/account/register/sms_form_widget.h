#pragma once
// What the registration and password-reset screens share: the bordered text
// boxes of the account pages, the code row, the blue confirm button, the
// scrolling page with a foot, the form checks and the submission. Sizes are
// design units.
#include <qcoro/qcorotask.h>

#include "models/json_mapping.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class BaseWidgetState;
class FocusNode;
class TextEditingController;

class SmsFormWidget
{
public:
    static constexpr double kRowHeight = 72;

    enum class Kind {
        phone,     // numeric keyboard
        code,      // numeric keyboard, kept out of the on-screen suggestions
        text,      // a name
        password,  // masked, with the eye button
    };

    // A text box with the clear button.
    static QWidget* field(const QString& objectName, TextEditingController* controller, FocusNode* focusNode,
                          const QString& hint, Kind kind, double width);
    // The blue confirm button; `width` none: all the width available.
    static QWidget* confirmButton(const QString& objectName, const QString& text, double width,
                                  std::function<void()> onPressed);
    // The code box with the get-code button beside it.
    static QWidget* codeRow(QWidget* codeField, QWidget* codeButton, double gap);
    // The column centred in the space above the foot (which may be none); the
    // whole page scrolls when the window is too low for it.
    static QWidget* scrollingPage(QWidget* column, QWidget* foot);

    // The phone tests before a code request or a submission: empty, then the
    // mobile pattern. A failure shows its toast.
    static bool checkPhone(const QString& phone);
    // The first failing check (true: failed) shows the text of its key; true
    // when none failed.
    static bool passes(const std::vector<std::pair<bool, const char*>>& checks);
    // Shows the page's loading overlay and POSTs the body; success: toast the
    // text of `successKey` and close the page; failure: toast the back end's
    // message, the form stays as it is.
    static void submit(BaseWidgetState* state, QCoro::Task<jsonmap::Json> request, const QString& successKey);
    // Removes the state's page from its page stack.
    static void closePage(BaseWidgetState* state);
};
