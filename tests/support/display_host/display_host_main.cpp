// The customer display's process: starts the engine with the route
// "adScreenApp" in a window of its own, connects to the main window's side
// over the local socket it is given, proves itself with the token read from
// standard input, relays what it receives to "sub_screen_method_channel" and
// asks the main side what the display asks its host.
//   zarvek-display-host <socket path> <width> <height> [screenshot folder]
#include "display_host/display_host_protocol.h"
#include "engine_project.h"

#include "engine/binary_messenger.h"
#include "engine/engine_api.h"
#include "engine/method_channel.h"
#include "widgets/common_text.h"
#include "widgets/network_image_widget.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocalSocket>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <string>

namespace {

// Stands between the display's engine and the main window's process, which exchange JSON objects
// over the socket. main builds the engine, the view and the window, hands them to a DisplayProcess
// and then runs the message loop. Incoming lines pass through readLines to handle, which picks the
// action by "op"; encodableOf turns JSON into channel values and jsonOf goes the other way.
// Questions from the display wait in m_pending under a number until a reply names it.
zv::EncodableValue encodableOf(const nlohmann::json& value)
{
    if (value.is_string()) return zv::EncodableValue(value.get<std::string>());
    if (value.is_boolean()) return zv::EncodableValue(value.get<bool>());
    // Integers are tested before numbers in general, because is_number holds for both: 5 must
    // arrive as an int64_t, while 5.5 falls through to double.
    if (value.is_number_integer()) return zv::EncodableValue(value.get<int64_t>());
    if (value.is_number()) return zv::EncodableValue(value.get<double>());
    if (value.is_object()) {
        zv::EncodableMap map;
        for (const auto& [key, item] : value.items()) map[zv::EncodableValue(key)] = encodableOf(item);
        return zv::EncodableValue(map);
    }
    if (value.is_array()) {
        zv::EncodableList list;
        for (const auto& item : value) list.push_back(encodableOf(item));
        return zv::EncodableValue(list);
    }
    return zv::EncodableValue();
}

// Tries the possible types one after another; the first that matches decides, and a value matching
// none becomes null. Maps are converted recursively, and an entry whose key is not text is
// dropped, since JSON keys are strings.
nlohmann::json jsonOf(const zv::EncodableValue& value)
{
    if (const auto* text = value.textValue()) return *text;
    if (const auto integer = value.integerValue()) return *integer;
    if (const auto* real = value.getIf<double>()) return *real;
    if (const auto* flag = value.getIf<bool>()) return *flag;
    if (const auto* map = value.getIf<zv::EncodableMap>()) {
        // Started as an object, so that an empty map gives {} and not null.
        nlohmann::json object = nlohmann::json::object();
        for (const auto& [key, item] : *map)
            if (const auto* name = key.textValue()) object[*name] = jsonOf(item);
        return object;
    }
    return nullptr;
}

// The callbacks set up here capture this, so the object has to stay at its address for as long as
// the message loop runs.
class DisplayProcess {
public:
    DisplayProcess(ZvMessengerRef messenger, QWidget* view, QString shotFolder)
        : m_messenger(messenger), m_view(view), m_shotFolder(std::move(shotFolder)),
          m_channel(&m_messenger, "sub_screen_method_channel")
    {
        // The answer arrives later as a "reply" line, so the result object is parked under a fresh
        // id; the first question goes out with id 1.
        m_channel.setMethodCallHandler([this](const zv::MethodCall& call, std::unique_ptr<zv::MethodResult> result) {
            const int id = ++m_nextAsk;
            m_pending[id] = std::move(result);
            send({{"op", "ask"}, {"id", id}, {"method", call.method}, {"arguments", jsonOf(call.arguments)}});
        });
        QObject::connect(&m_socket, &QLocalSocket::readyRead, [this] { readLines(); });
        // Without its main window the display has nothing to show.
        QObject::connect(&m_socket, &QLocalSocket::disconnected, [] { ZvPlatformPostQuit(0); });
    }

    // Blocks for up to five seconds; on false main ends with code 3. The token is sent before the
    // message loop starts handling calls.
    bool connectTo(const QString& path, const std::string& token)
    {
        m_socket.connectToServer(path);
        if (!m_socket.waitForConnected(5000)) return false;
        send({{"token", token}});
        return true;
    }

private:
    void send(const nlohmann::json& object) { m_socket.write(display_host::line(object)); }

    void readLines()
    {
        // One readyRead may bring several lines or only part of one: complete lines are drained,
        // and an unfinished one stays in the socket's buffer until the rest arrives.
        while (m_socket.canReadLine()) {
            const QByteArray text = m_socket.readLine();
            // With exceptions switched off, text that does not parse gives a discarded value; that
            // is no object, so the line is skipped.
            nlohmann::json message = nlohmann::json::parse(text.constData(), nullptr, false);
            if (!message.is_object()) continue;
            handle(message);
        }
    }

