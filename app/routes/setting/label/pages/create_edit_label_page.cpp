/*
 * Shows the label designer page, where a design's settings, size and fields are edited and then
 * saved, deleted or test printed. The state works on its own copy of the design; taps and dialog
 * answers change that copy, or the values kept beside it (gap, size, font size, selected field),
 * and ask for a refresh that builds the page again from them. The canvas reads the same copy
 * through pointers. Fields are addressed by their run-time id, since the list may change while a
 * dialog is open. Saving captures the canvas, stores the JSON and returns the design as the page's
 * result; deleting returns the id, going back returns nothing.
 */
#include "routes/setting/label/pages/create_edit_label_page.h"

#include "framework/route_future.h"
#include "framework/size_adapter.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/ui/nav.h"
#include "framework/while_alive.h"
#include "routes/setting/label/dialog/label_dialogs.h"
#include "routes/setting/label/print/price_label_printer.h"
#include "routes/setting/label/print/print_processor.h"
#include "routes/setting/label/store/label_store.h"
#include "routes/setting/label/widget/label_canvas_widget.h"
#include "routes/setting/label/widget/label_stepper_button.h"
#include "routes/setting/setting_heading_page.h"
#include "routes/setting/setting_page.h"
#include "routes/setting/ticket_printer/widget/common_widget_handler.h"
#include "utils/log_util.h"
#include "widgets/asset_image.h"
#include "widgets/capture_image.h"
#include "widgets/common_text.h"
#include "widgets/custom_click_widget.h"
#include "widgets/text_fit.h"

#include <QDateTime>
#include <QGridLayout>
#include <QEvent>
#include <QHBoxLayout>
#include <QMarginsF>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QScrollPrepareEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

const QColor kDesignerText(0xFF333333);
const QColor kDesignerGrey(0xFF999999);
const QColor kDesignerBlue(0xFF6C7DFF);
const QColor kDesignerRed(0xFFFF5B3C);

// The least share of its size a custom text's chip draws it at: readable still.
constexpr double kCustomTextLeastShare = 0.8;
// The room on either side of a chip's caption, in design units. A custom
// text's chip, a whole row wide, keeps more than the 12 units by which a
// selected chip's delete icon reaches over its face; a field's chip, three
// a row, only its border's width: a four-character field name must still
// fit it on one line.
constexpr double kCustomChipPadding = 14;
constexpr double kFieldChipPadding = 2;

QWidget* designerCard(const QString& name)
{
    return SettingHeadingPage::whiteCard(name);
}

// The page scrolls by drags like every pane, but a drag that starts on the
// label area moves the field under the finger: the pane's drag scroller is
// refused there, so it neither holds the press back nor takes the drag.
class LabelAreaKeepsItsDrags : public QObject
{
public:
    // Parented to the viewport, the object it filters, so it lives exactly as long as there are
    // events to watch and needs no other owner.
    LabelAreaKeepsItsDrags(QScrollArea* scroll, QWidget* area) : QObject(scroll->viewport()), m_area(area)
    {
        scroll->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // All other events pass untouched. Once the area has been destroyed there is nothing to
        // protect, and the pane scrolls from everywhere.
        if (event->type() != QEvent::ScrollPrepare || !m_area) return false;
        auto* prepare = static_cast<QScrollPrepareEvent*>(event);
        // The start position is in the viewport's coordinates, while the area sits deeper in the
        // scrolled body. Going through global coordinates accounts for the scroll offset and the
        // nesting in one step.
        const QPoint global = static_cast<QWidget*>(watched)->mapToGlobal(prepare->startPos().toPoint());
        if (!m_area->rect().contains(m_area->mapFromGlobal(global))) return false;
        // Ignoring the event tells the scroller that this place does not scroll; returning true
        // keeps it from the viewport's own handling, which could accept it again. Both are needed.
        prepare->ignore();
        return true;
    }

private:
    QPointer<QWidget> m_area;
};

// A white button gets a grey outline to stand out from the page; a coloured one is outlined in its
// own colour, so both kinds keep the same border width and size.
QWidget* designerButton(const QString& text, QColor textColor, QColor background, std::function<void()> onTap,
                        const QString& name)
{
    CustomClickOptions options;
    options.height = 80;
    options.radius = 8;
    options.backgroundColor = background;
    options.borderColor = background == QColor(Qt::white) ? QColor(0xFFD8DBE2) : background;
    options.borderWidth = 1;
    options.alignment = Qt::AlignCenter;
    options.onTapCallback = std::move(onTap);
    auto* button = new CustomClickWidget(
        CommonText::of(text, 28, textColor, {.maxLines = 1, .textAlign = Qt::AlignCenter}), options);
    button->setObjectName(name);
    return button;
}

