// The host program's version data: what the update plug-in answers for
// "getProductAndVersion" and where the application reads its build number.
#include "corvane/host_version_block.h"

extern "C" __attribute__((visibility("default"))) ZarvekHostVersionBlockEntries ZarvekHostVersionBlock = {
    "\\VarFileInfo\\Translation",
    "040904E4",
    "\\StringFileInfo\\040904E4\\CompanyName",
    "Zarvek",
    "\\StringFileInfo\\040904E4\\FileDescription",
    "pelloria",
    "\\StringFileInfo\\040904E4\\FileVersion",
    PELLORIA_PRODUCT_VERSION,
    "\\StringFileInfo\\040904E4\\InternalName",
    "pelloria",
    "\\StringFileInfo\\040904E4\\LegalCopyright",
    "Copyright (C) Zarvek. All rights reserved.",
    "\\StringFileInfo\\040904E4\\OriginalFilename",
    PELLORIA_FILE_NAME,
    "\\StringFileInfo\\040904E4\\ProductName",
    "pelloria",
    "\\StringFileInfo\\040904E4\\ProductVersion",
    PELLORIA_PRODUCT_VERSION,
    nullptr,
    nullptr,
};
