/*
 * Builds the label designer's dialogs and hands their results back through closeDialog(). The
 * dialog object holds the caller's fixed input, while the state made by buildState() holds what
 * the user is editing. For the two editing dialogs initState() copies the input into the state
 * first, buildChildWidget() fills the fields from that copy, and each edit is written back to it.
 * The finishing button therefore reads the state, not the widgets. Button and list callbacks are
 * wrapped in whileAlive(), which ties them to the state's life.
 */
#include "routes/setting/label/dialog/label_dialogs.h"

#include "framework/size_adapter.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/while_alive.h"
#include "routes/common/dialog/select_dialog_frame.h"
#include "routes/common/dialog/select_list.h"
#include "routes/setting/label/model/price_label_model.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

// Written as 0xAARRGGBB; QColor ignores the alpha part of such a value and makes the colour
// opaque.
const QColor kLabelDialogText(0xFF333333);
const QColor kLabelDialogAccent(0xFF6C7DFF);

QFont labelDialogFont(const QWidget* widget, double designSize)
{
    QFont font = widget->font();
    // Qt wants a pixel size above zero, so a size that scales down to 0.4 and rounds to 0 is
    // raised to 1.
    font.setPixelSize(std::max(1, qRound(SizeAdapter::textSize(designSize))));
    return font;
}

// Both looks have the same accent border and size; filled swaps the background and text colours.
// The object name lets the button be found in the widget tree.
QWidget* labelDialogButton(const QString& key, bool filled, std::function<void()> onTap, const QString& name)
{
    CustomClickOptions options;
    options.height = 72;
    options.radius = 8;
    options.alignment = Qt::AlignCenter;
    options.backgroundColor = filled ? kLabelDialogAccent : QColor(Qt::white);
    options.borderColor = kLabelDialogAccent;
    options.borderWidth = 1;
    options.onTapCallback = std::move(onTap);
    auto* button = new CustomClickWidget(CommonText::of(trKey(key), 26, filled ? QColor(Qt::white) : kLabelDialogAccent,
                                                        {.maxLines = 1, .textAlign = Qt::AlignCenter}),
                                         options);
    button->setObjectName(name);
    return button;
}

// Gives back the whole content and, through body, the inner layout for the caller's own rows.
// Height is in design units, as are the margins: of the 608 width, 32 on either side leave 544 for
// the rows.
QWidget* labelDialogFrame(const QString& titleKey, double height, std::function<void()> onClose, QVBoxLayout** body)
{
    using namespace SelectDialogFrame;
    auto* content = new QWidget;
    content->setFixedSize(units(608), units(height));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(titleBar(trKey(titleKey), std::move(onClose)));
    auto* inner = new QVBoxLayout;
    inner->setContentsMargins(units(32), units(24), units(32), units(24));
    inner->setSpacing(units(20));
    // The stretch gives the inner part all the height the title bar leaves.
    column->addLayout(inner, 1);
    *body = inner;
    return content;
}

// One labelled digits-only field of the size dialog.
QWidget* sizeField(const QString& labelKey, const QString& text, std::function<void(const QString&)> onChanged,
                   const QString& name)
{
    auto* row = new QWidget;
    auto* line = new QVBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(SelectDialogFrame::units(10));
    line->addWidget(CommonText::of(trKey(labelKey), 26, kLabelDialogText, {.maxLines = 1}));
    // The starting text is set before textChanged is connected, so building the field does not
    // call onChanged.
    auto* field = new QLineEdit(text);
    field->setObjectName(name);
    // The pattern keeps out signs, points and letters but lets an empty text and any number of
    // digits through; complete() has to judge those. The field owns the validator.
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
    field->setFixedHeight(SelectDialogFrame::units(72));
    field->setFont(labelDialogFont(field, 26));
    field->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid #D8DBE2; border-radius: 4px; padding: 0 8px;"
                                        " background: white; color: #333333; }"));
    QObject::connect(field, &QLineEdit::textChanged, field, std::move(onChanged));
    line->addWidget(field);
    return row;
}

}  // namespace

// ---- LabelSettingDialog

BaseCenterDialogState* LabelSettingDialog::buildState()
{
    return new _LabelSettingDialogState;
}

QWidget* _LabelSettingDialogState::buildChildWidget()
{
    using namespace SelectDialogFrame;
    auto* dialog = widgetAs<LabelSettingDialog>();
    auto* content = new QWidget;
    content->setFixedSize(units(608), units(670));
    // The list sits straight in this column, without the inner margins that labelDialogFrame()
    // would put round it.
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(titleBar(trKey(QStringLiteral("str_xuanze")),
                               whileAlive(this, [](_LabelSettingDialogState* self) { self->closeDialog(); })));
    std::vector<SelectListRow> rows;
    // Rows keep the order of texts, so a tapped row's index is also the position in texts. The
    // tick goes by equal text: equal entries are all ticked, and a current text missing from the
    // list ticks none.
    for (const QString& text : dialog->texts)
        rows.push_back({text, text == dialog->currentText ? Tick::ticked : Tick::unticked});
    column->addWidget(SelectList::build(rows, whileAlive(this, [](_LabelSettingDialogState* self,
                                                                  int index) { self->tapItem(index); })),
                      1);
    return content;
}

