#pragma once
// The two settings rows (a label and a choice or an inline text field) and the
// line under them.
#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class CommonWidget
{
public:
    // A row whose tap first takes the focus from the focused field of the
    // context, then runs the action; the value (else the grey placeholder)
    // sits at the right before a forward arrow.
    static QWidget* createLeftAndRightChoiceLabel(const QColor& arrowColor, QWidget* context,
                                                  const QString& placeholder, const QString& label,
                                                  std::function<void()> onTap, const std::optional<QString>& value);
    // A row with a right-aligned text field; every change reports the whole text.
    static QWidget* createLeftAndRightInputLabel(const QString& hint, std::function<void(const QString&)> onChanged,
                                                 const QString& label, const std::optional<QString>& text,
                                                 bool showDivider = true);
    // A line across the full width, 1 pixel, 0xFFEAEAEA.
    static QWidget* createDividerLine();
    // The band at the top of a payment success dialog: the success mark and
    // the text ("str_shouyinchengong" when none) in white on dark grey,
    // 220 design units high.
    static QWidget* buildSuccessHeader(const std::optional<QString>& text = std::nullopt);
};
