#pragma once
// The scale brands the station can upload to. A brand gives its shown name,
// whether its scales take hot keys, and its upload pages for one configured
// scale; the scale form offers the registered brands, and the operation page
// asks for a scale's brand once and draws what the brand gives. A brand lives
// in a folder of its own and is registered with one line of registerAll in
// es_balance_brands.cpp, which the program runs once at start, before any
// stored scale is read: a scale is stored under its brand's name, and a name
// not yet registered reads as no scale.

#include "models/es_balance_configuration.h"

#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;

class EsBalanceBrandPages
{
public:
    virtual ~EsBalanceBrandPages() = default;

    // The translation key of the brand's shown name.
    virtual QString nameKey() const = 0;
    virtual QWidget* goodsPage(const EsBalanceConfiguration& configuration) const = 0;
    // None for a brand whose scales take no label formats.
    virtual QWidget* labelPage(const EsBalanceConfiguration&) const { return nullptr; }
    virtual bool hasLabels() const { return false; }
    // None for a brand whose scales take no hot keys.
    virtual QWidget* hotKeyPage(const EsBalanceConfiguration&) const { return nullptr; }
    virtual bool hasHotKeys() const { return false; }
};

class EsBalanceBrands
{
public:
    // Registers every brand the station uploads to, in the order the scale
    // form offers them; one line a brand. Run once at start, before any stored
    // scale is read; a second run changes nothing.
    static void registerAll();
    // The brand's pages; none for a scale without a known brand.
    static const EsBalanceBrandPages* of(std::optional<EsBalanceBrand> brand);
    // Registers `pages` for `brand` in place of what was there (nullptr takes
    // it out). Returns what it replaced, so a caller can put it back.
    static std::unique_ptr<EsBalanceBrandPages> install(EsBalanceBrand brand,
                                                        std::unique_ptr<EsBalanceBrandPages> pages);
    // Registers a brand: its scales are stored under `name`, and its shown
    // name is the pages' one. Declares the brand, so that a stored scale of it
    // reads from then on.
    static EsBalanceBrand add(std::string name, std::unique_ptr<EsBalanceBrandPages> pages);
    // The brands that have pages, in the order declared: what a scale may be.
    static std::vector<EsBalanceBrand> offered();
};
