// The start tests that walk the whole program as a cashier would: the shown
// widgets looked up by name, taps (through the window, as a finger gives
// them) and typing on them.
#pragma once

#include "routes/splash/start_fixture.h"

#include "support/event_wait.h"
#include "support/finger.h"
#include "widgets/common_edit_text_widget.h"

#include <QTest>

class WalkTest : public StartTest
{
protected:
    template <class W = QWidget>
    W* shown(const QString& name) const
    {
        for (W* widget : frame->findChildren<W*>(name))
            if (widget->isVisible()) return widget;
        return nullptr;
    }

    void tapShown(const QString& name)
    {
        QWidget* widget = shown(name);
        ASSERT_NE(widget, nullptr) << name.toStdString();
        tap(widget);
    }

    void typeInto(const QString& fieldName, const QString& text)
    {
        auto* field = shown<CommonEditTextWidget>(fieldName);
        ASSERT_NE(field, nullptr) << fieldName.toStdString();
        QTest::keyClick(field->editor(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field->editor(), Qt::Key_Backspace);
        QTest::keyClicks(field->editor(), text);
    }

    QString topPageName() const
    {
        Route* top = topRoute();
        return top && top->page() ? top->page()->objectName() : QString();
    }
};
