#pragma once
// An interface that a lower area owns and a higher area implements. The lower
// area calls it through Installed<Interface>::get(); the main window installs
// every implementation at start, in one place (App::installHooks), the only
// code that sees both sides. An interface names itself in kInterfaceName, so
// that a check can find each one the program declares installed.

#include <QStringList>

#include <memory>

class InstalledInterfaces
{
public:
    // The names of the interfaces installed now.
    static QStringList names();

    static void note(const char* name, bool installed);
};

template <class Interface>
class Installed
{
public:
    // The installed implementation; nullptr before one is installed.
    static Interface* get() { return slot().get(); }

    // Installs the implementation in place of an earlier one (nullptr removes it).
    static void install(std::unique_ptr<Interface> implementation)
    {
        slot() = std::move(implementation);
        InstalledInterfaces::note(Interface::kInterfaceName, slot() != nullptr);
    }

private:
    static std::unique_ptr<Interface>& slot()
    {
        static std::unique_ptr<Interface> implementation;
        return implementation;
    }
};
