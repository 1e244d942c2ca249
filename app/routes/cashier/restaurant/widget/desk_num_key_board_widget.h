#pragma once
// The diners keypad of the table cart screen: it slides in over the cart pane
// (page stack 7006) and asks for the number of diners of the current table.
// At most two digits can be typed (a leading zero stays: "0", "7" give "07");
// the stepper's plus has no upper limit and its minus stops at 0. Confirm
// closes the pane and hands the entry (possibly empty) to the confirm action;
// a tap on the pane outside the keys closes it without an answer.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class AssetImageView;
class CommonTextLabel;

// The entry and its rules, apart from the keys that drive it.
class DinersEntry
{
public:
    explicit DinersEntry(QString text = QString()) : m_text(std::move(text)) {}

    const QString& text() const { return m_text; }
    // A digit key; refused once the entry holds two characters.
    void typeKey(const QString& key);
    void deleteLast();
    void plus();
    void minus();
    // The minus step would change the entry.
    bool canMinus() const;

    static constexpr int kMaxTypedDigits = 2;

private:
    QString m_text;
};

class DeskNumKeyBoardWidget : public QWidget
{
    Q_OBJECT
public:
    using ConfirmAction = std::function<void(const QString& entry)>;
    using CloseAction = std::function<void()>;

    // `close` clears the cart's pane flag and pops the pane (the cart screen gives it).
    DeskNumKeyBoardWidget(int startNumber, ConfirmAction confirm, CloseAction close, QWidget* parent = nullptr);

    static constexpr const char* kDeleteKey = "DEL";
    static constexpr const char* kConfirmKey = "OK";

    QWidget* buildKeyButton(const QString& key);
    void onButtonClicked(const QString& key);
    void onPlus();
    void onMinus();
    // Closes without confirming.
    void dismiss();

    QString entry() const { return m_entry.text(); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void showEntry();

    DinersEntry m_entry;
    ConfirmAction m_confirm;
    CloseAction m_close;
    bool m_closed = false;
    QPointer<CommonTextLabel> m_entryText;
    QPointer<AssetImageView> m_minusIcon;
};
