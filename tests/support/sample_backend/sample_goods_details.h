#pragma once
// The goods pages' part of the sample shop: the goods of recognised bar codes,
// the specifications, add-on goods and specification variants of a goods
// (fixture goods_details.json), and a
// generated catalogue for the benchmark: ZARVEK_SAMPLE_CATALOGUE=N in the
// environment adds a first category of N goods to shop 101, each with its own
// picture served under "images/goods/". A scan of goods with specifications
// answers their groups and add-on goods.

#include <filesystem>
#include <optional>

#include <nlohmann/json.hpp>

struct SampleRequest;
struct SampleAnswer;

class SampleGoodsDetails
{
public:
    using Json = nlohmann::ordered_json;

    static constexpr long long kGeneratedCategoryId = 9000;

    // Reads goods_details.json (absent: no details) and generates the
    // catalogue the environment asks for, its category put first.
    SampleGoodsDetails(const std::filesystem::path& fixtures, Json& categories);

    // Paths served without a session (the goods pictures).
    std::optional<SampleAnswer> openAnswer(const SampleRequest& request) const;
    // The paths of this part; none for any other request.
    std::optional<SampleAnswer> answer(const SampleRequest& request, const Json& goods) const;

    long long generatedCount() const { return m_generatedCount; }

private:
    std::optional<SampleAnswer> generatedPage(const SampleRequest& request) const;
    const Json* findGoods(const Json& goods, long long id) const;

    Json m_details;
    long long m_generatedCount = 0;
};
