/*
 * Answers requests about goods' specifications, add-ons, related goods, bar codes and pictures by
 * joining a details fixture with the goods list the caller passes in. The fixture names goods by
 * id, and one lookup turns the ids into full records. An environment variable can add a generated
 * catalogue under a category of its own, whose goods are computed page by page and not stored. The
 * constructor puts that category into the caller's list; the answering methods are const and work
 * from what it loaded. They return nullopt for a request they leave to the caller.
 */
#include "sample_backend/sample_goods_details.h"

#include "sample_backend/sample_shop.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using DetailsJson = nlohmann::ordered_json;

// The ordered JSON type keeps the members in the order they are set here.
DetailsJson detailsEnvelope(DetailsJson data)
{
    DetailsJson body = DetailsJson::object();
    body["code"] = 0;
    body["message"] = "操作成功";
    body["data"] = std::move(data);
    return body;
}

SampleAnswer detailsOk(DetailsJson data)
{
    return {200, detailsEnvelope(std::move(data)).dump(), "application/json; charset=utf-8"};
}

// The whole text has to be a number: "12" gives 12, while "12x", an empty text and a missing
// parameter give nothing. A number too large for the type is clamped to its limit by strtoll.
std::optional<long long> detailsInteger(const std::optional<std::string>& text)
{
    if (!text || text->empty()) return std::nullopt;
    char* end = nullptr;
    const long long value = std::strtoll(text->c_str(), &end, 10);
    if (end == nullptr || *end != '\0') return std::nullopt;
    return value;
}

// Gives -1 when the member is missing or is not an integer; an id written as text, such as "12",
// counts as not an integer.
long long detailsMemberId(const DetailsJson& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_number_integer() ? it->get<long long>() : -1;
}