    // Absent fields take the defaults given here, and an unknown "op" is ignored without an
    // answer.
    void handle(const nlohmann::json& message)
    {
        const std::string op = message.value("op", "");
        if (op == "call") {
            // Captured by value and sent back with the answer, so that answers can be matched to
            // calls even when they finish in another order.
            const int seq = message.value("seq", 0);
            m_channel.invokeMethod(message.value("method", ""), encodableOf(message.value("argument", nlohmann::json())),
                                   std::make_unique<zv::MethodResponseFunction>([this, seq](const zv::MethodResponse& r) {
                                       send({{"op", "answer"}, {"seq", seq}, {"ok", r.isSuccess()},
                                             {"error", r.isSuccess() ? "" : r.errorCode}});
                                   }));
        } else if (op == "reply") {
            // Ids start at 1, so a reply without one looks up 0 and finds nothing; a second reply
            // to the same id is dropped here too.
            const auto found = m_pending.find(message.value("id", 0));
            if (found == m_pending.end()) return;
            // Taken out of the map before it is answered, so the question is already closed if
            // answering leads to new ones.
            std::unique_ptr<zv::MethodResult> result = std::move(found->second);
            m_pending.erase(found);
            const nlohmann::json value = message.value("value", nlohmann::json());
            // A null value and an absent one look the same here: the display receives an error
            // instead of a success carrying null.
            if (value.is_null()) result->answer(zv::MethodResponse::error("0", "no answer"));
            else result->answer(zv::MethodResponse::success(encodableOf(value)));
        } else if (op == "probe") {
            send(probe(message.value("id", 0)));
        } else if (op == "shoot") {
            const std::string name = message.value("name", "");
            bool saved = false;
            // The name becomes part of a file path, so it is checked first. Without a folder, or
            // with a refused name, nothing is written and the reply says ok is false.
            if (!m_shotFolder.isEmpty() && display_host::isSafeShotName(name)) {
                QDir().mkpath(m_shotFolder);
                saved = m_view->window()->grab().toImage().save(m_shotFolder + QLatin1Char('/') +
                                                                 QString::fromStdString(name) + QStringLiteral(".png"));
            }
            send({{"op", "shot"}, {"id", message.value("id", 0)}, {"ok", saved}});
        }
    }

    // The names of the shown parts and the texts shown under each name.
    nlohmann::json probe(int id) const
    {
        nlohmann::json shown = nlohmann::json::array();
        // Keyed by object name. The first push_back on a new key turns its null into an array, so
        // two labels sharing a name give one list of two texts.
        nlohmann::json texts = nlohmann::json::object();
        // Searches every level below the view, but not the view itself. A widget under a hidden
        // parent does not count as visible.
        for (QWidget* widget : m_view->findChildren<QWidget*>()) {
            if (!widget->isVisible() || widget->objectName().isEmpty()) continue;
            const std::string name = widget->objectName().toStdString();
            shown.push_back(name);
            // The app's own label class, read through its inline accessor.
            if (widget->inherits("CommonTextLabel"))
                texts[name].push_back(static_cast<CommonTextLabel*>(widget)->text().toStdString());
            // A network picture is reported once it is drawn.
            if (widget->inherits("NetworkImageWidget") &&
                static_cast<NetworkImageWidget*>(widget)->status() == NetworkImageWidget::Status::loaded)
                shown.push_back(name + ":loaded");
        }
        return {{"op", "probed"}, {"id", id}, {"shown", shown}, {"texts", texts}};
    }

    // Declared before m_channel, which is built with its address: members are constructed in this
    // order and destroyed in reverse.
    zv::BinaryMessengerImpl m_messenger;
    QWidget* m_view;
    QString m_shotFolder;
    zv::MethodChannel m_channel;
    QLocalSocket m_socket;
    int m_nextAsk = 0;
    std::map<int, std::unique_ptr<zv::MethodResult>> m_pending;
};

} // namespace

// The exit code tells which step failed: 2 for the arguments or the token, 1 for the platform,
// engine, view or window, 3 for the connection. Otherwise the message loop's code is returned.
int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <socket> <width> <height> [screenshot folder]\n", argv[0]);
        return 2;
    }
    // The token comes on standard input, never on the command line.
    std::string token;
    if (!std::getline(std::cin, token) || token.empty()) return 2;
    if (!ZvPlatformInitialize(argc, argv)) return 1;

    const host::EngineProject project(host::dataFolderBesideProgram());
    ZvEngineProperties properties{};
    properties.assets_path = project.assetsPath().c_str();
    properties.icu_data_path = project.icuDataPath().c_str();
    properties.app_path = project.appPath().c_str();
    properties.initial_route = "adScreenApp";
    ZvEngineRef engine = ZvEngineCreate(&properties);
    if (engine == nullptr) return 1;
    const int width = std::atoi(argv[2]);
    const int height = std::atoi(argv[3]);
    ZvViewControllerRef controller = ZvViewControllerCreate(width, height, engine);
    if (controller == nullptr) return 1;
    ZvWindowRef window = ZvWindowCreate("customer display", 0, 0, width, height, nullptr, nullptr);
    if (window == nullptr) return 1;
    auto* view = static_cast<QWidget*>(ZvViewGetNativeHandle(ZvViewControllerGetView(controller)));
    ZvWindowSetContent(window, view);

    DisplayProcess display(ZvEngineGetMessenger(engine), view, argc > 4 ? QString::fromLocal8Bit(argv[4]) : QString());
    if (!display.connectTo(QString::fromLocal8Bit(argv[1]), token)) return 3;
    const int code = ZvPlatformRunMessageLoop();
    ZvWindowDestroy(window);
    ZvViewControllerDestroy(controller);
    return code;
}
