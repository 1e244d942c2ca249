#pragma once
// Controller of the scanner field (RawKeyboardTextField): the digits collected
// since the owner last took them, the focus, and whether keys are taken at all.
#include "framework/rx.h"
#include "widgets/focus_node.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class TextFieldController : public QObject
{
    Q_OBJECT
public:
    explicit TextFieldController(QObject* parent = nullptr);

    // The collected digits; absent at first. The owner's Enter action reads
    // it and sets it absent (or empty).
    std::optional<QString> text;
    Rx<bool> hasFocus{false};
    FocusNode* const focusNode;
    // Runs after every key-down that the field handles.
    std::function<void()> keyCallback;
    // Keys are handled only while true; keys arriving while false are lost.
    bool enabled = true;

    // Makes hasFocus follow focusNode. Called once by the owner.
    void initFocus();

private:
    bool m_focusFollowed = false;
};
