// The app that the host starts in the Windows try-out (data\app.so). Its entry
// reports, as JSON into the file named by ZARVEK_HOST_PROBE_REPORT: the route
// and arguments it was given, the main window's title and placement, whether
// the view fills it, the order in which the plug-ins set their channels, and
// the answers of "auto_update" to every method. The Downloads folder it is
// told gets a copy of the program named by ZARVEK_PROBE_MARKER_PROGRAM, which
// "runFileWindows" then starts. At the end it closes the main window.
#include "corvane/windows_text.h"
#include "engine/app_binding.h"
#include "engine/method_channel.h"

#include <windows.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Works in two stages. The entry binds the launch info, records what can be read at once about the
// launch, the window and the program's resources, and then puts its questions to the "auto_update"
// channel. The answers come back through callbacks into one static Probe, which counts the open
// questions; the answer that brings the count to zero writes the report and asks the main window
// to close. Values enter the report as finished JSON text, so plain strings go through quoted()
// first.
extern "C" __declspec(dllimport) const char* ZvStandinChannelOrder(void);

namespace {

std::wstring environment(const wchar_t* name)
{
    wchar_t value[1024];
    // On success this is the length without the terminator, but for a buffer that is too small it
    // is the size needed. A result of 1024 or more is therefore treated like an unset variable.
    const DWORD length = GetEnvironmentVariableW(name, value, 1024);
    return length > 0 && length < 1024 ? std::wstring(value, length) : std::wstring();
}

std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\u%04x", static_cast<unsigned char>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Lists are written by recursion, so a list of the text a and the number 2 gives ["a",2]. A value
// that is neither text, integer nor list becomes null.
std::string json(const zv::EncodableValue& value)
{
    if (const std::string* text = value.textValue()) return quoted(*text);
    if (const auto integer = value.integerValue()) return std::to_string(*integer);
    if (const zv::EncodableList* list = value.listValue()) {
        std::string out = "[";
        for (std::size_t i = 0; i < list->size(); ++i) out += (i ? "," : "") + json((*list)[i]);
        return out + "]";
    }
    return "null";
}

std::string describe(const zv::MethodResponse& response)
{
    if (response.isSuccess()) return "{\"success\":" + json(response.result) + "}";
    if (response.isError()) {
        return "{\"error\":[" + quoted(response.errorCode) + "," + quoted(response.errorMessage) + "]}";
    }
    // A response that is neither a success nor an error counts as not implemented.
    return "{\"notImplemented\":true}";
}

struct Probe
{
    // Pairs of a plain key and ready JSON text. finish() quotes the key alone and keeps the order
    // in which the pairs were added.
    std::vector<std::pair<std::string, std::string>> report;
    // Questions asked but not yet answered.
    int pending = 0;
    HWND mainWindow = nullptr;

    void add(const std::string& key, const std::string& value) { report.emplace_back(key, value); }

    void ask(const std::string& key, const std::string& method, const zv::EncodableValue& arguments,
             std::function<void(const zv::MethodResponse&)> then = {})
    {
        ++pending;
        // Static, so it is made at the first question, after ZvAppMain has bound the launch info.
        static zv::MethodChannel channel(&zv::AppBinding::messenger(), "auto_update");
        channel.invokeMethod(
            method, arguments,
            std::make_unique<zv::MethodResponseFunction>([this, key, then](const zv::MethodResponse& r) {
                add(key, describe(r));
                // The follow-up runs before the count goes down, so a question it asks holds the
                // report back too. If getDownloadFolder is the last one open, the count goes 1, 2,
                // 1 and reaches 0 only with the answer of "runFileWindows".
                if (then) then(r);
                if (--pending == 0) finish();
            }));
    }

    // The marker program goes into the Downloads folder, as the update's
    // installer does, and is started from there.
    void runFromDownloads(const zv::MethodResponse& downloads)
    {
        const std::string* folder = downloads.result.textValue();
        // Without a text result there is no folder to copy into, and the report then has no
        // "runFileWindows" entry.
        if (folder == nullptr) return;
        const std::string target = *folder + "\\zarvek-marker.exe";
        // FALSE lets the copy replace a marker program that is already there.
        if (!CopyFileW(environment(L"ZARVEK_PROBE_MARKER_PROGRAM").c_str(), wintext::toWide(target).c_str(), FALSE)) {
            add("copyMarker", "false");
            return;
        }
        ask("runFileWindows", "runFileWindows", zv::EncodableMap{{"filePath", target}});
    }

    void finish()
    {
        std::string text = "{";
        for (std::size_t i = 0; i < report.size(); ++i) {
            text += (i ? ",\n" : "\n") + quoted(report[i].first) + ":" + report[i].second;
        }
        text += "\n}\n";
        HANDLE file = CreateFileW(environment(L"ZARVEK_HOST_PROBE_REPORT").c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
            CloseHandle(file);
        }
        // Posted, not sent, so that the window closes on a later turn, after this answer's
        // callback has returned. This happens even if the report file could not be opened.
        if (mainWindow != nullptr) PostMessageW(mainWindow, WM_CLOSE, 0, 0);
    }
};

std::string rectangle(const RECT& r)
{
    // Edges become left, top, width and height: 40, 30, 1040, 630 is written as [40,30,1000,600].
    return "[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right - r.left) + "," +
           std::to_string(r.bottom - r.top) + "]";
}

// The program file's resources: its manifest, and the size and depth of the
// images of icon group 101.
std::string resource(const wchar_t* type, int id)
{
    HMODULE program = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(id), type);
    if (found == nullptr) return {};
    // The resource's memory belongs to the loaded module, so the bytes are copied and nothing is
    // freed.
    const auto* data = static_cast<const char*>(LockResource(LoadResource(program, found)));
    return data != nullptr ? std::string(data, SizeofResource(program, found)) : std::string();
}

