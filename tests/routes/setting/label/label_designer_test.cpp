// The label designer in the settings hub, opened from the printing page: a new
// design's defaults and label areas, marks and custom texts, dragging fields,
// the size dialog's refusals, save (store entry and picture file), delete, the
// back arrow, and a test print that reaches the fake label printer.

#include "label_screens_fixture.h"

#include "models/json_mapping.h"
#include "routes/setting/label/widget/label_canvas_widget.h"
#include "routes/setting/label/widget/label_design_card_widget.h"
#include "support/finger.h"
#include "support/window_tap.h"

#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

class LabelDesigner : public LabelScreensTest
{
protected:
    // The printing page, then the designer of a new design.
    void openNewDesign()
    {
        openPrintingPage();
        clickNamed(QStringLiteral("newDesignButton"));
        ASSERT_TRUE(waitUntil([] { return designer() != nullptr; }));
        flushEvents();
    }
    LabelCanvasWidget* area() const { return find<LabelCanvasWidget>(QStringLiteral("labelArea")); }
    QString rowValue(int code) const
    {
        QWidget* row = find(QStringLiteral("settingRow%1").arg(code));
        auto* value = row ? row->findChild<CommonTextLabel*>(QStringLiteral("settingValue")) : nullptr;
        return value ? value->text() : QStringLiteral("<no row>");
    }
    // Answers the size dialog that row 5 opens with the two texts; true when it closed.
    bool answerSize(const QString& width, const QString& height)
    {
        clickNamed(QStringLiteral("settingRow5"));
        auto* sizeDialog = dialog<LabelSizeEditDialog>();
        if (!sizeDialog) return false;
        sizeDialog->findChild<QLineEdit*>(QStringLiteral("widthField"))->setText(width);
        sizeDialog->findChild<QLineEdit*>(QStringLiteral("heightField"))->setText(height);
        click(sizeDialog->findChild<QWidget*>(QStringLiteral("completeButton")));
        flushEvents();
        const bool closed = waitUntil([] { return true; }) && !dialogShown<LabelSizeEditDialog>();
        if (!closed) click(sizeDialog->findChild<QWidget*>(QStringLiteral("closeButton")));
        flushEvents();
        return closed;
    }
    // Picks entry `index` of the choice dialog that the tap opened.
    void pick(const QString& opener, int index)
    {
        clickNamed(opener);
        auto* choice = dialog<LabelSettingDialog>();
        ASSERT_NE(choice, nullptr);
        click(choice->findChild<QWidget*>(QStringLiteral("row%1").arg(index)));
    }
    // Types into the text dialog that the tap opened and completes it.
    void typeText(const QString& opener, const QString& text)
    {
        clickNamed(opener);
        auto* edit = dialog<LabelTextEditDialog>();
        ASSERT_NE(edit, nullptr);
        edit->findChild<QPlainTextEdit*>(QStringLiteral("textField"))->setPlainText(text);
        click(edit->findChild<QWidget*>(QStringLiteral("completeButton")));
        ASSERT_TRUE(waitUntil([&] { return !dialogShown<LabelTextEditDialog>(); }));
        flushEvents();
    }
    // Opens the designer of the design in that cell of the grid.
    void editCard(int index)
    {
        flushEvents();
        auto cards = frame->findChildren<LabelDesignCardWidget*>(QStringLiteral("labelDesignCard"));
        QList<LabelDesignCardWidget*> shown;
        for (auto* card : cards)
            if (card->isVisible()) shown << card;
        ASSERT_GT(shown.size(), index);
        click(shown[index]->findChild<QWidget*>(QStringLiteral("editDesignButton")));
        ASSERT_TRUE(waitUntil([] { return designer() != nullptr; }));
        flushEvents();
    }
    static jsonmap::Json storedDesigns()
    {
        QFile document(LabelStore::documentPath());
        if (!document.open(QIODevice::ReadOnly)) return jsonmap::Json::object();
        const auto json = jsonmap::Json::parse(document.readAll().toStdString(), nullptr, false);
        return json.is_object() && json.contains("data") ? json["data"] : jsonmap::Json::object();
    }
    const SubLabelItem* field(int64_t id) const
    {
        for (const SubLabelItem& item : designer()->design.labelData)
            if (item.id == id) return &item;
        return nullptr;
    }
    // Drags the field with a finger so that its top-left corner lands at `to`
    // (area coordinates, perhaps outside the area), by way of a point half way.
    // From the first drag on, the page scrolls by drags as in the program: a
    // drag that starts on the label area is the field's all the same.
    void drag(int64_t id, QPoint to)
    {
        LabelFieldWidget* widget = area()->fieldWidget(id);
        ASSERT_NE(widget, nullptr);
        grabDragScrolling(frame.get());
        const QPoint grab(4, 4);
        const QPoint end = widget->mapFrom(area(), to + grab);
        Finger finger(widget, grab);
        finger.moveTo((grab + end) / 2);
        finger.moveTo(end);
        finger.lift();
        flushEvents();
    }
};

