#pragma once
// The cart benchmarks' back end for the checks a member log-in makes: every
// goods asked about at a 90 % member discount, and no promotion.
#include "support/scripted_server.h"

inline void answerCartChecks(ScriptedServer& server)
{
    server.on("POST", "/api/order-server/shop/memAct/addPostMacParam", [](const RecordedRequest& request) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const auto& check : request.jsonBody()["commodityChecks"])
            list.push_back({{"commodityId", check["commodityId"]}, {"memberDiscount", 90}});
        return ScriptedAnswer::ok(list);
    });
    server.on("POST", "/api/es-server/activity/makeUpActivityPos", ScriptedAnswer::ok(nlohmann::ordered_json::array()));
}
