#pragma once
// The program's window holds the app's frame in the engine's view, a widget
// that takes the focus on a click: a press on a part of a page that takes no
// focus itself walks up to that view and takes the focus off the field being
// typed in. A test that taps near a field shows its frame in such a view.
#include <QPointer>
#include <QSize>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

class ProgramView
{
public:
    // Moves the frame into a view like the engine's, of the size, shown and active.
    ProgramView(QWidget* frame, QSize size) : m_frame(frame), m_view(std::make_unique<QWidget>())
    {
        m_view->setFocusPolicy(Qt::StrongFocus);
        auto* layout = new QVBoxLayout(m_view.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(frame);
        m_view->resize(size);
        m_view->show();
        m_view->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_view.get()));
    }
    // The frame goes back to its owner, which deletes it.
    ~ProgramView()
    {
        if (m_frame) m_frame->setParent(nullptr);
    }
    ProgramView(const ProgramView&) = delete;
    ProgramView& operator=(const ProgramView&) = delete;

    QWidget* view() const { return m_view.get(); }

private:
    QPointer<QWidget> m_frame;
    std::unique_ptr<QWidget> m_view;
};
