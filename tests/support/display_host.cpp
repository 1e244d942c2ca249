/*
 * Runs a customer display as a separate process and stands between it and the main window's method
 * channel. start() opens a local socket, launches the process and hands it a one-time token; the
 * first connection that sends the token back becomes m_peer, and from then on both sides exchange
 * one JSON object per line. Calls on the channel are answered here and business messages are
 * passed on to the peer. What the peer sends lands in onPeerLine(), which files answers and
 * replies under their numbers for answerTo() and request() to pick up. stop() undoes all of
 * start() and may be called in any state.
 */
#include "support/display_host.h"

#include "support/display_host/display_host_protocol.h"
#include "support/event_wait.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

namespace {

constexpr const char* kMainChannel = "main_native_channel";

// The sizes must match first, since the loop indexes b by the length of a. Differences are
// gathered over the whole length rather than returned at the first one, so the time taken does not
// tell how many leading bytes agreed.
bool sameToken(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// Malformed text gives a discarded value instead of an exception. Such a value is not an object,
// so onPeerLine() refuses an unproven sender for it and ignores it from the peer.
nlohmann::json parseLine(const QByteArray& line)
{
    return nlohmann::json::parse(line.constData(), line.constData() + line.size(), nullptr, false);
}

} // namespace

DisplayHost::DisplayHost(ZvMessengerRef hostMessenger, QSize displaySize, QString screenshotFolder)
    : m_messenger(hostMessenger), m_mainChannel(&m_messenger, kMainChannel), m_size(displaySize),
      m_shotFolder(std::move(screenshotFolder))
{
    answers.direction = [] { return std::optional<int64_t>(0); };
    answers.accessToken = [] { return std::optional<std::string>(""); };
    answers.shopId = [] { return std::optional<std::string>(""); };
    answers.videoProxyUrl = [](const std::string& url) { return std::optional<std::string>(url); };
    m_mainChannel.setMethodCallHandler([this](const zv::MethodCall& call, std::unique_ptr<zv::MethodResult> result) {
        const std::string& m = call.method;
        if (m == "dispatchBusinessMessageToSubScreen") {
            // Answered at once: the main window never waits for the display.
            if (const std::string* text = call.arguments.textValue(); text && isConnected()) {
                // Recorded before the queue is checked, so relayed also holds messages that were
                // then dropped because the peer was reading too slowly.
                relayed.push_back(*text);
                if (m_peer->bytesToWrite() < kMaxQueuedBytes)
                    send({{"op", "call"}, {"seq", ++m_seq}, {"method", "dispatchMessage"}, {"argument", *text}});
            }
            result->answer(zv::MethodResponse::success());
        } else if (m == "isSupportDoubleScreen" || m == "checkPresentationPermission") {
            result->answer(zv::MethodResponse::success(zv::EncodableValue(true)));
        } else if (m == "getShowSubScreenStatus") {
            result->answer(zv::MethodResponse::success(zv::EncodableValue(isConnected())));
        } else if (m == "startSubScreenService") {
            // A display already connected is kept: start() begins with stop() and would replace
            // it. Otherwise this call blocks until the display connects or the limit of start()
            // runs out.
            result->answer(zv::MethodResponse::success(zv::EncodableValue(isConnected() || start())));
        } else if (m == "stopSubScreenService") {
            stop();
            result->answer(zv::MethodResponse::success());
        } else if (m == "setSubScreenDirection" || m == "showSubScreen") {
            result->answer(zv::MethodResponse::success());
        } else {
            result->answer(zv::MethodResponse::notImplemented());
        }
    });
    connect(&m_server, &QLocalServer::newConnection, this, &DisplayHost::onNewConnection);
}

DisplayHost::~DisplayHost()
{
    // The handler captures this, so it goes before anything it uses is torn down.
    m_mainChannel.setMethodCallHandler({});
    stop();
}

QString DisplayHost::socketPath() const
{
    return m_folder ? m_folder->path() + QStringLiteral("/display.sock") : QString();
}

// False means the folder, the socket, the process or the connection within the limit failed.
// Whatever was set up by then stays until the next stop(), which a new start() and the destructor
// both call.
bool DisplayHost::start(std::chrono::milliseconds limit)
{
    stop();
    // A folder only the user can open holds the socket.
    m_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/zarvek-display-XXXXXX"));
    if (!m_folder->isValid()) return false;
    QFile::setPermissions(m_folder->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    // Listening comes before the launch, so the process finds the socket as soon as it runs.
    if (!m_server.listen(socketPath())) return false;

    QByteArray token(32, '\0');
    // Eight 32-bit numbers fill the 32 bytes; in hex that is 64 characters, none of them a line
    // end, so the token fits the line protocol.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(token.data()), token.size() / 4);
    m_token = token.toHex();

    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!localeName.isEmpty()) {
        environment.insert(QStringLiteral("LANG"), localeName);
        environment.insert(QStringLiteral("LC_ALL"), localeName);
        // LANGUAGE takes the name without its encoding: "zh_CN.UTF-8" gives "zh_CN".
        environment.insert(QStringLiteral("LANGUAGE"), localeName.section(QLatin1Char('.'), 0, 0));
    }
    if (!baseUrl.isEmpty()) environment.insert(QStringLiteral("ZARVEK_BASE_URL"), baseUrl);
    m_process->setProcessEnvironment(environment);
    QStringList arguments{socketPath(), QString::number(m_size.width()), QString::number(m_size.height())};
    if (!m_shotFolder.isEmpty()) arguments << m_shotFolder;
    m_process->start(testBinDir() + QStringLiteral("/zarvek-display-host"), arguments);
    if (!m_process->waitForStarted(5000)) return false;
    // Sent through standard input, which keeps the token out of the argument list other processes
    // can read. Closing the channel then gives the child its end of input.
    m_process->write(m_token + '\n');
    m_process->closeWriteChannel();
    return waitUntil([&] { return isConnected(); }, limit, "the display to connect");
}

void DisplayHost::stop()
{
    if (m_peer) {
        // Cut off from this object first, so that no late line reaches onPeerLine() during the
        // teardown.
        m_peer->disconnect(this);
        m_peer->abort();
        m_peer->deleteLater();
        m_peer = nullptr;
    }
    if (m_process) {
        if (m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
        m_process.reset();
    }
    // Closed before the folder that holds the socket file is removed.
    m_server.close();
    m_folder.reset();
    m_token.clear();
}

void DisplayHost::onNewConnection()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        // Only whole lines are taken; a message that arrives in pieces waits in the socket's
        // buffer for its line end.
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) onPeerLine(socket, socket->readLine());
            // A peer that says too much without a line end is not the display.
            if (socket != m_peer && socket->bytesAvailable() > 4096) {
                ++refusedPeers;
                socket->abort();
            }
        });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void DisplayHost::onPeerLine(QLocalSocket* socket, const QByteArray& line)
{
    const nlohmann::json message = parseLine(line);
    if (socket != m_peer) {
        // Only the process started with the token is taken, and only once.
        const bool proved = !m_peer && !m_token.isEmpty() && message.is_object() && message.contains("token") &&
                            message["token"].is_string() &&
                            sameToken(QByteArray::fromStdString(message["token"].get<std::string>()), m_token);
        if (!proved) {
            ++refusedPeers;
            socket->abort();
            return;
        }
        // From here on the sender's lines are read as messages. The proving line itself carries
        // nothing else that is used.
        m_peer = socket;
        m_token.clear();
        return;
    }
    if (!message.is_object()) return;
    const std::string op = message.value("op", "");
    if (op == "answer") {
        m_answers[message.value("seq", 0)] = {message.value("ok", false), message.value("error", "")};
    } else if (op == "ask") {
        const std::string method = message.value("method", "");
        asked.push_back(method);
        // Null goes back when a callback has no value or the method is unknown, so the display
        // still gets a reply. Only a video address without a proxy is left unanswered.
        nlohmann::json value = nullptr;
        bool reply = true;
        if (method == "subScreenUiDirection") {
            if (auto direction = answers.direction()) value = *direction;
        } else if (method == "getAccessToken") {
            if (auto token = answers.accessToken()) value = *token;
        } else if (method == "getCurrentShopId") {
            if (auto shop = answers.shopId()) value = *shop;
        } else if (method == "getVideoProxyUrl") {
            const nlohmann::json arguments = message.value("arguments", nlohmann::json());
            const std::string url = arguments.is_object() ? arguments.value("url", "") : "";
            if (auto proxy = answers.videoProxyUrl(url)) value = *proxy;
            else reply = false;
        }
        if (reply) send({{"op", "reply"}, {"id", message.value("id", 0)}, {"value", value}});
    } else if (op == "probed" || op == "shot") {
        m_replies[message.value("id", 0)] = message;
    }
}

