#pragma once
// State of one pull-to-refresh list, shared by the paging controller that
// decides it and the list widget that shows it. The header tells how the last
// pull-down went; the footer whether more rows can be pulled up.
#include <QObject>
#include <QString>

#include <optional>

enum class RefreshHeaderState {
    idle,        // nothing to show
    refreshing,  // the first page is being loaded
    completed,   // the first page came; shown for a moment, then idle
    failed,      // the first page failed
};

enum class RefreshFooterState {
    idle,     // more can be loaded
    loading,  // the next page is being loaded
    failed,   // the next page failed; a tap retries
    noMore,   // no more data (also while the first page loads)
};

class RefreshController : public QObject
{
    Q_OBJECT
public:
    explicit RefreshController(QObject* parent = nullptr) : QObject(parent) {}

    // Where the list stood: a list rebuilt with this controller starts there.
    int scrollOffset = 0;
    // The row that a list rebuilt with this controller keeps where it stood on
    // screen (SmartRefreshListWidget::holdTopRow): its key, and its top edge
    // below the view's top edge (negative: partly above). None once the
    // cashier moves the list or a new query starts it at its top.
    struct HeldRow
    {
        QString key;
        int fromTop = 0;
    };
    std::optional<HeldRow> heldRow;

    RefreshHeaderState headerState() const { return m_header; }
    RefreshFooterState footerState() const { return m_footer; }

    // Set by the list when a pull starts.
    void beginRefresh() { setHeader(RefreshHeaderState::refreshing); }
    void beginLoad() { setFooter(RefreshFooterState::loading); }

    // Set by the paging controller when an answer came.
    void finishRefresh(bool success)
    {
        setHeader(success ? RefreshHeaderState::completed : RefreshHeaderState::failed);
    }
    // Loading more ended; without success the footer offers a retry.
    void finishLoad(bool success) { setFooter(success ? RefreshFooterState::idle : RefreshFooterState::failed); }
    void finishLoadNoMore() { setFooter(RefreshFooterState::noMore); }
    // Turns the footer from "no more data" back to idle; other states stay.
    void resetNoData()
    {
        if (m_footer == RefreshFooterState::noMore) setFooter(RefreshFooterState::idle);
    }
    // The footer back to idle whatever it shows.
    void resetFooter() { setFooter(RefreshFooterState::idle); }
    // The header's "completed" has been shown long enough.
    void settleHeader()
    {
        if (m_header == RefreshHeaderState::completed || m_header == RefreshHeaderState::failed)
            setHeader(RefreshHeaderState::idle);
    }

signals:
    void headerStateChanged(RefreshHeaderState state);
    void footerStateChanged(RefreshFooterState state);

private:
    void setHeader(RefreshHeaderState state)
    {
        if (m_header == state) return;
        m_header = state;
        emit headerStateChanged(state);
    }
    void setFooter(RefreshFooterState state)
    {
        if (m_footer == state) return;
        m_footer = state;
        emit footerStateChanged(state);
    }

    RefreshHeaderState m_header = RefreshHeaderState::idle;
    RefreshFooterState m_footer = RefreshFooterState::idle;
};