// Removes a design from the store without holding up the page that goes.
QCoro::Task<> removeLabelDesign(int64_t id)
{
    // Takes the id by value and touches nothing of the page, so it can finish after the page is
    // gone. A failure is caught here, as no caller waits for the result, and a toast is shown
    // because it does not depend on the page.
    try {
        auto removal = LabelStore::instance().remove(id);
        co_await std::move(removal);
    } catch (const std::exception& e) {
        MLog::d(QStringLiteral("label design %1 not removed: %2").arg(id).arg(QString::fromUtf8(e.what())));
        ToastMan::show(trArgs(QStringLiteral("str_bqbcsb"), {QString::fromUtf8(e.what())}));
    }
}

}  // namespace

BaseWidgetState* CreateEditLabelPage::getState()
{
    return new CreateEditLabelState();
}

// Works on a copy, so leaving without saving changes nothing for the caller. The settings the page
// shows as numbers are given defaults here, which lets later code read them without checking for
// unset.
void CreateEditLabelState::initState()
{
    BaseTitlePageState::initState();
    design = PriceLabelModel::copy(widgetAs<CreateEditLabelPage>()->initialDesign);
    if (!design.direction) design.direction = 0;
    if (!design.printerDpi) design.printerDpi = 200;
    if (!design.paperType) design.paperType = 0;
    const QStringList papers = paperTypes();
    // A code outside the list falls back to the first caption instead of reading past the end.
    // This name was cleared by the copy above and has to be set again in the current language.
    design.paperTypeName = papers.value(int(*design.paperType), papers.front());
    // Only an unset gap becomes 3 mm; a stored 0 is kept, as 0 is a gap the stepper can also
    // reach.
    if (!design.labelInterval) design.labelInterval = 3;
    // A stored size of 0 could not be drawn or printed: it counts as unset.
    if (design.labelWidth.value_or(0) <= 0) design.labelWidth = 75;
    if (design.labelHeight.value_or(0) <= 0) design.labelHeight = 75;
    // From here the gap is edited in its own member and goes back into the design in save. The
    // size below is held twice as well, but its dialog handler updates both places at once.
    gap = int(*design.labelInterval);
    labelWidth = *design.labelWidth;
    labelHeight = *design.labelHeight;
}

// An id of 0 marks a design not saved yet, which gets the "new" title.
QString CreateEditLabelState::buildTitleString()
{
    return trKey(design.id != 0 ? QStringLiteral("str_bianjibiaoqian") : QStringLiteral("str_xinjianbiaoqian"));
}

// The empty result tells the opener that nothing was saved or deleted.
void CreateEditLabelState::onBack()
{
    Nav::back(QVariant(), SettingPage::kNavigatorId);
}

// The order is the stored code: the position chosen in the dialog is saved as paperType, 0 for gap
// paper and 1 for black-mark paper. Reordering would change the meaning of stored designs.
QStringList CreateEditLabelState::paperTypes() const
{
    return {trKey(QStringLiteral("str_jianxizhi")), trKey(QStringLiteral("str_heibiaozhi"))};
}

// The position in this list is stored as the design's unit, 0 to 3, so a new name may only go at
// the end.
QStringList CreateEditLabelState::unitNames() const
{
    return {trKey(QStringLiteral("str_qianke")), trKey(QStringLiteral("str_500g")), trKey(QStringLiteral("str_jin")),
            trKey(QStringLiteral("str_gongjin"))};
}

// Returns pointers into design.labelData. They hold only until an item is added or removed, so use
// them at once and never keep them in a callback. An item with no print flag counts as not printed
// and is left out; one with no mark code counts as a goods field.
std::vector<const SubLabelItem*> CreateEditLabelState::contentFields() const
{
    std::vector<const SubLabelItem*> out;
    for (const SubLabelItem& item : design.labelData)
        if (item.isNeedPrint.value_or(false) && item.mLabelAttrValue.value_or(0) != LabelMark::customText)
            out.push_back(&item);
    return out;
}

// Unlike contentFields, this does not look at the print flag, so a custom text is listed even when
// it is not set to print. The pointers have the same short life.
std::vector<const SubLabelItem*> CreateEditLabelState::customFields() const
{
    std::vector<const SubLabelItem*> out;
    for (const SubLabelItem& item : design.labelData)
        if (item.mLabelAttrValue.value_or(0) == LabelMark::customText) out.push_back(&item);
    return out;
}

