#pragma once
// The box shared by the two raw-keyboard fields: a framed, rounded box with a
// read-only display of the field's text (the hint while it is empty) and the
// caret after the last character. The display never edits: every key-down
// that reaches the box or its display goes to onKeyDown(), key-ups are
// swallowed, and typing through an input method, pasting and dropping are off.
#include "common/raw_key_rules.h"

#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QPointer>
#include <QWidget>

#include <optional>

class FocusNode;
class QLineEdit;

// A text look in design units: scaled by the width factor when shown.
struct FieldTextStyle
{
    double fontSize = 26;
    QColor color = QColor(Qt::black);
    int weight = 400;  // QFont::Weight scale (400 normal, 500 medium)

    QFont font() const;
};

struct RawKeyboardBoxLook
{
    double height = 60;
    std::optional<double> width;  // none: as wide as the parent allows
    double radius = 4;
    QColor backgroundColor = Qt::white;
    QColor borderColor = QColor(0xFFE0E0E0);
    QColor focusBorderColor = QColor(0xFF6C7DFF);
    FieldTextStyle textStyle;
    Qt::Alignment textAlign = Qt::AlignLeft;
    QMarginsF contentPadding;  // design units
    QString hintText;
    std::optional<FieldTextStyle> hintStyle;
};

class RawKeyboardBoxWidget : public QWidget
{
    Q_OBJECT
public:
    // The display box (tests type into it as a person would).
    QLineEdit* display() const { return m_display; }

protected:
    // `keyNode` takes the box, `displayNode` (may be null) the display inside it.
    RawKeyboardBoxWidget(RawKeyboardBoxLook look, FocusNode* keyNode, FocusNode* displayNode, QWidget* parent);

    virtual void onKeyDown(const RawKey& key) = 0;
    // A tap on the box or its display.
    virtual void onTap();
    // Shows the text (the hint while empty) and the border of the focus state.
    void render(const QString& text, bool focused);

    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QPointer<FocusNode> m_keyNode;
    QPointer<FocusNode> m_displayNode;

private:
    RawKeyboardBoxLook m_look;
    QLineEdit* m_display;
    bool m_focused = false;
    bool m_shownOnce = false;
};
