#pragma once

#include <QString>
#include <functional>

class QWidget;

// The square "−" / "+" key beside a number of the label pages (gap, copies).
QWidget* labelStepperButton(const QString& text, std::function<void()> onTap, const QString& name);
