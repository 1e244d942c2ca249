// A stand-in app for the host program's tests. Its entry writes a report to the
// file named by ZARVEK_HOST_PROBE_REPORT: the route and arguments it was given,
// the main window's placement and the update plug-in's answers; then it closes
// the main window, which ends the host, unless ZARVEK_HOST_PROBE_STAY is 1
// (the host then runs until something else ends it). Started as the customer
// display's app (route "adScreenApp") it does nothing.
#include "engine/app_binding.h"
#include "engine/method_channel.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace {

QJsonValue toJson(const zv::EncodableValue& value)
{
    if (const std::string* text = value.textValue()) return QString::fromStdString(*text);
    if (const auto integer = value.integerValue()) return static_cast<qint64>(*integer);
    if (const zv::EncodableList* list = value.listValue()) {
        QJsonArray array;
        for (const zv::EncodableValue& item : *list) array.append(toJson(item));
        return array;
    }
    return QJsonValue();
}

QJsonValue describe(const zv::MethodResponse& response)
{
    if (response.isSuccess()) return QJsonObject{{"success", toJson(response.result)}};
    if (response.isError()) return QJsonObject{{"error", QString::fromStdString(response.errorMessage)}};
    return QJsonObject{{"notImplemented", true}};
}

struct Probe
{
    QJsonObject report;
    int pending = 0;

    void ask(const char* method)
    {
        ++pending;
        static zv::MethodChannel channel(&zv::AppBinding::messenger(), "auto_update");
        channel.invokeMethod(method, zv::EncodableValue(),
                             std::make_unique<zv::MethodResponseFunction>([this, method](const zv::MethodResponse& r) {
                                 report.insert(QString::fromLatin1(method), describe(r));
                                 if (--pending == 0) finish();
                             }));
    }

    void finish()
    {
        QFile file(qEnvironmentVariable("ZARVEK_HOST_PROBE_REPORT"));
        if (file.open(QIODevice::WriteOnly)) file.write(QJsonDocument(report).toJson());
        file.close();
        if (qEnvironmentVariable("ZARVEK_HOST_PROBE_STAY") == QLatin1String("1")) return;
        auto* view = static_cast<QWidget*>(ZvViewGetNativeHandle(zv::AppBinding::view()));
        if (view != nullptr) view->window()->close();
    }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) int ZvAppMain(const ZvAppLaunchInfo* info)
{
    zv::AppBinding::bind(info);
    if (zv::AppBinding::initialRouteName() == "adScreenApp") return 0;
    static Probe probe;
    QJsonArray arguments;
    for (const std::string& argument : zv::AppBinding::entryArguments())
        arguments.append(QString::fromStdString(argument));
    probe.report.insert("route", QString::fromStdString(zv::AppBinding::initialRouteName()));
    probe.report.insert("arguments", arguments);
    if (auto* view = static_cast<QWidget*>(ZvViewGetNativeHandle(zv::AppBinding::view()))) {
        const QRect frame = view->window()->geometry();
        probe.report.insert("window", QJsonArray{frame.x(), frame.y(), frame.width(), frame.height()});
        probe.report.insert("title", view->window()->windowTitle());
    }
    probe.ask("getProductAndVersion");
    probe.ask("getDownloadFolder");
    return 0;
}
