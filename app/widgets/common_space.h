#pragma once
// Empty spacers in design units: horizontal ones by the width factor,
// vertical ones by the height factor.
#include <QWidget>

#include <optional>

class CommonSpace
{
public:
    // An empty box `designWidth` x width factor wide.
    static QWidget* ofWidth(std::optional<double> designWidth);
    // An empty box `designHeight` x height factor high.
    static QWidget* ofHeight(int designHeight);
};
