#include <QLabel>

// Entry of the application logic, called by the engine with the initial route name.
extern "C" __attribute__((visibility("default"))) int ZarvekAppMain(const char* route)
{
    if (QString::fromUtf8(route) != QStringLiteral("/")) return 0;
    auto* window = new QLabel(QStringLiteral("Zarvek"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->resize(1440, 810);
    window->show();
    return 0;
}
