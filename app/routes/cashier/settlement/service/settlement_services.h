#pragma once
// What the settlement needs of the areas above it: the shop's number-plate and
// mobile-pay configuration (held for a logged-in run by the main page) and
// the till's voice. The program installs the sources at start; where one is
// not installed, the settlement goes without it.

#include <QString>

#include <functional>
#include <optional>

class MobilePayConfigurationService;
class NumberPlateService;

struct SettlementServices
{
    static constexpr const char* kInterfaceName = "SettlementServices";

    std::function<NumberPlateService*()> numberPlates;
    std::function<MobilePayConfigurationService*()> mobilePayConfiguration;
    std::function<void(const std::optional<QString>&)> speak;

    // The services installed at start as Installed<SettlementServices>; before that none.
    static const SettlementServices& active();

    static NumberPlateService* findNumberPlates();
    static MobilePayConfigurationService* findMobilePayConfiguration();
    // Announces a sentence without waiting for it.
    static void say(const std::optional<QString>& text);
};
