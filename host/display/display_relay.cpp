#include "display/display_relay.h"

#include "display/display_link.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>

namespace host::display {

namespace {

constexpr const char* kMainChannel = "main_native_channel";

// The questions a display asks; each is counted by its place here.
constexpr std::array<const char*, 4> kDisplayQuestions = {"subScreenUiDirection", "getAccessToken", "getCurrentShopId",
                                                          "getVideoProxyUrl"};

// Waits for `key` in `awaited`; the oldest waits beyond the bound are forgotten.
template <typename Value>
void awaitReply(std::map<int, std::optional<Value>>& awaited, int key)
{
    awaited.emplace(key, std::nullopt);
    while (awaited.size() > DisplayRelay::kMaxAwaited) awaited.erase(awaited.begin());
}

// The arrived value of `key`, taken out; none while it is awaited or unknown.
template <typename Value>
std::optional<Value> takeReply(std::map<int, std::optional<Value>>& awaited, int key)
{
    const auto found = awaited.find(key);
    if (found == awaited.end() || !found->second) return std::nullopt;
    std::optional<Value> value = std::move(found->second);
    awaited.erase(found);
    return value;
}

bool sameToken(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

nlohmann::json parseLine(const QByteArray& line)
{
    return nlohmann::json::parse(line.constData(), line.constData() + line.size(), nullptr, false);
}

// The text of a stored text or integer; "" when there is none.
std::string storedText(const std::string& key)
{
    const std::optional<nlohmann::json> value = storedPreference(key);
    if (!value) return {};
    if (value->is_string()) return value->get<std::string>();
    if (value->is_number_integer()) return std::to_string(value->get<int64_t>());
    return {};
}

}  // namespace

std::optional<nlohmann::json> storedPreference(const std::string& key)
{
    // The application's store: one JSON object, replaced whole on every write,
    // so a plain read sees one state of it.
    QFile file(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
               QStringLiteral("/zarvek-cashier/shared_preferences.json"));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray text = file.readAll();
    const nlohmann::json store =
        nlohmann::json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    if (!store.is_object() || !store.contains(key)) return std::nullopt;
    return store[key];
}

DisplayRelay::DisplayRelay(ZvMessengerRef hostMessenger, QString displayProgram, QObject* parent)
    : QObject(parent), m_messenger(hostMessenger), m_mainChannel(&m_messenger, kMainChannel),
      m_program(std::move(displayProgram))
{
    answers.direction = [] {
        const std::optional<nlohmann::json> value = storedPreference("subScreenUiDirection");
        return std::optional<int64_t>(value && value->is_number_integer() ? value->get<int64_t>() : 0);
    };
    answers.accessToken = [] { return std::optional<std::string>(storedText("accessToken")); };
    answers.shopId = [] { return std::optional<std::string>(storedText("shopId")); };
    answers.videoProxyUrl = [](const std::string& url) { return std::optional<std::string>(url); };
    // A message for the display is passed on from where the channel received
    // it: the main window's side holds no copy of it.
    m_mainChannel.setMethodCallHandler(
        [this](const zv::MethodCall& call, std::unique_ptr<zv::MethodResult> result) {
            onMainCall(call, std::move(result));
        },
        [this](std::string_view method, std::string_view text, std::unique_ptr<zv::MethodResult> result) {
            if (method == "dispatchBusinessMessageToSubScreen") {
                relayMessage(text, std::move(result));
                return;
            }
            zv::MethodCall call;
            call.method = std::string(method);
            call.arguments = zv::EncodableValue(std::string(text));
            onMainCall(call, std::move(result));
        });
    connect(&m_server, &QLocalServer::newConnection, this, &DisplayRelay::onNewConnection);
    m_startLimit.setSingleShot(true);
    connect(&m_startLimit, &QTimer::timeout, this, [this] {
        if (isConnected()) return;
        stop();
        answerStarts(false);
    });
}

DisplayRelay::~DisplayRelay()
{
    m_mainChannel.setMethodCallHandler({});
    answerStarts(false);
    stop();
}

void DisplayRelay::onMainCall(const zv::MethodCall& call, std::unique_ptr<zv::MethodResult> result)
{
    const std::string& m = call.method;
    if (m == "dispatchBusinessMessageToSubScreen") {
        // Answered at once: the main window never waits for the display. The
        // answer says whether a display took it; told none did, the window
        // sends no more until the display connects again.
        if (const std::string* text = call.arguments.textValue()) {
            relayMessage(*text, std::move(result));
            return;
        }
        if (!isConnected()) ++droppedMessages;
        result->answer(zv::MethodResponse::success(zv::EncodableValue(isConnected())));
    } else if (m == "isSupportDoubleScreen" || m == "checkPresentationPermission") {
        result->answer(zv::MethodResponse::success(zv::EncodableValue(true)));
    } else if (m == "getShowSubScreenStatus") {
        result->answer(zv::MethodResponse::success(zv::EncodableValue(isConnected())));
    } else if (m == "startSubScreenService") {
        if (isConnected()) {
            result->answer(zv::MethodResponse::success(zv::EncodableValue(true)));
            return;
        }
        const bool starting = m_process && m_process->state() != QProcess::NotRunning;
        if (!starting && !start()) {
            result->answer(zv::MethodResponse::success(zv::EncodableValue(false)));
            return;
        }
        m_waitingStarts.push_back(std::move(result));
    } else if (m == "stopSubScreenService") {
        stop();
        answerStarts(false);
        result->answer(zv::MethodResponse::success());
    } else if (m == "setSubScreenDirection" || m == "showSubScreen") {
        // The orientation is read from the store at the display's next start;
        // a started display is shown already.
        result->answer(zv::MethodResponse::success());
    } else {
        result->answer(zv::MethodResponse::notImplemented());
    }
}

void DisplayRelay::relayMessage(std::string_view text, std::unique_ptr<zv::MethodResult> result)
{
    if (isConnected()) {
        // A display that hangs for a while keeps its place: what does not
        // fit its queue is left out, and the next message brings it up to date.
        if (sendTextCall(m_seq + 1, "dispatchMessage", text, OverBound::leaveOut)) {
            ++m_seq;
            ++relayedMessages;
        }
    } else {
        ++droppedMessages;
    }
    result->answer(zv::MethodResponse::success(zv::EncodableValue(isConnected())));
}

QString DisplayRelay::socketPath() const
{
    return m_folder ? m_folder->path() + QStringLiteral("/display.sock") : QString();
}

bool DisplayRelay::start()
{
    stop();
    // A folder only the user can open holds the socket.
    m_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/zarvek-display-XXXXXX"));
    if (!m_folder->isValid() ||
        !QFile::setPermissions(m_folder->path(),
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        m_folder.reset();
        return false;
    }
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(socketPath())) {
        m_folder.reset();
        return false;
    }

    QByteArray token(32, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(token.data()), token.size() / 4);
    m_token = token.toHex();

    const std::optional<int64_t> direction = answers.direction();
    const QSize size = direction.value_or(0) == 0 ? landscapeSize : portraitSize;
    QStringList arguments{QStringLiteral("--socket"), socketPath(),
                          QStringLiteral("--size"),   QStringLiteral("%1x%2").arg(size.width()).arg(size.height()),
                          QStringLiteral("--at"),     QStringLiteral("%1,%2").arg(position.x()).arg(position.y())};
    if (!inspectFolder.isEmpty()) arguments << QStringLiteral("--inspect") << inspectFolder;

    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!localeName.isEmpty()) {
        environment.insert(QStringLiteral("LANG"), localeName);
        environment.insert(QStringLiteral("LC_ALL"), localeName);
        environment.insert(QStringLiteral("LANGUAGE"), localeName.section(QLatin1Char('.'), 0, 0));
    }
    if (!baseUrl.isEmpty()) environment.insert(QStringLiteral("ZARVEK_BASE_URL"), baseUrl);
    m_process->setProcessEnvironment(environment);
    QProcess* process = m_process.get();
    // The token goes on standard input, never on the command line.
    connect(process, &QProcess::started, this, [this, process] {
        process->write(m_token + '\n');
        process->closeWriteChannel();
    });
    connect(process, &QProcess::finished, this, [this, process] { onProcessGone(process); });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) onProcessGone(process);
    });
    m_startLimit.start(kStartLimitMs);
    process->start(m_program, arguments);
    return true;
}