// Builds the whole page from the current state: settings on top, canvas and side column in the
// middle, buttons below. Each refresh comes through here, so nothing that must survive may live in
// the widgets alone.
QWidget* CreateEditLabelState::buildContentWidget(QWidget*)
{
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    const int inset = scaledPx(24);
    column->setContentsMargins(inset, 0, inset, inset);
    column->setSpacing(scaledPx(20));

    column->addWidget(buildSettingsCard());

    auto* middle = new QHBoxLayout();
    middle->setSpacing(scaledPx(20));
    // The canvas box: a white square with the label area centred in it.
    QWidget* box = designerCard(QStringLiteral("canvasBox"));
    // The side column's minimum height uses the same 800 units, so that the two stand level;
    // change both together.
    const int boxSide = scaledPx(800);
    box->setFixedSize(boxSide, boxSide);
    auto* boxLayout = new QGridLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    // The canvas gets the addresses of the design and the selection, members of this state, and
    // not copies. It therefore sees edits made here, and the state must outlive it. The callbacks
    // are wrapped so that a late tap does not reach a destroyed state.
    auto* area = new LabelCanvasWidget(&design, &selectedField, LabelCanvasWidget::areaSizeFor(labelWidth, labelHeight),
                                       whileAlive(this, &CreateEditLabelState::selectField),
                                       whileAlive(this, &CreateEditLabelState::clearSelection));
    // Marks the label area alone as the part to capture; save passes this same widget to
    // CaptureImage for the design's picture.
    CaptureImage::markBoundary(area);
    // Points to the newest canvas after every rebuild; save and _refreshStyleEditArea reach it
    // through this member.
    canvas = area;
    boxLayout->addWidget(area, 0, 0, Qt::AlignCenter);
    middle->addWidget(box, 0, Qt::AlignTop);
    middle->addWidget(buildSideColumn(), 1);
    column->addLayout(middle);

    column->addWidget(buildButtons());
    column->addStretch(1);

    // A redraw of the page keeps the place the cashier scrolled to.
    QScrollArea* scroll = SettingHeadingPage::clearScrollArea(body, this, &m_scrollY);
    scroll->setObjectName(QStringLiteral("designerScroll"));
    // Not leaked: the constructor hands it to the scroll area's viewport as a child.
    new LabelAreaKeepsItsDrags(scroll, area);
    return scroll;
}

QWidget* CreateEditLabelState::buildSettingsCard()
{
    QWidget* card = designerCard(QStringLiteral("settingsCard"));
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // The code of a row is the number editSetting switches on, and it also names the widget: code
    // 3 gives settingRow3. It is captured by value because the callback runs long after this
    // function has returned. Codes 5 and 6 are in the side column.
    auto row = [this](int code, const QString& key, const QString& value) {
        return CommonWidgetHandler::buildSettingRow(
            trKey(key), value, QString(),
            whileAlive(this, [code](CreateEditLabelState* self) { self->editSetting(code); }),
            QStringLiteral("settingRow%1").arg(code));
    };
    rows->addWidget(row(1, QStringLiteral("str_biaoqianmingcheng"), design.name));
    rows->addWidget(CommonWidgetHandler::buildDivider());
    rows->addWidget(row(2, QStringLiteral("str_dayinfangxiang"),
                        trArgs(QStringLiteral("str_du"), {QString::number(design.direction.value_or(0))})));
    rows->addWidget(CommonWidgetHandler::buildDivider());
    rows->addWidget(
        row(3, QStringLiteral("str_dyfbl"), QString::number(design.printerDpi.value_or(200)) + QStringLiteral("DPI")));
    rows->addWidget(CommonWidgetHandler::buildDivider());
    // Any code other than 0 is shown as black-mark paper. The caption is translated afresh from
    // the code here and not taken from paperTypeName.
    rows->addWidget(row(
        4, QStringLiteral("str_zhizhangleixing"),
        trKey(design.paperType.value_or(0) != 0 ? QStringLiteral("str_heibiaozhi") : QStringLiteral("str_jianxizhi"))));
    rows->addWidget(CommonWidgetHandler::buildDivider());

    auto* stepper = new QWidget();
    stepper->setFixedHeight(scaledPx(88));
    auto* line = new QHBoxLayout(stepper);
    line->setContentsMargins(scaledPx(24), 0, scaledPx(24), 0);
    line->setSpacing(scaledPx(16));
    line->addWidget(CommonText::of(trKey(QStringLiteral("str_biaoqianjianju")), 26, kDesignerText, {.maxLines = 1}), 1,
                    Qt::AlignVCenter);
    line->addWidget(labelStepperButton(QStringLiteral("−"),
                                       whileAlive(this, [](CreateEditLabelState* self) { self->changeGap(-1); }),
                                       QStringLiteral("gapMinus")),
                    0, Qt::AlignVCenter);
    auto* value =
        CommonText::of(QString::number(gap), 26, kDesignerText, {.maxLines = 1, .textAlign = Qt::AlignCenter});
    value->setObjectName(QStringLiteral("gapValue"));
    // Keeps the two stepper buttons from shifting when the number grows a digit, say from 9 to 10.
    value->setMinimumWidth(scaledPx(60));
    line->addWidget(value, 0, Qt::AlignVCenter);
    line->addWidget(labelStepperButton(QStringLiteral("+"),
                                       whileAlive(this, [](CreateEditLabelState* self) { self->changeGap(1); }),
                                       QStringLiteral("gapPlus")),
                    0, Qt::AlignVCenter);
    rows->addWidget(stepper);
    return card;
}

