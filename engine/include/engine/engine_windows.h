/*
 * What the engine's C API adds on Windows: the view is a child window, the
 * host hands it every message of its top-level window first, and the DPI is
 * asked for by monitor.
 */
#ifndef ZARVEK_ENGINE_WINDOWS_H
#define ZARVEK_ENGINE_WINDOWS_H

#include "engine/engine_api.h"

#if defined(_WIN32)

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Dots per inch of the monitor; 96 is a scale of 100 %. */
ZV_ENGINE_EXPORT UINT ZvPlatformGetDpiForMonitor(HMONITOR monitor);

/* Offers a message of the host's top-level window to the engine. Returns
 * true, with the message's result, when the engine answered it; the host then
 * does nothing more with it. */
ZV_ENGINE_EXPORT bool ZvViewControllerHandleTopLevelWindowProc(ZvViewControllerRef controller, HWND window,
                                                               UINT message, WPARAM wparam, LPARAM lparam,
                                                               LRESULT* result);

#ifdef __cplusplus
}
#endif

#endif

#endif
