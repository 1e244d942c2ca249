#pragma once
// The sample shop's customer-display advertisements:
//   GET  api/es-server/advert/findPos/{shop}   the media list (two pictures, a video)
//   GET  sample/advert/media/{name}            the media files themselves (open)
//   POST sample/advert/switches {"mode": m, "reversed": b, "video": v}
//        mode "ok" [default], "empty" (an empty list), "error" (a refusal);
//        reversed: the same media in the opposite order;
//        video "plays" [default]: the list's video is adverts/promo.mp4 beside
//        this program (rendered by the build, scripts/make-sample-film: 4 s,
//        H.264, a red disc crossing a dark ground), else in the given media
//        folder; "broken": a file no player can open, so the carousel's passing
//        over a failed video can be tried.
// The pictures are drawn here.

#include "sample_backend/sample_shop.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

class SampleAdverts
{
public:
    explicit SampleAdverts(std::filesystem::path mediaFolder);
    std::optional<SampleAnswer> handle(const SampleRequest& request);

private:
    std::filesystem::path m_mediaFolder;
    std::mutex m_mutex;
    std::string m_mode = "ok";
    bool m_reversed = false;
    bool m_brokenVideo = false;
};