std::string iconImages()
{
    const std::string group = resource(MAKEINTRESOURCEW(14), 101);  // RT_GROUP_ICON
    std::string out = "[";
    // A header of 6 bytes comes before entries of 14 bytes each; an incomplete entry at the end is
    // left out.
    for (std::size_t at = 6; at + 14 <= group.size(); at += 14) {
        // One byte cannot hold 256, so the icon format stores that size as 0.
        const int width = static_cast<unsigned char>(group[at]) == 0 ? 256 : static_cast<unsigned char>(group[at]);
        const int height =
            static_cast<unsigned char>(group[at + 1]) == 0 ? 256 : static_cast<unsigned char>(group[at + 1]);
        // The depth is stored low byte first: 32 and 0 give 32. The casts keep bytes above 127
        // from turning negative.
        const int bits = static_cast<unsigned char>(group[at + 6]) | static_cast<unsigned char>(group[at + 7]) << 8;
        out += (out.size() > 1 ? ",[" : "[") + std::to_string(width) + "," + std::to_string(height) + "," +
               std::to_string(bits) + "]";
    }
    return out + "]";
}

}  // namespace

extern "C" __declspec(dllexport) int ZvAppMain(const ZvAppLaunchInfo* info)
{
    zv::AppBinding::bind(info);
    // Static because callbacks keep a pointer to it after this function has returned.
    static Probe probe;
    probe.add("route", quoted(zv::AppBinding::initialRouteName()));
    std::string arguments = "[";
    for (const std::string& argument : zv::AppBinding::entryArguments()) {
        arguments += (arguments.size() > 1 ? "," : "") + quoted(argument);
    }
    probe.add("arguments", arguments + "]");

    auto view = static_cast<HWND>(ZvViewGetNativeHandle(zv::AppBinding::view()));
    // A view without a parent is its own root. The window entries are then left out, but finish()
    // still closes that root.
    probe.mainWindow = view != nullptr ? GetAncestor(view, GA_ROOT) : nullptr;
    if (probe.mainWindow != nullptr && probe.mainWindow != view) {
        wchar_t title[256];
        const int length = GetWindowTextW(probe.mainWindow, title, 256);
        probe.add("title", quoted(wintext::toUtf8(title, static_cast<std::size_t>(length))));
        RECT frame;
        GetWindowRect(probe.mainWindow, &frame);
        probe.add("window", rectangle(frame));
        probe.add("dpi", std::to_string(GetDpiForWindow(probe.mainWindow)));
        RECT client;
        RECT content;
        GetClientRect(probe.mainWindow, &client);
        GetClientRect(view, &content);
        // Client rectangles start at 0,0, so this compares the sizes and not the view's position.
        probe.add("viewFillsClient", EqualRect(&client, &content) ? "true" : "false");
        probe.add("viewHasFocus", GetFocus() == view ? "true" : "false");

        // The system proposes another placement on a monitor of another DPI;
        // the view keeps filling the client area of the resized window.
        RECT proposed{40, 30, 40 + 1000, 30 + 600};
        // The message carries a pointer to a local rectangle, so it has to be sent and not posted.
        // The call also returns only when the window has handled it, so the rectangles read next
        // show the result.
        SendMessageW(probe.mainWindow, WM_DPICHANGED, MAKEWPARAM(120, 120), reinterpret_cast<LPARAM>(&proposed));
        RECT moved;
        GetWindowRect(probe.mainWindow, &moved);
        probe.add("afterDpiChange", rectangle(moved));
        GetClientRect(probe.mainWindow, &client);
        GetClientRect(view, &content);
        probe.add("viewFillsResizedClient", EqualRect(&client, &content) ? "true" : "false");
    }
    probe.add("channelOrder", quoted(ZvStandinChannelOrder()));
    probe.add("manifest", quoted(resource(MAKEINTRESOURCEW(24), 1)));  // RT_MANIFEST
    probe.add("iconImages", iconImages());
    probe.add("classHasIcon",
              probe.mainWindow != nullptr && GetClassLongPtrW(probe.mainWindow, GCLP_HICON) != 0 ? "true" : "false");

    probe.ask("getPlatformVersion", "getPlatformVersion", {});
    probe.ask("getDocumentsFolder", "getDocumentsFolder", {});
    probe.ask("getProductAndVersion", "getProductAndVersion", {});
    probe.ask("getDownloadFolder", "getDownloadFolder", {},
              [](const zv::MethodResponse& r) { probe.runFromDownloads(r); });
    // These four vary the call: a name in other letter case, a list in place of a map, a relative
    // path, and a map without "filePath". Whatever comes back is reported as it is.
    probe.ask("wrongCase", "getplatformversion", {});
    probe.ask("runFileWindowsList", "runFileWindows", zv::EncodableList{zv::EncodableValue("C:\\x.exe")});
    probe.ask("runFileWindowsRelative", "runFileWindows", zv::EncodableMap{{"filePath", "zarvek-marker.exe"}});
    probe.ask("runFileWindowsNoPath", "runFileWindows", zv::EncodableMap{});
    return 0;
}
