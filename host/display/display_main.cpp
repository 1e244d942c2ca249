// The customer display's process: starts the engine with the route
// "adScreenApp" in a window of its own, connects to the main window's relay
// over the local socket it is given, proves itself with the token read from
// standard input, hands what it receives to "sub_screen_method_channel" and
// asks the relay what the display asks its host.
//   pelloria-display --socket PATH --size WxH [--at X,Y] [--inspect FOLDER]
// A station with a second screen gets the display on it, filling it; with one
// screen the window takes the given size and place.
// With --inspect (the tests) it also tells what it shows and where, and saves
// pictures of what the screen shows of it (or of one of its parts) into FOLDER.
#include "display/display_link.h"
#include "engine_project.h"

#include "engine/binary_messenger.h"
#include "engine/engine_api.h"
#include "engine/method_channel.h"
#include "widgets/common_text.h"
#include "widgets/network_image_widget.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QLocalSocket>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace {

using host::display::line;

zv::EncodableValue encodableOf(const nlohmann::json& value)
{
    if (value.is_string()) return zv::EncodableValue(value.get<std::string>());
    if (value.is_boolean()) return zv::EncodableValue(value.get<bool>());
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

nlohmann::json jsonOf(const zv::EncodableValue& value)
{
    if (const auto* text = value.textValue()) return *text;
    if (const auto integer = value.integerValue()) return *integer;
    if (const auto* real = value.getIf<double>()) return *real;
    if (const auto* flag = value.getIf<bool>()) return *flag;
    if (const auto* map = value.getIf<zv::EncodableMap>()) {
        nlohmann::json object = nlohmann::json::object();
        for (const auto& [key, item] : *map)
            if (const auto* name = key.textValue()) object[*name] = jsonOf(item);
        return object;
    }
    return nullptr;
}

class DisplayProcess
{
public:
    DisplayProcess(ZvMessengerRef messenger, QWidget* view, QString inspectFolder)
        : m_messenger(messenger), m_view(view), m_inspectFolder(std::move(inspectFolder)),
          m_channel(&m_messenger, "sub_screen_method_channel")
    {
        m_channel.setMethodCallHandler([this](const zv::MethodCall& call, std::unique_ptr<zv::MethodResult> result) {
            const int id = ++m_nextAsk;
            m_pending[id] = std::move(result);
            send({{"op", "ask"}, {"id", id}, {"method", call.method}, {"arguments", jsonOf(call.arguments)}});
        });
        QObject::connect(&m_socket, &QLocalSocket::readyRead, [this] { readLines(); });
        // Without its main window the display has nothing to show.
        QObject::connect(&m_socket, &QLocalSocket::disconnected, [] { ZvPlatformPostQuit(0); });
    }

    bool connectTo(const QString& path, const std::string& token)
    {
        // The socket takes in a piece at a time (the rest waits in the
        // system's buffer): a long message is read straight into the room it
        // is sent from, and no block of its size is taken and let go for it.
        m_socket.setReadBufferSize(kReadPiece);
        m_socket.connectToServer(path);
        if (!m_socket.waitForConnected(5000)) return false;
        send({{"token", token}});
        return true;
    }

private:
    void send(const nlohmann::json& object) { m_socket.write(line(object)); }

    void readLines()
    {
        while (true) {
            if (m_textCall) {
                // A call's text follows its line, then a line end. It is read
                // as it comes into the room the call is sent from, so that
                // neither the socket nor this side holds a copy of it.
                TextCall& call = *m_textCall;
                const qint64 missing = qint64(call.message.size()) - call.read;
                if (missing > 0) {
                    const qint64 ready = std::min(missing, m_socket.bytesAvailable());
                    if (ready <= 0) return;
                    const qint64 read = m_socket.read(call.message.text() + call.read, ready);
                    if (read <= 0) return;
                    call.read += read;
                    continue;
                }
                char end = 0;
                if (m_socket.read(&end, 1) != 1) return;
                TextCall done = std::move(call);
                m_textCall.reset();
                m_channel.sendTextCall(std::move(done.message), answerTo(done.seq));
                continue;
            }
            if (!m_socket.canReadLine()) {
                // A line longer than a piece: the socket takes in the rest of it.
                if (m_socket.readBufferSize() != 0 && m_socket.bytesAvailable() >= m_socket.readBufferSize())
                    m_socket.setReadBufferSize(0);
                return;
            }
            const QByteArray text = m_socket.readLine();
            m_socket.setReadBufferSize(kReadPiece);
            nlohmann::json message = nlohmann::json::parse(text.constData(), nullptr, false);
            if (!message.is_object()) continue;
            handle(message);
        }
    }

    std::unique_ptr<zv::MethodResult> answerTo(int seq)
    {
        return std::make_unique<zv::MethodResponseFunction>([this, seq](const zv::MethodResponse& r) {
            send({{"op", "answer"}, {"seq", seq}, {"ok", r.isSuccess()}, {"error", r.isSuccess() ? "" : r.errorCode}});
        });
    }

    void handle(const nlohmann::json& message)
    {
        const std::string op = message.value("op", "");
        if (op == "call") {
            const int seq = message.value("seq", 0);
            const nlohmann::json bytes = message.value("bytes", nlohmann::json());
            if (bytes.is_number_unsigned() && bytes.get<std::uint64_t>() <= kMaxTextBytes) {
                m_textCall.emplace();
                m_textCall->seq = seq;
                m_textCall->message =
                    m_channel.beginTextCall(message.value("method", ""), std::size_t(bytes.get<std::uint64_t>()));
            } else
                m_channel.invokeMethod(message.value("method", ""),
                                       encodableOf(message.value("argument", nlohmann::json())), answerTo(seq));
        } else if (op == "reply") {
            const auto found = m_pending.find(message.value("id", 0));
            if (found == m_pending.end()) return;
            std::unique_ptr<zv::MethodResult> result = std::move(found->second);
            m_pending.erase(found);
            const nlohmann::json value = message.value("value", nlohmann::json());
            if (value.is_null())
                result->answer(zv::MethodResponse::error("0", "no answer"));
            else
                result->answer(zv::MethodResponse::success(encodableOf(value)));
        } else if (op == "probe" && !m_inspectFolder.isEmpty()) {
            send(probe(message.value("id", 0)));
        } else if (op == "shoot" && !m_inspectFolder.isEmpty()) {
            const std::string name = message.value("name", "");
            // A part by its name: its own pixels; else the screen.
            const std::string part = message.value("part", "");
            QImage picture;
            if (part.empty())
                picture = screen();
            else if (QWidget* widget = m_view->findChild<QWidget*>(QString::fromStdString(part)))
                picture = widget->grab().toImage();
            bool saved = false;
            if (host::display::isSafeShotName(name) && !picture.isNull()) {
                QDir().mkpath(m_inspectFolder);
                saved = picture.save(m_inspectFolder + QLatin1Char('/') + QString::fromStdString(name) +
                                     QStringLiteral(".png"));
            }
            send({{"op", "shot"}, {"id", message.value("id", 0)}, {"ok", saved}});
        }
    }

    // What the screen shows of the window. Its widgets draw into the window,
    // but a native child window (a video surface is one) lies over them all,
    // whatever is laid on it, as the window system stacks it. Its own pixels
    // are not this process's to read: it is drawn black, the ground a video
    // surface shows.
    QImage screen() const
    {
        QWidget* window = m_view->window();
        QImage image = window->grab().toImage();
        QPainter painter(&image);
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            if (!widget->isVisible() || !widget->inherits("QWindowContainer")) continue;
            painter.fillRect(QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()), Qt::black);
        }
        return image;
    }

    // The names of the shown parts and the texts shown under each name.
    nlohmann::json probe(int id) const
    {
        nlohmann::json shown = nlohmann::json::array();
        nlohmann::json texts = nlohmann::json::object();
        // Where each shown part lies in the window: x, y, width, height.
        nlohmann::json areas = nlohmann::json::object();
        for (QWidget* widget : m_view->findChildren<QWidget*>()) {
            if (!widget->isVisible() || widget->objectName().isEmpty()) continue;
            const std::string name = widget->objectName().toStdString();
            shown.push_back(name);
            const QPoint at = widget->mapTo(m_view->window(), QPoint(0, 0));
            areas[name] = {at.x(), at.y(), widget->width(), widget->height()};
            // The app's own label class, read through its inline accessor.
            if (widget->inherits("CommonTextLabel"))
                texts[name].push_back(static_cast<CommonTextLabel*>(widget)->text().toStdString());
            // A network picture is reported once it is drawn.
            if (widget->inherits("NetworkImageWidget") &&
                static_cast<NetworkImageWidget*>(widget)->status() == NetworkImageWidget::Status::loaded)
                shown.push_back(name + ":loaded");
        }
        // The media players, read through their properties (this program does
        // not link the media library): what each plays, its state and position.
        nlohmann::json players = nlohmann::json::array();
        for (QObject* object : m_view->findChildren<QObject*>()) {
            if (!object->inherits("QMediaPlayer")) continue;
            players.push_back({{"source", object->property("source").toUrl().fileName().toStdString()},
                               {"state", object->property("playbackState").toInt()},
                               {"position", object->property("position").toLongLong()},
                               {"hasVideo", object->property("hasVideo").toBool()}});
        }
        return {{"op", "probed"}, {"id", id},       {"shown", shown},
                {"texts", texts}, {"areas", areas}, {"players", players}};
    }

    // The longest text a call may bring (the relay's queue is smaller).
    static constexpr std::uint64_t kMaxTextBytes = 64 << 20;
    struct TextCall
    {
        int seq = 0;
        zv::MethodChannel::TextCall message;
        qint64 read = 0;
    };
    // A call whose text is still to come.
    std::optional<TextCall> m_textCall;
    static constexpr qint64 kReadPiece = 16 * 1024;

    zv::BinaryMessengerImpl m_messenger;
    QWidget* m_view;
    QString m_inspectFolder;
    zv::MethodChannel m_channel;
    QLocalSocket m_socket;
    int m_nextAsk = 0;
    std::map<int, std::unique_ptr<zv::MethodResult>> m_pending;
};

