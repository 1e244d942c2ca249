// The yardstick of the start-up benchmark: a bare Qt Widgets window, started
// the same way as the cashier, whose first frame the probe times.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setObjectName(QStringLiteral("BareWindow"));
    window.resize(1440, 810);
    window.show();
    return application.exec();
}
