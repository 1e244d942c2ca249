/*
 * Joins fixed names onto one data folder to give the engine the paths of its files, without
 * checking that they exist.
 */
#include "engine_project.h"

#include "host_platform.h"

namespace host {

namespace {

#if defined(_WIN32)
constexpr char kSeparator = '\\';
constexpr const char* kAppFileName = "app.so";
#else
constexpr char kSeparator = '/';
constexpr const char* kAppFileName = "app";
#endif

constexpr const char* kDataFolderName = "data";
constexpr const char* kAssetsFolderName = "assets";

}  // namespace

EngineProject::EngineProject(const std::string& dataFolder)
    : icuDataPath_(dataFolder + kSeparator + "icudtl.dat"), appPath_(dataFolder + kSeparator + kAppFileName),
      assetsPath_(dataFolder + kSeparator + kAssetsFolderName)
{
}

std::string dataFolderBesideProgram()
{
    const std::string programFolder = platform::programFolder();
    // Without the program's own folder there is no safe place to look.
    if (programFolder.empty()) return {};
    // Off Windows a program folder of /opt/pos gives /opt/pos/data, from which the constructor
    // makes /opt/pos/data/app.
    return programFolder + kSeparator + kDataFolderName;
}

}  // namespace host
