/*
 * Plays the far end of a scale upload over real loopback sockets. The two fake scales live on the
 * event loop of the thread that makes them: their handlers log what arrives, ask the test's policy
 * and answer, so nothing is answered until that loop runs. The full listener and the flooding
 * peers use plain system sockets instead. Each flooding peer sends on its own thread, shares its
 * progress with the test through atomics, and on destruction raises the stop flag, joins the
 * thread and only then closes the socket the thread was using.
 */
#include "support/fake_scales.h"

#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>

namespace {
const QByteArray kScaleAcknowledgement("OK\r\n\x03", 5);
}

FakeDaHuaScale::FakeDaHuaScale() : m_server(new QTcpServer())
{
    m_server->listen(QHostAddress::LocalHost, 0);
    QObject::connect(m_server, &QTcpServer::newConnection, m_server, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied.
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            ++m_connections;
            // The buffer is shared by all connections: half a record left by the last one must not
            // be joined to this one's first bytes.
            m_pending.clear();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                m_pending += socket->readAll();
                qsizetype end;
                // A chunk may hold several records or part of one: "ab\ncd" gives the record
                // "ab\n" and leaves "cd" until its line feed comes.
                while ((end = m_pending.indexOf('\n')) >= 0) {
                    const QByteArray record = m_pending.left(end + 1);
                    m_pending.remove(0, end + 1);
                    onRecord(socket, record);
                }
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                // Set whichever side closes, so Reply::close sets it too, and it stays set when a
                // later connection opens. The socket is deleted later because this runs inside its
                // own signal.
                m_peerClosed = true;
                socket->deleteLater();
            });
        }
    });
}

FakeDaHuaScale::~FakeDaHuaScale()
{
    // The accepted sockets are the server's children and go with it, and with them the delayed
    // replies tied to them.
    delete m_server;
}

quint16 FakeDaHuaScale::port() const
{
    return m_server->serverPort();
}

void FakeDaHuaScale::onRecord(QTcpSocket* socket, const QByteArray& record)
{
    // Taken before the record is stored, so the first is 0; the policy already finds the record in
    // records().
    const int index = static_cast<int>(m_records.size());
    m_records.push_back(record);
    const Reply reply = policy ? policy(index) : Reply::whole;
    const QPointer<QTcpSocket> guard(socket);
    switch (reply) {
    case Reply::whole: socket->write(kScaleAcknowledgement); break;
    case Reply::split: {
        // One byte a chunk, each on a turn of its own, so that they arrive apart.
        for (int i = 0; i < kScaleAcknowledgement.size(); ++i) {
            // The five bytes leave after 0, 5, 10, 15 and 20 ms.
            QTimer::singleShot(5 * i, socket, [guard, i] {
                if (!guard) return;
                guard->write(kScaleAcknowledgement.mid(i, 1));
                // Hands the byte to the system now, before the next one can join it in the
                // socket's buffer.
                guard->flush();
            });
        }
        break;
    }
    case Reply::late:
        QTimer::singleShot(lateMs, socket, [guard] {
            if (guard) guard->write(kScaleAcknowledgement);
        });
        break;
    case Reply::never: break;
    case Reply::close: socket->disconnectFromHost(); break;
    // Ends in the same 0D 0A 03 as the acknowledgement, so a reader waiting for the end byte still
    // finds it.
    case Reply::notUtf8First: socket->write(QByteArray("\xFF\xFE\xC3", 3) + QByteArray("\r\n\x03", 3)); break;
    case Reply::loneEnd: socket->write(QByteArray("\x03", 1)); break;
    }
}

FakeDingJianScale::FakeDingJianScale()
    : m_greeting(new QUdpSocket()), m_label(new QUdpSocket()), m_stranger(new QUdpSocket())
{
    m_greeting->bind(QHostAddress::LocalHost, 0);
    m_label->bind(QHostAddress::LocalHost, 0);
    m_stranger->bind(QHostAddress(QStringLiteral("127.0.0.2")), 0);
    // The stranger's socket is left out: what is sent to it is neither logged nor answered.
    for (QUdpSocket* socket : {m_greeting, m_label})
        QObject::connect(socket, &QUdpSocket::readyRead, socket, [this, socket] { onDatagrams(socket); });
}

FakeDingJianScale::~FakeDingJianScale()
{
    delete m_greeting;
    delete m_label;
    delete m_stranger;
}

quint16 FakeDingJianScale::greetingPort() const
{
    return m_greeting->localPort();
}

quint16 FakeDingJianScale::labelPort() const
{
    return m_label->localPort();
}

std::optional<QByteArray> FakeDingJianScale::protocolAnswer(const QByteArray& received, quint16 toPort,
                                                            quint16 labelPort)
{
    if (received.isEmpty()) return std::nullopt;
    // The port decides before the content: anything but an empty datagram gets AA here.
    if (toPort == labelPort) return QByteArray("\xAA", 1);
    // The length is given so that the zero byte counts as part of the prefix.
    if (received.startsWith(QByteArray("ACLAS\0", 6))) return QByteArray("A");
    if (received.at(0) == 0x03) return QByteArray("\x03", 1);
    // Where char is signed, CF reads as -49 and would never equal 0xCF without the cast.
    if (static_cast<quint8>(received.at(0)) == 0xCF) return QByteArray("\xCF", 1);
    return std::nullopt;
}

std::vector<QByteArray> FakeDingJianScale::receivedAt(quint16 port) const
{
    std::vector<QByteArray> out;
    for (const Received& r : m_received)
        if (r.port == port) out.push_back(r.data);
    return out;
}

