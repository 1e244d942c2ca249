#pragma once
// The one client through which the program talks to its back end: requests
// relative to the base address with the session headers, one decoding of the
// answer envelope {code (or status), message, data} and one error record,
// HttpError, in two call styles:
//   callback style  get / post / patch: a success callback with the answer's data,
//                   an error callback with the HttpError;
//   awaited style   getAsync / postAsync / patchAsync: a coroutine yielding the answer's data
//                   converted to the result type, or throwing HttpError.
// Beside them: uploadAsync (a multipart form), download (a file to disk, on a
// separate client without base address or session headers) and getRawData
// (the user-agreement page).
//
// Every request has limits: 15 s to connect, 60 s without incoming data and
// 120 s in all, or the timeOut given to that one request for each of them; an
// answer above 64 MB is refused. A download may take 30 minutes and, unless
// the caller bounds it tighter, 1 GB; it is written to its file as it arrives,
// and it follows a redirect only to an address it would accept as the first. A base address must be https, except
// on a loopback host (tests and local runs); a request on any other base address
// fails without contacting anyone.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>
#include <type_traits>
#include <vector>

#include "http/http_error.h"
#include "http/multipart_form.h"
#include "models/common_bean.h"
#include "models/json_mapping.h"

class CancelToken;
class HttpLog;
class QNetworkAccessManager;
class QNetworkReply;

// How long a request may take: to connect, and without incoming data once sent.
// Zero means no limit.
struct HttpRequestLimits
{
    std::chrono::milliseconds connect{std::chrono::seconds(15)};
    std::chrono::milliseconds receive{std::chrono::seconds(60)};
    // The whole call, however slowly the answer trickles in.
    std::chrono::milliseconds total{std::chrono::seconds(120)};
    // The answer's size in bytes; a larger one is refused.
    qint64 maxBytes = qint64(64) << 20;
};

class HttpManager : public QObject
{
    Q_OBJECT
public:
    using SuccessCallback = std::function<void(const jsonmap::Json& data)>;
    using ErrorCallback = std::function<void(const HttpError& error)>;
    using ProgressCallback = std::function<void(qint64 received, qint64 total)>;
    using DownloadSuccessCallback = std::function<void(const QString& savePath)>;
    using ConnectivityCheck = std::function<bool()>;

    // The single instance, created on first use.
    static HttpManager& instance();
    ~HttpManager() override;

    // Builds the client for the base address (ending in "/"). Runs once per
    // engine before any request; a second call starts afresh.
    void init(const QString& baseUrl);
    QString baseUrl() const { return m_baseUrl; }

    // Ends every request and download in flight as a failure ("cancel"); their
    // callers hear of it before this returns.
    void abortAll();
    // Requests and downloads in flight.
    int inFlight() const;

    // The base address of this build: the environment variable ZARVEK_BASE_URL
    // when set, else the address fixed by the build.
    static QString configuredBaseUrl();

    // The session token of the preference store, "" when none.
    QString getCookies() const;
    // Header access-token := getCookies().
    void setCookies();
    // setCookies(), then header shop-id := the bound shop (not sent while none).
    void onRefreshCookies();

    // Fills the ":name" segments of a path from the parameters, each value
    // percent-encoded so that it stays one segment.
    static QString _restfulUrl(const QString& path, const jsonmap::Json& params);

    // Callback style. `params` (an object) go in the query string, its null
    // members left out; `data`, unless null, is the JSON body. A `timeOut` (ms)
    // limits connecting and receiving of that one request.
    void get(const QString& path, SuccessCallback onSuccess, ErrorCallback onError, jsonmap::Json params = nullptr,
             std::optional<int> timeOut = std::nullopt);
    void post(const QString& path, SuccessCallback onSuccess, ErrorCallback onError, jsonmap::Json data = nullptr,
              jsonmap::Json params = nullptr);
    void patch(const QString& path, SuccessCallback onSuccess, ErrorCallback onError, jsonmap::Json data = nullptr,
               jsonmap::Json params = nullptr);

