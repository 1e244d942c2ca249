/*
 * Passes the C entry point's registrar handle on as its C++ registrar.
 */
#include "corvane/corvane_plugin.h"

#include "corvane.h"

void CorvaneRegisterWithRegistrar(ZvPluginRegistrarRef registrar)
{
    corvane::Corvane::registerWithRegistrar(zv::PluginRegistrarManager::getInstance().getRegistrar(registrar));
}
