// What the engine is created from: the data folder's files and the arguments
// handed to the application's entry.
#ifndef ZARVEK_HOST_ENGINE_PROJECT_H
#define ZARVEK_HOST_ENGINE_PROJECT_H

#include <string>
#include <vector>

namespace host {

class EngineProject
{
public:
    // The project of the data folder: its Unicode data, the application logic
    // and the assets.
    explicit EngineProject(const std::string& dataFolder);

    const std::string& icuDataPath() const { return icuDataPath_; }
    const std::string& appPath() const { return appPath_; }
    const std::string& assetsPath() const { return assetsPath_; }

    const std::vector<std::string>& entryArguments() const { return entryArguments_; }
    void setEntryArguments(std::vector<std::string> arguments) { entryArguments_ = std::move(arguments); }

private:
    std::string icuDataPath_;
    std::string appPath_;
    std::string assetsPath_;
    std::vector<std::string> entryArguments_;
};

// The data folder beside the program's own file; never one found through the
// working folder, so that a folder planted where the program is started from
// cannot supply the application logic.
std::string dataFolderBesideProgram();

}  // namespace host

#endif
