/*
 * Talks to a scale over UDP, one datagram out for each answer in. The base class owns the socket
 * and turns incoming datagrams into awaitable replies: onReadyRead hands one to the waiting
 * nextReply or else holds it for the next call. greet opens the port and fetches the first answer;
 * the goods and label flows then loop, choosing the next datagram by the first byte of the last
 * answer. The end goes through succeed or fail, which close the socket before calling back. A flow
 * checks after its waits that the controller still exists.
 */
#include "routes/setting/es_balance/dingjian/dingjian_transform_controllers.h"

#include "framework/completer.h"
#include "framework/translations.h"
#include "routes/setting/es_balance/es_balance_settings.h"
#include "utils/hex_util.h"
#include "utils/log_util.h"

#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

namespace {

// The explicit length keeps the closing zero byte, at which a plain C string would end.
const QByteArray kDingJianGreeting("ACLAS\0", 6);
const QByteArray kDingJianStepTwo("\x03\x05\x01\x04\x0C\x04\x03\x04\x01\x04\x00", 11);

// Datagrams read in one turn of the event loop; the rest are read in the next
// turns, so that a peer sending without end never holds the window.
constexpr int kDatagramsPerTurn = 32;
// The scale answers each datagram we send once: more answers than this held
// unread are a scale sending without end.
constexpr std::size_t kMaxHeldReplies = 16;
// How long the scale must stay quiet after a wrong answer for the upload to
// end with the step's own failure rather than as a flood.
constexpr int kQuietAfterWrongAnswerMs = 250;

}  // namespace

DingJianUdpConversation::DingJianUdpConversation(QString ipAddress, Callback onSuccess, Callback onFailure,
                                                 QObject* parent)
    : QObject(parent), ipAddress(std::move(ipAddress)), m_onSuccess(std::move(onSuccess)),
      m_onFailure(std::move(onFailure))
{
}

// Gone before the end: the port is freed at once, and the flow, waiting for an
// answer or a pause, finds its controller gone when it resumes.
DingJianUdpConversation::~DingJianUdpConversation()
{
    // Null once _close has run, in which case the delete does nothing.
    delete m_socket.data();
    if (m_waiting) m_waiting->complete(std::nullopt);
    if (m_pause) m_pause->complete(false);
}

// On false the socket may already exist in m_socket; greet then calls fail, and _close disposes of
// it. An address that does not parse is turned away before the bind.
bool DingJianUdpConversation::open()
{
    m_scale = QHostAddress(ipAddress);
    auto* socket = new QUdpSocket(this);
    m_socket = socket;
    if (m_scale.isNull() || !socket->bind(QHostAddress::AnyIPv4, EsBalanceSettings::current().dingJianLocalPort,
                                          QUdpSocket::DefaultForPlatform)) {
        MLog::d(QStringLiteral("DingJian scale %1: cannot listen: %2").arg(ipAddress, socket->errorString()));
        return false;
    }
    socket->setSocketOption(QAbstractSocket::MulticastLoopbackOption, 0);
    QObject::connect(socket, &QUdpSocket::readyRead, this, &DingJianUdpConversation::onReadyRead);
    return true;
}

void DingJianUdpConversation::onReadyRead()
{
    // m_socket is tested on each pass because a datagram handled here can end the upload and clear
    // it.
    for (int read = 0; read < kDatagramsPerTurn && m_socket && m_socket->hasPendingDatagrams(); ++read) {
        const QNetworkDatagram datagram = m_socket->receiveDatagram();
        if (m_ended) continue;
        const QByteArray data = datagram.data();
        // The text is made only for a log that is on.
        if (MLog::isEnabled())
            MLog::d(QStringLiteral("DingJian scale %1 sent: %2")
                        .arg(datagram.senderAddress().toString(), HexUtil::formatBytesAsHexString(data)));
        // Only the configured scale speaks here.
        if (!datagram.senderAddress().isEqual(m_scale, QHostAddress::ConvertV4MappedToIPv4)) continue;
        // The flows read the first byte of a reply without a length check and rely on this line.
        if (data.isEmpty()) continue;
        if (m_waiting) {
            // The waiter is taken out before it is completed, so the next datagram in this loop is
            // held for the following nextReply and not given to a waiter that is already served.
            const auto waiting = std::move(m_waiting);
            m_waiting.reset();
            waiting->complete(data);
        } else if (m_replies.size() < kMaxHeldReplies) {
            // Answers that come while the flow is in a pause land here. Sixteen can be held; the
            // seventeenth ends the upload.
            m_replies.push_back(data);
        } else {
            MLog::d(QStringLiteral("DingJian scale %1 sent more than %2 answers unasked")
                        .arg(ipAddress)
                        .arg(kMaxHeldReplies));
            m_replies.clear();
            fail(trArgs(QStringLiteral("str_dzcsjgd"), {ipAddress}));
            return;
        }
    }
}

