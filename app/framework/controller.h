#pragma once
// Base of the screen controllers kept in the dependency container. The
// container calls the hooks: onInit when the controller is put, onReady one
// event-loop turn later, onClose right before it deletes the controller.
#include <QObject>

class Controller : public QObject
{
    Q_OBJECT
public:
    explicit Controller(QObject* parent = nullptr) : QObject(parent) {}

    virtual void onInit() {}
    virtual void onReady() {}
    virtual void onClose() {}
};
