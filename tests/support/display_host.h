#pragma once
// The main window's side of a customer-display host for Linux: it serves the
// display calls of "main_native_channel" on the host end of an engine, starts
// the display as a second process (zarvek-display-host, route "adScreenApp")
// and relays "dispatchBusinessMessageToSubScreen" to it unchanged as
// "dispatchMessage". It answers the display's questions: the orientation
// stored under subScreenUiDirection, the session token, the current shop and
// the video address unchanged.
//
// The relay takes only the process it started: the local socket lives in a
// folder only the user can open, and the display proves itself with a token
// handed to it on its standard input. Nothing here waits for the display: a
// display that died or hangs costs the main window nothing (its messages are
// dropped, at most kMaxQueuedBytes wait unsent).
#include "engine/binary_messenger.h"
#include "engine/engine_api.h"
#include "engine/method_channel.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DisplayHost : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kMaxQueuedBytes = 4 << 20;

    struct Answers {
        // What the display's questions are answered with; none: no answer.
        std::function<std::optional<int64_t>()> direction;
        std::function<std::optional<std::string>()> accessToken;
        std::function<std::optional<std::string>()> shopId;
        // The video address; none: the question is left unanswered (a host that hangs).
        std::function<std::optional<std::string>(const std::string& url)> videoProxyUrl;
    };

    // Serves the display calls of main_native_channel on `hostMessenger`.
    DisplayHost(ZvMessengerRef hostMessenger, QSize displaySize, QString screenshotFolder = {});
    ~DisplayHost() override;

    Answers answers;
    // The display's language (LANG and LC_ALL of its process); empty: this process's.
    QString localeName;
    // The back end's base address the display is started with (ZARVEK_BASE_URL); empty: this process's.
    QString baseUrl;

    // Starts the display process; true once it is started and has proved itself.
    bool start(std::chrono::milliseconds limit = std::chrono::seconds(20));
    void stop();
    bool isConnected() const { return m_peer != nullptr && m_peer->state() == QLocalSocket::ConnectedState; }
    QProcess* process() const { return m_process.get(); }
    QString socketPath() const;
    QString socketFolder() const { return m_folder ? m_folder->path() : QString(); }

    // Sends a call of sub_screen_method_channel straight to the display (as a
    // relay would) and gives its sequence number.
    int callDisplay(const std::string& method, const nlohmann::json& argument);
    // The display's answer to a call: ok and the error code, once it arrived.
    std::optional<std::pair<bool, std::string>> answerTo(int seq) const;

    // What the display shows: the names of its shown parts and their texts.
    std::optional<nlohmann::json> probe(std::chrono::milliseconds limit = std::chrono::seconds(5));
    // A picture taken by the display's process of its own window.
    bool shoot(const QString& name, std::chrono::milliseconds limit = std::chrono::seconds(10));

    // The messages relayed and the questions asked, in order.
    std::vector<std::string> relayed;
    std::vector<std::string> asked;
    int refusedPeers = 0;

private:
    void onNewConnection();
    void onPeerLine(QLocalSocket* socket, const QByteArray& line);
    void send(const nlohmann::json& object);
    std::optional<nlohmann::json> request(nlohmann::json object, const std::string& answerOp,
                                          std::chrono::milliseconds limit);

    zv::BinaryMessengerImpl m_messenger;
    zv::MethodChannel m_mainChannel;
    QSize m_size;
    QString m_shotFolder;
    std::unique_ptr<QTemporaryDir> m_folder;
    QLocalServer m_server;
    std::unique_ptr<QProcess> m_process;
    QPointer<QLocalSocket> m_peer;
    QByteArray m_token;
    int m_seq = 0;
    std::map<int, std::pair<bool, std::string>> m_answers;
    std::map<int, nlohmann::json> m_replies;
};