void FakeDingJianScale::sendFromStranger(const QByteArray& data, quint16 stationPort)
{
    m_stranger->writeDatagram(data, QHostAddress::LocalHost, stationPort);
}

void FakeDingJianScale::sendAsScale(const QByteArray& data, quint16 stationPort)
{
    m_greeting->writeDatagram(data, QHostAddress::LocalHost, stationPort);
}

void FakeDingJianScale::onDatagrams(QUdpSocket* socket)
{
    while (socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket->receiveDatagram();
        const quint16 port = socket->localPort();
        const int index = static_cast<int>(m_received.size());
        m_received.push_back({port, datagram.data()});
        // A policy replaces the protocol entirely: when it returns nothing, the scale stays
        // silent.
        const std::optional<QByteArray> answer =
            policy ? policy(index, datagram.data(), port) : protocolAnswer(datagram.data(), port, labelPort());
        if (!answer) continue;
        // Answering from the socket that was asked keeps the source port the station expects.
        QUdpSocket* from = answerFromForeignAddress ? m_stranger : socket;
        from->writeDatagram(*answer, QHostAddress::LocalHost, datagram.senderPort());
    }
}

FullTcpListener::FullTcpListener()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::listen(m_listener, 0);
    // Reads back the port the system chose; the fillers below connect to this same address.
    socklen_t length = sizeof(address);
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    // Connections that are never accepted fill the queue; later attempts get
    // no answer to their first packet and wait.
    for (int i = 0; i < 4; ++i) {
        // Non-blocking, since a blocking connect would hang here once the queue is full. The
        // fillers stay open until the destructor to keep their places.
        const int filler = ::socket(AF_INET, SOCK_STREAM, 0);
        ::fcntl(filler, F_SETFL, O_NONBLOCK);
        ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        m_fillers.push_back(filler);
    }
}

FullTcpListener::~FullTcpListener()
{
    for (const int filler : m_fillers) ::close(filler);
    if (m_listener >= 0) ::close(m_listener);
}

FloodingTcpPeer::FloodingTcpPeer(QByteArray piece, qint64 limit)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::listen(m_listener, 1);
    socklen_t length = sizeof(address);
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    // Started last, when the listener the thread polls is ready.
    m_thread = std::thread([this, piece = std::move(piece), limit] { run(piece, limit); });
}

FloodingTcpPeer::~FloodingTcpPeer()
{
    m_stop = true;
    m_thread.join();
    ::close(m_listener);
}

void FloodingTcpPeer::run(QByteArray piece, qint64 limit)
{
    // Every wait is short, so that the destructor is never kept waiting.
    pollfd listening{m_listener, POLLIN, 0};
    while (!m_stop && ::poll(&listening, 1, 20) <= 0) {}
    if (m_stop) return;
    const int station = ::accept(m_listener, nullptr, nullptr);
    if (station < 0) return;
    qsizetype offset = 0;
    while (!m_stop && m_sent < limit) {
        pollfd writable{station, POLLOUT, 0};
        if (::poll(&writable, 1, 20) <= 0) continue;
        // Without MSG_NOSIGNAL a closed station would end the test process by SIGPIPE; without
        // MSG_DONTWAIT a large piece could block past the stop flag.
        const ssize_t written =
            ::send(station, piece.constData() + offset, size_t(piece.size() - offset), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (written < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
            m_stationClosed = true;
            break;
        }
        m_sent += written;
        // Resumes mid-piece after a partial send: with 10 bytes, 4 written from offset 8 is
        // impossible, 2 brings it back to 0. The piece must not be empty, as its size is the
        // divisor.
        offset = (offset + written) % piece.size();
    }
    ::close(station);
}

FloodingUdpPeer::FloodingUdpPeer(const QHostAddress& from, quint16 stationPort, QByteArray piece, qint64 limit)
{
    m_socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in source{};
    source.sin_family = AF_INET;
    source.sin_addr.s_addr = htonl(from.toIPv4Address());
    ::bind(m_socket, reinterpret_cast<sockaddr*>(&source), sizeof(source));
    m_thread = std::thread([this, piece = std::move(piece), limit, stationPort] {
        sockaddr_in station{};
        station.sin_family = AF_INET;
        station.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        station.sin_port = htons(stationPort);
        // The limit is checked before each datagram, so it can be passed by part of one: pieces of
        // 1000 with a limit of 2500 stop at 3000.
        while (!m_stop && m_sent < limit) {
            const ssize_t written = ::sendto(m_socket, piece.constData(), size_t(piece.size()), 0,
                                             reinterpret_cast<sockaddr*>(&station), sizeof(station));
            // A port nobody listens on yet refuses; the flood goes on.
            if (written > 0) m_sent += written;
        }
    });
}

FloodingUdpPeer::~FloodingUdpPeer()
{
    m_stop = true;
    m_thread.join();
    ::close(m_socket);
}

quint16 freeUdpPort()
{
    // Linux hands out 32768 and up to a socket bound to port 0.
    static std::mt19937 draw(std::random_device{}());
    std::uniform_int_distribution<int> below(20000, 32000);
    for (int tries = 0; tries < 200; ++tries) {
        const auto port = quint16(below(draw));
        // Closed at the end of each try, which leaves the port free for the caller to bind.
        QUdpSocket probe;
        if (probe.bind(QHostAddress::AnyIPv4, port)) return port;
    }
    // After 200 taken ports the system chooses, possibly from its own range.
    QUdpSocket probe;
    probe.bind(QHostAddress::AnyIPv4, 0);
    return probe.localPort();
}
