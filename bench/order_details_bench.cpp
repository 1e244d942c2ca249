// The order details benchmark: an order of 500 lines (250 main lines, each
// with one add-on line) read from the back end's JSON text and prepared for
// the details page (paid unit prices, the spread of the deductions, the
// add-on lines gathered under their main lines), beside reading the same
// JSON text alone.
//   cmake --build build --target order_details_bench && build/bench/order_details_bench
#include "models/json_mapping.h"
#include "models/order_model.h"
#include "routes/order/handler/order_details_handler.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <string>

namespace {

// Number of main lines; orderText() adds one add-on to each, so the order holds twice this many
// lines, 500 for 250.
constexpr int kMainLines = 250;
constexpr int kRounds = 20;

// Builds the order in memory and dumps it to text once, so that building it stays outside both
// timed loops. Names, prices and counts vary with the index, and the total is summed as the lines
// are made.
std::string orderText()
{
    jsonmap::Json order = jsonmap::Json::object();
    order["orderNo"] = "XS900001";
    order["orderType"] = 1;
    order["payWay"] = 1;
    jsonmap::Json lines = jsonmap::Json::array();
    double total = 0;
    for (int i = 0; i < kMainLines; ++i) {
        const std::string addOn = "a" + std::to_string(i);
        jsonmap::Json main = jsonmap::Json::object();
        main["name"] = "牛肉面" + std::to_string(i);
        main["price"] = 12.5 + i % 7;
        main["totalPrice"] = 15.0 + i % 7;
        main["count"] = 1.0 + i % 3;
        main["commodityType"] = 1;
        main["addMaterialId"] = "m" + std::to_string(i);
        // The value is itself JSON text held in a string, not a nested array. Its addMaterialId
        // repeats the add-on line's own, "a0" for the first pair, so the two must stay equal for
        // the lines to be linked.
        main["sunId"] = R"([{"commodityId":9,"commodityNumber":1.0,"addMaterialId":")" + addOn + R"(","id":1}])";
        main["tastes"] = "1,2";
        jsonmap::Json extra = jsonmap::Json::object();
        extra["name"] = "加蛋";
        extra["price"] = 2.0;
        extra["totalPrice"] = 2.0;
        extra["count"] = 1.0;
        extra["commodityType"] = 2;
        extra["addMaterialId"] = addOn;
        // The add-on counts once, whatever the main line's count: for i = 8 this adds 13.5 * 3 + 2
        // = 42.5.
        total += main["price"].get<double>() * main["count"].get<double>() + 2.0;
        lines.push_back(main);
        lines.push_back(extra);
    }
    order["totalPrice"] = total;
    order["priceReduce"] = 3.0;
    order["wipeZero"] = 0.37;
    // 3.37 is priceReduce plus wipeZero (3.0 + 0.37); change it with them, or the amounts no
    // longer add up.
    order["paidAmount"] = total - 3.37;
    order["orderOfflineDetail"] = lines;
    return order.dump();
}

double msPerRound(qint64 ns)
{
    return static_cast<double>(ns) / 1e6 / kRounds;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::string text = orderText();
    QElapsedTimer clock;

    size_t shown = 0;
    clock.start();
    for (int round = 0; round < kRounds; ++round) {
        // Parsing is repeated inside the round, so this time includes the work that the baseline
        // measures alone.
        OrderDetailBean order = OrderDetailBean::fromJson(jsonmap::Json::parse(text));
        shown = OrderDetailsHandler::actionOrderGoodsList(order).size();
    }
    // Read before the restart below, which resets the same timer.
    const qint64 preparedNs = clock.nsecsElapsed();

    size_t parsed = 0;
    clock.restart();
    for (int round = 0; round < kRounds; ++round) parsed = jsonmap::Json::parse(text)["orderOfflineDetail"].size();
    const qint64 parseNs = clock.nsecsElapsed();

    std::printf("order details: %d lines (%d with one add-on each), %zu bytes of JSON, %d rounds\n", 2 * kMainLines,
                kMainLines, text.size(), kRounds);
    // The ratio divides the two totals directly, since both loops run kRounds times.
    std::printf("  %-44s %9.3f ms  (%zu rows)   baseline %9.3f ms  (%zu lines)   (x%.1f)\n",
                "read, spread and group the order", msPerRound(preparedNs), shown, msPerRound(parseNs), parsed,
                static_cast<double>(preparedNs) / static_cast<double>(parseNs));
    std::printf("  baseline: parsing the same JSON text alone (nlohmann)\n");
    return 0;
}
