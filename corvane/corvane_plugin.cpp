#include "corvane/corvane_plugin.h"

void CorvaneRegisterWithRegistrar(void* registrar)
{
    (void)registrar;
}
