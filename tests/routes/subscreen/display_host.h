#pragma once
// The customer display as the tests drive it: the program's own relay
// (host/display), started with an inspection folder, so that the display's
// process answers what it shows and saves pictures of itself; and waits for
// the display's answers.
#include "display/display_relay.h"
#include "engine/client_visibility.h"

#include "support/event_wait.h"
#include "support/test_paths.h"

#include <nlohmann/json.hpp>

#include <QSize>
#include <QString>

#include <chrono>
#include <optional>

ZV_CLIENT_BEGIN

class DisplayProcessHost : public host::display::DisplayRelay
{
public:
    DisplayProcessHost(ZvMessengerRef hostMessenger, QSize displaySize)
        : DisplayRelay(hostMessenger, testBinDir() + QStringLiteral("/pelloria-display"))
    {
        landscapeSize = displaySize;
        portraitSize = displaySize;
        inspectFolder = testBinDir() + QStringLiteral("/../screenshots");
    }

    // Starts the display; true once it has proved itself.
    bool start(std::chrono::milliseconds limit = kWaitLimit)
    {
        return DisplayRelay::start() && waitUntil([&] { return isConnected(); }, limit, "the display to connect");
    }

    // What the display shows: the names of its shown parts and their texts.
    std::optional<nlohmann::json> probe(std::chrono::milliseconds limit = kWaitLimit)
    {
        return request({{"op", "probe"}}, limit);
    }
    // A picture taken by the display's process of what the screen shows of
    // its window, or of the part by that name alone; saved as shotPath(name).
    bool shoot(const QString& name, const QString& part = {}, std::chrono::milliseconds limit = kWaitLimit)
    {
        nlohmann::json request = {{"op", "shoot"}, {"name", name.toStdString()}};
        if (!part.isEmpty()) request["part"] = part.toStdString();
        const auto reply = this->request(std::move(request), limit);
        return reply && reply->value("ok", false);
    }
    QString shotPath(const QString& name) const
    {
        return inspectFolder + QLatin1Char('/') + name + QStringLiteral(".png");
    }

private:
    std::optional<nlohmann::json> request(nlohmann::json object, std::chrono::milliseconds limit)
    {
        const int id = inspect(std::move(object));
        std::optional<nlohmann::json> reply;
        holdsWithin(
            [&] {
                if (!reply) reply = takeInspection(id);
                return reply.has_value();
            },
            limit);
        return reply;
    }
};

ZV_CLIENT_END
