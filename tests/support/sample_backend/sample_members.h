#pragma once
// The member side of the sample shop: the look-up by phone or card number
// (the path holds "//"), the archive pages searched by `key`, levels, the
// growth setting, the member form, registration and change, and the value of
// points. Members, levels and forms come from <fixtures>/sample_members.json;
// a member's balance and points, where the settlement side keeps them, are
// that side's figures, in the look-up and the archive list alike (so a paid
// recharge or a stored-value sale shows in both).
//   POST sample/members/switches {"form": "custom" | "empty" | "none",
//                                 "bonusTime": 2, "refuse": true, "refuseFind": 1000000}
//       the form answered (unset: the settlement side's form), the growth
//       setting's years, a refusal (code 5001) of registration and change,
//       and a refusal (code 5002) of every look-up whose message holds that
//       many characters (0: look-ups answer again)
//   GET  sample/members/recorded -> {"requests": [{"method", "path", "body" or "query" or "rest"}, ...]}
//       registrations and changes with their bodies, archive pages with their query,
//       look-ups under findByPhone// with the shop and text in "rest"
//   POST sample/members/reset    -> forgets the record and the switches

#include "sample_backend/sample_shop.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class SampleMembers
{
public:
    using Json = nlohmann::ordered_json;
    // `figures` gives the settlement side's {balance, point} of a member id, or null.
    SampleMembers(const std::filesystem::path& fixtures, std::function<Json(long long)> figures);

    std::optional<SampleAnswer> handle(const SampleRequest& request);

private:
    SampleAnswer find(const SampleRequest& request) const;
    // The answer with the member's balance and points as the settlement side keeps them.
    Json withFigures(const Json& answer, const Json& member) const;
    SampleAnswer list(const SampleRequest& request);
    SampleAnswer save(const SampleRequest& request);
    void reset();

    Json m_fixture;
    std::function<Json(long long)> m_figures;
    std::mutex m_mutex;
    std::vector<Json> m_recorded;
    std::optional<std::string> m_form;
    long long m_bonusTime = 0;
    bool m_refuse = false;
    long long m_refuseFind = 0;
};
