/*
 * Does nothing unless the running application object is a QGuiApplication.
 */
#include "utils/keyboard_util.h"

#include <QGuiApplication>
#include <QInputMethod>

void KeyboardUtil::hide()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) QGuiApplication::inputMethod()->hide();
}