// A missing member and an empty text look the same to the caller, which matters where two bar
// codes are compared.
std::string detailsText(const DetailsJson& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A 2 x 2 PNG, the same bytes under every goods picture's address.
const unsigned char kGoodsPicture[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0xfd, 0xd4, 0x9a, 0x73, 0x00, 0x00, 0x00, 0x10, 0x49,
    0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xc8, 0xa9, 0xfd, 0x0f, 0x44, 0x0c, 0x10, 0x0a, 0x00, 0x33, 0x22, 0x07, 0xa1,
    0x2d, 0x5c, 0xca, 0xfc, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

}  // namespace

SampleGoodsDetails::SampleGoodsDetails(const std::filesystem::path& fixtures, Json& categories)
{
    std::ifstream in(fixtures / "goods_details.json");
    // Without the file the details keep their initial value; a file that is not valid JSON makes
    // parse throw out of the constructor.
    if (in) m_details = Json::parse(in);
    // The variable holds the number of goods to generate. Text that is no number reads as 0 and a
    // negative number is raised to 0, and both leave the catalogue off.
    if (const char* wanted = std::getenv("ZARVEK_SAMPLE_CATALOGUE"))
        m_generatedCount = std::max(0LL, std::atoll(wanted));
    if (m_generatedCount > 0 && categories.is_array()) {
        Json category = Json::object();
        category["level"] = 1;
        category["id"] = kGeneratedCategoryId;
        category["shopId"] = 101;
        category["categoryName"] = "生成目录";
        category["parentId"] = 0;
        category["queue"] = 0;
        // Goes in at the front of the caller's own array, so the generated category is listed
        // first.
        categories.insert(categories.begin(), category);
    }
}

// The rest of the path is not checked, so any address under the prefix gets the picture, including
// those generatedPage writes into resUrl.
std::optional<SampleAnswer> SampleGoodsDetails::openAnswer(const SampleRequest& request) const
{
    if (request.method != "GET" || request.path.rfind("images/goods/", 0) != 0) return std::nullopt;
    return SampleAnswer{200, std::string(reinterpret_cast<const char*>(kGoodsPicture), sizeof kGoodsPicture),
                        "image/png"};
}

// Pages count from 1. With 45 goods and size 20, page 3 covers indexes 40 to 44 and pages is (45 +
// 19) / 20 = 3; a page past the end has an empty list but the same totals. Each record depends
// only on its index and the host, so repeated requests agree.
std::optional<SampleAnswer> SampleGoodsDetails::generatedPage(const SampleRequest& request) const
{
    const long long page = std::max(1LL, detailsInteger(request.param("page")).value_or(1));
    const long long size = std::max(1LL, detailsInteger(request.param("size")).value_or(20));
    const std::string host = request.header("host").value_or("127.0.0.1");
    Json list = Json::array();
    for (long long i = (page - 1) * size; i < m_generatedCount && i < page * size; ++i) {
        Json goods = Json::object();
        goods["id"] = 900000 + i;
        goods["name"] = "样品商品 " + std::to_string(i + 1);
        // Prices run from 10.0 at index 0 to 99.9 at index 899, then start over.
        goods["sellPrice"] = double(100 + i % 900) / 10.0;
        goods["number"] = 0;
        goods["type"] = 1;
        goods["shopId"] = 101;
        std::string code = std::to_string(i);
        // Pads the index to 11 digits behind "69": index 42 gives 6900000000042. The min keeps the
        // unsigned subtraction from wrapping on a longer index.
        goods["barcode"] = "69" + std::string(11 - std::min<std::size_t>(11, code.size()), '0') + code;
        goods["resUrl"] = "http://" + host + "/images/goods/" + std::to_string(i) + ".png";
        goods["spec"] = "500g";
        goods["unit"] = "个";
        goods["parentId"] = kGeneratedCategoryId;
        goods["memberDiscount"] = 100;
        goods["goodsStatus"] = 1;
        list.push_back(std::move(goods));
    }
    Json data = Json::object();
    data["total"] = m_generatedCount;
    data["pages"] = (m_generatedCount + size - 1) / size;
    data["list"] = std::move(list);
    return detailsOk(std::move(data));
}

// The caller's goods come before the fixture's extra ones, so they win on an equal id. The pointer
// leads into one of those two lists and holds only while that list is unchanged.
const SampleGoodsDetails::Json* SampleGoodsDetails::findGoods(const Json& goods, long long id) const
{
    for (const Json& item : goods)
        if (detailsMemberId(item, "id") == id) return &item;
    // The check has to come first: operator[] on a const object requires the key to exist.
    if (m_details.contains("extraGoods"))
        for (const Json& item : m_details["extraGoods"])
            if (detailsMemberId(item, "id") == id) return &item;
    return nullptr;
}

std::optional<SampleAnswer> SampleGoodsDetails::answer(const SampleRequest& request, const Json& goods) const
{
    if (request.method != "GET") return std::nullopt;
    const std::string& path = request.path;
    const std::string prefix = "api/commodity-server/sPcommodity/";
    if (path.rfind(prefix, 0) != 0) return std::nullopt;
    const std::string name = path.substr(prefix.size());

    // Other categories fall through to the nullopt at the end. A missing parentId does not equal
    // the category's id, so it falls through too.
    if (name == "findList" && m_generatedCount > 0 && detailsInteger(request.param("parentId")) == kGeneratedCategoryId)
        return generatedPage(request);

    if (name == "findListByBarcode") {
        // The goods of the shop asked for: another shop of the chain may sell the same bar code.
        const std::optional<long long> shopId = detailsInteger(request.param("shopId"));
        // Results follow the order of the codes asked for, and a code given twice lists its goods
        // twice. Without a readable shopId the goods of all shops count.
        Json list = Json::array();
        const auto range = request.query.equal_range("barcodes");
        for (auto it = range.first; it != range.second; ++it)
            for (const Json& item : goods)
                if (detailsText(item, "barcode") == it->second &&
                    (!shopId || detailsMemberId(item, "shopId") == *shopId))
                    list.push_back(item);
        return detailsOk(std::move(list));
    }
    // A local copy that has to outlive the search below, because found points into it.
    const Json specGoods = m_details.value("specGoods", Json::object());
    // Turns ids into goods records in the order of the ids; an id that is no integer or belongs to
    // no known goods is left out.
    const auto addOns = [&](const Json& ids) {
        Json list = Json::array();
        for (const Json& id : ids)
            if (const Json* found = id.is_number_integer() ? findGoods(goods, id.get<long long>()) : nullptr)
                list.push_back(*found);
        return list;
    };
    if (name == "getPosSpessProperties") {
        // The goods itself, or one of its specification variants: then its own
        // values are those its variant key names.
        const long long id = detailsInteger(request.param("id")).value_or(-1);
        const Json* found = nullptr;
        Json own = Json::array();
        for (const auto& [baseId, entry] : specGoods.items()) {
            if (std::atoll(baseId.c_str()) == id) {
                found = &entry;
                own = entry.value("specs", Json::array());
                break;
            }
            const Json variants = entry.value("variants", Json::object());
            for (const auto& [key, variant] : variants.items()) {
                if (!variant.is_number_integer() || variant.get<long long>() != id) continue;
                found = &entry;
                // The variant's key is a comma-separated list of value ids. With key "5,9" and
                // groups holding 4, 5, 6 and 9, 10, the variant's own groups hold just 5 and just
                // 9.
                std::vector<long long> chosen;
                std::stringstream ids(key);
                for (std::string part; std::getline(ids, part, ',');) chosen.push_back(std::atoll(part.c_str()));
                for (const Json& group : entry.value("commShopSpecList", Json::array())) {
                    // The copy keeps the group's other members and only its values are narrowed. A
                    // group with no chosen value stays, with an empty list.
                    Json mine = group;
                    mine["list"] = Json::array();
                    for (const Json& value : group.value("list", Json::array()))
                        if (std::find(chosen.begin(), chosen.end(), detailsMemberId(value, "id")) != chosen.end())
                            mine["list"].push_back(value);
                    own.push_back(std::move(mine));
                }
            }
            // The break for a base goods leaves the loop directly, but a variant is found one loop
            // deeper, so the outer search is stopped here.
            if (found) break;
        }
        // An unknown id is still a success, with null as its data.
        if (!found) return detailsOk(nullptr);
        const Json& entry = *found;
        Json data = Json::object();
        data["specs"] = own;
        data["commShopSpecList"] = entry.value("commShopSpecList", Json::array());
        data["associatedGoodsList"] = addOns(entry.value("associated", Json::array()));
        return detailsOk(std::move(data));
    }
    if (name == "scan") {
        // A scanned goods with specifications offers its groups and add-ons.
        const std::string barcode = request.param("barcode").value_or("");
        for (const auto& [id, entry] : specGoods.items()) {
            const Json* base = findGoods(goods, std::atoll(id.c_str()));
            // An empty bar code is refused because detailsText also gives an empty text for goods
            // without one, and the two would match.
            if (!base || barcode.empty() || detailsText(*base, "barcode") != barcode) continue;
            Json data = Json::object();
            data["isSpecs"] = 1;
            data["commShopSpecList"] = entry.value("commShopSpecList", Json::array());
            data["associatedGoodsList"] = addOns(entry.value("associated", Json::array()));
            data["commodityName"] = base->value("name", Json());
            data["barcode"] = barcode;
            data["list"] = Json::array({*base});
            return detailsOk(std::move(data));
        }
        // Goods without specifications are left to the caller's own handling of a scan.
        return std::nullopt;
    }
    if (name == "getRelateGoods") {
        const std::string id = request.param("id").value_or("");
        const Json relations = m_details.value("relations", Json::object());
        // The relations are keyed by id as text, so the parameter is used unparsed; an unknown id
        // gives an empty list.
        return detailsOk(relations.contains(id) ? addOns(relations[id]) : Json::array());
    }
    if (name == "getGoodsBySpec") {
        const std::string barcode = request.param("barcode").value_or("");
        const std::string specs = request.param("specs").value_or("");
        Json list = Json::array();
        for (const auto& [id, entry] : specGoods.items()) {
            const Json* base = findGoods(goods, std::atoll(id.c_str()));
            if (!base || detailsText(*base, "barcode") != barcode) continue;
            const Json variants = entry.value("variants", Json::object());
            // The specs text has to equal the variant's key exactly, order included: "9,5" does
            // not find "5,9". A combination without a variant adds nothing to the list.
            if (variants.contains(specs) && variants[specs].is_number_integer())
                if (const Json* found = findGoods(goods, variants[specs].get<long long>())) list.push_back(*found);
        }
        return detailsOk(std::move(list));
    }
    return std::nullopt;
}