    // The answer's data as T: jsonmap::Json for any value, a record type (read
    // with its reader), BaseModel (with returnBaseModel), bool, integers, double,
    // QString, std::string, std::optional and std::vector of these, or void.
    // A value of another kind fails the call as "UNKNOWN".
    // With returnBaseModel the whole envelope is yielded (as BaseModel, or as its
    // JSON object for jsonmap::Json).
    template <class T = jsonmap::Json>
    QCoro::Task<T> getAsync(QString cancelTag, QString path, jsonmap::Json params = nullptr,
                            bool returnBaseModel = false);
    template <class T = jsonmap::Json>
    QCoro::Task<T> postAsync(QString path, jsonmap::Json data = nullptr, jsonmap::Json params = nullptr);
    template <class T = jsonmap::Json>
    QCoro::Task<T> patchAsync(QString path, jsonmap::Json data = nullptr, jsonmap::Json params = nullptr);
    // A multipart POST; yields the answer's data, or its url when data is absent.
    template <class T = jsonmap::Json>
    QCoro::Task<T> uploadAsync(MultipartForm form, QString path);

    // Downloads an absolute https address (any scheme on a loopback host) to
    // savePath. The file appears only once it is complete (every byte the
    // answer announced, asked and received uncoded); the progress reaches
    // received == total only then, just before the success callback.
    // A file larger than maxBytes (when given, else 1 GB) fails the download.
    void download(const QString& url, const QString& savePath, ProgressCallback onProgress,
                  DownloadSuccessCallback onSuccess, ErrorCallback onError,
                  std::optional<qint64> maxBytes = std::nullopt);

    // The user-agreement page: the body of "static/clause.html" for HTTP 200,
    // "" for other statuses from 201 to 299; throws HttpTransportError otherwise.
    QCoro::Task<QString> getRawData();

    // The token of a cancel tag, created on first use and kept for the run.
    CancelToken* cancelToken(const QString& tag);

    // Replaces the connectivity check (true: connected); an empty one restores
    // the platform's check.
    void setConnectivityCheck(ConnectivityCheck check);
    // The limits of requests that give no timeOut of their own (zero: none).
    void setDefaultLimits(std::chrono::milliseconds connect, std::chrono::milliseconds receive);
    void setDefaultLimits(HttpRequestLimits limits) { m_defaultLimits = limits; }
    HttpRequestLimits defaultLimits() const { return m_defaultLimits; }
    // The limits of downloads (zero durations: none).
    void setDownloadLimits(HttpRequestLimits limits) { m_downloadLimits = limits; }

    // Dismisses the window's loading overlay; run after every error reported in
    // the callback style. Set by the UI side.
    static void setLoadingDismisser(std::function<void()> dismiss);
    static bool hasLoadingDismisser();

    // Pairs the caller's two callbacks of the callback style.
    class _UnityCallback
    {
    public:
        _UnityCallback(SuccessCallback success, ErrorCallback error)
            : m_success(std::move(success)), m_error(std::move(error))
        {
        }
        void onSuccess(const jsonmap::Json& data) const;
        // Hands the error on, then dismisses the loading overlay.
        void onError(const HttpError& error) const;

    private:
        SuccessCallback m_success;
        ErrorCallback m_error;
    };

private:
    HttpManager();

    enum class Style { callback, awaited, upload };

    // One request as it goes out.
    struct Outgoing
    {
        QByteArray method;  // upper case
        QUrl url;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        const MultipartForm* form = nullptr;
        jsonmap::Json logData = nullptr;  // what the log shows as the request data
        HttpRequestLimits limits;
        QString cancelTag;
        QString savePath;  // download: the file written
        ProgressCallback onProgress;
    };

    // How a transfer ended: an answer with a 2xx status, or a failure.
    struct Outcome
    {
        int statusCode = 0;
        QByteArray body;
        std::optional<TransportFailure> failure;
    };

