#pragma once
// Paths of the user centre's back-end calls as the scripted back end records them.
#include <string>

namespace user_paths {
inline const std::string kAccountInfo = "/api/es-server/employee/accountInfo";
}  // namespace user_paths
