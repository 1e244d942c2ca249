/*
 * Shows provinces, cities and areas in three lists, where the row chosen in one decides what the
 * next one holds. The constructor climbs from the given code to its province, then fills the lists
 * from the top down; later a row change refills the levels below it. Each item carries its region
 * code beside the shown name, and the refills read that code back. show() puts the picker in a
 * dialog and waits for it to close, yielding names only after a confirmed choice.
 */
#include "routes/account/widget/city_picker_widget.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QVBoxLayout>

#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "framework/ui/nav.h"
#include "routes/account/widget/account_widgets.h"
#include "utils/city_picker_common_util.h"

namespace {

// Item data slot for the region code; the visible text is only the name.
constexpr int kCodeRole = Qt::UserRole;

QListWidget* makeList(const QString& name)
{
    auto* list = new QListWidget();
    list->setObjectName(name);
    QFont font;
    font.setPixelSize(designPx(24));
    list->setFont(font);
    list->setFrameShape(QFrame::NoFrame);
    list->setStyleSheet(QStringLiteral("QListWidget::item { padding: %1px; } QListWidget::item:selected { "
                                       "background: #EEF3FE; color: #3D7CF7; }")
                            .arg(designPx(10)));
    return list;
}

// Selects the entry with selectCode, else the first one, or no row when there are no entries.
// Signals are blocked meanwhile, so no refill starts from a half-filled list; in return the caller
// must refill the lower levels itself.
void fill(QListWidget* list, const std::vector<RegionEntry>& entries, const QString& selectCode)
{
    QSignalBlocker blocker(list);
    list->clear();
    int selected = entries.empty() ? -1 : 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        auto* item = new QListWidgetItem(entries[i].name, list);
        item->setData(kCodeRole, entries[i].code);
        if (entries[i].code == selectCode) selected = int(i);
    }
    list->setCurrentRow(selected);
    if (selected >= 0) list->scrollToItem(list->item(selected), QAbstractItemView::PositionAtCenter);
}

QString currentCode(const QListWidget* list)
{
    const QListWidgetItem* item = list->currentItem();
    return item ? item->data(kCodeRole).toString() : QString();
}

}  // namespace

// Only a reference to data is kept, so it must outlive the widget.
CityPickerWidget::CityPickerWidget(const RegionData& data, const QString& code, QWidget* parent)
    : QWidget(parent), m_data(data)
{
    setObjectName(QStringLiteral("cityPicker"));
    m_provinces = makeList(QStringLiteral("provinceList"));
    m_cities = makeList(QStringLiteral("cityList"));
    m_areas = makeList(QStringLiteral("areaList"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(designPx(8));
    row->addWidget(m_provinces, 1);
    row->addWidget(m_cities, 1);
    row->addWidget(m_areas, 1);

    // The chain of codes from the province down to `code`.
    QStringList chain;
    // Climbing prepends each parent, so a district D in city C of province P gives [P, C, D]. A
    // province code gives [P] alone; the missing levels then read as empty strings and fall back
    // to their first entries.
    for (std::optional<QString> at = code; at && !at->isEmpty(); at = m_data.parentOf(*at)) chain.prepend(*at);
    const QString province = chain.value(0), city = chain.value(1), area = chain.value(2);

    // The order matters: each fill reads the current row of the list above it.
    fill(m_provinces, m_data.provinces(), province);
    fillCities(city);
    fillAreas(area);
    connect(m_provinces, &QListWidget::currentRowChanged, this, [this] {
        fillCities(QString());
        // Needed here because fillCities blocks the city list's signals, so the city handler below
        // does not run.
        fillAreas(QString());
    });
    connect(m_cities, &QListWidget::currentRowChanged, this, [this] { fillAreas(QString()); });
}

void CityPickerWidget::fillCities(const QString& selectCode)
{
    fill(m_cities, m_data.childrenOf(currentCode(m_provinces)), selectCode);
}

void CityPickerWidget::fillAreas(const QString& selectCode)
{
    fill(m_areas, m_data.childrenOf(currentCode(m_cities)), selectCode);
}

std::optional<CityPickerResult> CityPickerWidget::result() const
{
    const auto nameOf = [](const QListWidget* list) -> std::optional<QString> {
        // An empty level counts as chosen with an empty name, so a city without areas still gives
        // a result; a filled list without a current row does not.
        if (list->count() == 0) return QString();
        const QListWidgetItem* item = list->currentItem();
        if (!item) return std::nullopt;
        return item->text();
    };
    const auto province = nameOf(m_provinces), city = nameOf(m_cities), area = nameOf(m_areas);
    if (!province || province->isEmpty() || !city || !area) return std::nullopt;
    return CityPickerResult{*province, *city, *area};
}

QCoro::Task<std::optional<CityPickerResult>> CityPickerWidget::show(QString code)
{
    auto* box = new QWidget();
    box->setObjectName(QStringLiteral("cityPickerPanel"));
    box->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the white background and radius on the panel instead of passing them
    // to its children.
    box->setStyleSheet(
        QStringLiteral("#cityPickerPanel { background: white; border-radius: %1px; }").arg(designPx(12)));
    box->setFixedSize(designPx(900), qRound(SizeAdapter::height(640)));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(designPx(24), designPx(20), designPx(24), designPx(20));
    auto* picker = new CityPickerWidget(RegionData::instance(), code);
    layout->addWidget(picker, 1);
    auto* buttons = new QHBoxLayout();
    // Lives in the coroutine's frame, so the reference held by the confirm button stays valid
    // while the dialog is awaited.
    std::optional<CityPickerResult> picked;
    QWidget* cancel =
        AccountWidgets::outlinedButton(trKey(QStringLiteral("str_cancel")), 180, 60, 24, [] { Nav::back(); });
    cancel->setObjectName(QStringLiteral("cityPickerCancel"));
    QWidget* ok = AccountWidgets::filledButton(trKey(QStringLiteral("str_queren")), 180, 60, 24, [picker, &picked] {
        // Without a complete choice the dialog stays open. The value passed to Nav::back is what
        // tells a confirmation from a cancel.
        picked = picker->result();
        if (picked) Nav::back(QVariant(true));
    });
    ok->setObjectName(QStringLiteral("cityPickerOk"));
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    layout->addLayout(buttons);

    auto* layer = new QWidget();
    layer->setObjectName(QStringLiteral("cityPickerDialog"));
    auto* centre = new QVBoxLayout(layer);
    centre->addStretch(1);
    centre->addWidget(box, 0, Qt::AlignHCenter);
    centre->addStretch(1);

    const RouteFuture closed = Nav::dialog(layer);
    const QVariant result = co_await closed;
    // Cancel goes back without a value, so the result is invalid and no names are returned.
    if (!result.isValid()) co_return std::nullopt;
    co_return picked;
}
