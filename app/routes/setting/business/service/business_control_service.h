#pragma once
// Which kinds of orders this station receives, as the back end keeps it per
// station: kind 0 the take-out orders of the shop's mini-program channel,
// kinds 1 and 2 two more that this station keeps as the back end has them. A
// kind is on when the back end lists a record of it for the station.
//
// The station polls for take-out orders only while the preference
// `enableReceiveTakeOutOrderMessage` is on; it follows kind 0 as the back end
// last answered or took it, so a switch shown on always means the station polls.

#include <QString>

#include <array>
#include <qcoro/qcorotask.h>
#include <vector>

#include "models/json_mapping.h"
#include "models/receive_order_config_model.h"

class BusinessControlService
{
public:
    static constexpr int kKindCount = 3;
    static constexpr int kTakeOutKind = 0;
    using Flags = std::array<bool, kKindCount>;

    // The station's records (a list of ReceiveOrderConfigModel objects, or null).
    static QCoro::Task<jsonmap::Json> findPosSetting(const QString& macNo);
    // Saves all three kinds at once.
    static QCoro::Task<jsonmap::Json> savePosSetting(const QString& macNo, const Flags& flags);

    // The records of an answer; none for an answer without a list.
    static std::vector<ReceiveOrderConfigModel> configurationsOf(const jsonmap::Json& data);
    static bool findConfigurationStatusWithType(const std::vector<ReceiveOrderConfigModel>& configurations, int type);
    // {macNo, list: [{type, status}] for the kinds 0, 1, 2 in order}.
    static jsonmap::Json saveBody(const QString& macNo, const Flags& flags);

    // The preference the take-out poll reads at every tick.
    static bool receivesTakeOutOrders();
    static void setReceivesTakeOutOrders(bool receive);
};