void DisplayHost::send(const nlohmann::json& object)
{
    if (isConnected()) m_peer->write(display_host::line(object));
}

// The number is returned even when no peer is there to receive the call; answerTo() then keeps
// returning nothing for it.
int DisplayHost::callDisplay(const std::string& method, const nlohmann::json& argument)
{
    const int seq = ++m_seq;
    send({{"op", "call"}, {"seq", seq}, {"method", method}, {"argument", argument}});
    return seq;
}

// Empty until the display has answered. The entry is not removed, so asking again gives the same
// result.
std::optional<std::pair<bool, std::string>> DisplayHost::answerTo(int seq) const
{
    const auto found = m_answers.find(seq);
    if (found == m_answers.end()) return std::nullopt;
    return found->second;
}

std::optional<nlohmann::json> DisplayHost::request(nlohmann::json object, const std::string& answerOp,
                                                   std::chrono::milliseconds limit)
{
    // Ids come from the same counter as call numbers, and stop() does not reset it: after call 7 a
    // probe gets 8, also across a restart.
    const int id = ++m_seq;
    object["id"] = id;
    send(object);
    (void)answerOp;
    // The reply is filed by onPeerLine() while this waits.
    if (!holdsWithin([&] { return m_replies.count(id) > 0; }, limit)) return std::nullopt;
    nlohmann::json reply = m_replies[id];
    m_replies.erase(id);
    return reply;
}

std::optional<nlohmann::json> DisplayHost::probe(std::chrono::milliseconds limit)
{
    return request({{"op", "probe"}}, "probed", limit);
}

bool DisplayHost::shoot(const QString& name, std::chrono::milliseconds limit)
{
    const auto reply = request({{"op", "shoot"}, {"name", name.toStdString()}}, "shot", limit);
    // A reply without "ok" counts as a failed shot, as does none within the limit.
    return reply && reply->value("ok", false);
}