TEST_F(LabelDesigner, NewDesignStartsWithTheDefaultsAndTheAreaFollowsTheLabelSize)
{
    openNewDesign();
    EXPECT_EQ(designer()->buildTitleString(), QStringLiteral("新建标签"));
    EXPECT_EQ(rowValue(2), QStringLiteral("0度"));
    EXPECT_EQ(rowValue(3), QStringLiteral("200DPI"));
    EXPECT_EQ(rowValue(4), QStringLiteral("间隙纸"));
    EXPECT_EQ(rowValue(5), QStringLiteral("75mm*75mm"));
    EXPECT_EQ(rowValue(6), QStringLiteral("千克"));
    EXPECT_EQ(find<CommonTextLabel>(QStringLiteral("gapValue"))->text(), QStringLiteral("3"));
    EXPECT_EQ(area()->size(), QSize(750, 750));

    struct Case
    {
        const char* width;
        const char* height;
        QSize area;
    };
    for (const Case& c : {Case{"70", "38", QSize(750, 407)}, Case{"30", "60", QSize(375, 750)}}) {
        SCOPED_TRACE(c.width);
        ASSERT_TRUE(answerSize(QString::fromLatin1(c.width), QString::fromLatin1(c.height)));
        EXPECT_EQ(area()->size(), c.area);
    }

    // A width or height of 0 or none is refused in the dialog: no label area without size.
    for (const auto& [w, h] : {std::pair{"0", "40"}, std::pair{"40", ""}, std::pair{"", ""}}) {
        SCOPED_TRACE(std::string(w) + "x" + h);
        overlay.toasts.clear();
        EXPECT_FALSE(answerSize(QString::fromLatin1(w), QString::fromLatin1(h)));
        EXPECT_EQ(overlay.toasts, QStringList{trKey(QStringLiteral("str_bqkgbxdy0"))});
        EXPECT_EQ(area()->size(), QSize(375, 750));
        EXPECT_EQ(designer()->design.labelWidth, 30);
    }
}

TEST_F(LabelDesigner, MarksAreOfferedUntilNoneIsLeftAndCustomTextsKeepTheirMarkRule)
{
    openNewDesign();
    const auto& marks = labelMarkMap();
    for (std::size_t added = 0; added < marks.size(); ++added) {
        clickNamed(QStringLiteral("addMarkButton"));
        auto* choice = dialog<LabelSettingDialog>();
        ASSERT_NE(choice, nullptr);
        ASSERT_EQ(choice->texts.size(), qsizetype(marks.size() - added));
        EXPECT_EQ(choice->texts.front(), marks[added].first) << "offered in the map's order, without those on the card";
        click(choice->findChild<QWidget*>(QStringLiteral("row0")));
        const SubLabelItem& made = designer()->design.labelData.back();
        EXPECT_EQ(made.mLabelAttrValue, marks[added].second);
        EXPECT_EQ(designer()->selectedField, made.id) << "a new field is selected";
    }
    clickNamed(QStringLiteral("addMarkButton"));
    auto* empty = dialog<LabelSettingDialog>();
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->texts.isEmpty());
    click(empty->findChild<QWidget*>(QStringLiteral("closeButton")));
    ASSERT_TRUE(waitUntil([&] { return !dialogShown<LabelSettingDialog>(); }));

    // Custom texts: an empty text is kept; one equal to a caption takes that caption's mark.
    typeText(QStringLiteral("addCustomTextButton"), QString());
    EXPECT_EQ(designer()->design.labelData.back().mLabelAttrValue, LabelMark::customText);
    EXPECT_EQ(designer()->design.labelData.back().customValue, QString());
    typeText(QStringLiteral("addCustomTextButton"), trKey(QStringLiteral("str_shangpinmingchen")));
    EXPECT_EQ(designer()->design.labelData.back().mLabelAttrValue, LabelMark::goodsName);
    EXPECT_EQ(designer()->customFields().size(), 1u);
    EXPECT_EQ(designer()->contentFields().size(), marks.size() + 1);

    // Changing a custom text keeps its mark.
    const int64_t custom = designer()->customFields().front()->id;
    designer()->_addOrEditCustomText(custom);
    auto* edit = dialog<LabelTextEditDialog>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text, QString());
    edit->findChild<QPlainTextEdit*>(QStringLiteral("textField"))->setPlainText(QStringLiteral("产地直供"));
    click(edit->findChild<QWidget*>(QStringLiteral("completeButton")));
    ASSERT_TRUE(waitUntil([&] { return !dialogShown<LabelTextEditDialog>(); }));
    EXPECT_EQ(field(custom)->customValue, QStringLiteral("产地直供"));
    EXPECT_EQ(field(custom)->mLabelAttrValue, LabelMark::customText);

    // The delete icon of the selected chip removes its field.
    designer()->selectField(custom);
    flushEvents();
    clickNamed(QStringLiteral("chipDelete"));
    EXPECT_EQ(field(custom), nullptr);
    EXPECT_EQ(designer()->selectedField, -1);
}