// What the command line asks for; none when it is not understood.
struct Options
{
    QString socket;
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    QString inspectFolder;
};

// The screen for the display: the first one besides the primary screen; none
// on a station with one screen.
QScreen* secondScreen()
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != primary) return screen;
    return nullptr;
}

// The window's place and size in physical pixels: the second screen whole,
// where there is one.
QRect displayArea(const Options& options, const QScreen* screen)
{
    if (screen == nullptr) return QRect(options.x, options.y, options.width, options.height);
    const QRect logical = screen->geometry();
    const qreal ratio = screen->devicePixelRatio();
    return QRect(qRound(logical.x() * ratio), qRound(logical.y() * ratio), qRound(logical.width() * ratio),
                 qRound(logical.height() * ratio));
}

// "AxB" (or "A,B") as two whole numbers above `least`.
bool readPair(const QString& text, QChar separator, int least, int& first, int& second)
{
    const QStringList parts = text.split(separator);
    if (parts.size() != 2) return false;
    bool okFirst = false;
    bool okSecond = false;
    first = parts[0].toInt(&okFirst);
    second = parts[1].toInt(&okSecond);
    return okFirst && okSecond && first >= least && second >= least && first <= 16384 && second <= 16384;
}

std::optional<Options> readOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const QString value = QString::fromLocal8Bit(argv[i + 1]);
        if (name == "--socket") {
            options.socket = value;
        } else if (name == "--size") {
            if (!readPair(value, QLatin1Char('x'), 1, options.width, options.height)) return std::nullopt;
        } else if (name == "--at") {
            if (!readPair(value, QLatin1Char(','), -16384, options.x, options.y)) return std::nullopt;
        } else if (name == "--inspect") {
            options.inspectFolder = value;
        } else {
            return std::nullopt;
        }
    }
    if ((argc - 1) % 2 != 0 || options.socket.isEmpty() || options.width == 0) return std::nullopt;
    return options;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::optional<Options> options = readOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: %s --socket PATH --size WxH [--at X,Y] [--inspect FOLDER]\n", argv[0]);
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
    QScreen* screen = secondScreen();
    const QRect area = displayArea(*options, screen);
    ZvViewControllerRef controller = ZvViewControllerCreate(area.width(), area.height(), engine);
    if (controller == nullptr) return 1;
    ZvWindowRef window =
        ZvWindowCreate("customer display", area.x(), area.y(), area.width(), area.height(), nullptr, nullptr);
    if (window == nullptr) return 1;
    auto* view = static_cast<QWidget*>(ZvViewGetNativeHandle(ZvViewControllerGetView(controller)));
    ZvWindowSetContent(window, view);
    // A second screen may be a desktop of its own (an X screen apart), where a
    // place alone does not take the window.
    if (screen != nullptr) {
        QWidget* frame = view->window();
        frame->hide();
        frame->setScreen(screen);
        frame->setGeometry(screen->geometry());
        frame->show();
    }

    DisplayProcess display(ZvEngineGetMessenger(engine), view, options->inspectFolder);
    if (!display.connectTo(options->socket, token)) return 3;
    const int code = ZvPlatformRunMessageLoop();
    ZvWindowDestroy(window);
    ZvViewControllerDestroy(controller);
    return code;
}
