#pragma once
// When a cart page's scanner field may take the keyboard focus: only while
// nothing lies over the page (a dialog or page on any stack that holds it,
// the loading overlay) and no other input of the page (a search field, an
// editor) has the focus. The tills' scanner fields (CartScanner) keep their
// focus by this rule.

class QWidget;
class TextFieldController;

namespace ScannerFocusRule {

bool mayTakeFocus(QWidget* page, const TextFieldController* scanner);

// A field that takes typed text (or lies inside one).
bool isTextInput(QWidget* widget);

}  // namespace ScannerFocusRule
