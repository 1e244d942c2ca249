#pragma once
// Tab 6 of the home page: the user centre. A menu at the left (work bench,
// back office, cash drawer, the profile entries, password) and the pages it
// opens in the nested stack 2001 at the right; the account is loaded after
// the first frame and again after every profile change.

#include <QPointer>

#include <functional>
#include <optional>

#include "eventbus/event_bus.h"
#include "routes/base/base_keep_alive_with_no_title_page.h"

#include "routes/user/controller/user_center_controller.h"

class UserCenterPage : public BaseKeepAliveWithNoTitlePage
{
    Q_OBJECT
public:
    explicit UserCenterPage(QWidget* parent = nullptr) : BaseKeepAliveWithNoTitlePage(parent)
    {
        setObjectName("UserCenterPage");
    }
    BaseWidgetState* getState() override;

    static constexpr int kNavigatorId = 2001;
};

class _UserCenterPageState : public BaseKeepAliveWithNoTitlePageState
{
    Q_OBJECT
public:
    // The menu's entries; 4 and 8 are not used.
    enum Entry {
        workBench = 0,
        backStage = 1,
        moneyBox = 2,
        headPortrait = 3,
        birthday = 5,
        gender = 6,
        phoneNumber = 7,
        modifyPassword = 9
    };

    int currentIndex = 0;
    // Gone with the session's route, which can go before this page does.
    QPointer<UserCenterController> userCenterController;
    EventSubscription subscription;

    void initState() override;
    void onBuildFinish() override;
    void dispose() override;
    QWidget* buildContentWidget() override;
    QColor customContentBackgroundColor() const override { return QColor(0xFF232433); }

    void queryUserInfo();
    QWidget* buildMenuItemWidget(const QString& icon, std::function<void()> onTap, bool selected, const QString& label,
                                 const std::optional<QString>& imageMessageUrl = std::nullopt,
                                 const std::optional<QString>& message = std::nullopt);
    // Asks first; only "confirm" logs out and releases the station.
    void unBind();

    // Selects the entry; when it was not selected, its page replaces the
    // right pane's current page.
    void openEntryPage(int entry, const std::function<QWidget*()>& page);
    void selectEntry(int entry);

    // A new page of the entry for the right pane; none for the entries that open no page.
    static QWidget* entryPage(int entry);

private:
    QWidget* buildMenu();
};
