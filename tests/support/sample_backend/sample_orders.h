#pragma once
// The settlement side of the sample shop: orders paid in cash, from a
// member's stored value or on a signer's account, refunds, the signers and
// the member figures shown at the till. Every order, payment and refund
// request is recorded as it arrived, and a test reads the record back:
//   GET  sample/orders/recorded  -> {"requests": [{"method", "path", "body"}, ...]}
//   POST sample/orders/reset     -> forgets the record and restores the balances
// A paid member recharge (orderType 2) adds its amount and gift to the
// member's balance. Members' balances and points, the signers and the member form come from
// <fixtures>/sample_orders.json.

#include "sample_backend/sample_shop.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class SampleOrders
{
public:
    explicit SampleOrders(const std::filesystem::path& fixtures);

    // The answer of a settlement path; none for any other path.
    std::optional<SampleAnswer> handle(const SampleRequest& request);
    // A member's {balance, point} as the payments left them; null for another id.
    nlohmann::ordered_json memberFigures(long long memberId);

private:
    using Json = nlohmann::ordered_json;

    SampleAnswer pay(const SampleRequest& request, const Json& body, const std::string& kind);
    SampleAnswer refund(const Json& body);
    SampleAnswer recorded() const;
    void reset();

    Json m_fixture;
    std::mutex m_mutex;
    std::vector<Json> m_recorded;
    std::map<long long, Json> m_members;      // member id -> {balance, point, ...}
    std::map<std::string, Json> m_orders;     // order number -> the paid order answered
    std::map<std::string, long long> m_refundedCents;  // order number -> cents refunded so far
    long long m_nextOrder = 1;
};
