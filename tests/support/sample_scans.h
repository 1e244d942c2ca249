#pragma once
// The goods lookups by scanned code the sample back end received, and its
// hold on them (sample_shop.h: sample/scans).
#include "support/sample_backend_process.h"
#include "support/sample_client.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace SampleScans {

inline httplib::Client client(const SampleBackendProcess& backend)
{
    return sampleClient(backend);
}

// The bar codes looked up so far, in the order they came.
inline std::vector<std::string> lookedUp(const SampleBackendProcess& backend)
{
    std::vector<std::string> codes;
    auto answer = client(backend).Get("/sample/scans");
    if (!answer) return codes;
    const nlohmann::json record = nlohmann::json::parse(answer->body, nullptr, false);
    if (!record.is_object() || !record.contains("data")) return codes;
    for (const nlohmann::json& code : record["data"].value("barcodes", nlohmann::json::array()))
        codes.push_back(code.get<std::string>());
    return codes;
}

// The bar codes looked up so far, in code order: codes a wait held go out
// together when it ends, each lookup on a connection of its own, and reach
// the back end in any order (the lines keep the order scanned).
inline std::vector<std::string> lookedUpInAnyOrder(const SampleBackendProcess& backend)
{
    std::vector<std::string> codes = lookedUp(backend);
    std::sort(codes.begin(), codes.end());
    return codes;
}

// The same codes in code order, to hold against lookedUpInAnyOrder.
inline std::vector<std::string> inAnyOrder(std::vector<std::string> codes)
{
    std::sort(codes.begin(), codes.end());
    return codes;
}

// Each lookup answers `fromMs` to `toMs` after it came (until reset).
inline void delay(const SampleBackendProcess& backend, int fromMs, int toMs)
{
    nlohmann::json body = {{"fromMs", fromMs}, {"toMs", toMs}};
    client(backend).Post("/sample/scans/delay", body.dump(), "application/json");
}

inline void reset(const SampleBackendProcess& backend)
{
    client(backend).Post("/sample/scans/reset", "{}", "application/json");
}

}  // namespace SampleScans