// Stacks the size, unit and font rows above two chip cards, one for goods fields and one for
// custom texts. The stretch at the end takes the spare height, so the cards stay at the top.
QWidget* CreateEditLabelState::buildSideColumn()
{
    auto* side = new QWidget();
    side->setObjectName(QStringLiteral("designerSide"));
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(scaledPx(16));

    QWidget* rowsCard = designerCard(QStringLiteral("sizeCard"));
    auto* rows = new QVBoxLayout(rowsCard);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rows->addWidget(CommonWidgetHandler::buildSettingRow(
        trKey(QStringLiteral("str_biaoqianchicun")), QStringLiteral("%1mm*%2mm").arg(labelWidth).arg(labelHeight),
        QString(), whileAlive(this, [](CreateEditLabelState* self) { self->editSetting(5); }),
        QStringLiteral("settingRow5"), CommonWidgetHandler::RowFit::wholeValue));
    rows->addWidget(CommonWidgetHandler::buildDivider());
    // With no unit stored, the first name of unitNames is shown, without being written to the
    // design. The dialog opened by this row falls back to the same name.
    rows->addWidget(CommonWidgetHandler::buildSettingRow(
        trKey(QStringLiteral("str_dayindanwei")), design.unitName.value_or(trKey(QStringLiteral("str_qianke"))),
        QString(), whileAlive(this, [](CreateEditLabelState* self) { self->editSetting(6); }),
        QStringLiteral("settingRow6"), CommonWidgetHandler::RowFit::wholeValue));
    rows->addWidget(CommonWidgetHandler::buildDivider());
    rows->addWidget(buildFontRow());
    column->addWidget(rowsCard);

    column->addWidget(
        buildChipCard(QStringLiteral("str_biaoqianneirong"), contentFields(), false, QStringLiteral("contentCard")));
    column->addWidget(buildChipCard(QStringLiteral("str_zdywz"), customFields(), true, QStringLiteral("customCard")));
    column->addStretch(1);
    side->setMinimumHeight(scaledPx(800));
    return side;
}

QWidget* CreateEditLabelState::buildFontRow()
{
    // The caption on its own line above the buttons: the narrow side column
    // has no room for both side by side in every language.
    auto* row = new QWidget();
    auto* rows = new QVBoxLayout(row);
    rows->setContentsMargins(scaledPx(24), scaledPx(20), scaledPx(24), scaledPx(20));
    rows->setSpacing(scaledPx(12));
    rows->addWidget(CommonText::of(trKey(QStringLiteral("str_biaoqianziti")), 26, kDesignerText, {.maxLines = 2}));
    auto* line = new QHBoxLayout();
    line->setSpacing(scaledPx(12));
    rows->addLayout(line);
    const QString keys[3] = {QStringLiteral("str_xiao"), QStringLiteral("str_zhong"), QStringLiteral("str_da")};
    // Sizes run from 1 to 3 as mFontSize stores them, hence the -1 when picking the caption. The
    // highlight follows the page's fontSize, which a tap on one of these buttons sets.
    for (int size = 1; size <= 3; ++size) {
        const bool current = size == fontSize;
        CustomClickOptions options;
        options.height = 52;
        options.radius = 6;
        options.backgroundColor = current ? kDesignerBlue : QColor(Qt::white);
        options.borderColor = current ? kDesignerBlue : QColor(0xFFD8DBE2);
        options.borderWidth = 1;
        options.alignment = Qt::AlignCenter;
        options.onTapCallback =
            whileAlive(this, [size](CreateEditLabelState* self) { self->_setSubLabelFontSize(size); });
        auto* button =
            new CustomClickWidget(CommonText::of(trKey(keys[size - 1]), 24, current ? QColor(Qt::white) : kDesignerText,
                                                 {.maxLines = 1, .textAlign = Qt::AlignCenter}),
                                  options);
        button->setObjectName(QStringLiteral("fontButton%1").arg(size));
        button->setMinimumWidth(scaledPx(72));
        line->addWidget(button, 1, Qt::AlignVCenter);
    }
    return row;
}

