// A scanner's code told from typing by the keys' own stamps, and what a
// question keeps from the page behind it and from its own fields: a scan
// reaches only a field that takes codes, anything else gets nothing of it and
// the code is named; a press whose widget a question covers by the release
// taps nothing.
#include "uikit_fixture.h"

#include "framework/scan_pace.h"
#include "framework/translations.h"
#include "framework/ui/nav.h"
#include "framework/ui/overlay_slot.h"
#include "framework/ui/scan_fields.h"
#include "support/window_keys.h"
#include "widgets/custom_click_widget.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>
#include <vector>

namespace {

struct Key
{
    QChar c;  // '\n': Enter
    quint64 at;
    bool repeat = false;
};

// Keys `gap` ms apart from `start`, then Enter `enterGap` after the last.
std::vector<Key> keys(const QString& code, quint64 start, quint64 gap, quint64 enterGap)
{
    std::vector<Key> typed;
    quint64 at = start;
    for (const QChar c : code) {
        typed.push_back({c, at});
        at += gap;
    }
    typed.push_back({QLatin1Char('\n'), at - gap + enterGap});
    return typed;
}

}  // namespace

TEST(ScanPaceTest, ACodeIsAQuickRunOfFourOrMoreKeysEndedByAQuickEnter)
{
    struct Case
    {
        const char* what;
        std::vector<Key> typed;
        // The code the Enter ends; empty: typed by hand.
        QString scan;
    };
    std::vector<Key> paused = keys(QStringLiteral("123"), 1000, 5, 5);
    paused.pop_back();
    for (const Key& key : keys(QStringLiteral("6920459905180"), 1200, 5, 5)) paused.push_back(key);
    // X11 stamps keys in 32 bits: its clock wraps to 0 every 49 days.
    std::vector<Key> wrapped = keys(QStringLiteral("69204599"), 4294967280ull, 5, 5);
    for (Key& key : wrapped) key.at &= 0xFFFFFFFFull;
    std::vector<Key> backwards = keys(QStringLiteral("69204599"), 5000, 5, 5);
    for (std::size_t i = 4; i < backwards.size(); ++i) backwards[i].at -= 1000;
    std::vector<Key> repeated = keys(QStringLiteral("11111"), 1000, 30, 30);
    for (Key& key : repeated) key.repeat = key.c != QLatin1Char('\n');
    const std::vector<Case> cases = {
        {"a goods' code, 5 ms a key", keys(QStringLiteral("6920459905180"), 1000, 5, 5),
         QStringLiteral("6920459905180")},
        {"a weighed goods' five digits", keys(QStringLiteral("20006"), 1000, 2, 2), QStringLiteral("20006")},
        {"a slow cordless scanner, 40 ms a key", keys(QStringLiteral("6920459905180"), 1000, 40, 40),
         QStringLiteral("6920459905180")},
        {"a weight typed by hand, 100 ms a key", keys(QStringLiteral("12.35"), 1000, 100, 100), {}},
        {"a fast hand, 80 ms a key", keys(QStringLiteral("1234"), 1000, 80, 80), {}},
        {"three quick digits: too short for a code", keys(QStringLiteral("125"), 1000, 5, 5), {}},
        {"a quick code whose Enter comes by hand", keys(QStringLiteral("6920459905180"), 1000, 5, 300), {}},
        {"keys of no known time (made by the program)", keys(QStringLiteral("6920459905180"), 0, 0, 0), {}},
        {"a pause ends the run: the code is what came after it", paused, QStringLiteral("6920459905180")},
        {"a key held down repeats itself quickly", repeated, {}},
        {"the window system's clock wraps within the code", wrapped, QStringLiteral("69204599")},
        {"a key stamped before the one before it starts a run", backwards, QStringLiteral("4599")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScanPace pace;
        ScanPace::Step last = ScanPace::Step::typing;
        for (const Key& key : c.typed) {
            const bool enter = key.c == QLatin1Char('\n');
            last = pace.feed(enter, enter ? QString() : QString(key.c), key.at, key.repeat);
        }
        if (c.scan.isEmpty()) {
            EXPECT_EQ(last, ScanPace::Step::enter);
        } else {
            EXPECT_EQ(last, ScanPace::Step::scanEnds);
            EXPECT_EQ(pace.code(), c.scan);
        }
    }
}

class QuestionGuardTest : public UiKitTest
{
protected:
    void SetUp() override
    {
        UiKitTest::SetUp();
        makeFrame(QSize(1000, 700), [this] {
            auto* page = new QWidget;
            auto* layout = new QVBoxLayout(page);
            search = lineEdit(QStringLiteral("search"));
            layout->addWidget(search);
            weight = lineEdit(QStringLiteral("weight"));
            ScanFields::mark(
                weight, ScanFields::Kind::refusesCodes, [this] { return weight->text(); },
                [this](const QString& text) { weight->setText(text); });
            layout->addWidget(weight);
            button = new QPushButton(QStringLiteral("收银"));
            button->setObjectName(QStringLiteral("button"));
            button->setMinimumHeight(120);
            QObject::connect(button, &QPushButton::clicked, [this] { ++taps; });
            layout->addWidget(button);
            tapBox = new CustomClickWidget(new QLabel(QStringLiteral("挂单")),
                                           {.height = 120, .onTapCallback = [this] { ++taps; }});
            layout->addWidget(tapBox);
            return page;
        });
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        pump();
    }
    QLineEdit* lineEdit(const QString& name)
    {
        auto* edit = new QLineEdit;
        edit->setObjectName(name);
        QObject::connect(edit, &QLineEdit::returnPressed, [this, edit] { entered << edit->objectName(); });
        return edit;
    }
    // A dialog over the page with a field of its own, or one marked to take codes.
    QLineEdit* openDialog(bool takesCodes)
    {
        auto* panel = new QWidget;
        auto* layout = new QVBoxLayout(panel);
        QLineEdit* field = lineEdit(takesCodes ? QStringLiteral("memberNumber") : QStringLiteral("reason"));
        if (takesCodes)
            ScanFields::mark(
                field, ScanFields::Kind::takesCodes, [field] { return field->text(); },
                [field](const QString& text) { field->setText(text); });
        layout->addWidget(field);
        (void)Nav::dialog(panel);
        pump();
        field->setFocus();
        pump();
        return field;
    }
    QString toast() const { return frame->overlay()->toastText(); }
    QWidget* focused(QWidget* widget)
    {
        widget->setFocus();
        pump();
        return widget;
    }

    QPointer<QLineEdit> search;
    QPointer<QLineEdit> weight;
    QPointer<QPushButton> button;
    QPointer<QWidget> tapBox;
    QStringList entered;
    int taps = 0;
};

// The same code scanned, then typed by hand, into each kind of field: a scan
// reaches only a field of a page or one made for codes; elsewhere the field
// keeps what it held before and its Enter never comes, and the code is named.
TEST_F(QuestionGuardTest, AScanReachesOnlyAFieldThatTakesCodes)
{
    const QString code = QStringLiteral("6920459905180");
    struct Case
    {
        const char* what;
        std::function<QWidget*()> focus;
        bool takesScan;
    };
    const std::vector<Case> cases = {
        {"a page's search field", [this] { return focused(search); }, true},
        {"a weight", [this] { return focused(weight); }, false},
        {"a dialog's field", [this] { return openDialog(false); }, false},
        {"a dialog's field made for codes", [this] { return openDialog(true); }, true},
        {"a page's field a dialog covers",
         [this] {
             search->setFocus();
             (void)Nav::dialog(new QLabel(QStringLiteral("问")));
             pump();
             return search.data();
         },
         false},
        {"a button", [this] { return focused(button); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget* target = c.focus();
        auto* field = qobject_cast<QLineEdit*>(target);
        if (field) field->setText(QStringLiteral("12"));
        pump();
        entered.clear();
        frame->overlay()->dismiss();

        WindowKeys::typeInOneGo(frame.get(), code + QLatin1Char('\n'), WindowKeys::kScannerMsPerKey);
        pump();
        if (c.takesScan) {
            EXPECT_EQ(field->text(), QStringLiteral("12") + code);
            EXPECT_EQ(entered, QStringList{field->objectName()});
            EXPECT_EQ(frame->overlay()->kind(), OverlaySlot::Kind::none);
        } else {
            if (field) EXPECT_EQ(field->text(), QStringLiteral("12"));
            EXPECT_TRUE(entered.isEmpty());
            EXPECT_EQ(toast(), trArgs(QStringLiteral("str_dhksmwjr"), {code}));
        }
        EXPECT_EQ(taps, 0);

        // By hand, a person's pace: every text field takes it, as ever.
        if (field && !ScanFields::isCovered(field)) {
            field->setText(QStringLiteral("12"));
            entered.clear();
            WindowKeys::typeKeyByKey(frame.get(), QStringLiteral("3.5\n"), WindowKeys::kHandMsPerKey);
            EXPECT_EQ(field->text(), QStringLiteral("123.5"));
            EXPECT_EQ(entered, QStringList{field->objectName()});
        }
        while (frame->navigator()->depth() > 1) frame->navigator()->pop();
        pump();
    }
}

// A customer's pay code scanned where it has no place is named by its ends
// alone: it is a payment's secret.
TEST_F(QuestionGuardTest, APayCodeIsNamedByItsEndsAlone)
{
    weight->setFocus();
    pump();
    WindowKeys::typeInOneGo(frame.get(), QStringLiteral("134567890123456789\n"), WindowKeys::kScannerMsPerKey);
    pump();
    EXPECT_EQ(weight->text(), QString());
    EXPECT_EQ(toast(), trArgs(QStringLiteral("str_dhksmwjr"), {QStringLiteral("1345**********6789")}));
}

// A press on the page, a question opens over it (a look-up's answer), the
// finger lifts: nothing is tapped, and the button is not left held. Once the
// question is answered, a tap works again.
TEST_F(QuestionGuardTest, APressThatAQuestionCoversByItsReleaseTapsNothing)
{
    for (QWidget* pressed : {static_cast<QWidget*>(button.data()), tapBox.data()}) {
        SCOPED_TRACE(pressed->metaObject()->className());
        taps = 0;
        holdPress(pressed, [this] {
            (void)Nav::dialog(new QLabel(QStringLiteral("商品称重")));
            runWhileFingerDown();
        });
        pump();
        EXPECT_EQ(taps, 0);
        EXPECT_FALSE(button->isDown());
        frame->navigator()->pop();
        pump();
        tap(pressed);
        pump();
        EXPECT_EQ(taps, 1);
    }
}
