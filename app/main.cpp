// Entry of the application logic: the engine calls it with the window's
// initial route name once the message loop runs.
#include "engine/app_binding.h"
#include "engine/engine_api.h"

#include <QLabel>
#include <QLayout>
#include <QWidget>

#include <cstdio>

extern "C" __attribute__((visibility("default"))) int ZvAppMain(const ZvAppLaunchInfo* info)
{
    zv::AppBinding::bind(info);
    const std::string& route = zv::AppBinding::initialRouteName();
    std::printf("main 》》》 defaultRouteName = %s\n", route.c_str());
    std::fflush(stdout);
    if (route != "/") return 0;

    auto* root = new QLabel(QStringLiteral("Zarvek"));
    root->setAlignment(Qt::AlignCenter);
    auto* view = static_cast<QWidget*>(ZvViewGetNativeHandle(zv::AppBinding::view()));
    QWidget* window = root;
    if (view) {
        view->layout()->addWidget(root);
        window = view->window();
    } else {
        root->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->resize(1440, 810);
    window->show();
    return 0;
}
