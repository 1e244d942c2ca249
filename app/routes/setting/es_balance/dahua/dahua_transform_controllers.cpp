/*
 * Runs an upload to a scale as a coroutine over one shared connection: connect, pause, then write
 * a record and suspend until it is acknowledged. The base class holds that handshake: callbacks
 * set on the connection complete the Completer the flow is suspended on, and m_ended lets just the
 * first of succeed and failWith take effect. The derived classes supply the records and the pauses
 * between them. The controller can be deleted while a flow is suspended, so a flow checks that it
 * still exists before it touches a member again.
 */
#include "routes/setting/es_balance/dahua/dahua_transform_controllers.h"

#include "framework/completer.h"
#include "framework/translations.h"
#include "routes/setting/es_balance/dahua/dahua_es_balance_connect_controller.h"
#include "routes/setting/es_balance/es_balance_settings.h"
#include "utils/log_util.h"

#include <QPointer>
#include <QTimer>

DaHuaTransferBase::DaHuaTransferBase(QString ipAddress, SuccessCallback onSuccess, FailureCallback onFailure,
                                     QObject* parent)
    : QObject(parent), ipAddress(std::move(ipAddress)), m_onSuccess(std::move(onSuccess)),
      m_onFailure(std::move(onFailure))
{
}

// Gone before the end: the connection closes, which ends its waits, and the
// flow, waiting for an acknowledgement or a pause, finds its controller gone
// when it resumes.
DaHuaTransferBase::~DaHuaTransferBase()
{
    // An ended transfer has already closed the shared connection and leaves it alone, since
    // another transfer may have taken it. The callbacks are cleared before the close because their
    // QPointer still sees this object: it turns null in ~QObject, which runs after this body.
    if (connection && !m_ended) {
        connection->acknowledgementCallback = nullptr;
        connection->failureCallback = nullptr;
        connection->closeConnect();
    }
    if (m_acknowledged) m_acknowledged->complete(false);
    if (m_pause) m_pause->complete(false);
}

// False means either no connection or a controller deleted meanwhile, so the caller returns
// without reading a member.
QCoro::Task<bool> DaHuaTransferBase::connect()
{
    connection = DaHuaEsBalanceConnectController::instance();
    const QPointer<DaHuaTransferBase> alive(this);
    // The callbacks hold a QPointer because the connection can outlive this transfer. An
    // acknowledgement that comes before the first record finds no Completer and is dropped.
    connection->acknowledgementCallback = [alive] {
        if (alive && alive->m_acknowledged) alive->m_acknowledged->complete(true);
    };
    connection->failureCallback = [alive](const QString& text) {
        if (alive) alive->failWith(text);
    };
    auto connecting = connection->connect(ipAddress);
    const bool connected = co_await connecting;
    co_return connected&& alive;
}

QCoro::Task<> DaHuaTransferBase::wait(int ms)
{
    const auto done = std::make_shared<Completer<bool>>();
    m_pause = done;
    // The timer has this object as its context and does not fire once it is gone; the destructor
    // completes the pause instead. failWith does not cut a pause short, so callers test ended()
    // after it.
    QTimer::singleShot(ms, this, [done] { done->complete(true); });
    co_await *done;
}

QCoro::Task<bool> DaHuaTransferBase::sendAndAwaitAcknowledgement(QString record)
{
    if (m_ended) co_return false;
    const QPointer<DaHuaTransferBase> alive(this);
    // Made before the write: the acknowledgement may come during the wait after it.
    const auto acknowledged = std::make_shared<Completer<bool>>();
    m_acknowledged = acknowledged;
    ++m_sent;
    auto send = connection->sendData(std::move(record));
    co_await send;
    // The local shared_ptr keeps the Completer alive if the controller is deleted here. In the
    // test below, alive comes before m_ended because m_ended can be read only while the object
    // exists.
    const bool ok = co_await *acknowledged;
    co_return ok&& alive && !m_ended;
}

