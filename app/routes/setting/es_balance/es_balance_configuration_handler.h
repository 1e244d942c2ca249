#pragma once
// The station's barcode scales, kept as one JSON array text in the preference
// "esBalanceConfigrations". Queries list them newest first (by the time of
// their last save); a save replaces the scale of the same id and puts it at
// the end of the stored array.
//
// A stored entry that cannot be read as a scale is logged and left out of
// queries but kept by saves and deletes. A stored text that is not a JSON
// array lists as empty, is logged, and makes saves and deletes fail with
// EsBalanceStoreError, so that it stays in place for a look.

#include "models/es_balance_configuration.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

class EsBalanceStoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class EsBalanceConfigurationHandler
{
public:
    static constexpr const char* kStoreKey = "esBalanceConfigrations";

    static void saveConfiguration(const EsBalanceConfiguration& configuration);
    static std::vector<EsBalanceConfiguration> queryConfigurations();
    // With nothing stored, writes nothing.
    static void deleteConfiguration(std::optional<int64_t> id);

    // The brand's shown name in the current language; none for no brand.
    static std::optional<QString> formatBrandName(std::optional<EsBalanceBrand> brand);
};
