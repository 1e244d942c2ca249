#pragma once
// The bank page of a card payment in the settlement screen's payment pane. The
// till drives no card terminal: the cashier picks the bank the card goes
// through here, and after the order was created confirms by hand that the
// money arrived (CardPayPersonalChannelPage). Both pages close themselves when
// the pay mode changes, and while either is open the member on the settlement
// cannot be changed (_CardPayPageState).

#include <QPointer>
#include <QString>

#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "framework/rx.h"
#include "models/cashier_desk_model.h"
#include "routes/cashier/settlement/card_pay/card_payment_handler.h"
#include "routes/base/base_no_title_page.h"

class CommonTextLabel;
class SettlementController;

// What both pages do with the settlement screen while they are open.
class _CardPayPageState : public BaseNoTitlePageState
{
    Q_OBJECT
public:
    void initState() override;
    void dispose() override;
    QColor customContentBackgroundColor() const override { return Qt::white; }

    QPointer<SettlementController> settlementController;

    static constexpr QRgb kAccent = 0xFF6C7DFF;
    // One line of the pages, sizes in design units.
    static CommonTextLabel* payText(const QString& text, int size, QRgb color, int weight = 400,
                                    Qt::Alignment align = Qt::AlignLeft);

private:
    RxSubscription m_payModeWatch;
};

class CardPayBanksPage : public BaseNoTitlePage
{
    Q_OBJECT
public:
    // The result it is popped with: the chosen bank's name, or
    // CardPaymentHandler::kUnSelect when no bank (or a bank without a name) is
    // chosen; none when it closes otherwise.
    explicit CardPayBanksPage(std::vector<CardPayBankModel> banks, QWidget* parent = nullptr);
    BaseWidgetState* getState() override;

    std::vector<CardPayBankModel> banks;
};

class _CardPayBanksPageState : public _CardPayPageState
{
    Q_OBJECT
public:
    QWidget* buildContentWidget(QWidget* context) override;

    // The first bank marked as chosen, or none.
    std::optional<CardPayBankModel> findSelected() const;
    void cancelAllSelected();
    void onBankTap(std::size_t index);
    void onCommit();

private:
    CardPayBanksPage* page() const;
};