void DisplayRelay::stop()
{
    const bool wasConnected = closeLink();
    if (m_process) {
        std::unique_ptr<QProcess> process = std::move(m_process);
        process->disconnect(this);
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
    m_folder.reset();
    if (wasConnected) emit connectedChanged(false);
}

bool DisplayRelay::closeLink()
{
    m_startLimit.stop();
    const bool wasConnected = isConnected();
    if (m_peer) {
        m_peer->disconnect(this);
        m_peer->abort();
        m_peer->deleteLater();
        m_peer = nullptr;
    }
    m_server.close();
    m_token.clear();
    // Nothing awaited comes from a display that is gone.
    m_answers.clear();
    m_inspections.clear();
    return wasConnected;
}

void DisplayRelay::onProcessGone(QProcess* process)
{
    if (process != m_process.get()) return;
    const bool wasConnected = closeLink();
    answerStarts(false);
    if (wasConnected) emit connectedChanged(false);
}

void DisplayRelay::answerStarts(bool started)
{
    std::vector<std::unique_ptr<zv::MethodResult>> waiting = std::move(m_waitingStarts);
    m_waitingStarts.clear();
    for (auto& result : waiting) result->answer(zv::MethodResponse::success(zv::EncodableValue(started)));
}

void DisplayRelay::onNewConnection()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            try {
                while (socket->state() == QLocalSocket::ConnectedState && socket->canReadLine())
                    onPeerLine(socket, socket->readLine());
            } catch (const nlohmann::json::exception& error) {
                // A field of the wrong type: the display talks nonsense and is let go.
                dropPeer(socket, QStringLiteral("a message it cannot be: ") + QString::fromUtf8(error.what()));
                return;
            }
            if (socket->state() != QLocalSocket::ConnectedState) return;
            // A peer that says too much without a line end is not the display;
            // the display itself is held to a bound as well, if a larger one.
            const qint64 bound = socket == m_peer ? kMaxLineBytes : kMaxMessageBytes;
            if (socket->bytesAvailable() > bound) {
                if (socket == m_peer)
                    dropPeer(socket, QStringLiteral("a line without an end"));
                else {
                    ++refusedPeers;
                    socket->abort();
                }
            }
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            if (socket == m_peer) {
                m_peer = nullptr;
                m_answers.clear();
                m_inspections.clear();
                emit connectedChanged(false);
            }
            socket->deleteLater();
        });
    }
}

