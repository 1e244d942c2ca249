/*
 * Creates the focus node at construction; hasFocus follows it only after initFocus.
 */
#include "widgets/text_field_controller.h"

TextFieldController::TextFieldController(QObject* parent) : QObject(parent), focusNode(new FocusNode(this)) {}

void TextFieldController::initFocus()
{
    // A second call would follow the node twice.
    if (m_focusFollowed) return;
    m_focusFollowed = true;
    followFocus(focusNode, hasFocus, "TextFieldController");
}
