#include "routes/setting/es_balance/dahua/dahua_es_balance_connect_controller.h"

#include "framework/completer.h"
#include "framework/translations.h"
#include "routes/setting/es_balance/es_balance_settings.h"
#include "utils/hex_util.h"
#include "utils/log_util.h"

#include <QStringDecoder>
#include <QTcpSocket>

namespace {

enum class ConnectOutcome { connected, timedOut, failed, closed };

// What one reply of the scale may hold. Its acknowledgement is three bytes and
// what it says beside it a line or two: a peer that sends more without a
// record to answer sends without end. The socket reads no more than this
// ahead of us, so one chunk is never larger.
constexpr qint64 kMaxReplyBytes = 64 * 1024;

}  // namespace

DaHuaEsBalanceConnectController::DaHuaEsBalanceConnectController(QObject* parent) : QObject(parent)
{
    m_acknowledgementTimer.setSingleShot(true);
    QObject::connect(&m_acknowledgementTimer, &QTimer::timeout, this, [this] {
        MLog::d("DaHua scale: no acknowledgement in time");
        closeConnect();
        fail("str_dzcczfsyc");
    });
}

DaHuaEsBalanceConnectController* DaHuaEsBalanceConnectController::instance()
{
    static DaHuaEsBalanceConnectController* connection = new DaHuaEsBalanceConnectController();
    return connection;
}

bool DaHuaEsBalanceConnectController::isConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void DaHuaEsBalanceConnectController::fail(const char* textKey)
{
    const std::function<void(const QString&)> callback = failureCallback;
    if (callback) callback(trKey(QString::fromLatin1(textKey)));
}

QCoro::Task<bool> DaHuaEsBalanceConnectController::connect(QString ipAddress)
{
    if (ipAddress.isEmpty()) {
        fail("str_dzcljspipdzwk");
        co_return false;
    }
    closeConnect();
    const EsBalanceSettings settings = EsBalanceSettings::current();
    auto* socket = new QTcpSocket(this);
    socket->setReadBufferSize(kMaxReplyBytes);
    m_socket = socket;
    m_address = ipAddress;
    const quint64 connection = ++m_connection;

    Completer<ConnectOutcome> outcome;
    const QMetaObject::Connection onConnected = QObject::connect(
        socket, &QTcpSocket::connected, this, [outcome]() mutable { outcome.complete(ConnectOutcome::connected); });
    const QMetaObject::Connection onFailed = QObject::connect(
        socket, &QAbstractSocket::errorOccurred, this, [outcome](QAbstractSocket::SocketError error) mutable {
            outcome.complete(error == QAbstractSocket::SocketTimeoutError ? ConnectOutcome::timedOut
                                                                          : ConnectOutcome::failed);
        });
    QTimer::singleShot(settings.daHuaConnectTimeoutMs, socket,
                       [outcome]() mutable { outcome.complete(ConnectOutcome::timedOut); });
    // The socket's signals are cut when it closes: the close ends this wait.
    m_endWait = [outcome]() mutable { outcome.complete(ConnectOutcome::closed); };
    socket->connectToHost(ipAddress, settings.daHuaPort);
    const ConnectOutcome result = co_await outcome;
    QObject::disconnect(onConnected);
    QObject::disconnect(onFailed);
    if (connection != m_connection) co_return false;  // closed meanwhile, and told so
    m_endWait = nullptr;
    if (result != ConnectOutcome::connected) {
        const QString reason = socket->errorString();
        closeConnect();
        MLog::d(QStringLiteral("DaHua scale %1 not reached: %2").arg(ipAddress, reason));
        const bool timedOut =
            result == ConnectOutcome::timedOut || reason.contains(QStringLiteral("Connection timed out"));
        fail(timedOut ? "str_ljcsqjcdzcipsfzq" : "str_dzcljsb");
        co_return false;
    }

    m_tail.clear();
    m_replyBytes = 0;
    QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { _onReceivedMsg(socket->readAll()); });
    QObject::connect(socket, &QAbstractSocket::errorOccurred, this, [this] { _onError(); });
    QObject::connect(socket, &QTcpSocket::disconnected, this, [this] { _onDone(); });
    auto settle = pause(settings.daHuaAfterConnectMs);
    co_await settle;
    // A scale that dropped the connection at once has been reported already.
    co_return connection == m_connection&& isConnected();
}