TEST_F(LabelDesigner, OnlyTheSelectedFieldMovesAndDropsStayInsideTheArea)
{
    openNewDesign();
    pick(QStringLiteral("addMarkButton"), 0);  // goods name, selected
    pick(QStringLiteral("addMarkButton"), 0);  // retail price, selected now
    const int64_t name = designer()->design.labelData[0].id;
    const int64_t price = designer()->design.labelData[1].id;
    const QSize W = area()->size();

    // The goods name is not selected: dragging it moves nothing.
    drag(name, QPoint(300, 300));
    EXPECT_EQ(field(name)->startX, 10);
    EXPECT_EQ(field(name)->startY, 10);
    EXPECT_EQ(designer()->selectedField, price) << "nor is it selected by the drag";

    // Beyond the right edge: the text's right edge ends 8 pixels inside.
    drag(price, QPoint(W.width() + 50, 200));
    const QSize box = area()->fieldBoxSize(*field(price));
    EXPECT_EQ(field(price)->startX, W.width() - box.width() - 8);
    EXPECT_EQ(field(price)->startY, 200);
    // Above the top and left of the area: at 0.
    drag(price, QPoint(-40, -60));
    EXPECT_EQ(field(price)->startX, 0);
    EXPECT_EQ(field(price)->startY, 0);

    // Each drawing writes the area's and the field's sizes into the fields.
    EXPECT_EQ(field(price)->mParentWidth, W.width());
    EXPECT_EQ(field(price)->mParentHeight, W.height());
    EXPECT_GT(field(price)->mWidth.value_or(0), 0);
    EXPECT_GT(field(price)->mHeight.value_or(0), 0);

    // A larger font for the selected field only; new fields take the size chosen
    // last. The drag scroller holds the press on the button back: tapped where
    // it hands the press on, on the test screen.
    tapThroughWindow(find(QStringLiteral("fontButton3")));
    flushEvents();
    EXPECT_EQ(field(price)->mFontSize, 3);
    EXPECT_EQ(field(name)->mFontSize, 1);
    // A tap on the area outside the fields clears the selection.
    click(area(), QPoint(W.width() - 3, W.height() - 3));
    EXPECT_EQ(designer()->selectedField, -1);
}

