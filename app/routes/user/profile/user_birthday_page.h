#pragma once
// The user centre's birthday page: a date wheel from 1900-01-01 to today and a
// confirm button that stores the chosen date as the account's birthday.

#include <QDate>

#include <optional>

#include "models/account_model.h"
#include "routes/base/base_title_page.h"

class UserBirthdayPage : public BaseTitlePage
{
    Q_OBJECT
public:
    explicit UserBirthdayPage(QWidget* parent = nullptr) : BaseTitlePage(parent)
    {
        setObjectName(QStringLiteral("UserBirthdayPage"));
    }
    BaseWidgetState* getState() override;

    static const QDate kFirstDate;
    // Today on the framework's clock (a test moves it).
    static QDate today();
    // A stored birthday as a date: an ISO year-month-day, optionally followed by
    // a time; none for anything else.
    static std::optional<QDate> readBirthday(const std::optional<std::string>& text);
};

class _UserBirthdayPageState : public BaseTitlePageState
{
    Q_OBJECT
public:
    std::optional<AccountInfoModel> account;
    QDate birthDayDateTime;

    void initState() override;
    QString buildTitleString() override;
    bool isHideBackWidget() const override { return true; }
    QWidget* buildContentWidget(QWidget* context) override;

    void submit();
};
