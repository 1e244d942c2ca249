#pragma once
// A cancel tag's token: cancelling it aborts every request of that tag that is
// in flight. Requests made afterwards with the tag run normally.

#include <QObject>

class CancelToken : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    void cancel() { emit cancelled(); }

signals:
    void cancelled();
};
