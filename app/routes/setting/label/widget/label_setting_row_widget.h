#pragma once
// A row of the price-label pages' cards: the caption at the left, shown whole,
// and the value right-aligned in the rest of the row (cut at its end when it
// has to give way), with a forward arrow; the row runs `onTap`.

#include <QString>

#include <functional>

class QWidget;

QWidget* labelSettingRow(const QString& caption, const QString& value, std::function<void()> onTap,
                         const QString& objectName);
