/*
 * Turns recogniser and scale messages from the native channel into the goods grid and the weight,
 * and sends a tapped goods to the cart. The constructor claims its side's page flag and installs
 * the callbacks; the destructor gives the flag back. A recognition text becomes a bar code query
 * whose answer replaces the grid, while a weight of zero or less empties it. The mark set on
 * recognised goods later decides whether a tap is spoken aloud or taught to the recogniser.
 */
#include "routes/cashier/common/goods/ai_goods_controller.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "common/native_method_channel.h"
#include "enums/goods_codes.h"
#include "framework/dependency_container.h"
#include "framework/toast_man.h"
#include "framework/while_alive.h"
#include "routes/common/service/goods_list_service.h"
#include "common/native_state_controller.h"
#include "routes/cashier/common/goods/goods_list_controller.h"

namespace {

// Reads the payload as text, then as a real, then as an integer. Any other type gives an empty
// string, which both handlers drop on their first line.
QString channelText(const zv::EncodableValue& arguments)
{
    if (const std::string* text = arguments.textValue()) return QString::fromStdString(*text);
    if (const auto* real = arguments.getIf<double>()) return QString::number(*real);
    if (const auto integer = arguments.integerValue()) return QString::number(*integer);
    return QString();
}

}  // namespace

AiGoodsController::AiGoodsController(CommonLoadingProxy loading, QObject* parent, Side side, GoodsPaneCart::Adder adder)
    : GoodsSearchController(std::move(loading), parent), m_side(side),
      m_adder(GoodsPaneCart::orRetail(std::move(adder)))
{
    m_nativeState = Di::find<NativeStateController>();
    if (m_nativeState) {
        m_watches.push_back(m_nativeState->aiSwitchFlag.listenValue([this](const bool& on) {
            if (!on) emit closeRequested();
        }));
        // The other side's flag is cleared before this side's is raised, and only then watched.
        // Raising ownFlag() is what makes a controller of the other side, which watches it, emit
        // closeRequested().
        const bool stock = m_side == Side::stock;
        Rx<bool>& other = stock ? m_nativeState->retailAiPageActive : m_nativeState->stockAiPageActive;
        other.set(false);
        ownFlag()->set(true);
        m_watches.push_back(other.listenValue([this](const bool& active) {
            if (active) emit closeRequested();
        }));
    }
    NativeMethodChannel& channel = NativeMethodChannel::getInstance();
    channel.setOnAiRecognitionCallback(
        whileAlive(this, [](AiGoodsController* self, const zv::EncodableValue& arguments) {
            self->onAiRecognitionResult(channelText(arguments));
        }));
    channel.seOnWeightInfoChangedCallback(
        whileAlive(this, [](AiGoodsController* self, const zv::EncodableValue& arguments) {
            self->onWeightInfoChanged(channelText(arguments));
        }));
}

AiGoodsController::~AiGoodsController()
{
    if (m_nativeState) ownFlag()->set(false);
}

// Dereferences m_nativeState, so callers must first check that it is not null, as the constructor
// and destructor do.
Rx<bool>* AiGoodsController::ownFlag() const
{
    return m_side == Side::stock ? &m_nativeState->stockAiPageActive : &m_nativeState->retailAiPageActive;
}

void AiGoodsController::onAiRecognitionResult(QString text)
{
    if (text.isEmpty()) return;
    mPageSourceController.resetData();
    // The ticket is taken after the reset and travels with the request, so that onLoadSuccess()
    // gets the answer together with the request it belongs to.
    const quint64 ticket = mPageSourceController.requestTicket();
    std::vector<std::string> barcodes;
    // "690,691" gives two codes. Empty parts are kept, so "690,,691" gives three with an empty one
    // in the middle.
    for (const QString& code : text.split(QLatin1Char(','))) barcodes.push_back(code.toStdString());
    QCoro::connect(
        goodsAnswerOf(GoodsListService::queryGoodsByBarcodes(std::move(barcodes))), this,
        [this, ticket](GoodsAnswer<std::vector<GoodsBean>> answer) { takeRecognisedGoods(ticket, std::move(answer)); });
}

void AiGoodsController::takeRecognisedGoods(quint64 ticket, GoodsAnswer<std::vector<GoodsBean>> answer)
{
    if (answer.failure) {
        ToastMan::show(*answer.failure);
        return;
    }
    std::vector<GoodsBean>& found = answer.value;
    // Bar codes that match no goods leave the goods shown before.
    if (found.empty()) return;
    // The answer is presented as page 1 of 1. The list holds only empty objects, one for each
    // goods found, so its length is right; the real goods are moved in by the callback. That
    // callback refers to the local `found`, so it must run before this method returns.
    PageModel whole;
    whole.total = 1;
    whole.pages = 1;
    whole.list = std::vector<jsonmap::Json>(found.size(), jsonmap::Json::object());
    // showsRecognition() and addGoods() tell recognised goods from searched ones by this mark, so
    // it has to be set before the goods are handed over.
    for (GoodsBean& goods : found) goods.isAiDerection = true;
    mPageSourceController.onLoadSuccess(ticket, whole, [&](bool) { takeGoods(std::move(found), true); });
}

void AiGoodsController::onWeightInfoChanged(const QString& text)
{
    if (text.isEmpty()) return;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // The host sends decimal texts; anything else is not a weight.
    if (!ok) return;
    // Set before the check below, so a reading of zero or less is also shown.
    weight.set(value);
    if (!goodsBeans.empty() && value <= 0) {
        // The goods were taken off the scale.
        mPageSourceController.resetData();
        clearGoods();
        emit goodsChanged();
    }
}

QCoro::Task<> AiGoodsController::addGoods(GoodsBean goods)
{
    const bool weighed = GoodsTypes::weighed(goods.type);
    // Weighed goods take the scale reading as their quantity: at 0.35 the number becomes 0.35. The
    // shared native state's weight is preferred, and this controller's own is used only without
    // that state. Other goods keep the number they came with.
    if (weighed) goods.number = Amount::fromReal(m_nativeState ? m_nativeState->weight.peek() : weight.peek());
    searchKey.set(QString());
    const bool recognised = goods.isAiDerection.value_or(false);
    const QString name = QString::fromStdString(goods.name.value_or(""));
    // Filled before the first await from the goods as tapped. Like `name` and `recognised` it is a
    // local of the coroutine, so it can still be used if the controller is gone by then. A missing
    // price is sent as JSON null.
    QJsonObject learn;
    if (weighed && !recognised) {
        learn.insert(QStringLiteral("goodsCode"), QString::fromStdString(goods.barcode.value_or("")));
        learn.insert(QStringLiteral("goodsName"), name);
        learn.insert(QStringLiteral("unitPrice"),
                     goods.sellPrice ? QJsonValue(goods.sellPrice->toReal()) : QJsonValue());
        learn.insert(QStringLiteral("imageUrl"), QString::fromStdString(goods.resUrl.value_or("")));
    }
    // Nothing of the controller is touched after an await.
    auto added = m_adder(goods);
    co_await std::move(added);
    NativeMethodChannel& channel = NativeMethodChannel::getInstance();
    // Recognised goods are only spoken, weighed or not. Weighed goods picked by hand are taught to
    // the recogniser instead, and unweighed goods picked by hand cause neither call.
    if (recognised) {
        auto spoken = channel.startTextToSpeech(name);
        co_await std::move(spoken);
    } else if (weighed) {
        auto learnt = channel.syncGoodsAndLearn(QString::fromUtf8(QJsonDocument(learn).toJson(QJsonDocument::Compact)));
        co_await std::move(learnt);
    }
}
