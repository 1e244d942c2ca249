#pragma once
// Identifiers made on the station for cart lines, hang orders and printer
// configurations: epoch milliseconds followed by a counter from 1000 to 9999
// that wraps to 1000 (17 characters today).

#include <QString>

class UidGenerator
{
public:
    // The one instance of the program, created at its first use.
    static UidGenerator& instance();

    // A fresh generator with its counter at 1000; the program uses instance().
    UidGenerator() = default;

    QString generateUid();

private:
    int m_counter = 1000;
};