// Serves both cards: the custom flag picks what the add button opens, the chip's padding and
// width, and whether a long press edits. The field pointers are read only while building.
QWidget* CreateEditLabelState::buildChipCard(const QString& titleKey, const std::vector<const SubLabelItem*>& fields,
                                             bool custom, const QString& name)
{
    QWidget* card = designerCard(name);
    const int n = int(fields.size());
    // The base height of 230 holds two rows of three chips; each further row adds 68. With 7
    // fields it is 230 + 68 = 298, with 10 fields 230 + 136 = 366. Dividing by 3.0 matters:
    // whole-number division would drop a started row, giving 230 for 7. It is only a minimum, so a
    // taller layout can still grow the card.
    const int height = custom || n <= 6 ? 230 : 230 + 68 * int(std::ceil((n - 6) / 3.0));
    card->setMinimumHeight(scaledPx(height));
    auto* column = new QVBoxLayout(card);
    // Narrow margins and gaps: three chips a row keep room for a four-character field name.
    column->setContentsMargins(scaledPx(16), scaledPx(16), scaledPx(16), scaledPx(16));
    column->setSpacing(scaledPx(12));
    auto* head = new QHBoxLayout();
    head->addWidget(CommonText::of(trKey(titleKey), 26, kDesignerText, {.maxLines = 1}), 1, Qt::AlignVCenter);
    CustomClickOptions addOptions;
    addOptions.alignment = Qt::AlignCenter;
    // The std::function around one branch gives the two callbacks, which come from different
    // callables, a common type. The lambda for custom text calls without an id, which means adding
    // a new one.
    addOptions.onTapCallback = custom
                                   ? whileAlive(this, [](CreateEditLabelState* self) { self->_addOrEditCustomText(); })
                                   : std::function<void()>(whileAlive(this, &CreateEditLabelState::addMark));
    auto* add = new CustomClickWidget(CommonText::of(trKey(QStringLiteral("str_tianjia")), 24, kDesignerBlue,
                                                     {.maxLines = 1, .textAlign = Qt::AlignCenter}),
                                      addOptions);
    add->setObjectName(custom ? QStringLiteral("addCustomTextButton") : QStringLiteral("addMarkButton"));
    head->addWidget(add, 0, Qt::AlignVCenter);
    column->addLayout(head);

    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(scaledPx(6));
    grid->setVerticalSpacing(scaledPx(12));
    for (int i = 0; i < n; ++i) {
        const SubLabelItem& item = *fields[std::size_t(i)];
        // The callbacks below keep this id and not the item, because the reference goes stale as
        // soon as the list changes, while the id still finds the item or finds nothing.
        const int64_t id = item.id;
        // selectedField is -1 when nothing is selected. Item numbers start at 1, so no chip
        // matches then.
        const bool selected = id == selectedField;
        // The chip face sits 8 units in from the top and right; the delete icon takes that corner.
        auto* chip = new QWidget();
        auto* chipLayout = new QGridLayout(chip);
        chipLayout->setContentsMargins(0, 0, 0, 0);
        auto* faceHolder = new QWidget();
        auto* faceLayout = new QVBoxLayout(faceHolder);
        // The strip of 10 units is kept on unselected chips too, so that a chip's face does not
        // move or resize when it is selected and the delete icon appears.
        faceLayout->setContentsMargins(0, scaledPx(10), scaledPx(10), 0);
        CustomClickOptions options;
        // Room for a caption of two lines.
        options.height = 56;
        options.radius = 6;
        options.backgroundColor = QColor(0xFFF5F6F8);
        options.borderColor = selected ? kDesignerBlue : QColor(0xFFF5F6F8);
        options.borderWidth = selected ? 1.5 : 1;
        // The caption fills the chip inside its padding and centres itself: it
        // fits its font to that width. The padding keeps its glyphs off the
        // border and, in a custom text's chip, clear of the delete icon.
        const double padding = custom ? kCustomChipPadding : kFieldChipPadding;
        options.padding = QMarginsF(padding, 0, padding, 0);
        options.alignment = std::nullopt;
        options.onTapCallback = whileAlive(this, [id](CreateEditLabelState* self) { self->selectField(id); });
        // Only custom texts can be edited in place; a goods field's caption comes from the mark
        // table and is changed by removing the field and adding another.
        if (custom)
            options.onLongPress =
                whileAlive(this, [id](CreateEditLabelState* self) { self->_addOrEditCustomText(id); });
        const QString caption = item.mLabelAttrMark.value_or(QString());
        // Three field chips a row: a longer caption (English) gets smaller,
        // then takes two lines, never cut; down to half its size, as one long
        // word ("specifications") must still fit a chip on one line. A custom
        // text is the cashier's own, of any length: its chip takes the whole
        // row and its text stays readable, a little smaller at the least, cut
        // with "…" after two lines (a long press shows it whole to edit).
        auto* captionText =
            new FittingTextLabel(caption, CommonTextStyle::setStyle(22, selected ? kDesignerBlue : kDesignerText), 2,
                                 Qt::AlignCenter, custom ? kCustomTextLeastShare : 0.5);
        captionText->setObjectName(QStringLiteral("chipCaption"));
        auto* face = new CustomClickWidget(captionText, options);
        face->setObjectName(QStringLiteral("chip"));
        face->setAccessibleName(caption);
        // Carries the item's number on the widget, so a chip can be matched to its field even when
        // two chips have the same caption. The explicit qlonglong keeps the stored type the same
        // on every platform.
        face->setProperty("itemId", QVariant::fromValue<qlonglong>(id));
        faceLayout->addWidget(face);
        chipLayout->addWidget(faceHolder, 0, 0);
        if (selected) {
            // The icon is a circle: 22 units across with a radius of 11. Set in the corner, it
            // covers the free strip of 10 units and 12 units of the face, which is what the custom
            // chip's padding of 14 allows for.
            CustomClickOptions del;
            del.width = 22;
            del.height = 22;
            del.radius = 11;
            del.backgroundColor = kDesignerRed;
            del.alignment = Qt::AlignCenter;
            del.onTapCallback = whileAlive(this, [id](CreateEditLabelState* self) { self->removeField(id); });
            auto* cross = new CustomClickWidget(
                CommonText::of(QStringLiteral("×"), 18, Qt::white, {.maxLines = 1, .textAlign = Qt::AlignCenter}), del);
            cross->setObjectName(QStringLiteral("chipDelete"));
            // Shares the grid cell of the chip's face, which places it on top instead of beside
            // it. Raising it makes sure it is drawn last and gets the tap before the face does.
            chipLayout->addWidget(cross, 0, 0, Qt::AlignTop | Qt::AlignRight);
            cross->raise();
        }
        // A custom text takes a row of its own across all three columns. Fields fill the rows from
        // the left: index 4 goes to row 1, column 1.
        if (custom)
            grid->addWidget(chip, i, 0, 1, 3);
        else
            grid->addWidget(chip, i / 3, i % 3);
    }
    // Equal stretch on all three columns, even the empty ones, keeps a single chip at a third of
    // the width instead of letting it fill the row.
    for (int c = 0; c < 3; ++c) grid->setColumnStretch(c, 1);
    column->addLayout(grid);
    column->addStretch(1);
    return card;
}

