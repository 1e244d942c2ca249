#pragma once
// Fake barcode scales on loopback for the scale uploads.
//
// FakeDaHuaScale: a TCP peer that takes one connection at a time, splits what
// it receives into records at each line feed and answers each record as its
// policy says: the acknowledgement 0D 0A 03 whole, split over chunks, late,
// not at all, by closing the connection, with bytes that are not UTF-8 first,
// or only the single byte 03.
//
// FakeDingJianScale: two UDP sockets standing for the scale's ports 6275
// (greeting and goods) and 5002 (labels). It answers the greeting with "A",
// the second greeting with 03, a PLU frame with CF and a label frame with AA,
// unless a test's policy answers otherwise (wrong bytes, nothing, or from a
// second address).
//
// FullTcpListener: a loopback port that takes no more connections (its accept
// queue is full), so a connection attempt hangs as to an unreachable scale.
//
// FloodingTcpPeer, FloodingUdpPeer: peers that send without end, on a thread
// of their own (so the flood does not wait for the station's event loop), as
// fast as the station's side takes it.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class QTcpServer;
class QTcpSocket;
class QUdpSocket;

class FakeDaHuaScale
{
public:
    enum class Reply { whole, split, late, never, close, notUtf8First, loneEnd };

    FakeDaHuaScale();
    ~FakeDaHuaScale();

    quint16 port() const;
    // The records received, each with its line feed, in order.
    const std::vector<QByteArray>& records() const { return m_records; }
    // The writes as they arrived (one record a write when nothing coalesced).
    int connections() const { return m_connections; }
    bool peerClosed() const { return m_peerClosed; }

    // How record i (from 0, over all connections) is answered; whole by default.
    std::function<Reply(int index)> policy;
    int lateMs = 50;

private:
    void onRecord(QTcpSocket* socket, const QByteArray& record);

    QTcpServer* m_server;
    std::vector<QByteArray> m_records;
    QByteArray m_pending;
    int m_connections = 0;
    bool m_peerClosed = false;
};

class FakeDingJianScale
{
public:
    // What the scale answers to datagram `index` (from 0) arriving at `port`;
    // none: no answer. The default answers by the protocol.
    using Policy = std::function<std::optional<QByteArray>(int index, const QByteArray& received, quint16 port)>;

    FakeDingJianScale();
    ~FakeDingJianScale();

    quint16 greetingPort() const;
    quint16 labelPort() const;
    static std::optional<QByteArray> protocolAnswer(const QByteArray& received, quint16 toPort, quint16 labelPort);

    struct Received
    {
        quint16 port;  // the scale port it was sent to
        QByteArray data;
    };
    const std::vector<Received>& received() const { return m_received; }
    std::vector<QByteArray> receivedAt(quint16 port) const;

    Policy policy;
    // When set, answers go out from this second socket (another address) instead.
    bool answerFromForeignAddress = false;
    // Sends `data` to the station's local port from 127.0.0.2, as a stranger would.
    void sendFromStranger(const QByteArray& data, quint16 stationPort);
    // Sends `data` to the station's local port from the scale's own address.
    void sendAsScale(const QByteArray& data, quint16 stationPort);

private:
    void onDatagrams(QUdpSocket* socket);

    QUdpSocket* m_greeting;
    QUdpSocket* m_label;
    QUdpSocket* m_stranger;
    std::vector<Received> m_received;
};

class FullTcpListener
{
public:
    FullTcpListener();
    ~FullTcpListener();
    quint16 port() const { return m_port; }

private:
    int m_listener = -1;
    std::vector<int> m_fillers;
    quint16 m_port = 0;
};

// Listens on a loopback port; the first station that connects gets `piece`
// again and again until `limit` bytes went, the station closes, or the peer is
// destroyed.
class FloodingTcpPeer
{
public:
    explicit FloodingTcpPeer(QByteArray piece, qint64 limit);
    ~FloodingTcpPeer();
    FloodingTcpPeer(const FloodingTcpPeer&) = delete;
    FloodingTcpPeer& operator=(const FloodingTcpPeer&) = delete;

    quint16 port() const { return m_port; }
    qint64 sent() const { return m_sent; }
    // The station ended the connection while the flood went on.
    bool stationClosed() const { return m_stationClosed; }

private:
    void run(QByteArray piece, qint64 limit);

    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_sent{0};
    std::atomic<bool> m_stationClosed{false};
    std::thread m_thread;
};

// Sends datagrams of `piece` from `from` (a loopback address) to the station's
// port on 127.0.0.1 until `limit` bytes went or the peer is destroyed; what
// the station does not read in time its system drops.
class FloodingUdpPeer
{
public:
    FloodingUdpPeer(const QHostAddress& from, quint16 stationPort, QByteArray piece, qint64 limit);
    ~FloodingUdpPeer();
    FloodingUdpPeer(const FloodingUdpPeer&) = delete;
    FloodingUdpPeer& operator=(const FloodingUdpPeer&) = delete;

    qint64 sent() const { return m_sent; }

private:
    int m_socket = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_sent{0};
    std::thread m_thread;
};

// A UDP port that is free on loopback now, taken below the system's range
// of ports it hands out on its own: a test program running beside this one
// cannot be given it by chance between this check and the station's bind.
quint16 freeUdpPort();
