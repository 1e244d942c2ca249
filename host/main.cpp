#include "corvane/corvane_plugin.h"
#include "engine/engine_api.h"

#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    std::error_code ec;
    auto program = std::filesystem::canonical("/proc/self/exe", ec);
    std::filesystem::path data = (ec ? std::filesystem::path(argv[0]) : program).parent_path() / "data";
    return ZvEngineRun(data.string().c_str(), "/", argc - 1, const_cast<const char**>(argv + 1));
}
