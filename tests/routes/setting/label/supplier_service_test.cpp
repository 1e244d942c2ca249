// The supplier query of the price-label page against a scripted back end: the
// query written into the path goes percent-encoded on the wire, the answer
// fills the cache by id, and a failure leaves the cache as it was.

#include "common/backend_fixture.h"

#include "http/http_error.h"
#include "routes/setting/label/service/supplier_service.h"

using nlohmann::ordered_json;

namespace {

// Runs one supplier query through a coroutine and keeps the result in a shared record: the list,
// or a mark that an HTTP error was thrown. The test scripts the server's answer first, waits until
// the record is marked done, then reads the record, the request received and the static cache.
struct SupplierOutcome
{
    bool done = false;
    bool failed = false;
    std::vector<SupplierBean> suppliers;
};

QCoro::Task<> querySuppliersInto(std::shared_ptr<SupplierOutcome> out)
{
    try {
        auto query = SupplierService::querySupplierList();
        out->suppliers = co_await std::move(query);
    } catch (const HttpError&) {
        out->failed = true;
    }
    out->done = true;
}

std::shared_ptr<SupplierOutcome> querySuppliers()
{
    auto out = std::make_shared<SupplierOutcome>();
    // The returned task is dropped while the coroutine runs on; its own share of the record keeps
    // its writes valid even if the wait gives up first.
    querySuppliersInto(out);
    EXPECT_TRUE(waitUntil([&] { return out->done; }));
    return out;
}

class SupplierQuery : public KitBackendTest
{
protected:
    void SetUp() override
    {
        KitBackendTest::SetUp();
        // The cache is static and outlives a test, so its size only means something from an empty
        // start.
        SupplierService::supplierCache.clear();
    }
    static constexpr const char* kPath = "api/commodity-server/supplier/list";
};

TEST_F(SupplierQuery, TheQueryGoesEncodedAndTheCacheKeepsTheLaterOfTwoEqualIds)
{
    ordered_json page = {{"total", 3},
                         {"list", ordered_json::array({{{"id", 7}, {"supplierName", "早"}},
                                                       {{"id", nullptr}, {"supplierName", "无号"}},
                                                       {{"id", 7}, {"supplierName", "晚"}}})}};
    server.on("GET", kPath, ScriptedAnswer::ok(page));
    const auto answered = querySuppliers();
    ASSERT_FALSE(answered->failed);
    ASSERT_EQ(answered->suppliers.size(), 3u);
    const RecordedRequest request = server.lastRequest();
    EXPECT_EQ(request.target, "/api/commodity-server/supplier/list?shopId=88&page=1&size=9999&sort=id%20desc");
    EXPECT_EQ(request.queryValue("sort"), "id desc");
    // Three rows give two entries: the second id 7 replaces the first, and the null id is filed
    // under 0.
    ASSERT_EQ(SupplierService::supplierCache.size(), 2u);
    EXPECT_EQ(SupplierService::supplierCache.at(7).supplierName, "晚");
    EXPECT_EQ(SupplierService::supplierCache.at(0).supplierName, "无号");

    server.on("GET", kPath, ScriptedAnswer::failure(500, "供应商查询失败"));
    EXPECT_TRUE(querySuppliers()->failed);
    EXPECT_EQ(SupplierService::supplierCache.size(), 2u) << "a failure keeps what the cache had";
}

}  // namespace
