#pragma once
// The one TCP connection to a DaHua scale, shared by the goods, hot-key and
// label transfers (one at a time). A record goes out in one write; the scale
// acknowledges it with a reply ending 0D 0A 03, which may come in pieces.
// A transfer installs its own pair of callbacks before it connects. Every
// failure closes the socket first and then reports once, translated.
// A record left unacknowledged, a scale that ends the stream, or one that
// sends more than a reply may hold (a peer sending without end) fails the
// transfer, so that the page waiting on it is always told. Closing the
// connection (a transfer gone) ends at once whatever its flow waits for:
// the connection, the pause after it or around a write.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <qcoro/qcorotask.h>

class QTcpSocket;

class DaHuaEsBalanceConnectController : public QObject
{
    Q_OBJECT
public:
    static DaHuaEsBalanceConnectController* instance();

    std::function<void()> acknowledgementCallback;
    std::function<void(const QString&)> failureCallback;

    // True once connected; false after the failure callback was told why.
    QCoro::Task<bool> connect(QString ipAddress);
    // Writes one record between two short waits; a failure goes to the failure callback.
    QCoro::Task<> sendData(QString record);
    void closeConnect();
    bool isConnected() const;

    void _onReceivedMsg(const QByteArray& chunk);
    void _onError();
    void _onDone();

private:
    explicit DaHuaEsBalanceConnectController(QObject* parent = nullptr);
    void fail(const char* textKey);
    // Waits `ms`, or less when the connection closes meanwhile.
    QCoro::Task<> pause(int ms);

    QPointer<QTcpSocket> m_socket;
    // The last bytes received since the last acknowledgement, so that one
    // split over chunks is still seen.
    QByteArray m_tail;
    // The bytes received since the last record went out or was acknowledged:
    // bounded, so that a peer sending without end is stopped.
    qint64 m_replyBytes = 0;
    // The scale's address, to name it.
    QString m_address;
    QTimer m_acknowledgementTimer;
    quint64 m_connection = 0;  // grows with every socket, so that late steps of a closed one stop
    // Ends the wait of the flow on the connection; set while it waits.
    std::function<void()> m_endWait;
};
