/*
 * Takes a scanned code through to a goods line. The text is classified, looked up at the back end,
 * and its answer handled once the turn of this scan has come. The answer then leads to the
 * specification dialog, the confirmation of combined goods, the result callback or a second
 * request that checks the barcode. Refusals found in the answer go through refuse, which toasts
 * them or keeps them for the caller, depending on keepRefusal. The turn is passed on before a
 * dialog is awaited, so an open dialog doesn't hold up later scans.
 */
#include "routes/cashier/common/service/scan_code_query_commodity_service.h"

#include <utility>

#include "common/global.h"
#include "enums/goods_codes.h"
#include "eventbus/event_bus.h"
#include "eventbus/event_bus_bean.h"
#include "framework/dependency_container.h"
#include "framework/installed.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "http/http_error.h"
#include "http/http_manager.h"
#include "routes/member/member_controller.h"
#include "routes/common/service/cashier_configuration_service.h"
#include "utils/string_util.h"

namespace {

// Opens the goods creation and reloads the new goods' category. Needs nothing
// of the service that started it, which may be gone by then.
QCoro::Task<> openGoodsCreation(ScanCodeDialogs dialogs, bool canEditName, std::optional<std::string> barcode,
                                std::optional<GoodsBaseBean> goods)
{
    // Without this hook there is no creation form to open, and the scan ends quietly.
    if (!dialogs.addNewGoods) co_return;
    const std::optional<int64_t> categoryId =
        co_await dialogs.addNewGoods(canEditName, std::move(barcode), std::move(goods));
    // No category id means there is nothing to reload, so no event is posted.
    if (categoryId) EventManager::post(RetailModeRefreshGoodsListEvent{*categoryId});
}

// Works on its own copies of the dialogs and the code, because handleAnswer starts it without
// waiting and the service may be gone before it ends. Success needs no action; the error code of a
// refusal decides what follows.
QCoro::Task<> runBarcodeCheck(ScanCodeDialogs dialogs, QString code)
{
    jsonmap::Json params = jsonmap::Json::object();
    params["shopId"] = Global::getShopId() ? jsonmap::Json(*Global::getShopId()) : jsonmap::Json();
    params["barcode"] = code.toStdString();
    std::optional<HttpError> failure;
    try {
        co_await HttpManager::instance().getAsync<jsonmap::Json>(
            QStringLiteral("checkBarcode"), QStringLiteral("api/commodity-server/sPcommodity/checkBarcode"),
            std::move(params), true);
    } catch (const HttpError& error) {
        // Copied out of the handler because a co_await isn't allowed inside a catch block, and the
        // creation dialog is awaited further down.
        failure = error;
    } catch (...) {
        // Only the back end's refusal says anything about the barcode.
    }
    if (!failure) co_return;
    bool isNumber = false;
    // A missing or non-numeric error code becomes 0, which has no case in checkActionFor, so the
    // default action applies.
    const int errorCode = failure->code.value_or(QString()).toInt(&isNumber);
    const ScanCodeQueryCommodityService::CheckAction action =
        ScanCodeQueryCommodityService::checkActionFor(isNumber ? errorCode : 0, Global::isChain());
    if (!action.openDialog) {
        ToastMan::show(failure->message);
        co_return;
    }
    std::optional<GoodsBaseBean> offered;
    // The back end's goods are offered only when the action doesn't carry the barcode, so the form
    // gets one or the other, never both.
    if (!action.withBarcode && failure->data.is_object()) {
        try {
            offered = GoodsBaseBean::fromJson(failure->data);
        } catch (const std::exception&) {
            // Goods that cannot be read are no offer; the form starts empty.
        }
    }
    // Named before the co_await: a temporary of a conditional inside it is
    // destroyed twice by the compiler we build with.
    std::optional<std::string> barcode;
    if (action.withBarcode) barcode = code.toStdString();
    co_await openGoodsCreation(std::move(dialogs), action.canEditName, std::move(barcode), std::move(offered));
}

}  // namespace

// Dialogs set on this service win over the installed ones. The empty static set stands in when
// there are neither, so callers get a valid reference and need only test the single hooks.
const ScanCodeDialogs& ScanCodeQueryCommodityService::activeDialogs() const
{
    if (dialogs) return *dialogs;
    if (const ScanCodeDialogs* installed = Installed<ScanCodeDialogs>::get()) return *installed;
    static const ScanCodeDialogs none;
    return none;
}

// ---- rules ----------------------------------------------------------------------