void DaHuaTransferBase::succeed()
{
    if (m_ended) return;
    // Set before the close and the callback, so that a failure reported from within either is
    // ignored.
    m_ended = true;
    if (connection) connection->closeConnect();
    if (m_onSuccess) m_onSuccess();
}

void DaHuaTransferBase::failWith(const std::optional<QString>& text)
{
    if (m_ended) return;
    m_ended = true;
    if (connection) connection->closeConnect();
    // Releases a flow suspended in sendAndAwaitAcknowledgement, which then returns false and lets
    // upload stop.
    if (m_acknowledged) m_acknowledged->complete(false);
    if (m_onFailure) m_onFailure(text);
}

QCoro::Task<> DaHuaEsBalanceTransformGoodsController::upload(std::vector<DaHuaGoodsInfo> goods)
{
    const QPointer<DaHuaTransferBase> alive(this);
    skipped.clear();
    std::vector<DaHuaGoodsInfo> fit;
    for (DaHuaGoodsInfo& item : goods) {
        if (const std::optional<QString> refusal = DaHuaPluHandler::refusal(item)) {
            MLog::d(QStringLiteral("DaHua scale %1: goods left out: %2").arg(ipAddress, *refusal));
            skipped.append(*refusal);
            continue;
        }
        fit.push_back(std::move(item));
    }
    // An empty input list is not caught here: it connects, pauses and fails further down with its
    // own message. With three goods and one refused, two records go out and skipped holds one
    // reason.
    if (fit.empty() && !skipped.isEmpty()) {
        failWith(skipped.join(QLatin1Char('\n')));
        co_return;
    }
    auto connecting = connect();
    if (!co_await connecting) co_return;
    goodsList = std::move(fit);
    const EsBalanceSettings settings = EsBalanceSettings::current();
    auto first = wait(settings.daHuaBeforeFirstRecordMs);
    co_await first;
    if (!alive || ended()) co_return;
    if (goodsList.empty()) {
        auto pause = wait(settings.daHuaEmptyListMs);
        co_await pause;
        if (!alive) co_return;
        failWith(trKey(QStringLiteral("str_splbwk")));
        co_return;
    }
    while (index < goodsList.size()) {
        auto sent = transformGoodsInfo();
        // After false the failure has been reported or the controller is gone, so nothing is left
        // to do.
        if (!co_await sent) co_return;
    }
    // All acknowledged: what the scale does now is no failure of the upload.
    connection->failureCallback = nullptr;
    auto last = wait(settings.daHuaGoodsAfterLastMs);
    co_await last;
    if (!alive || ended()) co_return;
    succeed();
    if (onGoodsSent) onGoodsSent(skipped);
}

QCoro::Task<bool> DaHuaEsBalanceTransformGoodsController::transformGoodsInfo()
{
    // The index moves on before the write, so it counts the items handed out, not those
    // acknowledged.
    const DaHuaGoodsInfo item = goodsList.at(index++);
    const QString record =
        DaHuaPluHandler::getPLUMessage(DaHuaPluHandler::formatPlu(item.plu), item.price, item.name.value_or(QString()));
    auto sent = sendAndAwaitAcknowledgement(record);
    co_return co_await sent;
}

// A record's position is its key, so an unusable record still adds an empty entry and the later
// keys do not shift. A hotKey is padded with zeros: 7 becomes "0007" and 42 becomes "0042".
std::vector<std::optional<QString>> DaHuaEsBalanceTransformHotKeyController::keyList(
    const std::vector<WeightGoodsHotkeyModel>& hotKeys)
{
    std::vector<std::optional<QString>> list;
    for (const WeightGoodsHotkeyModel& record : hotKeys) {
        if (static_cast<int>(list.size()) == kKeyCount) break;
        // A PLU that cannot stand in the frame leaves the key free.
        if (record.plu) {
            // The PLU takes precedence even when it does not fit; there is no falling back to
            // hotKey.
            const QString plu = QString::fromStdString(*record.plu);
            list.push_back(DaHuaPluHandler::pluFits(plu) ? std::optional<QString>(plu) : std::nullopt);
        } else if (record.hotKey)
            list.push_back((*record.hotKey < 10 ? QStringLiteral("000") : QStringLiteral("00")) +
                           QString::number(*record.hotKey));
        else
            list.push_back(std::nullopt);
    }
    // Fills up with free keys: five records leave 66 of them.
    list.resize(kKeyCount);
    return list;
}

