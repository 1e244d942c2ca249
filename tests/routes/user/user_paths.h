#pragma once
// Paths of the user centre's back-end calls as the scripted back end records them.
#include <string>

namespace user_paths {
inline const std::string kAccountInfo = "/api/es-server/employee/accountInfo";
inline const std::string kHandoverFind = "/api/es-server/handover/find";
}  // namespace user_paths
