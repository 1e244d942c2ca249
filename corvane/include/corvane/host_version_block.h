// Version data of the host program, read by the update plug-in and by the
// application logic ("the running program's product name and version").
//
// On Windows this is the program file's version resource. Elsewhere the host
// exports the same entries under the symbol below: pairs of sub-block path and
// value, ended by a null path. The translation entry holds the language and the
// code page as eight hexadecimal digits ("040904E4"), as the resource does.
#ifndef ZARVEK_CORVANE_HOST_VERSION_BLOCK_H
#define ZARVEK_CORVANE_HOST_VERSION_BLOCK_H

#define ZARVEK_HOST_VERSION_BLOCK_SYMBOL "ZarvekHostVersionBlock"

#ifdef __cplusplus
extern "C" {
#endif

typedef const char* const ZarvekHostVersionBlockEntries[];

#ifdef __cplusplus
}
#endif

#endif
