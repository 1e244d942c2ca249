#pragma once
// The remark input: a white panel over the upper part of the screen with a
// character limit, a counter of the characters still allowed and the buttons
// clear, cancel and done. It closes with a TextInputResult on done, with
// nothing otherwise.
#include "framework/route_future.h"
#include "framework/ui/base_widget.h"

#include <QMetaType>
#include <QString>

#include <optional>

struct TextInputResult
{
    QString text;
};
Q_DECLARE_METATYPE(TextInputResult)

class CommonTextInputComponent : public BaseWidget
{
    Q_OBJECT
public:
    CommonTextInputComponent(std::optional<QString> text, QString hint, int maxWordSize, QWidget* parent = nullptr);

    // Opens the component over the screen (the screen stays visible below)
    // and completes with a TextInputResult, or an invalid value.
    static RouteFuture open(std::optional<QString> text, QString hint, int maxWordSize);

    // The text after the last change; the initial text until then.
    std::optional<QString> text;
    QString hint;
    int maxWordSize;

    BaseWidgetState* getState() override;
};

class QPlainTextEdit;
class QLabel;

class _CommonTextInputComponentState : public BaseWidgetState
{
    Q_OBJECT
public:
    QWidget* build() override;

    // Characters still allowed: all while the text is empty, none when it is longer.
    int computeMaxWordSize() const;

    QPlainTextEdit* editor() const { return m_editor; }
    QLabel* counter() const { return m_counter; }

private:
    CommonTextInputComponent* page() const { return widgetAs<CommonTextInputComponent>(); }
    void onEdited();

    QPlainTextEdit* m_editor = nullptr;
    QLabel* m_counter = nullptr;
};
