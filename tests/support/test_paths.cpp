/*
 * Hands out folder paths from macros that must expand to plain string literals.
 */
#include "support/test_paths.h"

QString testBinDir()
{
    return QStringLiteral(ZARVEK_BIN_DIR);
}

QString testFixturesDir()
{
    return QStringLiteral(ZARVEK_TEST_FIXTURES);
}

QString testSourceDir()
{
    return QStringLiteral(ZARVEK_TEST_SOURCE_DIR);
}