bool DingJianUdpConversation::send(const QByteArray& bytes, quint16 port)
{
    if (!m_socket || m_ended) return false;
    MLog::d(QStringLiteral("DingJian scale %1:%2 gets: %3")
                .arg(ipAddress)
                .arg(port)
                .arg(HexUtil::formatBytesAsHexString(bytes)));
    // True means that the whole datagram was handed to the system, not that the scale received it.
    // Whether it arrived shows only in the answer.
    if (m_socket->writeDatagram(bytes, m_scale, port) == bytes.size()) return true;
    MLog::d(QStringLiteral("DingJian scale %1: send failed: %2").arg(ipAddress, m_socket->errorString()));
    return false;
}

// Held answers are served first, in order of arrival, without suspending. An empty result stands
// for a timeout or for a deleted controller, so callers test their QPointer before they report a
// timeout.
QCoro::Task<std::optional<QByteArray>> DingJianUdpConversation::nextReply(int timeoutMs)
{
    if (!m_replies.empty()) {
        QByteArray reply = m_replies.front();
        m_replies.pop_front();
        co_return reply;
    }
    const QPointer<DingJianUdpConversation> alive(this);
    const auto waiting = std::make_shared<Completer<std::optional<QByteArray>>>();
    m_waiting = waiting;
    QTimer::singleShot(timeoutMs, m_socket.data(), [waiting] { waiting->complete(std::nullopt); });
    std::optional<QByteArray> reply = co_await *waiting;
    if (!alive) co_return std::nullopt;
    // After a timeout the waiter is still registered and must go, or the next datagram would be
    // given to it and lost. After an answer onReadyRead has already removed it.
    if (m_waiting == waiting) m_waiting.reset();
    co_return reply;
}

QCoro::Task<> DingJianUdpConversation::wait(int ms)
{
    // A pause asked for after the end returns at once, and _close cuts a running one short.
    // Callers therefore test ended() after a pause before they send.
    if (m_ended) co_return;
    const auto done = std::make_shared<Completer<bool>>();
    m_pause = done;
    QTimer::singleShot(ms, this, [done] { done->complete(true); });
    co_await *done;
}

void DingJianUdpConversation::_close()
{
    m_ended = true;
    // A pause of the flow ends with the upload (it resumes from the event loop and finds it ended).
    if (m_pause) m_pause->complete(false);
    if (m_closed) return;
    m_closed = true;
    // Closed at once, so that the local port is free for the next upload;
    // what arrives later is not looked at.
    if (QUdpSocket* socket = m_socket.data()) {
        // Cleared first, so that send and the loop in onReadyRead see no socket from here on. The
        // deletion is deferred because fail can be called from onReadyRead, while the socket is
        // still emitting its signal.
        m_socket = nullptr;
        socket->close();
        socket->deleteLater();
    }
}