    // The envelope decided: the value to yield, or the error to report.
    struct Decision
    {
        jsonmap::Json value;
        std::optional<HttpError> error;
    };

    // Failure of anything else: a reply that is not a JSON object, a code or a
    // message of the wrong type, a result of the wrong type.
    struct UnknownFailure
    {
        QString reason;
    };

    void _request(QByteArray method, QString path, SuccessCallback onSuccess, ErrorCallback onError,
                  jsonmap::Json params, jsonmap::Json data, std::optional<int> timeOut);
    QCoro::Task<> _requestTask(QByteArray method, QString path, _UnityCallback callbacks, jsonmap::Json params,
                               jsonmap::Json data, std::optional<int> timeOut);
    QCoro::Task<jsonmap::Json> _requestAsync(QByteArray method, QString cancelTag, QString path, jsonmap::Json params,
                                             jsonmap::Json data, bool returnBaseModel);
    QCoro::Task<jsonmap::Json> _uploadAsync(MultipartForm form, QString path);
    // A POST or PATCH of the awaited style.
    template <class T>
    QCoro::Task<T> _sendAsync(QByteArray method, QString path, jsonmap::Json data, jsonmap::Json params);
    QCoro::Task<> _downloadTask(QString url, QString savePath, ProgressCallback onProgress,
                                DownloadSuccessCallback onSuccess, ErrorCallback onError, qint64 maxBytes);

    // Fails with NETWORK_ERROR (logged) when there is no connection or no
    // usable base address; HttpError otherwise nothing.
    std::optional<HttpError> _precheck(const QString& networkMessage) const;
    bool _isConnected() const;
    Outgoing _compose(QByteArray method, const QString& path, const jsonmap::Json& params, const jsonmap::Json& data,
                      HttpRequestLimits limits, QString cancelTag) const;
    QCoro::Task<Outcome> _transfer(Outgoing request, QNetworkAccessManager* client);
    static void _abortRepliesOf(QNetworkAccessManager* client);

    jsonmap::Json _parseAnswer(const QByteArray& body) const;  // throws UnknownFailure
    // Throws UnknownFailure.
    Decision _decide(const jsonmap::Json& answer, Style style, bool returnBaseModel, const QByteArray& method,
                     const jsonmap::Json& requestData);
    HttpError _transportError(const TransportFailure& failure, Style style) const;
    HttpError _unknownError(const QString& reason) const;

    // Logs and converts a value of the wrong result type.
    [[noreturn]] static void _failResultType(const char* expected, const jsonmap::Json& value);
    template <class T>
    static T _as(const jsonmap::Json& value);

    static bool isLoopbackHost(const QString& host);
    // An absolute https address, or any http one on a loopback host.
    static bool isAcceptableAddress(const QUrl& address);

    QNetworkAccessManager* m_client = nullptr;          // requests: base address and session headers
    QNetworkAccessManager* m_downloadClient = nullptr;  // downloads: no base address, no session headers
    std::unique_ptr<HttpLog> m_log;
    QHash<QString, CancelToken*> m_cancelTokens;
    QString m_baseUrl;
    bool m_baseAllowed = false;
    QByteArray m_accessToken;
    std::optional<int64_t> m_shopId;
    HttpRequestLimits m_defaultLimits;
    HttpRequestLimits m_downloadLimits = downloadDefaults();
    static HttpRequestLimits downloadDefaults();
    ConnectivityCheck m_connectivityCheck;

    static HttpManager* _instance;
};

// ---- result conversion --------------------------------------------------------

namespace http_detail {
template <class T>
struct IsOptional : std::false_type
{
};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type
{
};
template <class T>
struct IsVector : std::false_type
{
};
template <class T>
struct IsVector<std::vector<T>> : std::true_type
{
};
}  // namespace http_detail

