#pragma once
// The entries of the take-out order list's status filter and the status
// names of its rows.

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One entry of the status filter; the name is translated when the entry is made.
struct TakeOutOrderStatus
{
    int64_t code = 0;
    QString name;
};

class TakeOutOrderTypeDatasource
{
public:
    // Asks the take-out settings; on an answer, calls back with the filter
    // entries (awaiting pick-up only when the shop offers it). Without an
    // answer nobody is called back. The callback may outlive this data source.
    void getOrderTypes(std::function<void(std::vector<TakeOutOrderStatus>)> callback);
    // Every entry, awaiting pick-up last.
    static std::vector<TakeOutOrderStatus> getOrderAllStatus();
    // The list row's name of a status; "unknown" for a code without an entry.
    static QString findStatusNameByCode(std::optional<int64_t> code);

    // Whether the shop lets customers pick orders up (from the latest answer).
    bool isSupportPickUp() const { return *m_supportPickUp; }

private:
    std::shared_ptr<bool> m_supportPickUp = std::make_shared<bool>(false);
};
