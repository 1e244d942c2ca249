#pragma once
// Whether the shop has take-out opened (its online ordering channel).

#include <functional>

class TakeOutOpenStatusManager
{
public:
    // GET "/api/es-server/wechat/getMiniproparm": calls back with the answer as a
    // flag (false when absent); on failure toasts the message and calls back false.
    static void query(std::function<void(bool opened)> callback);
};