void DisplayRelay::dropPeer(QLocalSocket* socket, const QString& why)
{
    qWarning().noquote() << "customer display dropped:" << why;
    ++droppedDisplays;
    const bool wasPeer = socket == m_peer;
    // Nothing awaited comes from it any more.
    if (wasPeer) {
        m_answers.clear();
        m_inspections.clear();
    }
    // Its disconnected handler lets go of the display and tells the window.
    socket->abort();
    if (wasPeer && m_peer == socket) {
        m_peer = nullptr;
        emit connectedChanged(false);
    }
}

void DisplayRelay::onPeerLine(QLocalSocket* socket, const QByteArray& line)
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
        m_peer = socket;
        m_token.clear();
        m_startLimit.stop();
        emit connectedChanged(true);
        // The window sends its display messages again.
        m_mainChannel.invokeMethod("onSubScreenConnected");
        answerStarts(true);
        return;
    }
    if (!message.is_object()) return;
    const std::string op = message.value("op", "");
    const bool inspection = op == "probed" || op == "shot";
    const int id = inspection ? message.value("id", 0) : 0;
    const auto inspected = m_inspections.find(id);
    const bool awaited = inspection && inspected != m_inspections.end() && !inspected->second;
    // Only a probe's reply may be long, and only one that is waited for.
    if (line.size() > kMaxMessageBytes && !(op == "probed" && awaited)) {
        dropPeer(socket, QStringLiteral("a message of %1 bytes").arg(line.size()));
        return;
    }
    if (op == "answer") {
        const int seq = message.value("seq", 0);
        const bool ok = message.value("ok", false);
        std::string error = message.value("error", "");
        if (seq <= 0 || seq > m_seq) {
            dropPeer(socket, QStringLiteral("an answer to no call"));
            return;
        }
        // An answer nobody waits for (a relayed message's) is read and forgotten.
        const auto waiting = m_answers.find(seq);
        if (waiting != m_answers.end() && !waiting->second) waiting->second = std::pair(ok, std::move(error));
    } else if (op == "ask") {
        onAsk(message);
    } else if (inspection) {
        if (!awaited) {
            dropPeer(socket, QStringLiteral("a reply nobody asked for"));
            return;
        }
        inspected->second = message;
    }
}

