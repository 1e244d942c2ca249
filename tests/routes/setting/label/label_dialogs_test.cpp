// The label designer's three dialogs on their own: the marked entry, the
// answers they close with, and what closing them otherwise answers.

#include "price_label_fixture.h"
#include "widgets/widgets_fixture.h"

#include "framework/overlay_presenter.h"
#include "framework/translations.h"
#include "routes/setting/label/dialog/label_dialogs.h"
#include "widgets/asset_image.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// Drives each dialog the way a user would and checks the answer its route closes with. A dialog is
// built with its starting values and shown through GetDialog::show, whose result awaitRoute turns
// into an object with a done flag and a value. The tests then type or tap, and call pump() after
// showing and after tapping, before they read that object. An invalid value means the dialog was
// closed without an answer.
class LabelDialogs : public KitWindowTest
{
protected:
    // Null when the dialog has no child of that name, which the test of an empty list uses to show
    // that no row was built.
    QWidget* named(QWidget* dialog, const QString& name) const { return dialog->findChild<QWidget*>(name); }
    // A missing row or tick gives an empty name, so it compares as unmarked instead of crashing.
    static QString tickOf(QWidget* row)
    {
        auto* tick = row ? row->findChild<AssetImageView*>(QStringLiteral("tick")) : nullptr;
        return tick ? tick->assetName : QString();
    }
};

TEST_F(LabelDialogs, SettingDialogMarksTheCurrentTextAndAnswersPositionAndText)
{
    const QStringList units = {QStringLiteral("千克"), QStringLiteral("500g"), QStringLiteral("斤")};
    // The first text marks row 2 alone; the second is not among the units, so no row may be
    // marked. Row 1 is never the current one, so its answer can only come from the tap.
    for (const QString& current : {QStringLiteral("斤"), QStringLiteral("磅")}) {
        auto* dialog = new LabelSettingDialog(current, units);
        auto answer = awaitRoute(GetDialog::show(dialog));
        pump();
        for (int i = 0; i < units.size(); ++i)
            EXPECT_EQ(tickOf(named(dialog, QStringLiteral("row%1").arg(i))) ==
                          QStringLiteral("images/icon_common_selected.png"),
                      units[i] == current)
                << i;
        tap(named(dialog, QStringLiteral("row1")));
        pump();
        ASSERT_TRUE(answer->done);
        // The position counts from 0, so the second unit answers 1.
        EXPECT_EQ(answer->value.toList(), (QVariantList{1, QStringLiteral("500g")}));
    }
    // No entries: only the title bar; the close icon answers nothing.
    auto* empty = new LabelSettingDialog(QString(), {});
    auto answer = awaitRoute(GetDialog::show(empty));
    pump();
    EXPECT_EQ(named(empty, QStringLiteral("row0")), nullptr);
    tap(named(empty, QStringLiteral("closeButton")));
    pump();
    ASSERT_TRUE(answer->done);
    EXPECT_FALSE(answer->value.isValid());
}

TEST_F(LabelDialogs, SizeDialogAnswersBothTextsAndTextDialogTheTextAsItStands)
{
    auto* size = new LabelSizeEditDialog(20, 38);
    auto sized = awaitRoute(GetDialog::show(size));
    pump();
    auto* width = size->findChild<QLineEdit*>(QStringLiteral("widthField"));
    EXPECT_EQ(width->text(), QStringLiteral("20"));
    // Key presses pass through the field's input check, unlike setText: the x is dropped and the 5
    // lands after 20, giving 205, which is still within the widest size taken.
    QTest::keyClicks(width, QStringLiteral("x5"));  // digits only
    tap(named(size, QStringLiteral("completeButton")));
    pump();
    ASSERT_TRUE(sized->done);
    EXPECT_EQ(sized->value.toList(), (QVariantList{QStringLiteral("205"), QStringLiteral("38")}));

    struct Case
    {
        const char* name;
        const char* button;
        // nullopt leaves the field alone, while an empty string clears it.
        std::optional<QString> typed;
        // A QVariant holding an empty string is still valid, so completing with no text differs
        // from cancelling, which answers an invalid one.
        QVariant answer;
    };
    for (const Case& c : {Case{"untouched", "completeButton", std::nullopt, QStringLiteral("备注")},
                          Case{"emptied", "completeButton", QString(), QString()},
                          Case{"cancelled", "cancelButton", QStringLiteral("新"), QVariant()}}) {
        SCOPED_TRACE(c.name);
        auto* text = new LabelTextEditDialog(QStringLiteral("备注"));
        auto answered = awaitRoute(GetDialog::show(text));
        pump();
        if (c.typed) text->findChild<QPlainTextEdit*>(QStringLiteral("textField"))->setPlainText(*c.typed);
        tap(named(text, QString::fromLatin1(c.button)));
        pump();
        ASSERT_TRUE(answered->done);
        EXPECT_EQ(answered->value.isValid(), c.answer.isValid());
        if (c.answer.isValid()) {
            EXPECT_EQ(answered->value.toString(), c.answer.toString());
        }
    }
}

// Only a size a TSPL label printer takes closes the dialog: 1 to 216 mm wide
// and 1 to 1000 mm high. Anything else is refused with the one size message
// and the dialog stays for another try.
TEST_F(LabelDialogs, SizeDialogRefusesSizesNoLabelPrinterTakes)
{
    LabelToasts toasts;
    OverlayPresenter::install(&toasts);
    // Both limits are tried on either side: 216 and 1000 are taken, 217 and 1001 refused. The long
    // widths overflow 32 and 64 bits.
    const struct
    {
        const char* width;
        const char* height;
        bool taken;
    } cases[] = {
        {"0", "38", false},   {"70", "0", false},    {"", "38", false},
        {"-5", "38", false},  {"70", "-1", false},   {"99999999999", "38", false},
        {"217", "38", false}, {"70", "1001", false}, {"99999999999999999999999", "38", false},
        {"1", "1", true},     {"216", "1000", true}, {"0070", "038", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height);
        // Emptied each round, so that a refusal must show exactly one message.
        toasts.toasts.clear();
        auto* size = new LabelSizeEditDialog(70, 38);
        auto sized = awaitRoute(GetDialog::show(size));
        pump();
        // Set as a stored design or a paste would put them, past the digits-only check.
        size->findChild<QLineEdit*>(QStringLiteral("widthField"))->setText(QString::fromLatin1(c.width));
        size->findChild<QLineEdit*>(QStringLiteral("heightField"))->setText(QString::fromLatin1(c.height));
        tap(named(size, QStringLiteral("completeButton")));
        pump();
        EXPECT_EQ(sized->done, c.taken);
        if (c.taken) {
            // The texts come back as typed: 0070 passes as 70 but is answered with its zeros.
            EXPECT_EQ(sized->value.toList(),
                      (QVariantList{QString::fromLatin1(c.width), QString::fromLatin1(c.height)}));
            EXPECT_TRUE(toasts.toasts.isEmpty());
        } else {
            EXPECT_EQ(toasts.toasts, QStringList{trKey(QStringLiteral("str_bqkgbxdy0"))});
            // A refused dialog is still open, so it is closed before the next case shows its own.
            tap(named(size, QStringLiteral("closeButton")));
            pump();
            ASSERT_TRUE(sized->done);
        }
    }
    OverlayPresenter::remove(&toasts);
}

}  // namespace
