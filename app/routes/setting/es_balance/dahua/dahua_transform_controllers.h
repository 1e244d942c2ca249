#pragma once
// The three DaHua uploads over the shared connection: goods as PLU records,
// hot keys as frames of 36 keys, and the label format. Each is one flow: it
// connects, waits, sends one record per acknowledgement and ends in exactly
// one of its two callbacks. A controller serves one upload and belongs to the
// page that started it: deleted before its flow ended (the page closed), it
// closes the connection, calls neither callback, and every wait of its flow
// (connecting, a pause, an acknowledgement) ends at once, so the flow stops.

#include "models/es_balance_configuration.h"
#include "routes/setting/es_balance/dahua/dahua_plu_handler.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class DaHuaEsBalanceConnectController;
template <typename T>
class Completer;

class DaHuaTransferBase : public QObject
{
public:
    using SuccessCallback = std::function<void()>;
    using FailureCallback = std::function<void(const std::optional<QString>&)>;

    DaHuaTransferBase(QString ipAddress, SuccessCallback onSuccess, FailureCallback onFailure,
                      QObject* parent = nullptr);
    ~DaHuaTransferBase() override;

    const QString ipAddress;
    // The records written so far, in order.
    int sentCount() const { return m_sent; }

    // Takes the shared connection and installs this transfer's callbacks.
    QCoro::Task<bool> connect();

protected:
    // Sends one record and waits for its acknowledgement; false once the transfer failed.
    QCoro::Task<bool> sendAndAwaitAcknowledgement(QString record);
    QCoro::Task<> wait(int ms);
    void succeed();
    void failWith(const std::optional<QString>& text);
    bool ended() const { return m_ended; }

    DaHuaEsBalanceConnectController* connection = nullptr;

private:
    SuccessCallback m_onSuccess;
    FailureCallback m_onFailure;
    std::shared_ptr<Completer<bool>> m_acknowledged;
    // The pause the flow is in, if any.
    std::shared_ptr<Completer<bool>> m_pause;
    bool m_ended = false;
    int m_sent = 0;
};

class DaHuaEsBalanceTransformGoodsController : public DaHuaTransferBase
{
public:
    using DaHuaTransferBase::DaHuaTransferBase;

    std::vector<DaHuaGoodsInfo> goodsList;
    size_t index = 0;
    // Why each goods that does not fit a record stays off the scale, by name:
    // a goods without a price would sell for nothing, one beyond the price
    // field for a wrong price, so such goods are never sent.
    QStringList skipped;
    // Called after a successful upload with the goods left out (possibly none).
    std::function<void(const QStringList& skipped)> onGoodsSent;

    // The whole upload of the goods that fit a record; when none does, it
    // fails with the reasons before anything is sent.
    QCoro::Task<> upload(std::vector<DaHuaGoodsInfo> goods);
    // Sends the record of the next item.
    QCoro::Task<bool> transformGoodsInfo();
};

class DaHuaEsBalanceTransformHotKeyController : public DaHuaTransferBase
{
public:
    using DaHuaTransferBase::DaHuaTransferBase;

    static constexpr int kKeyCount = 71;
    // The key list of an upload: the first 71 keys, each its `plu`, else made
    // from its `hotKey`; a record with neither, or with a PLU that does not fit
    // (DaHuaPluHandler::pluFits), leaves its key free.
    static std::vector<std::optional<QString>> keyList(const std::vector<WeightGoodsHotkeyModel>& hotKeys);

    std::vector<std::optional<QString>> keys;
    int index = 0;

    QCoro::Task<> upload(std::vector<WeightGoodsHotkeyModel> hotKeys);
    // Waits, then sends the next frame and waits for its acknowledgement.
    QCoro::Task<bool> transformHotKeys(int delayMilliseconds);
};

class DaHuaEsBalanceTransformLabelController : public DaHuaTransferBase
{
public:
    using DaHuaTransferBase::DaHuaTransferBase;

    std::optional<LabelSize> labelSize;
    QStringList records;
    int index = 0;

    QCoro::Task<> upload(LabelSize size);
    void setupLabelSize(LabelSize size) { labelSize = size; }
    void _createLabelData();
    QCoro::Task<bool> transformLabelData();
};
