#pragma once
// A tab page of the home page whose screens are not part of the program yet:
// an empty keep-alive page in the tab's background colour. Each such tab page
// derives from it until its own screens replace it.

#include <QColor>

#include "framework/ui/base_widget.h"

class EmptyTabPage : public BaseWidget
{
    Q_OBJECT
public:
    explicit EmptyTabPage(QColor background, QWidget* parent = nullptr);
    BaseWidgetState* getState() override;

    QColor background() const { return m_background; }

private:
    QColor m_background;
};
