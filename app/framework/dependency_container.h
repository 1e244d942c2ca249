#pragma once
// The dependency container: objects registered and found by type (and an
// optional tag). An object put without the permanent mark belongs to the route
// that was current when it was put and is deleted when that route is removed.
#include "framework/controller.h"

#include <QString>

#include <functional>
#include <memory>
#include <typeindex>
#include <typeinfo>

struct PutOptions
{
    PutOptions() {}  // not an aggregate: see RouteSettings

    bool permanent = false;
    QString tag;
    // The owning route; 0 means the route current at the time of the put.
    quint64 route = 0;
};

class Di
{
public:
    // Registers `instance` (the container takes ownership). A previous object
    // of the same type and tag is closed and deleted first.
    template <typename T>
    static T* put(T* instance, bool permanent = false, const QString& tag = {})
    {
        PutOptions options;
        options.permanent = permanent;
        options.tag = tag;
        return put(instance, options);
    }
    template <typename T>
    static T* put(T* instance, const PutOptions& options)
    {
        Controller* controller = nullptr;
        if constexpr (std::is_base_of_v<Controller, T>) controller = instance;
        insert(std::type_index(typeid(T)), options, instance, controller, [instance] { delete instance; });
        return instance;
    }

    // Registers a factory; the object is made at the first find.
    template <typename T>
    static void lazyPut(std::function<T*()> factory, bool permanent = false, const QString& tag = {})
    {
        PutOptions options;
        options.permanent = permanent;
        options.tag = tag;
        insertLazy(std::type_index(typeid(T)), options, [factory = std::move(factory)]() -> Made {
            T* instance = factory();
            Controller* controller = nullptr;
            if constexpr (std::is_base_of_v<Controller, T>) controller = instance;
            return {instance, controller, [instance] { delete instance; }};
        });
    }

    // The registered object, or nullptr when none is registered.
    template <typename T>
    static T* find(const QString& tag = {})
    {
        return static_cast<T*>(lookup(std::type_index(typeid(T)), tag));
    }

    template <typename T>
    static bool isRegistered(const QString& tag = {})
    {
        return contains(std::type_index(typeid(T)), tag);
    }

    // Closes and deletes the object. A permanent one is removed only with `force`.
    template <typename T>
    static bool remove(const QString& tag = {}, bool force = false)
    {
        return erase(std::type_index(typeid(T)), tag, force);
    }

    // Deletes every non-permanent object owned by the route (the navigator
    // calls this when it removes a route).
    static void onRouteRemoved(quint64 route);
    // Deletes everything (tests, end of the run).
    static void reset();
    static int count();

    // How the container learns the current route; set by the navigator layer.
    static void setCurrentRouteProvider(std::function<quint64()> provider);
    static quint64 currentRoute();

private:
    struct Made
    {
        void* instance;
        Controller* controller;
        std::function<void()> destroy;
    };
    static void insert(std::type_index type, const PutOptions& options, void* instance, Controller* controller,
                       std::function<void()> destroy);
    static void insertLazy(std::type_index type, const PutOptions& options, std::function<Made()> factory);
    static void* lookup(std::type_index type, const QString& tag);
    static bool contains(std::type_index type, const QString& tag);
    static bool erase(std::type_index type, const QString& tag, bool force);
};
