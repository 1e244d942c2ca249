#pragma once
// The label designer: name, printer settings and fields of one design, the
// fields placed by dragging them on a scaled picture of the label. It edits a
// copy; only "save" hands the design back (and stores it), "delete" hands back
// its id (nothing for a design never saved), the back arrow hands back nothing.
// Pushed on the settings hub's stack 3001 by the printing page.

#include "routes/base/base_title_page.h"
#include "routes/setting/label/model/price_label_model.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <qcoro/qcorotask.h>

class LabelCanvasWidget;
class QScrollArea;

class CreateEditLabelPage : public BaseTitlePage
{
    Q_OBJECT
public:
    explicit CreateEditLabelPage(PriceLabelModel design, QWidget* parent = nullptr)
        : BaseTitlePage(parent), initialDesign(std::move(design))
    {
        setObjectName("CreateEditLabelPage");
    }
    BaseWidgetState* getState() override;

    const PriceLabelModel initialDesign;
};

class CreateEditLabelState : public BaseTitlePageState
{
    Q_OBJECT
public:
    void initState() override;
    QString buildTitleString() override;
    QWidget* buildContentWidget(QWidget* context) override;
    void onBack() override;

    // The settings rows 1 to 6 (name, direction, resolution, paper, size, unit).
    void editSetting(int code);
    void changeGap(int delta);
    void _setSubLabelFontSize(int size);
    void selectField(int64_t id);
    void clearSelection();
    void removeField(int64_t id);
    void addMark();
    void _addOrEditCustomText(std::optional<int64_t> emt = std::nullopt);
    SubLabelItem _createLabelItem(const QString& caption) const;
    // The label area alone.
    void _refreshStyleEditArea();

    QCoro::Task<> save();
    void deleteDesign();
    void testPrint();

    // The printed fields that are not custom texts, and the custom texts.
    std::vector<const SubLabelItem*> contentFields() const;
    std::vector<const SubLabelItem*> customFields() const;
    QStringList paperTypes() const;
    QStringList unitNames() const;

    PriceLabelModel design;
    int gap = 3;
    int fontSize = 1;
    int64_t labelWidth = 75;
    int64_t labelHeight = 75;
    int64_t selectedField = -1;
    QPointer<LabelCanvasWidget> canvas;

private:
    QWidget* buildSettingsCard();
    QWidget* buildSideColumn();
    QWidget* buildFontRow();
    QWidget* buildChipCard(const QString& titleKey, const std::vector<const SubLabelItem*>& fields, bool custom,
                           const QString& name);
    QWidget* buildButtons();
    int m_scrollY = 0;
};