bool ScanCodeQueryCommodityService::isPaymentCode(const QString& scanned)
{
    return StringUtil::matcherMobilePayCode(scanned);
}

// The payment test comes before the length test, so a payment code is never reported as a wrong
// barcode. The 18 digit limit is the length lookUpCode still knows how to convert.
ScanCodeQueryCommodityService::ScanVerdict ScanCodeQueryCommodityService::classify(const QString& scanned)
{
    for (const QChar c : scanned)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return ScanVerdict::notDigits;
    if (isPaymentCode(scanned)) return ScanVerdict::paymentCode;
    if (scanned.size() > 18) return ScanVerdict::tooLong;
    return ScanVerdict::lookUp;
}

// Cuts an 18 digit code down to 13 and passes other lengths through. It keeps the ten digits after
// the first two: 123456789012345678 becomes 22, 3456789012 and 0, that is 2234567890120.
QString ScanCodeQueryCommodityService::lookUpCode(const QString& scanned)
{
    if (scanned.size() != 18) return scanned;
    return QStringLiteral("22") + scanned.mid(2, 10) + QStringLiteral("0");
}

// For 1301 all the flags are set, so the form opens with the scanned barcode and no offered goods.
// The chain flag matters for 1308 alone.
ScanCodeQueryCommodityService::CheckAction ScanCodeQueryCommodityService::checkActionFor(int code, bool chainShop)
{
    switch (code) {
    case 1301: return {true, true, true};
    // A chain shop may add what the back end offers, but not rename it.
    case 1308: return {true, !chainShop, false};
    case 1309:
    case 1313: return {true, true, false};
    default: return {};
    }
}

// ---- the lookup -------------------------------------------------------------------

void ScanCodeQueryCommodityService::showLoading() const
{
    if (loadingProxy) loadingProxy->showLoading();
}

void ScanCodeQueryCommodityService::hideLoading() const
{
    if (loadingProxy) loadingProxy->hideLoading();
}

QCoro::Task<> ScanCodeQueryCommodityService::queryGoodsByBarcode(QString scanned)
{
    // A payment code is a customer's credential: it leaves this function
    // before anything could write it anywhere.
    switch (classify(scanned)) {
    case ScanVerdict::notDigits: ToastMan::show(trKey(QStringLiteral("str_tmbzq"))); co_return;
    case ScanVerdict::paymentCode: co_return;
    case ScanVerdict::tooLong: ToastMan::show(QStringLiteral("条码不正确")); co_return;
    case ScanVerdict::lookUp: break;
    }
    // From here on the converted code is used, for the lookup as well as for a later barcode check
    // and the creation form.
    const QString code = lookUpCode(scanned);

    jsonmap::Json params = jsonmap::Json::object();
    params["shopId"] = Global::getShopId() ? jsonmap::Json(*Global::getShopId()) : jsonmap::Json();
    params["barcode"] = code.toStdString();
    const MemberController* member = Di::find<MemberController>();
    params["login"] = member && member->isMemberLogin();
    const MemberInfoBean* loggedIn = member ? member->loggedInMember() : nullptr;
    // The level is sent only for a logged-in member who has one; otherwise the key is left out of
    // the request.
    if (loggedIn && loggedIn->emlId) params["memberLevel"] = *loggedIn->emlId;
    params["activity"] = true;

    showLoading();
    jsonmap::Json data;
    std::optional<QString> failure;
    try {
        data = co_await HttpManager::instance().getAsync<jsonmap::Json>(
            QStringLiteral("scan"), QStringLiteral("api/commodity-server/sPcommodity/scan"), std::move(params));
    } catch (const HttpError& error) {
        // Kept rather than shown at once, so that this message can't overtake the answers of
        // earlier scans.
        failure = error.message;
    }
    // Hidden before waiting for the turn, so the loading sign covers the request and not the wait
    // for other scans.
    hideLoading();
    // The answers of the codes scanned before this one first.
    co_await turn.come();
    if (failure) {
        // A caller that keeps refusals gets one text, the back end's own or the general one when
        // that is empty; otherwise both are toasted.
        if (keepRefusal) {
            refuse(failure->isEmpty() ? trKey(QStringLiteral("str_chaxunshibai")) : *failure);
        } else {
            ToastMan::show(*failure);
            ToastMan::show(trKey(QStringLiteral("str_chaxunshibai")));
        }
        co_return;
    }
    std::optional<ScanCodeQueryResultBean> answer;
    if (data.is_object()) {
        try {
            answer = ScanCodeQueryResultBean::fromJson(data);
        } catch (const std::exception&) {
            // An answer that cannot be read counts as none.
        }
    }
    if (!answer) {
        if (keepRefusal) {
            refuse(trKey(QStringLiteral("str_chaxunshibai")));
        } else {
            ToastMan::show(trKey(QStringLiteral("str_spbcz")));
            ToastMan::show(trKey(QStringLiteral("str_chaxunshibai")));
        }
        co_return;
    }
    // The raw JSON goes along with the parsed answer because handleAnswer reads the scale
    // attribute from it.
    co_await handleAnswer(std::move(*answer), data, code);
}