void DisplayRelay::onAsk(const nlohmann::json& message)
{
    const std::string method = message.value("method", "");
    for (std::size_t i = 0; i < kDisplayQuestions.size(); ++i)
        if (method == kDisplayQuestions[i]) ++m_asked[i];
    nlohmann::json value = nullptr;
    if (method == "subScreenUiDirection") {
        if (auto direction = answers.direction()) value = *direction;
    } else if (method == "getAccessToken") {
        if (auto token = answers.accessToken()) value = *token;
    } else if (method == "getCurrentShopId") {
        if (auto shop = answers.shopId()) value = *shop;
    } else if (method == "getVideoProxyUrl") {
        const nlohmann::json arguments = message.value("arguments", nlohmann::json());
        const std::string url = arguments.is_object() ? arguments.value("url", "") : "";
        const std::optional<std::string> proxy = answers.videoProxyUrl(url);
        if (!proxy) return;
        value = *proxy;
    }
    send({{"op", "reply"}, {"id", message.value("id", 0)}, {"value", value}});
}

bool DisplayRelay::fits(qint64 bytes, OverBound over)
{
    if (m_peer->bytesToWrite() + bytes <= kMaxQueuedBytes) return true;
    // Replies and calls pile up only for a display that asks and never
    // reads: it is let go with all it left unread.
    if (over == OverBound::dropDisplay)
        dropPeer(m_peer, QStringLiteral("%1 bytes waiting unread").arg(m_peer->bytesToWrite()));
    return false;
}

bool DisplayRelay::send(const nlohmann::json& object, OverBound over)
{
    if (!isConnected()) return false;
    const QByteArray bytes = line(object);
    if (!fits(bytes.size(), over)) return false;
    m_peer->write(bytes);
    return true;
}

bool DisplayRelay::sendTextCall(int seq, const std::string& method, std::string_view text, OverBound over)
{
    if (!isConnected()) return false;
    // The text follows its call as it stands: a cart of 1,000 lines is neither
    // escaped here nor read as a JSON string there.
    const QByteArray head = line({{"op", "call"}, {"seq", seq}, {"method", method}, {"bytes", text.size()}});
    if (!fits(head.size() + qint64(text.size()) + 1, over)) return false;
    m_peer->write(head);
    // In pieces of the socket's own block size: its queue then holds blocks
    // of one size, reused from message to message, rather than a block of
    // each message's size.
    constexpr std::size_t kPiece = 16 * 1024;
    for (std::size_t at = 0; at < text.size(); at += kPiece)
        m_peer->write(text.data() + at, qint64(std::min(kPiece, text.size() - at)));
    m_peer->write("\n", 1);
    return true;
}

int DisplayRelay::callDisplay(const std::string& method, const nlohmann::json& argument)
{
    const int seq = ++m_seq;
    if (isConnected()) awaitReply(m_answers, seq);
    send({{"op", "call"}, {"seq", seq}, {"method", method}, {"argument", argument}});
    return seq;
}

std::optional<std::pair<bool, std::string>> DisplayRelay::takeAnswer(int seq)
{
    return takeReply(m_answers, seq);
}

int DisplayRelay::inspect(nlohmann::json request)
{
    const int id = ++m_seq;
    request["id"] = id;
    if (isConnected()) awaitReply(m_inspections, id);
    send(request);
    return id;
}

std::optional<nlohmann::json> DisplayRelay::takeInspection(int id)
{
    return takeReply(m_inspections, id);
}

int DisplayRelay::timesAsked(const std::string& method) const
{
    for (std::size_t i = 0; i < kDisplayQuestions.size(); ++i)
        if (method == kDisplayQuestions[i]) return m_asked[i];
    return 0;
}

}  // namespace host::display