QWidget* CreateEditLabelState::buildButtons()
{
    auto* row = new QWidget();
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(scaledPx(24));
    line->addWidget(designerButton(trKey(QStringLiteral("str_shanchu")), kDesignerRed, Qt::white,
                                   whileAlive(this, &CreateEditLabelState::deleteDesign),
                                   QStringLiteral("deleteButton")),
                    1);
    line->addWidget(designerButton(trKey(QStringLiteral("str_ceshidaying")), kDesignerText, Qt::white,
                                   whileAlive(this, &CreateEditLabelState::testPrint),
                                   QStringLiteral("testPrintButton")),
                    1);
    // Goes through a lambda because save returns a task. The task is dropped on purpose: save runs
    // on by itself and reports its own failures.
    line->addWidget(designerButton(trKey(QStringLiteral("str_save")), Qt::white, kDesignerBlue,
                                   whileAlive(this, [](CreateEditLabelState* self) { (void)self->save(); }),
                                   QStringLiteral("saveButton")),
                    1);
    return row;
}

// Opens the dialog for one settings row and returns at once; the answer arrives later in the
// callback. Passing this as the context drops the answer if the page has gone in the meantime. The
// codes are those given to the rows when the cards are built, and an unknown code does nothing.
void CreateEditLabelState::editSetting(int code)
{
    switch (code) {
    case 1:
        QCoro::connect(routeResult(GetDialog::show(new LabelTextEditDialog(design.name))), this,
                       [this](const QVariant& answer) {
                           // A dismissed dialog gives an invalid answer. It and an empty text both
                           // leave the old name standing.
                           if (!answer.isValid() || answer.toString().isEmpty()) return;
                           design.name = answer.toString();
                           onRefreshState();
                       });
        return;
    case 2:
    case 3:
    case 4:
    case 6: {
        // These four settings share one list dialog and differ in the texts offered and the one
        // marked as current. The current text must be spelled as in the list to match an entry, so
        // both come from the same source.
        QStringList texts;
        QString current;
        if (code == 2) {
            texts = {QStringLiteral("0"), QStringLiteral("180")};
            current = QString::number(design.direction.value_or(0));
        } else if (code == 3) {
            texts = {QStringLiteral("200"), QStringLiteral("300")};
            current = QString::number(design.printerDpi.value_or(200));
        } else if (code == 4) {
            texts = paperTypes();
            current = design.paperTypeName.value_or(QString());
        } else {
            texts = unitNames();
            current = design.unitName.value_or(trKey(QStringLiteral("str_qianke")));
        }
        QCoro::connect(routeResult(GetDialog::show(new LabelSettingDialog(current, texts))), this,
                       [this, code](const QVariant& answer) {
                           const QVariantList chosen = answer.toList();
                           // A choice arrives as a pair, position and text. Anything else, such as
                           // the empty list of a dismissed dialog, changes nothing.
                           if (chosen.size() != 2) return;
                           const int position = chosen[0].toInt();
                           const QString text = chosen[1].toString();
                           // Direction and resolution are taken from the text, which is the number
                           // itself: "180" is stored as 180, not as position 1. Paper and unit are
                           // stored by position, because their texts depend on the language.
                           if (code == 2)
                               design.direction = text.toLongLong();
                           else if (code == 3)
                               design.printerDpi = text.toLongLong();
                           else if (code == 4) {
                               design.paperType = position;
                               design.paperTypeName = text;
                           } else {
                               design.unit = position;
                               design.unitName = text;
                           }
                           onRefreshState();
                       });
        return;
    }
    case 5:
        QCoro::connect(routeResult(GetDialog::show(new LabelSizeEditDialog(labelWidth, labelHeight))), this,
                       [this](const QVariant& answer) {
                           const QVariantList texts = answer.toList();
                           if (texts.size() != 2) return;
                           // Text that is not a whole number converts to 0 and is stopped by the
                           // check below, so the old size stays.
                           const int64_t w = texts[0].toString().toLongLong();
                           const int64_t h = texts[1].toString().toLongLong();
                           // The dialog refuses these; a size of 0 is never drawn or printed.
                           if (w <= 0 || h <= 0) return;
                           // The page draws from labelWidth and labelHeight while saving and
                           // printing read the design, so the two pairs must change together.
                           labelWidth = w;
                           labelHeight = h;
                           design.labelWidth = w;
                           design.labelHeight = h;
                           onRefreshState();
                       });
        return;
    default: return;
    }
}

