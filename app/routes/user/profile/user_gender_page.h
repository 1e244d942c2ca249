#pragma once
// The user centre's gender page: two chips, male and female; a tap on either
// stores it at once and takes the previous choice back when the back end refuses.

#include <optional>

#include "models/account_model.h"
#include "routes/base/base_title_page.h"

class UserGenderPage : public BaseTitlePage
{
    Q_OBJECT
public:
    static constexpr int kMale = 1;
    static constexpr int kFemale = 2;

    explicit UserGenderPage(QWidget* parent = nullptr) : BaseTitlePage(parent)
    {
        setObjectName(QStringLiteral("UserGenderPage"));
    }
    BaseWidgetState* getState() override;
};

class _UserGenderPageState : public BaseTitlePageState
{
    Q_OBJECT
public:
    std::optional<AccountInfoModel> account;
    // 1 male, 2 female; none while the account has none.
    std::optional<int> selectedGender;

    void initState() override;
    QString buildTitleString() override;
    bool isHideBackWidget() const override { return true; }
    QWidget* buildContentWidget(QWidget* context) override;

    // A tap on a chip, also on the one already selected: select it and send it.
    void onGenderTapped(int gender);
    // Sends the selection; a refusal restores `previous`.
    void submit(std::optional<int> previous);

private:
    QWidget* buildChip(int gender, const QString& text);
};
