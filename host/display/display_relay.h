#pragma once
// The main window's side of the customer display on Linux. It serves the
// display calls of "main_native_channel" on the host end of the main window's
// engine, starts the display as a second process (pelloria-display, which
// starts the engine with the route "adScreenApp") and relays
// "dispatchBusinessMessageToSubScreen" to it unchanged as "dispatchMessage".
// It answers the display's questions from the preference store that both
// processes share: the orientation (subScreenUiDirection), the session token
// (accessToken) and the current shop (shopId); the video address is answered
// unchanged.
//
// The relay takes only the process it started: the local socket lives in a
// folder only the user can open, and the display proves itself with a random
// token handed to it on its standard input; after that no other connection is
// taken. Nothing here waits for the display: every call of the main window is
// answered at once (a start once the display has proved itself or failed), a
// display that died or hangs costs the main window nothing, its messages are
// dropped while it is gone and at most kMaxQueuedBytes wait unsent: a relayed
// message that would pass the bound is left out, any other write (a reply to
// the display's question, a call) lets the display go.
//
// Nothing delivered is kept: a relayed message is forgotten once written and
// its answer once read; only what a caller waits for (callDisplay, inspect) is
// held until taken, at most kMaxAwaited of each. A display that sends what
// nobody asked for, or a message longer than kMaxMessageBytes (but a probe's
// reply that is awaited), is let go.
#include "engine/binary_messenger.h"
#include "engine/client_visibility.h"
#include "engine/engine_api.h"
#include "engine/method_channel.h"
#include "engine/method_result.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Private to the module, like the engine client types it holds.
ZV_CLIENT_BEGIN

namespace host::display {

// A value of the preference store file; none when the file or the key is missing or unreadable.
std::optional<nlohmann::json> storedPreference(const std::string& key);

class DisplayRelay : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxQueuedBytes = 4 << 20;
    // The longest line of a peer that has not proved itself, and of the
    // display but for an awaited probe's reply (it holds the texts it shows).
    static constexpr qint64 kMaxMessageBytes = 4096;
    static constexpr qint64 kMaxLineBytes = 1 << 20;
    // Answers and inspection replies waited for at once; beyond, the oldest is forgotten.
    static constexpr std::size_t kMaxAwaited = 16;
    // How long a start may take before the display counts as failed.
    static constexpr int kStartLimitMs = 20000;

    struct Answers
    {
        // What the display's questions are answered with; none: the question fails.
        std::function<std::optional<int64_t>()> direction;
        std::function<std::optional<std::string>()> accessToken;
        std::function<std::optional<std::string>()> shopId;
        // The video address; none: the question is left unanswered.
        std::function<std::optional<std::string>(const std::string& url)> videoProxyUrl;
    };

    // Serves the display calls of main_native_channel on `hostMessenger`;
    // `displayProgram` is the display's program file.
    DisplayRelay(ZvMessengerRef hostMessenger, QString displayProgram, QObject* parent = nullptr);
    ~DisplayRelay() override;

    // By default from the preference store.
    Answers answers;
    // The display's language (LANG and LC_ALL of its process); empty: this process's.
    QString localeName;
    // The back end's base address the display is started with (ZARVEK_BASE_URL); empty: this process's.
    QString baseUrl;
    // A display started with a folder here answers probes of what it shows and
    // saves pictures of itself there; empty (the program's case): it does neither.
    QString inspectFolder;
    // The display's window, by the orientation at its start.
    QSize landscapeSize{1280, 720};
    QSize portraitSize{540, 960};
    QPoint position{0, 0};

    // Starts the display's process; false when it cannot be started at all.
    // connectedChanged(true) follows once it has proved itself.
    bool start();
    void stop();
    bool isConnected() const { return m_peer != nullptr && m_peer->state() == QLocalSocket::ConnectedState; }
    QProcess* process() const { return m_process.get(); }
    QString socketPath() const;
    QString socketFolder() const { return m_folder ? m_folder->path() : QString(); }

    // Sends a call of sub_screen_method_channel straight to the display and
    // gives its sequence number; the display's answer (ok, error code) once it
    // arrived, handed out once.
    int callDisplay(const std::string& method, const nlohmann::json& argument);
    std::optional<std::pair<bool, std::string>> takeAnswer(int seq);

    // Sends an inspection request (probe or shoot) and gives its id; its
    // reply once it arrived, handed out once.
    int inspect(nlohmann::json request);
    std::optional<nlohmann::json> takeInspection(int id);

    // What the relay holds for its callers: the answers and replies awaited
    // or arrived and not yet taken.
    std::size_t held() const { return m_answers.size() + m_inspections.size(); }

    // Counts only; nothing of what they count is kept.
    // Display messages relayed to a connected display.
    int relayedMessages = 0;
    // Display messages that came while no display was connected.
    int droppedMessages = 0;
    int refusedPeers = 0;
    // Displays let go for a message of the wrong shape, one nobody asked for,
    // one too long or a line without an end.
    int droppedDisplays = 0;
    // How often the display asked one of its questions (none for another text).
    int timesAsked(const std::string& method) const;

signals:
    void connectedChanged(bool connected);

private:
    void onMainCall(const zv::MethodCall& call, std::unique_ptr<zv::MethodResult> result);
    // A message of the main window for the display, passed on (or counted as dropped) and answered.
    void relayMessage(std::string_view text, std::unique_ptr<zv::MethodResult> result);
    void onNewConnection();
    void onPeerLine(QLocalSocket* socket, const QByteArray& line);
    // Logs why and closes the link to the display (nothing else of the window changes).
    void dropPeer(QLocalSocket* socket, const QString& why);
    void onAsk(const nlohmann::json& message);
    void onProcessGone(QProcess* process);
    // Closes the connection and the socket; true when the display was connected.
    bool closeLink();
    void answerStarts(bool started);
    // What a write does when the display's queue would pass kMaxQueuedBytes.
    enum class OverBound { leaveOut, dropDisplay };
    // Writes one line to the display; false when it was not written (no
    // display, or over the bound).
    bool send(const nlohmann::json& object, OverBound over = OverBound::dropDisplay);
    // Writes a call whose argument is `text` as it stands.
    bool sendTextCall(int seq, const std::string& method, std::string_view text, OverBound over);
    // Whether `bytes` more fit the display's queue; what does not fit is dealt with as `over` says.
    bool fits(qint64 bytes, OverBound over);

    zv::BinaryMessengerImpl m_messenger;
    zv::MethodChannel m_mainChannel;
    QString m_program;
    std::unique_ptr<QTemporaryDir> m_folder;
    QLocalServer m_server;
    std::unique_ptr<QProcess> m_process;
    QPointer<QLocalSocket> m_peer;
    QByteArray m_token;
    QTimer m_startLimit;
    // The main window's start calls waiting for the display to prove itself.
    std::vector<std::unique_ptr<zv::MethodResult>> m_waitingStarts;
    int m_seq = 0;
    // By sequence number (or id): what a caller waits for, empty until it arrived.
    std::map<int, std::optional<std::pair<bool, std::string>>> m_answers;
    std::map<int, std::optional<nlohmann::json>> m_inspections;
    // The display's questions, counted by the method's place in the list it may ask.
    std::array<int, 4> m_asked{};
};

}  // namespace host::display

ZV_CLIENT_END