// The gap stops at 0. It moves one millimetre at a time, so checking before the step is enough to
// keep it from going negative; a larger step would need a check on the result.
void CreateEditLabelState::changeGap(int delta)
{
    if (delta < 0 && gap <= 0) return;
    gap += delta;
    onRefreshState();
}

// Sets the size for fields added from now on and, if one is selected, changes that field as well.
// With nothing selected no item matches -1 and only the default changes.
void CreateEditLabelState::_setSubLabelFontSize(int size)
{
    fontSize = size;
    for (SubLabelItem& item : design.labelData)
        if (item.id == selectedField) item.mFontSize = size;
    // The font row shows the new size too.
    onRefreshState();
}

void CreateEditLabelState::selectField(int64_t id)
{
    selectedField = id;
    onRefreshState();
}

// -1 stands for no selection; the item counter never gives it out.
void CreateEditLabelState::clearSelection()
{
    selectedField = -1;
    onRefreshState();
}

// Clears the selection first, because the delete icon is shown on the selected chip and its id
// would otherwise name a field that is gone. An id not in the list removes nothing.
void CreateEditLabelState::removeField(int64_t id)
{
    selectedField = -1;
    auto& items = design.labelData;
    items.erase(std::remove_if(items.begin(), items.end(), [id](const SubLabelItem& item) { return item.id == id; }),
                items.end());
    onRefreshState();
}

// Makes a field for both add buttons. It starts near the top left corner at 10, 10, to be dragged
// into place, with the page's current font size. The mark code follows from the caption: one found
// in the table gives its goods field, any other text is a custom text. Adding it to the design and
// selecting it is left to the caller.
SubLabelItem CreateEditLabelState::_createLabelItem(const QString& caption) const
{
    SubLabelItem item = SubLabelItem::create();
    item.isNeedPrint = true;
    item.startX = 10;
    item.startY = 10;
    item.mFontSize = fontSize;
    item.mLabelText = QString();
    item.customValue = caption;
    item.mLabelAttrMark = caption;
    item.mLabelAttrValue = labelMarkOfCaption(caption);
    return item;
}

void CreateEditLabelState::addMark()
{
    QStringList offered;
    // These pointers are used only for the comparison below, before the dialog opens, and the
    // callback does not capture them.
    const auto shown = contentFields();
    for (const auto& [caption, mark] : labelMarkMap()) {
        const bool onCard = std::any_of(shown.begin(), shown.end(), [&caption](const SubLabelItem* item) {
            return item->mLabelAttrMark.value_or(QString()) == caption;
        });
        // Fields already on the card are not offered again; the rest keep the order of the table.
        if (!onCard) offered << caption;
    }
    QCoro::connect(routeResult(GetDialog::show(new LabelSettingDialog(QString(), offered))), this,
                   [this](const QVariant& answer) {
                       const QVariantList chosen = answer.toList();
                       if (chosen.size() != 2) return;
                       // Uses the chosen text, not the position. The offered list has gaps where
                       // fields are already placed, so a position in it does not match one in the
                       // table.
                       SubLabelItem item = _createLabelItem(chosen[1].toString());
                       // Read before the item is moved into the list on the next line. The new
                       // field is selected at once, so the font buttons act on it.
                       selectedField = item.id;
                       design.labelData.push_back(std::move(item));
                       onRefreshState();
                   });
}