template <class T>
T HttpManager::_as(const jsonmap::Json& value)
{
    using V = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<V, jsonmap::Json>) {
        return value;
    } else if constexpr (std::is_same_v<V, nlohmann::json>) {
        return nlohmann::json(value);
    } else if constexpr (http_detail::IsOptional<V>::value) {
        if (value.is_null()) return std::nullopt;
        return _as<typename V::value_type>(value);
    } else if constexpr (std::is_same_v<V, bool>) {
        if (!value.is_boolean()) _failResultType("boolean", value);
        return value.get<bool>();
    } else if constexpr (std::is_integral_v<V>) {
        if (!value.is_number_integer()) _failResultType("integer", value);
        if (value.is_number_unsigned()) {
            const auto number = value.get<std::uint64_t>();
            if (number > static_cast<std::uint64_t>(std::numeric_limits<V>::max())) _failResultType("integer", value);
            return static_cast<V>(number);
        }
        const auto number = value.get<std::int64_t>();
        if (number < static_cast<std::int64_t>(std::numeric_limits<V>::min()) ||
            (number > 0 &&
             static_cast<std::uint64_t>(number) > static_cast<std::uint64_t>(std::numeric_limits<V>::max())))
            _failResultType("integer", value);
        return static_cast<V>(number);
    } else if constexpr (std::is_floating_point_v<V>) {
        if (!value.is_number()) _failResultType("number", value);
        return value.get<V>();
    } else if constexpr (std::is_same_v<V, QString>) {
        if (!value.is_string()) _failResultType("text", value);
        return QString::fromStdString(value.get<std::string>());
    } else if constexpr (std::is_same_v<V, std::string>) {
        if (!value.is_string()) _failResultType("text", value);
        return value.get<std::string>();
    } else if constexpr (http_detail::IsVector<V>::value) {
        if (!value.is_array()) _failResultType("list", value);
        V list;
        list.reserve(value.size());
        for (const auto& item : value) list.push_back(_as<typename V::value_type>(item));
        return list;
    } else if constexpr (jsonmap::Record<V>) {
        if (!value.is_object()) _failResultType("object", value);
        try {
            return V::fromJson(value);
        } catch (const jsonmap::JsonTypeError& error) {
            _failResultType(error.what(), value);
        }
    } else {
        static_assert(sizeof(V) == 0, "HttpManager: unsupported result type");
    }
}

template <class T>
QCoro::Task<T> HttpManager::getAsync(QString cancelTag, QString path, jsonmap::Json params, bool returnBaseModel)
{
    jsonmap::Json value = co_await _requestAsync("GET", std::move(cancelTag), std::move(path), std::move(params),
                                                 nullptr, returnBaseModel);
    if constexpr (std::is_void_v<T>)
        co_return;
    else
        co_return _as<T>(value);
}

template <class T>
QCoro::Task<T> HttpManager::postAsync(QString path, jsonmap::Json data, jsonmap::Json params)
{
    return _sendAsync<T>("POST", std::move(path), std::move(data), std::move(params));
}

template <class T>
QCoro::Task<T> HttpManager::patchAsync(QString path, jsonmap::Json data, jsonmap::Json params)
{
    return _sendAsync<T>("PATCH", std::move(path), std::move(data), std::move(params));
}

template <class T>
QCoro::Task<T> HttpManager::_sendAsync(QByteArray method, QString path, jsonmap::Json data, jsonmap::Json params)
{
    jsonmap::Json value = co_await _requestAsync(std::move(method), QString(), std::move(path), std::move(params),
                                                 std::move(data), false);
    if constexpr (std::is_void_v<T>)
        co_return;
    else
        co_return _as<T>(value);
}

template <class T>
QCoro::Task<T> HttpManager::uploadAsync(MultipartForm form, QString path)
{
    jsonmap::Json value = co_await _uploadAsync(std::move(form), std::move(path));
    if constexpr (std::is_void_v<T>)
        co_return;
    else
        co_return _as<T>(value);
}