TEST_F(LabelDesigner, SaveStoresTheDesignWithItsPictureAndDeleteHandsBackItsId)
{
    openNewDesign();
    overlay.toasts.clear();
    clickNamed(QStringLiteral("saveButton"));
    EXPECT_EQ(overlay.toasts, QStringList{trKey(QStringLiteral("str_wtxbqmc"))});
    typeText(QStringLiteral("settingRow1"), QStringLiteral("饮料价签"));
    clickNamed(QStringLiteral("saveButton"));
    EXPECT_EQ(overlay.toasts.last(), trKey(QStringLiteral("str_wtxbqnr")));
    EXPECT_NE(designer(), nullptr) << "nothing saved, the page stays";

    pick(QStringLiteral("addMarkButton"), 0);
    clickNamed(QStringLiteral("gapPlus"));
    clickNamed(QStringLiteral("saveButton"));
    ASSERT_TRUE(waitUntil([] { return printingState() != nullptr; }));
    EXPECT_FALSE(overlay.loading) << "the overlay went away";
    ASSERT_EQ(page()->designs.size(), 2u);
    const PriceLabelModel saved = page()->designs[1];
    EXPECT_EQ(saved.name, QStringLiteral("饮料价签"));
    EXPECT_FALSE(saved.isSelected);
    EXPECT_EQ(saved.labelInterval, 4);
    ASSERT_TRUE(saved.labelImageUrl.has_value());
    // The picture is the label area as it stood: the new field was selected, so it shows in blue.
    const QImage picture(*saved.labelImageUrl);
    ASSERT_FALSE(picture.isNull());
    bool highlighted = false;
    for (int y = 0; y < picture.height() && !highlighted; ++y)
        for (int x = 0; x < picture.width() && !highlighted; ++x) {
            const QColor c = picture.pixelColor(x, y);
            highlighted = c.blue() > 200 && c.red() < 120 && c.green() > 80 && c.green() < 170;
        }
    EXPECT_TRUE(highlighted);
    EXPECT_EQ(page()->selectedIndex, 0) << "the default design stays selected";
    // The document holds it under its id.
    QFile document(LabelStore::documentPath());
    ASSERT_TRUE(document.open(QIODevice::ReadOnly));
    const auto json = jsonmap::Json::parse(document.readAll().toStdString());
    ASSERT_TRUE(json["data"].contains(std::to_string(saved.id)));
    EXPECT_EQ(json["data"][std::to_string(saved.id)]["name"], "饮料价签");

    // Edit it, change it, leave by the back arrow: the page and the store keep it as it was.
    editCard(1);
    EXPECT_EQ(designer()->buildTitleString(), QStringLiteral("编辑标签"));
    pick(QStringLiteral("addMarkButton"), 0);
    designer()->removeField(designer()->design.labelData.front().id);
    designer()->onBack();
    ASSERT_TRUE(waitUntil([] { return printingState() != nullptr; }));
    EXPECT_EQ(page()->designs[1].labelData.size(), 1u);
    EXPECT_EQ(page()->designs[1].labelData.front().id, saved.labelData.front().id);
    EXPECT_EQ(storedDesigns()[std::to_string(saved.id)]["labelData"].size(), 1u);

    // Delete asks nothing and hands back the id: the design leaves the grid and the store.
    editCard(1);
    clickNamed(QStringLiteral("deleteButton"));
    ASSERT_TRUE(waitUntil([] { return printingState() != nullptr; }));
    ASSERT_EQ(page()->designs.size(), 1u);
    EXPECT_TRUE(runUntil([&] { return !storedDesigns().contains(std::to_string(saved.id)); }));

    // A design never saved hands back nothing when deleted.
    clickNamed(QStringLiteral("newDesignButton"));
    ASSERT_TRUE(waitUntil([] { return designer() != nullptr; }));
    clickNamed(QStringLiteral("deleteButton"));
    ASSERT_TRUE(waitUntil([] { return printingState() != nullptr; }));
    EXPECT_EQ(page()->designs.size(), 1u);
    EXPECT_EQ(page()->selectedIndex, 0);
}

TEST_F(LabelDesigner, ADesignWhosePictureCannotBeWrittenIsSavedWithoutOne)
{
    openNewDesign();
    typeText(QStringLiteral("settingRow1"), QStringLiteral("无图标签"));
    pick(QStringLiteral("addMarkButton"), 0);
    // The temporary folder lies under a plain file: no picture can be written there.
    const QByteArray oldTmp = qgetenv("TMPDIR");
    const QString blocker = QDir::homePath() + QStringLiteral("/not-a-folder");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    qputenv("TMPDIR", (blocker + QStringLiteral("/tmp")).toUtf8());
    clickNamed(QStringLiteral("saveButton"));
    const bool back = waitUntil([] { return printingState() != nullptr; });
    if (oldTmp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTmp);
    ASSERT_TRUE(back);
    EXPECT_FALSE(overlay.loading);
    ASSERT_EQ(page()->designs.size(), 2u);
    EXPECT_FALSE(page()->designs[1].labelImageUrl.has_value());
    EXPECT_TRUE(storedDesigns()[std::to_string(page()->designs[1].id)]["labelImageUrl"].is_null());
    flushEvents();
    auto cards = frame->findChildren<LabelDesignCardWidget*>(QStringLiteral("labelDesignCard"));
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards[1]->pictureSource(), QStringLiteral("images/icon_default_price_label.png"));
}

TEST_F(LabelDesigner, TestPrintSendsOneLabelOfTheDesignAsEdited)
{
    const int device = plug(7);
    storePrinter(7);
    openPrintingPage();
    editCard(0);
    clickNamed(QStringLiteral("testPrintButton"));
    ASSERT_TRUE(runUntil([&] { return fakeusbTransfersTo(device).size() == 1; }));
    const QString job = printed(device);
    EXPECT_TRUE(job.startsWith(QStringLiteral("SIZE 70 mm,38 mm\r\nGAP 3 mm,0 mm\r\n"))) << job.toStdString();
    // Placed as drawn on this screen's label area (its size now goes with every field).
    EXPECT_TRUE(job.contains(QStringLiteral(",\"128\",30,1,0,2,2,\"1234567890\""))) << job.toStdString();
    EXPECT_TRUE(job.endsWith(QStringLiteral("PRINT 1,1\r\n")));
}

}  // namespace