// When this returns nothing, the failure has been reported or the controller is gone, so the
// caller just returns. The text passed in serves for a port that cannot be opened and a greeting
// that cannot be sent; silence has its own message.
QCoro::Task<std::optional<QByteArray>> DingJianUdpConversation::greet(QString socketFailure)
{
    if (!open()) {
        fail(socketFailure);
        co_return std::nullopt;
    }
    const QPointer<DingJianUdpConversation> alive(this);
    const EsBalanceSettings settings = EsBalanceSettings::current();
    auto pause = wait(settings.dingJianBeforeGreetingMs);
    co_await pause;
    if (!alive || ended()) co_return std::nullopt;
    if (!send(kDingJianGreeting, settings.dingJianGreetingPort)) {
        fail(socketFailure);
        co_return std::nullopt;
    }
    auto first = nextReply(settings.dingJianReplyTimeoutMs);
    std::optional<QByteArray> reply = co_await first;
    if (!alive) co_return std::nullopt;
    if (!reply) fail(trKey(QStringLiteral("str_ljcsqjcdzcipsfzq")));
    co_return reply;
}

QCoro::Task<> DingJianUdpConversation::failOnceQuiet(QString text)
{
    const QPointer<DingJianUdpConversation> alive(this);
    // No nextReply is pending here, so whatever the scale sends adds to the held answers and their
    // number shows whether it is quiet. If two arrive in the first pause, the count goes from 0 to
    // 2 and a second pause follows; if that one adds none, the upload fails after about 500 ms.
    std::size_t held = m_replies.size();
    while (!m_ended) {
        auto pause = wait(kQuietAfterWrongAnswerMs);
        co_await pause;
        // A flood fills the held answers meanwhile and ends the upload itself, named.
        if (!alive || m_ended) co_return;
        if (m_replies.size() == held) break;
        held = m_replies.size();
    }
    fail(text);
}

void DingJianUdpConversation::succeed(const QString& text)
{
    if (m_ended) return;
    // Closing before the callback frees the local port, so the callback can start another upload.
    // The same order holds in fail.
    _close();
    if (m_onSuccess) m_onSuccess(text);
}

void DingJianUdpConversation::fail(const QString& text)
{
    if (m_ended) return;
    _close();
    if (m_onFailure) m_onFailure(text);
}

QCoro::Task<> DingJianTransformGoodsController::transformGoodsInfo(std::vector<DingJianGoodsInfo> goods)
{
    const QPointer<DingJianUdpConversation> alive(this);
    skipped.clear();
    std::vector<QByteArray> frames;
    for (const DingJianGoodsInfo& item : goods) {
        if (const std::optional<QString> refusal = DataConvertHandler::refusal(item)) {
            MLog::d(QStringLiteral("DingJian scale %1: goods left out: %2").arg(ipAddress, *refusal));
            skipped.append(*refusal);
            continue;
        }
        // All frames are packed before the port is opened, so an upload with nothing to send never
        // contacts the scale.
        frames.push_back(DataConvertHandler::packDataPlu(DataConvertHandler::getPluBean(item)));
    }
    if (frames.empty()) {
        fail(skipped.isEmpty() ? trKey(QStringLiteral("str_splbwk")) : skipped.join(QLatin1Char('\n')));
        co_return;
    }
    const QString failed = trKey(QStringLiteral("str_scspxxsb"));
    const EsBalanceSettings settings = EsBalanceSettings::current();
    step = OperationStep::connectStepOne;
    auto greeting = greet(failed);
    std::optional<QByteArray> reply = co_await greeting;
    if (!reply) co_return;
    // An answer counts only in its own step, so a second 0x41 is a wrong answer. With two frames
    // the exchange runs: 0x41, step two goes out; 0x03, frame 0 goes out; 0xCF, frame 1 goes out;
    // 0xCF, success.
    while (!ended()) {
        const quint8 head = static_cast<quint8>(reply->at(0));
        quint16 port = settings.dingJianGreetingPort;
        QByteArray next;
        int delay = 0;
        if (step == OperationStep::connectStepOne && head == 0x41) {
            connected = true;
            step = OperationStep::connectStepTwo;
            next = kDingJianStepTwo;
            delay = settings.dingJianStepTwoMs;
        } else if (step == OperationStep::connectStepTwo && head == 0x03) {
            // This pause comes on top of the one before each frame, so the first frame waits for
            // both. If the upload ends meanwhile, the test after the second pause stops it before
            // anything is sent.
            auto settle = wait(settings.dingJianConnectedMs);
            co_await settle;
            if (!alive) co_return;
            step = OperationStep::sendGoodsInfo;
            // Index 0 exists because an empty frame list was turned away at the start.
            next = frames[static_cast<size_t>(sentCount++)];
            delay = settings.dingJianBeforeFrameMs;
        } else if (step == OperationStep::sendGoodsInfo && head == 0xCF) {
            // sentCount counts the frames handed out. One frame is under way at a time, so when it
            // equals the list size, this answer belongs to the last frame.
            if (sentCount >= static_cast<int>(frames.size())) {
                succeed(trKey(QStringLiteral("str_scspxxcg")));
                if (onGoodsSent) onGoodsSent(skipped);
                co_return;
            }
            next = frames[static_cast<size_t>(sentCount++)];
            delay = settings.dingJianBeforeFrameMs;
        } else {
            auto wrong = failOnceQuiet(failed);
            co_await wrong;
            co_return;
        }
        auto pause = wait(delay);
        co_await pause;
        if (!alive || ended()) co_return;
        if (!send(next, port)) {
            fail(failed);
            co_return;
        }
        auto answer = nextReply(settings.dingJianReplyTimeoutMs);
        reply = co_await answer;
        if (!alive) co_return;
        if (!reply) {
            MLog::d(QStringLiteral("DingJian scale %1 stopped answering").arg(ipAddress));
            fail(failed);
            co_return;
        }
    }
}

