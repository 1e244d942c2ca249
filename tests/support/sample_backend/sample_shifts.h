#pragma once
// The cashiers' shifts of the sample shop, one for each station (its macNo):
// a login opens it at the back end's clock (POST api/es-server/handover/add/,
// with the station's shop and cashier), the petty cash goes into it (POST
// api/es-server/handover/insertPettyCash), the hand-over closes it (PATCH
// api/es-server/handover/update), and its figures (GET
// api/es-server/handover/find) are counted from what the settlement side took
// for the station's shop since that login: the sales by pay way, the sign
// bills, the recharges, the times cards bought and the returns. A login of the
// same cashier to the same shop keeps the shift open; a station that never
// logged in since the back end started counts from the start.
//
// What the work bench shows thus adds up to what the station sold.

#include "sample_backend/sample_shop.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

class SampleOrders;

class SampleShifts
{
public:
    SampleShifts(const SampleOrders& orders, SampleClock clock);

    // The answer of a hand-over path; none for any other path.
    std::optional<SampleAnswer> handle(const SampleRequest& request);

private:
    using Json = nlohmann::ordered_json;

    struct Shift
    {
        long long id = 0;
        std::optional<long long> shopId;
        std::optional<long long> userId;
        long long signInMs = 0;
        long long pettyCashCents = 0;
    };

    // The open shift of the station; one since the back end's start when none is.
    Shift& shiftOf(const std::string& macNo, const SampleRequest& request);
    // The shift's record as the work bench reads it.
    Json figures(const Shift& shift) const;

    const SampleOrders& m_orders;
    SampleClock m_clock;
    std::mutex m_mutex;
    std::map<std::string, Shift> m_shifts;  // macNo -> its open shift
    long long m_nextId = 5001;
};
