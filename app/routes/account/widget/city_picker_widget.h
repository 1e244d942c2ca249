#pragma once
// The region picker: province, city and district side by side, each a list of
// the region data's names; opens on a region code and yields the three names.

#include <QString>
#include <QWidget>

#include <optional>
#include <qcoro/qcorotask.h>

class QListWidget;
class RegionData;

struct CityPickerResult
{
    QString provinceName;
    QString cityName;
    QString areaName;
};

class CityPickerWidget : public QWidget
{
    Q_OBJECT
public:
    // Selects the region of `code` (a province, city or district code); an
    // unknown code selects the first entry of each list.
    CityPickerWidget(const RegionData& data, const QString& code, QWidget* parent = nullptr);

    // The current choice; none while a level that has entries has none chosen.
    std::optional<CityPickerResult> result() const;

    QListWidget* provinceList() const { return m_provinces; }
    QListWidget* cityList() const { return m_cities; }
    QListWidget* areaList() const { return m_areas; }

    // Opens the picker over the window; the picked names, or none when closed without a choice.
    static QCoro::Task<std::optional<CityPickerResult>> show(QString code);

private:
    void fillCities(const QString& selectCode);
    void fillAreas(const QString& selectCode);

    const RegionData& m_data;
    QListWidget* m_provinces;
    QListWidget* m_cities;
    QListWidget* m_areas;
};
