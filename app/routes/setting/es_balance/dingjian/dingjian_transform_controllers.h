#pragma once
// The two DingJian uploads over UDP: goods as 128-byte PLU frames, and a label
// format as its fixed frame list. Both bind the local port, greet the scale and
// send one frame per answer. Only datagrams from the scale's own address count;
// every answer is awaited at most the reply time-out; a scale that sends more
// answers than were asked for (sending without end) ends the upload, named,
// also when its first datagram took the place of an answer;
// datagrams are read a few at a time, so a flood never holds the window; the
// socket is closed once
// when the upload ends, and nothing received after that is looked at. A
// controller serves one upload, ending it in exactly one of its callbacks, and
// belongs to the page that started it: deleted before the end (the page
// closed), it closes the socket, calls neither callback and its flow stops at
// the next step; a pause of the flow ends with the upload.

#include "routes/setting/es_balance/dingjian/data_convert_handler.h"
#include "routes/setting/es_balance/dingjian/label_data_creator.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class QUdpSocket;
template <typename T>
class Completer;

class DingJianUdpConversation : public QObject
{
public:
    using Callback = std::function<void(const std::optional<QString>&)>;

    DingJianUdpConversation(QString ipAddress, Callback onSuccess, Callback onFailure, QObject* parent = nullptr);
    ~DingJianUdpConversation() override;

    const QString ipAddress;
    bool connected = false;  // the scale answered the greeting
    bool isClosed() const { return m_closed; }

protected:
    // Binds the local port; false (logged) when it cannot.
    bool open();
    bool send(const QByteArray& bytes, quint16 port);
    // The next datagram from the scale, or none after `timeoutMs`.
    QCoro::Task<std::optional<QByteArray>> nextReply(int timeoutMs);
    // Waits `ms`, or less when the upload ends or the controller goes meanwhile.
    QCoro::Task<> wait(int ms);
    // Binds the port, greets the scale and returns its first answer; none
    // once the upload failed (`socketFailure` when the socket cannot be used,
    // the connection time-out when the scale does not answer).
    QCoro::Task<std::optional<QByteArray>> greet(QString socketFailure);
    void _close();
    // Each ends the upload once, with a translated text.
    void succeed(const QString& text);
    void fail(const QString& text);
    // Fails with `text` once the scale has been quiet for a moment: an answer
    // the step did not expect may be the first of a flood, whose own failure
    // (the scale named) then wins whichever step it met.
    QCoro::Task<> failOnceQuiet(QString text);
    bool ended() const { return m_ended; }

private:
    void onReadyRead();

    Callback m_onSuccess;
    Callback m_onFailure;
    QHostAddress m_scale;
    QPointer<QUdpSocket> m_socket;
    std::deque<QByteArray> m_replies;
    std::shared_ptr<Completer<std::optional<QByteArray>>> m_waiting;
    // The pause the flow is in, if any: it ends when the upload ends.
    std::shared_ptr<Completer<bool>> m_pause;
    bool m_ended = false;
    bool m_closed = false;
};

enum class OperationStep { connectStepOne, connectStepTwo, sendGoodsInfo };

class DingJianTransformGoodsController : public DingJianUdpConversation
{
public:
    using DingJianUdpConversation::DingJianUdpConversation;

    OperationStep step = OperationStep::connectStepOne;
    int sentCount = 0;
    // Why each goods that does not fit a frame stays off the scale, by name.
    // A PLU 0 or a price 0 would sell the wrong goods or sell for nothing, so
    // such goods are never sent; the others go all the same.
    QStringList skipped;
    // Called after a successful upload with the goods left out (possibly none).
    std::function<void(const QStringList& skipped)> onGoodsSent;

    // Uploads the goods that fit a frame; when none does, the upload fails
    // with the reasons before anything is sent.
    QCoro::Task<> transformGoodsInfo(std::vector<DingJianGoodsInfo> goods);
};

class DingJianTransformLabelController : public DingJianUdpConversation
{
public:
    using DingJianUdpConversation::DingJianUdpConversation;

    int sentCount = 0;
    int acknowledgedCount = 0;

    QCoro::Task<> transformLabel(std::vector<SendParam> frames);
};
