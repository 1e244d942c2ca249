#include "corvane.h"

#include "corvane_methods.h"
#include "platform/corvane_platform.h"

namespace corvane {

namespace {

constexpr const char* kErrorCode = "0";
constexpr const char* kUnsupportedFileCode = "UNSUPPORTED_FILE";

void answerFolder(const std::optional<std::string>& folder, zv::MethodResult& result)
{
    if (folder) {
        result.success(*folder);
    } else {
        result.error(kErrorCode, "Unable to find folder");
    }
}

void answerProductAndVersion(zv::MethodResult& result)
{
    const auto block = platform::runningProgramVersionBlock();
    const auto product = productAndVersion(block.get(), platform::userDefaultLanguage());
    if (!product) {
        result.error(kErrorCode, "Unable to find name and version of product.");
        return;
    }
    result.success(zv::EncodableList{product->first, product->second});
}

void answerRunFile(const zv::EncodableValue& arguments, zv::MethodResult& result)
{
    const zv::EncodableMap* map = arguments.mapValue();
    if (map == nullptr) {
        result.error(kErrorCode, "Unable to run file");
        return;
    }
    std::string path;
    if (const auto found = map->find(zv::EncodableValue("filePath")); found != map->end()) {
        // The application always sends a text; anything else opens nothing.
        if (const std::string* text = found->second.textValue()) path = *text;
    }
    if (auto reason = platform::cannotRunHere(path)) {
        result.error(kUnsupportedFileCode, *reason);
        return;
    }
    const std::string folder = workingFolderOf(path, platform::pathSeparator());
    result.success(static_cast<int64_t>(platform::shellOpen(path, folder)));
}

}  // namespace

void Corvane::registerWithRegistrar(zv::PluginRegistrar* registrar)
{
    zv::MethodChannel channel(registrar->messenger(), kChannelName);
    auto plugin = std::make_unique<Corvane>();
    // The handler stays with the messenger after the channel object is gone;
    // the registrar keeps the plug-in alive as long as the handler can run.
    channel.setMethodCallHandler(
        [plugin = plugin.get()](const zv::MethodCall& call, std::unique_ptr<zv::MethodResult> result) {
            plugin->handleMethodCall(call, std::move(result));
        });
    registrar->addPlugin(std::move(plugin));
}

void Corvane::handleMethodCall(const zv::MethodCall& call, std::unique_ptr<zv::MethodResult> result)
{
    const std::string& method = call.method;
    if (method == "getPlatformVersion") {
        result->success(platformVersionText());
    } else if (method == "getDownloadFolder") {
        answerFolder(platform::downloadFolder(), *result);
    } else if (method == "getDocumentsFolder") {
        answerFolder(platform::documentsFolder(), *result);
    } else if (method == "getProductAndVersion") {
        answerProductAndVersion(*result);
    } else if (method == "runFileWindows") {
        answerRunFile(call.arguments, *result);
    } else {
        result->notImplemented();
    }
}

}  // namespace corvane
