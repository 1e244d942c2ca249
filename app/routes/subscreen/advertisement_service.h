// The customer display's back-end call: the shop's advertisement media.
#ifndef ZARVEK_ADVERTISEMENT_SERVICE_H
#define ZARVEK_ADVERTISEMENT_SERVICE_H

#include "http/http_error.h"
#include "models/cashier_model.h"

#include <QString>

#include <functional>
#include <vector>

class AdvertisementService
{
public:
    // The display's own client: keeps the session token the main window
    // handed over and points the client at the configured back end.
    static void startSession(const QString& accessToken);
    // Keeps a fresh session token and sends it with the next requests.
    static void renewSession(const QString& accessToken);

    static QString findPosPath(const QString& shopId);
    // The media of the shop in the answer's order; data that is not a list
    // counts as none. A failed request reaches onError only.
    static void queryMediaResource(const QString& shopId, std::function<void(std::vector<MediaResource>)> onSuccess,
                                   std::function<void(const HttpError&)> onError);
    // The media of an answer's data.
    static std::vector<MediaResource> readMediaResources(const jsonmap::Json& data);
};

#endif
