#pragma once
// A widget whose content is made by a build function and made again when an
// observable that the build read changes (the window size and the language
// included). Rebuilds are queued and merged: many changes in one event-loop
// turn give one rebuild. The old content is hidden at once and deleted later,
// so a rebuild started from a tap never deletes the widget that is handling it.
//
// A rebuild asked for runs before any input that comes ahead of its turn
// (BeforeInput), so a tap meets what the change that asked for it shows.
//
// Widgets that must survive a rebuild (keep-alive tab pages, nested
// navigators) are kept by their owner and put into each new content; they
// leave the old content before it is deleted.
#include "framework/rx.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

class RebuildHost : public QWidget
{
    Q_OBJECT
public:
    explicit RebuildHost(QWidget* parent = nullptr);
    ~RebuildHost() override;

    // Queues a rebuild for the next event-loop turn, or the first input before
    // it (once, however often asked).
    void scheduleRebuild();
    // Rebuilds at once.
    void rebuildNow();
    bool isRebuildPending() const { return m_pending; }
    QWidget* content() const { return m_content; }
    int buildCount() const { return m_buildCount; }

protected:
    virtual QWidget* buildContent() = 0;

private:
    void runPendingRebuild();

    RxTracker m_tracker;
    QVBoxLayout* m_layout;
    QPointer<QWidget> m_content;
    bool m_pending = false;
    bool m_building = false;
    int m_buildCount = 0;
};

// A region rebuilt whenever an observable read by its builder changes.
//   layout->addWidget(new Obx([this] { return CommonText::of(trKey("str_x"), 24, color); }));
class Obx : public RebuildHost
{
    Q_OBJECT
public:
    explicit Obx(std::function<QWidget*()> builder, QWidget* parent = nullptr);

protected:
    QWidget* buildContent() override;

private:
    std::function<QWidget*()> m_builder;
};
