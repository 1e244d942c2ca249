/*
 * Keeps the list of declared scale brands and maps scale configurations and weighing hotkeys to
 * JSON. The list is shared by the whole process: declare and withdraw change it, while named,
 * nameKey and the JSON reader search it by name. A brand must therefore be declared before a
 * configuration naming it is read, or the read fails.
 */
#include "models/es_balance_configuration.h"

#include "models/json_mapping_impl.h"

#include <algorithm>
#include <utility>

namespace {

struct DeclaredBrand
{
    std::string name;
    std::string nameKey;
};

std::vector<DeclaredBrand>& declaredBrands()
{
    // Built on the first call, so it is ready even for a caller that runs during static
    // initialization.
    static std::vector<DeclaredBrand> brands;
    return brands;
}

}  // namespace

const EsBalanceBrand EsBalanceBrand::daHua("daHua");
const EsBalanceBrand EsBalanceBrand::dingJian("dingJian");

std::optional<EsBalanceBrand> EsBalanceBrand::named(std::string_view name)
{
    for (const DeclaredBrand& brand : declaredBrands())
        if (brand.name == name) return EsBalanceBrand(brand.name);
    return std::nullopt;
}

EsBalanceBrand EsBalanceBrand::declare(std::string name, std::string nameKey)
{
    std::vector<DeclaredBrand>& brands = declaredBrands();
    // Declaring a known name again replaces its key and keeps its place, so no name occurs twice.
    const auto found =
        std::find_if(brands.begin(), brands.end(), [&](const DeclaredBrand& b) { return b.name == name; });
    if (found != brands.end())
        found->nameKey = std::move(nameKey);
    else
        brands.push_back({name, std::move(nameKey)});
    return EsBalanceBrand(std::move(name));
}

void EsBalanceBrand::withdraw(const EsBalanceBrand& brand)
{
    // Brand objects held elsewhere keep their name, but nameKey then returns an empty string for
    // them.
    std::erase_if(declaredBrands(), [&](const DeclaredBrand& b) { return b.name == brand.m_name; });
}

std::vector<EsBalanceBrand> EsBalanceBrand::declared()
{
    std::vector<EsBalanceBrand> brands;
    for (const DeclaredBrand& brand : declaredBrands()) brands.push_back(EsBalanceBrand(brand.name));
    return brands;
}

std::string EsBalanceBrand::nameKey() const
{
    for (const DeclaredBrand& brand : declaredBrands())
        if (brand.name == m_name) return brand.nameKey;
    return {};
}

namespace jsonmap {

// A brand is stored by its name; a name not declared is refused.
template <>
struct Codec<EsBalanceBrand>
{
    static EsBalanceBrand read(const Json& v)
    {
        // Checked before get_ref, which would throw the JSON library's own exception for a value
        // that is not a string; this way both refusals are reported alike.
        if (!v.is_string()) throwTypeError("scale brand", v);
        const std::optional<EsBalanceBrand> brand = EsBalanceBrand::named(v.get_ref<const std::string&>());
        if (!brand) throwTypeError("scale brand", v);
        return *brand;
    }
    static Json write(const EsBalanceBrand& brand) { return Json(brand.name()); }
};

}  // namespace jsonmap

// Wire mappings; the field order is the writer's key order.
JSON_RECORD_DEFINE(EsBalanceConfiguration, JF(id), JF(brand), JF(name), JF(ipAddress), JF(createOrUpdateTime))
JSON_RECORD_DEFINE(WeightGoodsHotkeyModel, JF(price), JF(name), JF(hotKey), JF(plu), JF(commodityId))