// isSpecs 1 leads to the specification dialog and 0 to the plain match; anything else is refused
// as a failed query.
QCoro::Task<> ScanCodeQueryCommodityService::handleAnswer(ScanCodeQueryResultBean answer, jsonmap::Json data,
                                                          QString code)
{
    const ScanCodeDialogs& hooks = activeDialogs();
    if (answer.isSpecs == 1) {
        if (!hooks.editSpecGoods) co_return;
        turn.pass();
        std::optional<GoodsBean> edited = co_await hooks.editSpecGoods(std::move(answer));
        // Nothing is applied when the dialog returns no goods or nobody listens for edited ones.
        if (edited && specGoodsEdited) {
            auto applying = specGoodsEdited(std::move(*edited));
            co_await std::move(applying);
        }
        co_return;
    }
    if (answer.isSpecs != 0) {
        refuse(trKey(QStringLiteral("str_chaxunshibai")));
        co_return;
    }

    ScanCodeQueryResultBean::PlainResult result = answer.plainMatch();
    switch (result.match) {
    case ScanCodeQueryResultBean::PlainMatch::notFound: {
        const CashierConfigurationService* configuration = CashierConfigurationService::getCacheInstance();
        // The refusal appears only where adding goods is switched off or no configuration is
        // cached; the barcode check below runs in either case.
        if (!configuration || !configuration->enableAddGoods()) refuse(trKey(QStringLiteral("str_spbcz")));
        // Not awaited: the check may end in a dialog that outlives the scan.
        turn.pass();
        runBarcodeCheck(hooks, code);
        co_return;
    }
    case ScanCodeQueryResultBean::PlainMatch::ambiguous: refuse(trKey(QStringLiteral("str_chaxunshibai"))); co_return;
    case ScanCodeQueryResultBean::PlainMatch::notSold: refuse(trKey(QStringLiteral("str_gspyts"))); co_return;
    case ScanCodeQueryResultBean::PlainMatch::found: break;
    }
    GoodsBean goods = std::move(*result.goods);
    // Read as a goods line from the answer itself: the back end's goods
    // record has no place for what only a line carries (the scale attribute).
    const jsonmap::Json& item = data.at("list").at(0);
    if (item.contains("attribute") && item["attribute"].is_number_integer())
        goods.attribute = item["attribute"].get<int64_t>();
    if (GoodsTypes::combined(goods.type)) {
        // The confirmation needs both the hook and a goods id; if one is missing the scan ends
        // without a result.
        if (!hooks.confirmCombinedGoods || !goods.id) co_return;
        // The callback below is the caller's; copy it before waiting on the cashier.
        const ResultCallback callback = resultCallback;
        turn.pass();
        // A declined confirmation ends the scan and the callback isn't called.
        if (!co_await hooks.confirmCombinedGoods(*goods.id)) co_return;
        if (callback) callback(std::move(goods));
        co_return;
    }
    // Called without passing the turn first, so plain goods reach the caller in the order they
    // were scanned.
    if (resultCallback) resultCallback(std::move(goods));
}

void ScanCodeQueryCommodityService::refuse(const QString& message)
{
    if (!keepRefusal) {
        ToastMan::show(message);
        return;
    }
    // Holds one message: a later refusal replaces the earlier one.
    refusal = message;
}

// Runs the same check as a scan that found nothing, but here the caller waits until its dialog is
// done.
QCoro::Task<> ScanCodeQueryCommodityService::checkBarCode(QString code)
{
    co_await runBarcodeCheck(activeDialogs(), std::move(code));
}

// Opens the creation form directly, without asking the back end about the barcode first.
QCoro::Task<> ScanCodeQueryCommodityService::addNewCommodity(bool canEditName, std::optional<std::string> barcode,
                                                             std::optional<GoodsBaseBean> goods)
{
    co_await openGoodsCreation(activeDialogs(), canEditName, std::move(barcode), std::move(goods));
}