void _LabelSettingDialogState::tapItem(int index)
{
    const QStringList& texts = widgetAs<LabelSettingDialog>()->texts;
    // The index is checked before it is used to read the list; one outside it leaves the dialog
    // open.
    if (index < 0 || index >= texts.size()) return;
    // Tapping the second of "a", "b", "c" closes with [1, "b"]; the position tells equal texts
    // apart.
    closeDialog(QVariantList{index, texts[index]});
}

// ---- LabelSizeEditDialog

BaseCenterDialogState* LabelSizeEditDialog::buildState()
{
    return new _LabelSizeEditDialogState;
}

void _LabelSizeEditDialogState::initState()
{
    // Kept as text from here on, so a half-typed or empty field needs no number to stand for it.
    widthText = QString::number(widgetAs<LabelSizeEditDialog>()->width);
    heightText = QString::number(widgetAs<LabelSizeEditDialog>()->height);
}

QWidget* _LabelSizeEditDialogState::buildChildWidget()
{
    QVBoxLayout* body = nullptr;
    // The frame sets body, so it has to be built before the first row is added.
    QWidget* content =
        labelDialogFrame(QStringLiteral("str_szbqcc"), 470,
                         whileAlive(this, [](_LabelSizeEditDialogState* self) { self->closeDialog(); }), &body);
    body->addWidget(sizeField(
        QStringLiteral("str_kaundu"), widthText,
        whileAlive(this, [](_LabelSizeEditDialogState* self, const QString& text) { self->widthText = text; }),
        QStringLiteral("widthField")));
    body->addWidget(sizeField(
        QStringLiteral("str_gaodu"), heightText,
        whileAlive(this, [](_LabelSizeEditDialogState* self, const QString& text) { self->heightText = text; }),
        QStringLiteral("heightField")));
    // Takes up the spare height, which keeps the button at the bottom.
    body->addStretch(1);
    body->addWidget(labelDialogButton(QStringLiteral("str_wancheng"), true,
                                      whileAlive(this, &_LabelSizeEditDialogState::complete),
                                      QStringLiteral("completeButton")));
    return content;
}

void _LabelSizeEditDialogState::complete()
{
    // Digits only, so an unreadable text is one too long for 64 bits: refused as well.
    bool widthRead = false;
    bool heightRead = false;
    // An empty text also fails to read, which is how a cleared field is refused.
    const qlonglong width = widthText.toLongLong(&widthRead);
    const qlonglong height = heightText.toLongLong(&heightRead);
    // The limits are asked only when both numbers were read, since a failed read yields 0 rather
    // than what was typed.
    if (!widthRead || !heightRead || !LabelLimits::sizeFits(width, height)) {
        ToastMan::show(trKey(QStringLiteral("str_bqkgbxdy0")));
        return;
    }
    // The texts go back as typed, not as the numbers read from them, so a leading zero stays in.
    closeDialog(QVariantList{widthText, heightText});
}

// ---- LabelTextEditDialog

BaseCenterDialogState* LabelTextEditDialog::buildState()
{
    return new _LabelTextEditDialogState;
}

void _LabelTextEditDialogState::initState()
{
    // The dialog's own text is const; edits go to this copy.
    text = widgetAs<LabelTextEditDialog>()->text;
}

QWidget* _LabelTextEditDialogState::buildChildWidget()
{
    QVBoxLayout* body = nullptr;
    QWidget* content =
        labelDialogFrame(QStringLiteral("str_bianji"), 670,
                         whileAlive(this, [](_LabelTextEditDialogState* self) { self->closeDialog(); }), &body);
    auto* editor = new QPlainTextEdit(text);
    editor->setObjectName(QStringLiteral("textField"));
    editor->setFont(labelDialogFont(editor, 26));
    editor->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid #D8DBE2; border-radius: 4px;"
                                         " background: white; color: #333333; }"));
    // This signal carries no text, unlike the one of QLineEdit, so the content is fetched from the
    // editor at each change.
    QObject::connect(editor, &QPlainTextEdit::textChanged, this, [this, editor] { text = editor->toPlainText(); });
    // Remembered for onBuildFinish(), as a QPointer that turns null if the editor is deleted.
    m_editor = editor;
    body->addWidget(editor, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(SelectDialogFrame::units(24));
    // Cancelling closes without a result, so the caller can tell it from finishing with an empty
    // text.
    buttons->addWidget(labelDialogButton(QStringLiteral("str_cancel"), false,
                                         whileAlive(this, [](_LabelTextEditDialogState* self) { self->closeDialog(); }),
                                         QStringLiteral("cancelButton")));
    // The text is read when the button is tapped, so it holds the latest edit.
    buttons->addWidget(
        labelDialogButton(QStringLiteral("str_wancheng"), true,
                          whileAlive(this, [](_LabelTextEditDialogState* self) { self->closeDialog(self->text); }),
                          QStringLiteral("completeButton")));
    body->addLayout(buttons);
    return content;
}

void _LabelTextEditDialogState::onBuildFinish()
{
    BaseCenterDialogState::onBuildFinish();
    // Focus waits for this step, after the base class has finished its own. The cursor goes to the
    // end so that typing adds to the present text.
    if (m_editor) {
        m_editor->setFocus();
        m_editor->moveCursor(QTextCursor::End);
    }
}
