#pragma once
// The sample shop's customer-display advertisements:
//   GET  api/es-server/advert/findPos/{shop}   the media list (two pictures, a video)
//   GET  sample/advert/media/{name}            the media files themselves (open)
//   POST sample/advert/switches {"mode": m, "reversed": b}
//        mode "ok" [default], "empty" (an empty list), "error" (a refusal);
//        reversed: the same media in the opposite order.
// The pictures are drawn here; the video is a short file the display cannot
// play, so the carousel's passing over a failed video can be tried.

#include "sample_backend/sample_shop.h"

#include <mutex>
#include <optional>
#include <string>

class SampleAdverts
{
public:
    std::optional<SampleAnswer> handle(const SampleRequest& request);

private:
    std::mutex m_mutex;
    std::string m_mode = "ok";
    bool m_reversed = false;
};