// Unlike the goods flow, this one keeps no step: 0x41 asks for a frame and 0xAA acknowledges one.
// The exception text covers the port, sending, unreadable frame data and a lack of frames; the
// failed text covers wrong or absent answers after the greeting.
QCoro::Task<> DingJianTransformLabelController::transformLabel(std::vector<SendParam> frames)
{
    const QPointer<DingJianUdpConversation> alive(this);
    if (frames.empty()) {
        fail(trKey(QStringLiteral("str_bqsjwk")));
        co_return;
    }
    const QString exception = trKey(QStringLiteral("str_fsbqsjyc"));
    const QString failed = trKey(QStringLiteral("str_fsbqsjsb"));
    const EsBalanceSettings settings = EsBalanceSettings::current();
    auto greeting = greet(exception);
    std::optional<QByteArray> reply = co_await greeting;
    if (!reply) co_return;
    while (!ended()) {
        const quint8 head = static_cast<quint8>(reply->at(0));
        int delay = 0;
        if (head == 0x41) {
            connected = true;
            delay = settings.dingJianLabelFirstFrameMs;
        } else if (head == 0xAA) {
            // Success depends on the acknowledgements, not on the frames sent. With two frames,
            // 0x41 brings out frame 0, the first 0xAA brings out frame 1, and the second makes the
            // count 2 and ends the upload.
            if (++acknowledgedCount == static_cast<int>(frames.size())) {
                succeed(trKey(QStringLiteral("str_fsbqsjcg")));
                co_return;
            }
            delay = settings.dingJianLabelNextFrameMs;
        } else {
            auto wrong = failOnceQuiet(failed);
            co_await wrong;
            co_return;
        }
        auto pause = wait(delay);
        co_await pause;
        if (!alive || ended()) co_return;
        // A frame wanted beyond the list (the scale greeted twice) is the scale's fault.
        if (sentCount >= static_cast<int>(frames.size())) {
            MLog::d("DingJian label: no frame left to send");
            auto beyond = failOnceQuiet(exception);
            co_await beyond;
            co_return;
        }
        // The hex text is decoded just before its frame is sent, so unreadable data in a later
        // frame ends the upload after the earlier ones have gone out. The frames go to the label
        // port, while the greeting went to the greeting port.
        const std::optional<QByteArray> bytes =
            HexUtil::createUint8ListFromHexString(frames[static_cast<size_t>(sentCount++)].hexData);
        if (!bytes || !send(*bytes, settings.dingJianLabelPort)) {
            fail(exception);
            co_return;
        }
        auto answer = nextReply(settings.dingJianReplyTimeoutMs);
        reply = co_await answer;
        if (!alive) co_return;
        if (!reply) {
            MLog::d(QStringLiteral("DingJian scale %1 stopped answering").arg(ipAddress));
            fail(failed);
            co_return;
        }
    }
}