// With an id it edits that custom text, without one it adds a new text. The dialog starts with the
// present text when editing and empty when adding.
void CreateEditLabelState::_addOrEditCustomText(std::optional<int64_t> emt)
{
    QString text;
    if (emt) {
        for (const SubLabelItem& item : design.labelData)
            if (item.id == *emt) text = item.customValue;
    }
    QCoro::connect(routeResult(GetDialog::show(new LabelTextEditDialog(text))), this,
                   [this, emt](const QVariant& answer) {
                       if (!answer.isValid()) return;
                       const QString typed = answer.toString();
                       if (emt) {
                           // Looks the item up again by id, as the list may have changed while the
                           // dialog was open. If the item is gone, nothing is edited.
                           for (SubLabelItem& item : design.labelData) {
                               if (item.id != *emt) continue;
                               // For a custom text the caption is the text itself, so both members
                               // must change together: the chip shows mLabelAttrMark, while this
                               // dialog starts from customValue.
                               item.mLabelAttrMark = typed;
                               item.customValue = typed;
                           }
                       } else {
                           SubLabelItem item = _createLabelItem(typed);
                           selectedField = item.id;
                           design.labelData.push_back(std::move(item));
                       }
                       onRefreshState();
                   });
}

// Redraws the canvas alone, without rebuilding the page. There is no canvas before the first
// build, hence the check.
void CreateEditLabelState::_refreshStyleEditArea()
{
    if (canvas) canvas->refresh();
}

// Checks the design, stamps it, captures its picture, stores it and closes the page, in that
// order. A missing name or an empty field list ends it with a toast before anything is changed.
// The page can be closed during either wait, so members are touched afterwards only once the state
// is known to exist.
QCoro::Task<> CreateEditLabelState::save()
{
    if (design.name.isEmpty()) {
        ToastMan::show(trKey(QStringLiteral("str_wtxbqmc")));
        co_return;
    }
    if (design.labelData.empty()) {
        ToastMan::show(trKey(QStringLiteral("str_wtxbqnr")));
        co_return;
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The time of the first save becomes the design's id and stays with it. If storing fails, the
    // id is kept, so another try writes under the same one.
    if (design.id == 0) design.id = now;
    // The stepper changes only the gap member; without this line the design would be stored with
    // the value it was opened with.
    design.labelInterval = gap;
    design.updateTime = now;
    // Every later way out with the page still open has to call hideLoading; the early returns
    // above come before it.
    showLoading();
    // Becomes null when the state is destroyed. It lives in the coroutine's own frame, so it can
    // still be read after a wait when this no longer can.
    const QPointer<CreateEditLabelState> alive(this);
    // The label area as it stands, the selected field's highlight included.
    QString picture;
    try {
        auto capture = CaptureImage::generate(QPointer<QWidget>(canvas.data()));
        picture = co_await std::move(capture);
    } catch (const std::exception& e) {
        // Saved without a picture: the printing page shows the default one.
        MLog::d(QStringLiteral("label picture not made: ") + QString::fromUtf8(e.what()));
    }
    // If the page went away during the capture, the save ends here and nothing is stored.
    if (!alive) co_return;
    // An empty picture clears the old address, so that a changed design does not keep showing an
    // image of its former look.
    if (picture.isEmpty())
        design.labelImageUrl.reset();
    else
        design.labelImageUrl = picture;
    try {
        // The JSON is made here, before the wait, so what is stored is the design as it stands
        // now, with the new id, time, gap and picture.
        auto stored = LabelStore::instance().save(design.id, design.toJson());
        co_await std::move(stored);
    } catch (const std::exception& e) {
        // A failed store keeps the page open with the edits in place, so the user can try again.
        if (!alive) co_return;
        hideLoading();
        ToastMan::show(trArgs(QStringLiteral("str_bqbcsb"), {QString::fromUtf8(e.what())}));
        co_return;
    }
    if (!alive) co_return;
    hideLoading();
    // Hands the saved design to the page that opened this one, with its new id and picture. It
    // needs the metatype declared beside the model.
    Nav::back(QVariant::fromValue(design), SettingPage::kNavigatorId);
}

void CreateEditLabelState::deleteDesign()
{
    // A design never saved has nothing in the store, so this is the same as going back: no result
    // and no removal.
    if (design.id == 0) {
        Nav::back(QVariant(), SettingPage::kNavigatorId);
        return;
    }
    (void)removeLabelDesign(design.id);
    // Leaves without waiting for the removal, which reports its own failure. The result is the
    // bare id, by which the opener can tell a deletion from a save, which returns a whole design.
    Nav::back(QVariant::fromValue<qlonglong>(design.id), SettingPage::kNavigatorId);
}

// Prints one copy from the design held in memory, so it needs no save first and does not write to
// the store. The printer comes from the settings cached on this device.
void CreateEditLabelState::testPrint()
{
    PrintProcessor job;
    job.printer = PriceLabelPrinter::fromLocalCache();
    job.labelModel = design;
    job.isTestPrint = true;
    job.printCount = 1;
    job.start();
}
