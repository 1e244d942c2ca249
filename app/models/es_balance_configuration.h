#pragma once

// Barcode scales of the station (kept in the preference "esBalanceConfigrations")
// and the hot keys of a weighed-goods scale as the back end lists them.

#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/record_fields.h"

// Scale maker, by the name a scale is stored under; it picks the scale's
// upload pages and protocol. The station knows the brands declared here, each
// by its registration at start (the scale pages' registry): DaHua (over TCP),
// DingJian (over UDP) and any brand of a folder of its own. A stored scale of
// a brand not declared is unreadable.
class EsBalanceBrand
{
public:
    static const EsBalanceBrand daHua;
    static const EsBalanceBrand dingJian;

    // The declared brand stored under `name`; none for a name not declared.
    static std::optional<EsBalanceBrand> named(std::string_view name);
    // Declares a brand and the translation key of its shown name (in place of
    // an earlier declaration of that name); the declared brands keep their order.
    static EsBalanceBrand declare(std::string name, std::string nameKey);
    // Takes a declaration out again.
    static void withdraw(const EsBalanceBrand& brand);
    // The declared brands, in the order declared.
    static std::vector<EsBalanceBrand> declared();

    const std::string& name() const { return m_name; }
    // The translation key of its shown name; empty once withdrawn.
    std::string nameKey() const;

    bool operator==(const EsBalanceBrand&) const = default;
    bool operator<(const EsBalanceBrand& other) const { return m_name < other.m_name; }

private:
    explicit EsBalanceBrand(std::string name) : m_name(std::move(name)) {}
    std::string m_name;
};

struct EsBalanceConfiguration
{
    JInt id;
    std::optional<EsBalanceBrand> brand;
    JText name;                // at most 15 characters
    JText ipAddress;           // dotted IPv4 address
    JText createOrUpdateTime;  // "yyyy-MM-dd HH:mm:ss" of the last save

    JSON_RECORD_DECLARE(EsBalanceConfiguration)
};

// One hot key of a DaHua scale with the weighed goods on it.
struct WeightGoodsHotkeyModel
{
    JText price;
    JText name;  // null marks a free key
    JInt hotKey;
    JText plu;  // null: the upload uses the key number with leading zeros
    JInt commodityId;

    JSON_RECORD_DECLARE(WeightGoodsHotkeyModel)
};
