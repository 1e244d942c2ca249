/*
 * Serves a list of advertisements whose addresses lead back to the same handler, which answers
 * them with pictures drawn on the spot and a film read from disk. Three switches, set by a POST
 * and guarded by one mutex, decide what the next list holds. They act on the list alone: the media
 * requests never look at them. A request that fits none of the routes gets nullopt, which leaves
 * it to the caller.
 */
#include "sample_backend/sample_adverts.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace {

using AdvertJson = nlohmann::ordered_json;

// The braces make a JSON object because each element is a pair that starts with a string. A
// refusal shows only in code: the HTTP status is 200 for it as well.
SampleAnswer advertEnvelope(int code, AdvertJson data, const std::string& message)
{
    AdvertJson body = {{"code", code}, {"data", std::move(data)}, {"message", message}};
    return {200, body.dump()};
}

// A plain picture in one colour: a 24-bit BMP, which every image reader knows.
std::string bmpOf(int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
    // BMP rows are padded to a multiple of 4 bytes: 2 pixels fill 6 bytes of a row of 8, while 320
    // pixels fill 960 and need no padding.
    const int row = (width * 3 + 3) & ~3;
    const uint32_t dataSize = uint32_t(row * height);
    // 14 bytes of file header and 40 of picture header precede the pixels. The zero fill also
    // supplies the row padding and the header fields not set below.
    std::string file(54 + dataSize, '\0');
    // Least significant byte first, as BMP stores its numbers: 54 becomes the hex bytes 36 00 00
    // 00.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) file[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, uint32_t(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(width));
    put32(22, uint32_t(height));
    file[26] = 1;
    file[28] = 24;
    put32(34, dataSize);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t at = 54 + size_t(y * row + x * 3);
            // A lighter band across the middle, so the picture is seen to change.
            const bool band = y > height / 3 && y < height * 2 / 3;
            // BMP keeps a pixel as blue, green, red. In the band a channel keeps a third of its
            // distance to 255: 74 becomes 255 - 181 / 3 = 195.
            file[at] = char(band ? 255 - (255 - b) / 3 : b);
            file[at + 1] = char(band ? 255 - (255 - g) / 3 : g);
            file[at + 2] = char(band ? 255 - (255 - r) / 3 : r);
        }
    }
    return file;
}

// A file's bytes; none when it cannot be read.
std::optional<std::string> fileBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace

SampleAdverts::SampleAdverts(std::filesystem::path mediaFolder) : m_mediaFolder(std::move(mediaFolder)) {}

std::optional<SampleAnswer> SampleAdverts::handle(const SampleRequest& request)
{
    const std::string& path = request.path;
    if (request.method == "POST" && path == "sample/advert/switches") {
        // Text that is no JSON gives a discarded value instead of an exception; it is no object,
        // so all the switches then go back to their defaults.
        const AdvertJson body = AdvertJson::parse(request.body, nullptr, false);
        std::lock_guard lock(m_mutex);
        // A switch left out of the body returns to its default: {"reversed": true} sent after mode
        // "empty" brings the full list back.
        m_mode = body.is_object() && body.contains("mode") && body["mode"].is_string() ? body["mode"].get<std::string>()
                                                                                       : "ok";
        m_reversed = body.is_object() && body.value("reversed", false);
        m_brokenVideo = body.is_object() && body.value("video", "plays") == "broken";
        return advertEnvelope(0, nullptr, "操作成功");
    }
    // No lock is needed here: this branch reads only the path and the media folder, which is set
    // once by the constructor.
    if (request.method == "GET" && path.rfind("sample/advert/media/", 0) == 0) {
        const std::string name = path.substr(std::string("sample/advert/media/").size());
        if (name == "spring.bmp") return SampleAnswer{200, bmpOf(320, 180, 0xE8, 0x5D, 0x4A), "image/bmp"};
        if (name == "summer.bmp") return SampleAnswer{200, bmpOf(320, 180, 0x2F, 0x80, 0xED), "image/bmp"};
        if (name == "promo.mp4") {
            std::error_code error;
            // The error_code form does not throw, so where the link cannot be read the media
            // folder is still tried.
            const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
            if (!error)
                if (auto film = fileBytes(self.parent_path() / "adverts" / "promo.mp4"))
                    return SampleAnswer{200, std::move(*film), "video/mp4"};
            if (auto film = fileBytes(m_mediaFolder / "promo.mp4"))
                return SampleAnswer{200, std::move(*film), "video/mp4"};
            return SampleAnswer{404, "", "text/plain"};
        }
        // The download itself succeeds, so the failure comes only when the film is opened.
        if (name == "broken.mp4") return SampleAnswer{200, std::string(64, '\0'), "video/mp4"};
        return SampleAnswer{404, "", "text/plain"};
    }
    const std::string prefix = "api/es-server/advert/findPos/";
    // The shop after the prefix is not read: every shop gets the same list.
    if (request.method != "GET" || path.rfind(prefix, 0) != 0) return std::nullopt;

    std::lock_guard lock(m_mutex);
    if (m_mode == "error") return advertEnvelope(1601, nullptr, "广告查询失败");
    AdvertJson list = AdvertJson::array();
    if (m_mode != "empty") {
        // The Host header carries the port the client used, so the media addresses reach this same
        // server.
        const std::string base = "http://" + request.header("host").value_or("127.0.0.1") + "/sample/advert/media/";
        // The entries differ in adSecond on purpose of coverage: a whole number, none at all, and
        // a fraction.
        std::vector<AdvertJson> media = {
            {{"id", 31},
             {"adCode", "AD31"},
             {"type", 1},
             {"adSecond", 3},
             {"resouceId", 310},
             {"resUrl", base + "spring.bmp"},
             {"resouceType", 0}},
            {{"id", 32},
             {"adCode", "AD32"},
             {"type", 1},
             {"resouceId", 320},
             {"resUrl", base + "summer.bmp"},
             {"resouceType", 0}},
            {{"id", 33},
             {"adCode", "AD33"},
             {"type", 1},
             {"adSecond", 2.5},
             {"resouceId", 330},
             {"resUrl", base + (m_brokenVideo ? "broken.mp4" : "promo.mp4")},
             {"resouceType", 1}},
        };
        if (m_reversed) std::reverse(media.begin(), media.end());
        for (auto& entry : media) list.push_back(std::move(entry));
    }
    return advertEnvelope(0, std::move(list), "操作成功");
}
