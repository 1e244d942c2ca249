#pragma once
// The petty-cash prompt: once per login, when the shop keeps petty cash, the
// cashier enters the float of the cash drawer.

#include <QString>

#include <qcoro/qcorotask.h>

#include "models/json_mapping.h"

class PettyCashService
{
public:
    static PettyCashService& getInstance();

    // The preference flag `pettyCashSubmitStatus`: petty cash was entered since the last login.
    void setupSubmitStatus(bool submitted);
    bool getSubmitStatus() const;

    // Whether the shop keeps petty cash (the back end answers 1); false on failure.
    QCoro::Task<bool> queryPettyCashStatus();

    // Sends the petty cash entered at this station; fails with HttpError.
    static QCoro::Task<jsonmap::Json> insertPettyCash(double amount);

    // Opens the dialog and yields true when the amount was submitted; the dialog
    // lives in a higher area, so the caller hands it in.
    using DialogOpener = QCoro::Task<bool> (*)();

    // Asks the back end and, when the shop keeps petty cash and none was entered
    // since the last login, opens the petty-cash dialog and waits for it.
    QCoro::Task<> showPettyCashDialog(DialogOpener openDialog);

    static const QString kSubmitStatusKey;

private:
    PettyCashService() = default;
    static PettyCashService* _instance;
};
