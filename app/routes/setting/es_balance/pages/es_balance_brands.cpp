#include "routes/setting/es_balance/pages/es_balance_brands.h"

#include "routes/setting/es_balance/pages/dahua_upload_pages.h"
#include "routes/setting/es_balance/pages/dingjian_upload_pages.h"

#include <map>
#include <utility>

namespace {

// DaHua scales over TCP: goods, hot keys and label formats.
class DaHuaBrandPages : public EsBalanceBrandPages
{
public:
    QString nameKey() const override { return QStringLiteral("str_dahua"); }
    QWidget* labelPage(const EsBalanceConfiguration& configuration) const override
    {
        return new DaHuaUploadLabelPage(configuration);
    }
    bool hasLabels() const override { return true; }
    QWidget* goodsPage(const EsBalanceConfiguration& configuration) const override
    {
        return new DaHuaUploadGoodsPage(configuration);
    }
    QWidget* hotKeyPage(const EsBalanceConfiguration& configuration) const override
    {
        return new DaHuaUploadHotKeyPage(configuration);
    }
    bool hasHotKeys() const override { return true; }
};

// DingJian scales over UDP: goods and label formats, no hot keys.
class DingJianBrandPages : public EsBalanceBrandPages
{
public:
    QString nameKey() const override { return QStringLiteral("str_dinjian"); }
    QWidget* labelPage(const EsBalanceConfiguration& configuration) const override
    {
        return new DingJianUploadLabelPage(configuration);
    }
    bool hasLabels() const override { return true; }
    QWidget* goodsPage(const EsBalanceConfiguration& configuration) const override
    {
        return new DingJianUploadGoodsPage(configuration);
    }
};

// Filled by registerAll at start, never on first use: a registration made
// while the map is being made would wait on itself, and a brand registered
// late leaves its stored scales unread until then.
std::map<EsBalanceBrand, std::unique_ptr<EsBalanceBrandPages>>& registry()
{
    static std::map<EsBalanceBrand, std::unique_ptr<EsBalanceBrandPages>> brands;
    return brands;
}

}  // namespace

void EsBalanceBrands::registerAll()
{
    // Once: a second run would replace pages that an open page still uses.
    static bool registered = false;
    if (registered) return;
    registered = true;
    // One line a brand.
    (void)add(EsBalanceBrand::daHua.name(), std::make_unique<DaHuaBrandPages>());
    (void)add(EsBalanceBrand::dingJian.name(), std::make_unique<DingJianBrandPages>());
}

const EsBalanceBrandPages* EsBalanceBrands::of(std::optional<EsBalanceBrand> brand)
{
    if (!brand) return nullptr;
    const auto found = registry().find(*brand);
    return found != registry().end() ? found->second.get() : nullptr;
}

EsBalanceBrand EsBalanceBrands::add(std::string name, std::unique_ptr<EsBalanceBrandPages> pages)
{
    const EsBalanceBrand brand =
        EsBalanceBrand::declare(std::move(name), pages ? pages->nameKey().toStdString() : std::string());
    (void)install(brand, std::move(pages));
    return brand;
}

std::vector<EsBalanceBrand> EsBalanceBrands::offered()
{
    std::vector<EsBalanceBrand> brands;
    for (const EsBalanceBrand& brand : EsBalanceBrand::declared())
        if (of(brand)) brands.push_back(brand);
    return brands;
}

std::unique_ptr<EsBalanceBrandPages> EsBalanceBrands::install(EsBalanceBrand brand,
                                                              std::unique_ptr<EsBalanceBrandPages> pages)
{
    std::unique_ptr<EsBalanceBrandPages> earlier = std::move(registry()[brand]);
    if (pages)
        registry()[brand] = std::move(pages);
    else
        registry().erase(brand);
    return earlier;
}