QCoro::Task<> DaHuaEsBalanceTransformHotKeyController::upload(std::vector<WeightGoodsHotkeyModel> hotKeys)
{
    const QPointer<DaHuaTransferBase> alive(this);
    auto connecting = connect();
    if (!co_await connecting) co_return;
    keys = keyList(hotKeys);
    const EsBalanceSettings settings = EsBalanceSettings::current();
    // Only the count is taken here. transformHotKeys builds the frames again from keys, so keys
    // must not change until the last frame is sent.
    const int frames = static_cast<int>(DaHuaPluHandler::getHotKeyMessage(keys).size());
    int delay = settings.daHuaBeforeFirstRecordMs;
    while (index < frames) {
        auto sent = transformHotKeys(delay);
        if (!co_await sent) co_return;
        delay = settings.daHuaHotKeyBetweenFramesMs;
    }
    connection->failureCallback = nullptr;
    auto last = wait(settings.daHuaHotKeyAfterLastMs);
    co_await last;
    if (!alive) co_return;
    succeed();
}

QCoro::Task<bool> DaHuaEsBalanceTransformHotKeyController::transformHotKeys(int delayMilliseconds)
{
    const QPointer<DaHuaTransferBase> alive(this);
    auto pause = wait(delayMilliseconds);
    co_await pause;
    if (!alive || ended()) co_return false;
    const QStringList frames = DaHuaPluHandler::getHotKeyMessage(keys);
    auto sent = sendAndAwaitAcknowledgement(frames.at(index++));
    co_return co_await sent;
}

QCoro::Task<> DaHuaEsBalanceTransformLabelController::upload(LabelSize size)
{
    const QPointer<DaHuaTransferBase> alive(this);
    auto connecting = connect();
    if (!co_await connecting) co_return;
    const EsBalanceSettings settings = EsBalanceSettings::current();
    auto first = wait(settings.daHuaBeforeFirstRecordMs);
    co_await first;
    if (!alive || ended()) co_return;
    setupLabelSize(size);
    while (true) {
        auto step = transformLabelData();
        if (!co_await step || ended()) co_return;
        // The last acknowledgement ends the upload at once.
        if (index >= records.size()) {
            succeed();
            co_return;
        }
        auto pause = wait(settings.daHuaLabelBetweenRecordsMs);
        co_await pause;
        if (!alive || ended()) co_return;
    }
}

void DaHuaEsBalanceTransformLabelController::_createLabelData()
{
    QStringList& list = DaHuaConfiguration::LABEL_TEXT_LIST;
    list = QStringList() << DaHuaConfiguration::labelFormatRecord(labelSize.value_or(LabelSize::LabelTypeA))
                         << DaHuaConfiguration::kLayoutRecord << DaHuaConfiguration::captionRecords()
                         << DaHuaConfiguration::kClosingRecord;
    // The controller works on its own list, so a later upload that refills the shared one does not
    // disturb it. One format record, one layout record, 32 captions and one closing record make
    // 35.
    records = list;
}

QCoro::Task<bool> DaHuaEsBalanceTransformLabelController::transformLabelData()
{
    if (records.isEmpty()) _createLabelData();
    // upload returns before it could get here; a direct call after the last record ends the
    // transfer.
    if (index >= records.size()) {
        succeed();
        co_return false;
    }
    auto sent = sendAndAwaitAcknowledgement(records.at(index++));
    co_return co_await sent;
}
