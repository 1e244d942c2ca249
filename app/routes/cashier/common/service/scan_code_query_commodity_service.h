#pragma once
// The lookup of one scanned code: refuses texts that are no goods barcode,
// lets customers' payment codes pass without a trace, rewrites an 18-digit
// weighed-goods label into the 13-digit weight code the scale's goods are kept
// under, asks the back end, and hands a single sellable goods to the caller.
// Goods with specifications go to the goods information page, combined goods
// are confirmed first, and an unknown barcode may be created on the spot.
//
// One service per scanned code; several may be in flight at once. The dialogs
// it opens are drawn by the UI layer, which the main window installs as
// Installed<ScanCodeDialogs>.

#include <QString>
#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "framework/common_loading_proxy.h"
#include "models/goods_model.h"
#include "models/json_mapping.h"
#include "routes/cashier/common/service/scan_order.h"

class HttpError;

// The dialogs of a scan. Each is optional: without one, the step it serves
// adds nothing (a combined goods is not confirmed, no goods is created).
struct ScanCodeDialogs
{
    // CombinedGoodsDialog: true when the cashier confirmed the combined goods.
    std::function<QCoro::Task<bool>(int64_t id)> confirmCombinedGoods;
    // The goods information page for an answer with specifications: the edited line, none when closed.
    std::function<QCoro::Task<std::optional<GoodsBean>>(ScanCodeQueryResultBean answer)> editSpecGoods;
    // AddNewGoodsDialog: the chosen category's id after a successful save, none when closed.
    std::function<QCoro::Task<std::optional<int64_t>>(bool canEditName, std::optional<std::string> barcode,
                                                      std::optional<GoodsBaseBean> goods)>
        addNewGoods;

    static constexpr const char* kInterfaceName = "ScanCodeDialogs";
};

class ScanCodeQueryCommodityService
{
public:
    using ResultCallback = std::function<void(GoodsBean goods)>;

    ScanCodeQueryCommodityService() = default;

    std::optional<CommonLoadingProxy> loadingProxy;
    ResultCallback resultCallback;
    // Where a goods edited on the specification page goes (the retail till
    // hands its cart's edit here); nowhere when unset.
    std::function<QCoro::Task<>(GoodsBean edited)> specGoodsEdited;
    // The installed set unless a caller (a test) gives its own.
    std::optional<ScanCodeDialogs> dialogs;
    // The scan's place among the till's scans: its answer is handled once
    // those scanned before it were, and the turn passes before the cashier is
    // asked anything (a combined goods, a specification, a new goods). None:
    // at once.
    ScanOrder::Turn turn;
    // Why the answer gave no goods to add (the back end's refusal, no such
    // goods, not sold...), for the caller to name the code with; toasted
    // instead while `keepRefusal` is false.
    bool keepRefusal = false;
    std::optional<QString> refusal;

    // The whole lookup of one scanned text; completes when the answer was
    // handled (after the combined-goods confirmation and the goods information
    // page, not after the barcode check).
    QCoro::Task<> queryGoodsByBarcode(QString scanned);
    // Why the code found no goods; opens the goods creation where allowed.
    QCoro::Task<> checkBarCode(QString code);
    // Opens the goods creation; a saved goods reloads its category's goods lists.
    QCoro::Task<> addNewCommodity(bool canEditName, std::optional<std::string> barcode,
                                  std::optional<GoodsBaseBean> goods);

    void showLoading() const;
    void hideLoading() const;

    // ---- the rules of a scanned text (no back end) ---------------------------

    enum class ScanVerdict {
        notDigits,    // "str_tmbzq"
        paymentCode,  // silently ignored
        tooLong,      // "条码不正确"
        lookUp,       // look up lookUpCode(text)
    };
    static ScanVerdict classify(const QString& scanned);
    // A customer's payment code (StringUtil::matcherMobilePayCode).
    static bool isPaymentCode(const QString& scanned);
    // The code sent to the back end: an 18-digit label becomes "22" + its characters 2 to 12 + "0".
    static QString lookUpCode(const QString& scanned);

    // What a failed barcode check leads to.
    struct CheckAction
    {
        bool openDialog = false;
        bool canEditName = true;
        bool withBarcode = false;  // the code itself, else the goods of the error
    };
    static CheckAction checkActionFor(int code, bool chainShop);

private:
    QCoro::Task<> handleAnswer(ScanCodeQueryResultBean answer, jsonmap::Json data, QString code);
    void refuse(const QString& message);
    const ScanCodeDialogs& activeDialogs() const;
};