QCoro::Task<> DaHuaEsBalanceConnectController::sendData(QString record)
{
    const quint64 connection = m_connection;
    const int around = EsBalanceSettings::current().daHuaAroundSendMs;
    auto before = pause(around);
    co_await before;
    if (connection != m_connection) co_return;  // closed meanwhile, and told so
    const QByteArray bytes = record.toUtf8();
    if (!isConnected() || m_socket->write(bytes) != bytes.size()) {
        closeConnect();
        fail("str_dzcfssjsb");
        co_return;
    }
    m_tail.clear();
    m_replyBytes = 0;
    m_acknowledgementTimer.start(EsBalanceSettings::current().daHuaAcknowledgementTimeoutMs);
    auto after = pause(around);
    co_await after;
}

QCoro::Task<> DaHuaEsBalanceConnectController::pause(int ms)
{
    const quint64 connection = m_connection;
    Completer<bool> done;
    m_endWait = [done]() mutable { done.complete(false); };
    QTimer::singleShot(ms, this, [done]() mutable { done.complete(true); });
    co_await done;
    // After a close the wait may belong to the next connection's flow.
    if (connection == m_connection) m_endWait = nullptr;
}

void DaHuaEsBalanceConnectController::closeConnect()
{
    m_acknowledgementTimer.stop();
    m_tail.clear();
    m_replyBytes = 0;
    // The flow's wait ends (it resumes from the event loop, and finds the connection closed).
    if (std::function<void()> endWait = std::move(m_endWait)) {
        m_endWait = nullptr;
        endWait();
    }
    if (!m_socket) return;
    ++m_connection;
    QTcpSocket* socket = m_socket;
    m_socket = nullptr;
    // Our own close is no news from the scale.
    QObject::disconnect(socket, nullptr, this, nullptr);
    socket->abort();
    socket->deleteLater();
}

void DaHuaEsBalanceConnectController::_onReceivedMsg(const QByteArray& chunk)
{
    if (chunk.isEmpty()) return;
    // Replies are logged as text when they are UTF-8, else as hexadecimal:
    // what the scale says beside the acknowledgement is not ours to judge.
    // The text is made only for a log that is on.
    if (MLog::isEnabled()) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder.decode(chunk);
        MLog::d(QStringLiteral("DaHua scale replied: ") +
                (decoder.hasError() ? HexUtil::formatBytesAsHexString(chunk) : text));
    }
    m_replyBytes += chunk.size();
    if (m_replyBytes > kMaxReplyBytes) {
        // A peer that sends without end: the transfer ends here, named, before it costs more.
        MLog::d(QStringLiteral("DaHua scale %1 sent more than %2 bytes without an acknowledgement")
                    .arg(m_address)
                    .arg(kMaxReplyBytes));
        const QString address = m_address;
        closeConnect();
        const std::function<void(const QString&)> callback = failureCallback;
        if (callback) callback(trArgs(QStringLiteral("str_dzcsjgd"), {address}));
        return;
    }
    m_tail += chunk;
    if (m_tail.size() > 3) m_tail = m_tail.right(3);
    if (m_tail != QByteArray("\r\n\x03", 3)) return;
    m_tail.clear();
    m_replyBytes = 0;
    m_acknowledgementTimer.stop();
    const std::function<void()> callback = acknowledgementCallback;
    if (callback) callback();
}

void DaHuaEsBalanceConnectController::_onError()
{
    MLog::d(QStringLiteral("DaHua scale socket error: ") + (m_socket ? m_socket->errorString() : QString()));
    closeConnect();
    fail("str_dzcczfsyc");
}

void DaHuaEsBalanceConnectController::_onDone()
{
    MLog::d("DaHua scale ended the connection");
    closeConnect();
    fail("str_dzcczfsyc");
}
