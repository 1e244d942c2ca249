/*
 * Sends back-end requests and downloads, and turns what comes back into a value or an error. A
 * back-end request is built by _compose, run by _transfer, and its body judged by _parseAnswer and
 * _decide; a download builds its own Outgoing and joins at _transfer. There each reply is started,
 * watched by a ReplyWatch, read, logged and released. Two network clients are kept because
 * back-end requests and downloads follow redirects by different rules. init() creates both and
 * must run before the first request, since requests are refused while there is no client.
 */
#include "http/http_manager.h"

#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>
#include <qcoro/qcoronetworkreply.h>

#include <algorithm>
#include <limits>

#include "http/cancel_token.h"
#include "http/http_log.h"
#include "http/http_session.h"
#include "http/http_texts.h"

namespace {

using jsonmap::Json;
using std::chrono::milliseconds;

const QByteArray kAccessTokenHeader = QByteArrayLiteral("access-token");
const QByteArray kShopIdHeader = QByteArrayLiteral("shop-id");
const QByteArray kPlatformHeader = QByteArrayLiteral("deviceplatform");
const QByteArray kPlatform = QByteArrayLiteral("android");
// The callback-style requests share this one cancel tag, so cancelling its token aborts all of
// them that are in flight.
const QString kCallbackTag = QStringLiteral("common");

// Handed out by reference, so that the setter assigns to the same object that
// _UnityCallback::onError calls. Being a local static, it exists from the first use, whatever the
// order of static initialisation.
std::function<void()>& loadingDismisser()
{
    static std::function<void()> dismiss;
    return dismiss;
}

// Runs a caller's callback: what it throws is the caller's own fault and goes
// to the log, never into the request's outcome.
template <class Call>
void guarded(const QString& label, Call&& call)
{
    try {
        call();
    } catch (const std::exception& fault) {
        HttpLog::debug(label + QString::fromUtf8(fault.what()));
    } catch (...) {
        // Reached when something not derived from std::exception was thrown, which has no text to
        // quote.
        HttpLog::debug(label + QStringLiteral("未知异常"));
    }
}

QString jsonText(const Json& value)
{
    return QString::fromStdString(JsonText::dump(value));
}

// The text a parameter value takes in a path segment or the query string.
QString parameterText(const Json& value)
{
    // The word null appears only in path segments, because appendQueryItem leaves null values out
    // before it gets here. Strings are taken without the quotes that a JSON dump would put around
    // them.
    if (value.is_null()) return QStringLiteral("null");
    if (value.is_string()) return QString::fromStdString(value.get<std::string>());
    return jsonText(value);
}

// Arrays repeat the key and objects nest it in brackets: {"ids":[1,2],"f":{"a":3}} becomes
// ids=1&ids=2&f%5Ba%5D=3. Null values add nothing, and neither do empty arrays and objects, which
// have no item to recurse into.
void appendQueryItem(QByteArray& query, const QString& key, const Json& value)
{
    if (value.is_null()) return;
    if (value.is_array()) {
        for (const Json& item : value) appendQueryItem(query, key, item);
        return;
    }
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it)
            appendQueryItem(query, key + u'[' + QString::fromStdString(it.key()) + u']', it.value());
        return;
    }
    // The query may already hold items from the path, so the separator depends on its content and
    // not on the position of the item.
    if (!query.isEmpty()) query += '&';
    query += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(parameterText(value));
}

// Asked only when the watch gave no reason and the status was not a bad one. Qt's TimeoutError
// therefore counts as a connection error here: the client's own limits are reported through
// ReplyWatch.
TransportFailureKind kindOf(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::SslHandshakeFailedError: return TransportFailureKind::badCertificate;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError: return TransportFailureKind::connectionError;
    case QNetworkReply::OperationCanceledError:
        // Only the client itself aborts a reply without a reason of its own:
        // abortAll() or a new init(); the caller is told as for a cancel tag.
        return TransportFailureKind::cancel;
    default: return TransportFailureKind::unknown;
    }
}

// Standard texts for the aborts that bring no description. The kinds not listed get an empty one,
// so an abort of such a kind has to bring its own words.
QString kindDescription(TransportFailureKind kind, const HttpRequestLimits& limits)
{
    switch (kind) {
    case TransportFailureKind::connectTimeout:
        return QStringLiteral("The connection took longer than %1 ms").arg(limits.connect.count());
    case TransportFailureKind::receiveTimeout:
        return QStringLiteral("No data was received for %1 ms").arg(limits.receive.count());
    case TransportFailureKind::cancel: return QStringLiteral("The request was cancelled");
    default: return QString();
    }
}

TransportFailure transportFailure(TransportFailureKind kind, const QString& description, const QUrl& url)
{
    TransportFailure failure;
    failure.kind = kind;
    failure.description = description;
    failure.url = url;
    return failure;
}

// The body of a form request. A file part that cannot be read leaves the body
// unmade and says why in `unreadable`.
std::unique_ptr<QHttpMultiPart> formBody(const MultipartForm& form, QString& unreadable)
{
    auto multipart = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    for (const MultipartForm::Part& part : form.parts) {
        QHttpPart http;
        QString disposition = QStringLiteral("form-data; name=\"%1\"").arg(part.name);
        if (part.isFile()) {
            // The multipart owns the file, which keeps it open while the body is being sent. On
            // the early return below, the file goes together with the multipart.
            auto* file = new QFile(part.filePath, multipart.get());
            if (!file->open(QIODevice::ReadOnly)) {
                unreadable = QStringLiteral("Cannot read %1: %2").arg(part.filePath, file->errorString());
                return nullptr;
            }
            disposition += QStringLiteral("; filename=\"%1\"").arg(part.fileName);
            http.setHeader(QNetworkRequest::ContentTypeHeader, part.contentType);
            http.setBodyDevice(file);
        } else {
            http.setBody(part.value.toUtf8());
        }
        // Set last, because a file part has added its file name to the disposition by now.
        http.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
        multipart->append(http);
    }
    return multipart;
}

QNetworkRequest transferRequest(const QUrl& url, const QList<QPair<QByteArray, QByteArray>>& headers)
{
    QNetworkRequest request(url);
    for (const auto& [name, value] : headers) request.setRawHeader(name, value);
    request.setTransferTimeout(0);  // the reply's watch replaces Qt's own limit
    return request;
}

// Sends the request; a form body goes with the reply that carries it.
QNetworkReply* sendTransfer(QNetworkAccessManager* client, const QNetworkRequest& request, const QByteArray& method,
                            const QByteArray& body, std::unique_ptr<QHttpMultiPart> form)
{
    // Ownership is given up only after the reply exists: until then the unique_ptr holds the form,
    // afterwards the reply does and frees it with itself.
    if (form) {
        QNetworkReply* reply = client->sendCustomRequest(request, method, form.get());
        form.release()->setParent(reply);
        return reply;
    }
    // The plain get() call carries no body, so a GET that has one is sent as a custom request like
    // the other methods.
    if (method == "GET" && body.isEmpty()) return client->get(request);
    return client->sendCustomRequest(request, method, body);
}

// Watches one reply until it is stopped: the connect, receive and total
// limits, the size limit, redirects, a cancel tag, and a download's file and
// progress. Whatever it connects goes with it.
class ReplyWatch
{
public:
    // m_guard is the context object of every connection made here, in checkRedirects and in
    // cancelOn, so destroying the watch cuts them all and no lambda runs on a watch that has gone.
    // The limits are kept by reference and must outlive the watch; in _transfer they are part of
    // `out`, which lives in the coroutine's frame.
    ReplyWatch(QNetworkReply* reply, const HttpRequestLimits& limits, QSaveFile* file,
               HttpManager::ProgressCallback onProgress)
        : m_reply(reply), m_limits(limits), m_file(file), m_onProgress(std::move(onProgress))
    {
        m_connectTimer.setSingleShot(true);
        m_receiveTimer.setSingleShot(true);
        m_totalTimer.setSingleShot(true);
        QObject::connect(reply, &QNetworkReply::requestSent, &m_guard, [this] { markSent(); });
        // A finished TLS handshake proves the connection. Plain http has no such signal, so there
        // the sent request or the first uploaded bytes have to prove it.
        QObject::connect(reply, &QNetworkReply::encrypted, &m_guard, [this] { markConnected(); });
        QObject::connect(reply, &QNetworkReply::uploadProgress, &m_guard, [this](qint64 bytes, qint64) {
            // A report of zero bytes proves nothing about the connection.
            if (bytes > 0) markConnected();
        });
        QObject::connect(reply, &QNetworkReply::metaDataChanged, &m_guard, [this] {
            dataArrived();
            // Without a Content-Length header the empty variant reads as 0 and passes the size
            // check.
            checkSize(m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
        });
        QObject::connect(reply, &QNetworkReply::readyRead, &m_guard, [this] {
            dataArrived();
            // A download is written as it arrives, so a large file is not held in memory. Without
            // a file the bytes stay in the reply until readFinishedReply takes them.
            if (m_file) m_file->write(m_reply->readAll());
        });
        QObject::connect(reply, &QNetworkReply::downloadProgress, &m_guard,
                         [this](qint64 received, qint64 total) { progressed(received, total); });
        QObject::connect(&m_connectTimer, &QTimer::timeout, &m_guard,
                         [this] { abortFor(TransportFailureKind::connectTimeout); });
        QObject::connect(&m_receiveTimer, &QTimer::timeout, &m_guard,
                         [this] { abortFor(TransportFailureKind::receiveTimeout); });
        QObject::connect(&m_totalTimer, &QTimer::timeout, &m_guard, [this] {
            // The total limit has no kind of its own: callers see a receive timeout, and only this
            // description tells the two apart in the log.
            abortFor(TransportFailureKind::receiveTimeout,
                     QStringLiteral("The answer took longer than %1 ms in all").arg(m_limits.total.count()));
        });
    }
    ReplyWatch(const ReplyWatch&) = delete;
    ReplyWatch& operator=(const ReplyWatch&) = delete;

    // A redirect goes only to an address `acceptable` takes.
    void checkRedirects(QNetworkAccessManager* client, std::function<bool(const QUrl&)> acceptable)
    {
        QObject::connect(m_reply, &QNetworkReply::redirected, &m_guard,
                         [this, client, acceptable = std::move(acceptable)](const QUrl& target) {
                             // A target may be relative, such as /files/a.zip, so it is resolved
                             // against the current address before its scheme and host are judged.
                             const QUrl resolved = m_reply->url().resolved(target);
                             if (!acceptable(resolved)) {
                                 abortFor(TransportFailureKind::unknown,
                                          QStringLiteral("A redirect to %1 was refused").arg(resolved.toString()));
                                 return;
                             }
                             // Under the user-verified policy Qt waits for this signal before it
                             // follows the redirect. The back-end client's same-origin policy
                             // decides by itself and needs no answer.
                             if (client->redirectPolicy() == QNetworkRequest::UserVerifiedRedirectPolicy)
                                 emit m_reply->redirectAllowed();
                         });
    }

    void cancelOn(CancelToken* token)
    {
        // The connection lasts as long as the watch, so cancelling the same tag later does not
        // reach a transfer that has ended.
        QObject::connect(token, &CancelToken::cancelled, &m_guard, [this] { abortFor(TransportFailureKind::cancel); });
    }

    // The receive timer is left out here, because it starts only once the request has been sent. A
    // limit of zero or less starts no timer and so sets no limit.
    void start()
    {
        if (m_limits.connect.count() > 0) m_connectTimer.start(m_limits.connect);
        if (m_limits.total.count() > 0) m_totalTimer.start(m_limits.total);
    }

    void stop()
    {
        m_connectTimer.stop();
        m_receiveTimer.stop();
        m_totalTimer.stop();
    }

    // A small answer can arrive whole before any progress is reported.
    void checkWholeAnswer(qint64 size)
    {
        // The fields are set directly because the reply has finished by now, and abortFor does
        // nothing for a finished reply. A reason found earlier is kept.
        if (!abortedFor && m_limits.maxBytes > 0 && size > m_limits.maxBytes) {
            abortedFor = TransportFailureKind::unknown;
            abortDescription = largerThan();
        }
    }

    // Empty until the client itself decides to end or refuse the transfer. The first reason
    // stands, and readFinishedReply puts it before anything the reply says.
    std::optional<TransportFailureKind> abortedFor;
    QString abortDescription;
    // The last progress seen, kept for finishDownload, which reports the final step. A total of -1
    // means that the size is not known.
    qint64 lastReceived = 0;
    qint64 lastTotal = -1;

private:
    QString largerThan() const { return QStringLiteral("The answer is larger than %1 bytes").arg(m_limits.maxBytes); }

    // The abort is posted, not made here: aborting finishes the reply at once,
    // which resumes the transfer to its end, and the handler that asked (a
    // progress report, a timer) would then run on in a freed frame. Posted to
    // the guard, it is dropped when the transfer ends first.
    void abortFor(TransportFailureKind kind, QString description = QString())
    {
        // The posted abort takes effect a little later, and a second timer or a cancel may come in
        // between; it must not replace the first reason.
        if (abortedFor || m_reply->isFinished()) return;
        abortedFor = kind;
        abortDescription = description.isEmpty() ? kindDescription(kind, m_limits) : description;
        QMetaObject::invokeMethod(
            &m_guard, [reply = m_reply] { reply->abort(); }, Qt::QueuedConnection);
    }
    // A larger answer is refused as soon as it announces or reaches its size.
    void checkSize(qint64 size)
    {
        // An answer of exactly the limit passes: with maxBytes 100, 100 bytes are taken and 101
        // are refused. A limit of 0 switches the check off.
        if (m_limits.maxBytes > 0 && size > m_limits.maxBytes) abortFor(TransportFailureKind::unknown, largerThan());
    }
    void markConnected()
    {
        // Several signals can prove the connection, in varying order; the first one stops the
        // connect timer and the rest change nothing.
        if (m_connected) return;
        m_connected = true;
        m_connectTimer.stop();
    }
    // A sent request implies a connection, so both states are settled here. dataArrived() calls
    // this too, because incoming data proves that the request went out even if its own signal has
    // not been seen.
    void markSent()
    {
        markConnected();
        if (m_sent) return;
        m_sent = true;
        if (m_limits.receive.count() > 0) m_receiveTimer.start(m_limits.receive);
    }
    // The receive limit counts time without incoming data.
    void dataArrived()
    {
        markSent();
        // Starting a running timer sets it back to the full limit. With a limit of 15000 ms, data
        // arriving every 10 seconds does not trip it, though the total limit still can.
        if (m_limits.receive.count() > 0) m_receiveTimer.start(m_limits.receive);
    }
    void progressed(qint64 received, qint64 total)
    {
        dataArrived();
        checkSize(received);
        // A refused or cancelled transfer reports no further progress, and checkSize may have
        // refused it just now. Otherwise 500 of 1000 bytes is reported below, while 1000 of 1000
        // is only remembered for finishDownload. With an unknown total each step is reported.
        if (abortedFor) return;
        lastReceived = received;
        lastTotal = total;
        // The last step is reported once the file is complete on disk.
        if (m_onProgress && !(total > 0 && received >= total))
            guarded(QStringLiteral("下载进度回调出错："), [&] { m_onProgress(received, total); });
    }

    QNetworkReply* m_reply;
    const HttpRequestLimits& m_limits;
    // Null for a transfer that keeps its answer in memory.
    QSaveFile* m_file;
    HttpManager::ProgressCallback m_onProgress;
    QObject m_guard;
    QTimer m_connectTimer;
    QTimer m_receiveTimer;
    QTimer m_totalTimer;
    bool m_connected = false;
    bool m_sent = false;
};

// What a finished reply gave: a 2xx answer, or the failure.
struct FinishedReply
{
    int statusCode = 0;
    QByteArray body;
    std::optional<TransportFailure> failure;
};

// The order of the checks decides what the caller learns. The watch's own reason comes first,
// because an abort leaves only a cancel error on the reply. The status comes next, because Qt also
// sets an error for statuses such as 404, and kindOf would lose the number. What remains is a
// failure of the network itself.
FinishedReply readFinishedReply(QNetworkReply* reply, ReplyWatch& watch, QSaveFile* file, const QUrl& url)
{
    FinishedReply answer;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Reading a closed device would only draw a warning from Qt, so a closed reply counts as one
    // with an empty body.
    const QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
    // Adds what the readyRead handler has not taken yet. For a download `body` is just this tail,
    // which is why the size check below looks at the file as well.
    if (file) file->write(body);
    watch.checkWholeAnswer(std::max<qint64>(body.size(), file ? file->size() : 0));
    if (watch.abortedFor) {
        answer.failure = transportFailure(*watch.abortedFor, watch.abortDescription, url);
    } else if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) {
        answer.failure = transportFailure(TransportFailureKind::badResponse, reply->errorString(), url);
        answer.failure->statusCode = status.toInt();
        // A download's bytes went to the file, so no partial body is put into the failure.
        answer.failure->body = file ? QByteArray() : body;
        answer.failure->headers = reply->rawHeaderPairs();
    } else if (reply->error() != QNetworkReply::NoError) {
        answer.failure = transportFailure(kindOf(reply->error()), reply->errorString(), url);
    } else {
        // A reply may end without an error and without an HTTP status. It counts as 200 here, but
        // checkDownloadWhole refuses a download that has no status.
        answer.statusCode = status.isValid() ? status.toInt() : 200;
        answer.body = body;
    }
    return answer;
}

// The bytes the answer announced for its body: its one Content-Length head,
// digits only. None when it has none, more than one (a reply joins repeated
// heads with commas) or one that is no length. A download asks for its file
// uncoded and takes no coded answer, so the file holds the body as it was sent.
std::optional<qint64> announcedLength(QNetworkReply* reply)
{
    // Surrounding blanks are trimmed, while "12, 12", "-5" and "abc" fail the digit test. A number
    // of twenty nines passes it but does not fit a qint64; `readable` then turns false and the
    // result is none.
    const QByteArray head = reply->rawHeader("Content-Length").trimmed();
    if (head.isEmpty() || !std::all_of(head.begin(), head.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    bool readable = false;
    const qint64 length = head.toLongLong(&readable);
    return readable ? std::optional<qint64>(length) : std::nullopt;
}

// A download is whole only when the whole file was answered (200: the
// download asks for no range, so a part of it, 206, is not the file), in the
// plain form asked for, under one readable length, and every byte of that
// length is in the file, whatever the client reported of the transfer. A coded
// answer (a server that compresses despite the request) would leave the coded
// bytes in the file, and a coded stream cut short decodes without complaint:
// it is refused either way. Without a length, or with two, a cut transfer
// cannot be told from a whole one.
void checkDownloadWhole(QNetworkReply* reply, QSaveFile& file, FinishedReply& answer, const QUrl& url)
{
    // A failure found earlier keeps its reason. Each check below returns as soon as it fails, so
    // the first thing wrong is the one that gets logged.
    if (answer.failure) return;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        answer.failure = transportFailure(TransportFailureKind::connectionError,
                                          QStringLiteral("The download ended without an answer"), url);
        return;
    }
    if (status.toInt() != 200) {
        answer.failure = transportFailure(
            TransportFailureKind::unknown,
            QStringLiteral("The download was answered %1, not with the whole file").arg(status.toInt()), url);
        return;
    }
    const QByteArray coding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    // "identity" means that no coding was applied, so a server that says so explicitly is
    // accepted.
    if (!coding.isEmpty() && coding != "identity") {
        answer.failure =
            transportFailure(TransportFailureKind::unknown,
                             QStringLiteral("The download came coded (%1), not as the plain file asked for")
                                 .arg(QString::fromLatin1(coding)),
                             url);
        return;
    }
    const std::optional<qint64> announced = announcedLength(reply);
    if (!announced) {
        // The header is quoted up to 64 bytes, so a very long one cannot swell the log line.
        answer.failure =
            transportFailure(TransportFailureKind::unknown,
                             QStringLiteral("The download announced no single length (Content-Length: \"%1\")")
                                 .arg(QString::fromLatin1(reply->rawHeader("Content-Length").left(64))),
                             url);
        return;
    }
    // Too many bytes are refused as well as too few; 900 in the file against 1000 announced names
    // both numbers.
    if (file.size() != *announced)
        answer.failure = transportFailure(
            TransportFailureKind::connectionError,
            QStringLiteral("The download ended after %1 of %2 bytes").arg(file.size()).arg(*announced), url);
}

// Keeps the downloaded file when the answer is good, drops it otherwise, and
// reports the last step of progress once the file is complete on disk.
void finishDownload(QNetworkReply* reply, QSaveFile& file, const ReplyWatch& watch, FinishedReply& answer,
                    const QString& savePath, const QUrl& url, const HttpManager::ProgressCallback& onProgress)
{
    // This must come before commit(), which puts the temporary file in the place of savePath: a
    // bad download would otherwise replace an older good file. commit() also fails when an earlier
    // write failed, so write errors surface here.
    checkDownloadWhole(reply, file, answer, url);
    if (!answer.failure && !file.commit())
        answer.failure = transportFailure(TransportFailureKind::unknown,
                                          QStringLiteral("Cannot write %1: %2").arg(savePath, file.errorString()), url);
    else if (answer.failure)
        file.cancelWriting();
    // This is the step that progressed() held back. It is left out when no total was known, since
    // lastTotal is then not positive.
    if (!answer.failure && onProgress && watch.lastTotal > 0)
        guarded(QStringLiteral("下载进度回调出错："), [&] { onProgress(watch.lastReceived, watch.lastTotal); });
}

}  // namespace

HttpManager* HttpManager::_instance = nullptr;

HttpManager& HttpManager::instance()
{
    if (!_instance) _instance = new HttpManager();
    return *_instance;
}

HttpManager::HttpManager() = default;
HttpManager::~HttpManager() = default;

// May be called again to change the address. The old clients are remembered first and emptied
// last, after everything new is in place. The limits go back to their defaults on each call, so
// setDefaultLimits has to come after init().
void HttpManager::init(const QString& baseUrl)
{
    QNetworkAccessManager* oldClient = m_client;
    QNetworkAccessManager* oldDownloadClient = m_downloadClient;

    m_client = new QNetworkAccessManager(this);
    // Redirects stay on the back end's origin, so the session headers never
    // follow a redirect to another host.
    m_client->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    m_downloadClient = new QNetworkAccessManager(this);
    // Each redirect of a download is checked as a first address would be.
    m_downloadClient->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
    if (!m_log) m_log = std::make_unique<HttpLog>();

    setCookies();

    m_baseUrl = baseUrl;
    // _compose joins base and path by plain concatenation, having stripped the path's leading
    // slashes. Without the slash, a base ending in /api and the path shop/list would give
    // /apishop/list.
    if (!m_baseUrl.isEmpty() && !m_baseUrl.endsWith(u'/')) m_baseUrl += u'/';
    const QUrl base(m_baseUrl, QUrl::StrictMode);
    // Plain http is accepted for a loopback host only, so the access token does not cross a
    // network unencrypted. A bad address throws nothing here: m_baseAllowed is false, and each
    // back-end request is then refused before it is sent.
    const QString scheme = base.scheme().toLower();
    m_baseAllowed =
        base.isValid() && !base.host().isEmpty() &&
        (scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopbackHost(base.host())));
    if (!m_baseAllowed) HttpLog::debug(QStringLiteral("后端地址不可用（须为 https）：") + baseUrl);
    m_defaultLimits = HttpRequestLimits{};
    m_downloadLimits = downloadDefaults();

    m_shopId = HttpSession::shopId();

    // Requests still in flight on the previous client end now, as failures.
    // Their callers hear of it with the new client in place, so whatever they
    // send next goes to the new address, never to a client about to go.
    for (QNetworkAccessManager* old : {oldClient, oldDownloadClient}) {
        if (!old) continue;
        _abortRepliesOf(old);
        // The replies are children of their client, so deleting it at once would take them away
        // from transfers that are still reading them.
        old->deleteLater();
    }
}

void HttpManager::_abortRepliesOf(QNetworkAccessManager* client)
{
    // A reply finishing during abort() may start another one: take them until none is left.
    for (int round = 0; round < 100; ++round) {
        // Aborting one reply can run callers' code that destroys another, so each is held by a
        // QPointer and checked again before use. The limit of 100 rounds ends the loop even if a
        // caller sends a new request upon every failure.
        QList<QPointer<QNetworkReply>> replies;
        for (QNetworkReply* reply : client->findChildren<QNetworkReply*>()) replies << reply;
        bool aborted = false;
        for (const QPointer<QNetworkReply>& reply : replies) {
            if (!reply || reply->isFinished()) continue;
            reply->abort();
            aborted = true;
        }
        if (!aborted) return;
    }
}

void HttpManager::abortAll()
{
    for (QNetworkAccessManager* client : {m_client, m_downloadClient})
        if (client) _abortRepliesOf(client);
}

int HttpManager::inFlight() const
{
    int count = 0;
    for (QNetworkAccessManager* client : {m_client, m_downloadClient}) {
        if (!client) continue;
        // A finished reply stays a child of its client until its deferred deletion takes place, so
        // it must not be counted.
        for (const QNetworkReply* reply : client->findChildren<QNetworkReply*>())
            if (!reply->isFinished()) ++count;
    }
    return count;
}

// The environment variable wins over the built-in default; one that is set but empty counts as not
// set.
QString HttpManager::configuredBaseUrl()
{
    const QByteArray fromEnvironment = qgetenv("ZARVEK_BASE_URL");
    if (!fromEnvironment.isEmpty()) return QString::fromUtf8(fromEnvironment);
    return QStringLiteral(ZARVEK_DEFAULT_BASE_URL);
}

// Gives the session's access token, or empty text when there is none; setCookies() stores it as
// the header value that _compose sends.
QString HttpManager::getCookies() const
{
    return HttpSession::accessToken().value_or(QString());
}

void HttpManager::setCookies()
{
    // Sent even when empty: a null value would leave the header out.
    m_accessToken = QByteArray("");
    m_accessToken += getCookies().toUtf8();
}

// Must be called after the session's token or shop has changed, because _compose sends the copies
// taken here. Requests already composed keep the old values.
void HttpManager::onRefreshCookies()
{
    setCookies();
    m_shopId = HttpSession::shopId();
}

// Fills :name segments from the parameters: order/:id with {"id":"a b"} becomes order/a%20b. The
// value is percent-encoded, so a slash inside it cannot start a new segment. Parameters without a
// segment of their name are passed over, and without a parameter object the path comes back as it
// is.
QString HttpManager::_restfulUrl(const QString& path, const Json& params)
{
    if (!params.is_object()) return path;
    QString filled = path;
    for (auto it = params.begin(); it != params.end(); ++it) {
        const QString segment = QStringLiteral(":") + QString::fromStdString(it.key());
        if (!filled.contains(segment)) continue;
        filled.replace(segment, QString::fromLatin1(QUrl::toPercentEncoding(parameterText(it.value()))));
    }
    return filled;
}

// ---- callback style ------------------------------------------------------------

void HttpManager::get(const QString& path, SuccessCallback onSuccess, ErrorCallback onError, Json params,
                      std::optional<int> timeOut)
{
    _request("GET", path, std::move(onSuccess), std::move(onError), std::move(params), nullptr, timeOut);
}

void HttpManager::post(const QString& path, SuccessCallback onSuccess, ErrorCallback onError, Json data, Json params)
{
    _request("POST", path, std::move(onSuccess), std::move(onError), std::move(params), std::move(data), std::nullopt);
}

void HttpManager::patch(const QString& path, SuccessCallback onSuccess, ErrorCallback onError, Json data, Json params)
{
    _request("PATCH", path, std::move(onSuccess), std::move(onError), std::move(params), std::move(data), std::nullopt);
}

// A QCoro task starts at once and lives on when its returned object is dropped, so this call
// returns at the first suspension. Everything is handed over by value, so the coroutine's frame
// owns it after the caller has gone.
void HttpManager::_request(QByteArray method, QString path, SuccessCallback onSuccess, ErrorCallback onError,
                           Json params, Json data, std::optional<int> timeOut)
{
    // Runs on by itself; it reports through the callbacks.
    _requestTask(std::move(method), std::move(path), _UnityCallback(std::move(onSuccess), std::move(onError)),
                 std::move(params), std::move(data), timeOut);
}

QCoro::Task<> HttpManager::_requestTask(QByteArray method, QString path, _UnityCallback callbacks, Json params,
                                        Json data, std::optional<int> timeOut)
{
    // A refusal is reported before get(), post() or patch() has returned, so a caller must be
    // ready for onError within its own call.
    if (auto refused = _precheck(httpText("str_wlycqshcs"))) {
        callbacks.onError(*refused);
        co_return;
    }
    HttpRequestLimits limits = m_defaultLimits;
    // One number in milliseconds replaces all three time limits: with 5000 the request ends after
    // 5 seconds at the latest, whichever phase it is in. The size limit stays as it was.
    if (timeOut) limits.connect = limits.receive = limits.total = milliseconds(*timeOut);
    Outgoing request = _compose(method, path, params, data, limits, kCallbackTag);
    const Outcome outcome = co_await _transfer(std::move(request), m_client);

    std::optional<HttpError> error;
    Json value;
    if (outcome.failure) {
        // A cancelled request reports nothing in this style.
        if (outcome.failure->kind == TransportFailureKind::cancel) {
            // Neither onError nor the loading dismisser runs after this return, so whoever cancels
            // the tag cannot rely on either.
            HttpLog::debug(QStringLiteral("请求出错：") + outcome.failure->toString());
            co_return;
        }
        error = _transportError(*outcome.failure, Style::callback);
    } else {
        // An answer of an unexpected shape leaves _parseAnswer or _decide as an UnknownFailure. It
        // has to be caught here, because nobody awaits this task and the caller would otherwise
        // hear nothing.
        try {
            Decision decision = _decide(_parseAnswer(outcome.body), Style::callback, false, method, nullptr);
            if (decision.error)
                error = std::move(decision.error);
            else
                value = std::move(decision.value);
        } catch (const UnknownFailure& failure) {
            error = _unknownError(failure.reason);
        }
    }
    // The callbacks run outside the try block, with the outcome settled, and exactly one of the
    // two is called.
    if (error)
        callbacks.onError(*error);
    else
        callbacks.onSuccess(value);
}

void HttpManager::_UnityCallback::onSuccess(const Json& data) const
{
    if (m_success) guarded(QStringLiteral("请求成功回调出错："), [&] { m_success(data); });
}

// The dismisser runs after the error callback, also when none was given or when it threw, since
// guarded() keeps the exception. It is called for errors only, so after a success the caller
// closes its own loading view.
void HttpManager::_UnityCallback::onError(const HttpError& error) const
{
    if (m_error) guarded(QStringLiteral("请求失败回调出错："), [&] { m_error(error); });
    if (const auto& dismiss = loadingDismisser()) dismiss();
}

void HttpManager::setLoadingDismisser(std::function<void()> dismiss)
{
    loadingDismisser() = std::move(dismiss);
}

bool HttpManager::hasLoadingDismisser()
{
    return static_cast<bool>(loadingDismisser());
}

// ---- awaited style and upload ----------------------------------------------------

QCoro::Task<Json> HttpManager::_requestAsync(QByteArray method, QString cancelTag, QString path, Json params, Json data,
                                             bool returnBaseModel)
{
    // Takes the same steps as _requestTask, but each failure is thrown as an HttpError, a
    // cancelled request included. The request carries the caller's own cancel tag and the default
    // limits.
    if (auto refused = _precheck(httpText("str_wlycqshcs"))) throw *refused;
    Outgoing request = _compose(method, path, params, data, m_defaultLimits, cancelTag);
    const Outcome outcome = co_await _transfer(std::move(request), m_client);
    if (outcome.failure) throw _transportError(*outcome.failure, Style::awaited);

    Decision decision;
    try {
        // The request's data goes along for the log line only and has no influence on the
        // decision.
        decision = _decide(_parseAnswer(outcome.body), Style::awaited, returnBaseModel, method, data);
    } catch (const UnknownFailure& failure) {
        throw _unknownError(failure.reason);
    }
    if (decision.error) throw *decision.error;
    co_return decision.value;
}

QCoro::Task<Json> HttpManager::_uploadAsync(MultipartForm form, QString path)
{
    if (auto refused = _precheck(httpText("str_wlycqshcs"))) throw *refused;
    Outgoing request = _compose("POST", path, nullptr, nullptr, m_defaultLimits, QString());
    // `form` is a by-value parameter and lives in this frame until the transfer has ended, so the
    // pointer stays valid while the body is built.
    request.form = &form;
    Json fields = Json::object();
    for (const MultipartForm::Part& part : form.parts)
        fields[part.name.toStdString()] =
            part.isFile() ? ("<file " + part.fileName.toStdString() + ">") : part.value.toStdString();
    request.logData = std::move(fields);
    const Outcome outcome = co_await _transfer(std::move(request), m_client);
    if (outcome.failure) throw _transportError(*outcome.failure, Style::upload);

    Decision decision;
    try {
        decision = _decide(_parseAnswer(outcome.body), Style::upload, false, "POST", nullptr);
    } catch (const UnknownFailure& failure) {
        throw _unknownError(failure.reason);
    }
    if (decision.error) throw *decision.error;
    co_return decision.value;
}

// The log gets the reason, with the data masked and cut to 200 characters, while the caller gets
// the general text. It ends by throwing, so code after a call to it is not reached.
void HttpManager::_failResultType(const char* expected, const Json& value)
{
    const QString reason = QStringLiteral("the answer's data is not of the expected kind (%1): %2")
                               .arg(QString::fromUtf8(expected), HttpLog::maskedText(value).left(200));
    HttpLog::debug(QStringLiteral("未知异常出错：") + reason);
    throw HttpError(QStringLiteral("UNKNOWN"), httpText("str_wlycqshcs"));
}

// ---- download --------------------------------------------------------------------

HttpRequestLimits HttpManager::downloadDefaults()
{
    // Half an hour in all and 1 << 30 = 1073741824 bytes; the connect and receive limits keep the
    // record's own defaults.
    HttpRequestLimits limits;
    limits.total = std::chrono::minutes(30);
    limits.maxBytes = qint64(1) << 30;
    return limits;
}

void HttpManager::download(const QString& url, const QString& savePath, ProgressCallback onProgress,
                           DownloadSuccessCallback onSuccess, ErrorCallback onError, std::optional<qint64> maxBytes)
{
    _downloadTask(url, savePath, std::move(onProgress), std::move(onSuccess), std::move(onError),
                  maxBytes ? std::min(*maxBytes, m_downloadLimits.maxBytes) : m_downloadLimits.maxBytes);
}

QCoro::Task<> HttpManager::_downloadTask(QString url, QString savePath, ProgressCallback onProgress,
                                         DownloadSuccessCallback onSuccess, ErrorCallback onError, qint64 maxBytes)
{
    // The reference is good for the whole task, because onError is the frame's own copy.
    const auto report = [&onError](const HttpError& error) {
        if (onError) guarded(QStringLiteral("下载失败回调出错："), [&] { onError(error); });
    };
    if (!_isConnected()) {
        HttpLog::debug(QStringLiteral("请求网络异常，请稍后重试！"));
        report(HttpError(QStringLiteral("NETWORK_ERROR"), QStringLiteral("网络异常，请稍后重试！")));
        co_return;
    }
    const QUrl address(url, QUrl::StrictMode);
    if (!isAcceptableAddress(address) || !m_downloadClient) {
        HttpLog::debug(QStringLiteral("未知异常出错：下载地址不可用（须为 https）：") + url);
        report(HttpError(QStringLiteral("UNKNOWN"), httpText("str_wlycqshcs")));
        co_return;
    }

    // Built by hand and not by _compose, so the access token, shop id and platform headers are not
    // sent along: the address may belong to another host than the back end.
    Outgoing request;
    request.method = "GET";
    request.url = address;
    request.limits = m_downloadLimits;
    request.limits.maxBytes = maxBytes;
    request.cancelTag = QString();
    request.savePath = savePath;
    request.onProgress = std::move(onProgress);
    // Asked uncoded, so that the announced length counts the bytes the file
    // receives; and set here, the client decodes nothing on its own.
    request.headers.append({QByteArrayLiteral("Accept-Encoding"), QByteArrayLiteral("identity")});
    const Outcome outcome = co_await _transfer(std::move(request), m_downloadClient);
    if (outcome.failure) {
        HttpLog::debug(QStringLiteral("请求出错：") + outcome.failure->toString());
        // As in the callback style, a cancelled download calls neither callback.
        if (outcome.failure->kind != TransportFailureKind::cancel)
            report(HttpError::fromTransportError(*outcome.failure));
        co_return;
    }
    // finishDownload has committed the file by now, so the callback can read it at savePath.
    if (onSuccess) guarded(QStringLiteral("下载成功回调出错："), [&] { onSuccess(savePath); });
}

// ---- user-agreement page ---------------------------------------------------------------

QCoro::Task<QString> HttpManager::getRawData()
{
    // There is no connectivity check on this path, only the test for a usable client and address.
    // Failures are thrown as they are, so the caller can see their kind and status.
    if (!m_client || !m_baseAllowed) {
        TransportFailure failure;
        failure.description = QStringLiteral("No usable base address: ") + m_baseUrl;
        throw HttpTransportError(failure);
    }
    Outgoing request =
        _compose("GET", QStringLiteral("static/clause.html"), nullptr, nullptr, m_defaultLimits, QString());
    const Outcome outcome = co_await _transfer(std::move(request), m_client);
    if (outcome.failure) throw HttpTransportError(*outcome.failure);
    // Another good status, such as 204, gives empty text and no error.
    co_return outcome.statusCode == 200 ? QString::fromUtf8(outcome.body) : QString();
}

// ---- shared steps ------------------------------------------------------------------

CancelToken* HttpManager::cancelToken(const QString& tag)
{
    // The reference into the map lets the first request of a tag create its token, which then
    // stays as a child of the manager. Cancelling does not use it up: later requests with that tag
    // connect to the same token.
    CancelToken*& token = m_cancelTokens[tag];
    if (!token) token = new CancelToken(this);
    return token;
}

void HttpManager::setConnectivityCheck(ConnectivityCheck check)
{
    m_connectivityCheck = std::move(check);
}

void HttpManager::setDefaultLimits(milliseconds connect, milliseconds receive)
{
    // Assigning a fresh record also returns the total and size limits to their defaults. Downloads
    // have limits of their own and are not affected.
    m_defaultLimits = {connect, receive};
}

bool HttpManager::_isConnected() const
{
    // A check that was set decides alone; nothing below is asked then.
    if (m_connectivityCheck) return m_connectivityCheck();
    // A back end on this machine needs no network.
    if (isLoopbackHost(QUrl(m_baseUrl).host())) return true;
    // The static loads Qt's backend once per process. Only a clear "disconnected" refuses a
    // request: when no backend can be loaded, or it cannot tell, the request is tried and may fail
    // by itself.
    static const bool loaded = QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    const QNetworkInformation* information = loaded ? QNetworkInformation::instance() : nullptr;
    return !information || information->reachability() != QNetworkInformation::Reachability::Disconnected;
}

// Connectivity is asked first, so when the address is unusable as well the caller is told
// NETWORK_ERROR.
std::optional<HttpError> HttpManager::_precheck(const QString& networkMessage) const
{
    if (!_isConnected()) {
        HttpLog::debug(QStringLiteral("请求网络异常，请稍后重试！"));
        return HttpError(QStringLiteral("NETWORK_ERROR"), networkMessage);
    }
    if (!m_client || !m_baseAllowed) {
        HttpLog::debug(QStringLiteral("未知异常出错：后端地址不可用：") + m_baseUrl);
        return HttpError(QStringLiteral("UNKNOWN"), httpText("str_wlycqshcs"));
    }
    return std::nullopt;
}

// Takes the token and shop id as they stand now; a later refresh does not change a request already
// made.
HttpManager::Outgoing HttpManager::_compose(QByteArray method, const QString& path, const Json& params,
                                            const Json& data, HttpRequestLimits limits, QString cancelTag) const
{
    Outgoing request;
    request.method = method.toUpper();
    QString relative = _restfulUrl(path, params);
    while (relative.startsWith(u'/')) relative.remove(0, 1);
    request.url = QUrl(m_baseUrl + relative, QUrl::TolerantMode);
    // Items already in the path are kept and the parameters added behind them: list?a=1 with
    // {"b":2} ends in a=1&b=2. A parameter that filled a :name segment is sent in the query as
    // well.
    QByteArray query = request.url.query(QUrl::FullyEncoded).toLatin1();
    if (params.is_object())
        for (auto it = params.begin(); it != params.end(); ++it)
            appendQueryItem(query, QString::fromStdString(it.key()), it.value());
    if (!query.isEmpty()) request.url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);

    request.headers.append({kAccessTokenHeader, m_accessToken});
    request.headers.append({kPlatformHeader, kPlatform});
    if (m_shopId) request.headers.append({kShopIdHeader, QByteArray::number(static_cast<qlonglong>(*m_shopId))});
    // Null means no body and no content type, while an empty object is still sent as {}.
    if (!data.is_null()) {
        request.body = QByteArray::fromStdString(JsonText::dump(data));
        request.headers.append(
            {QByteArrayLiteral("content-type"), QByteArrayLiteral("application/json; charset=utf-8")});
    }
    request.logData = data;
    request.limits = limits;
    request.cancelTag = std::move(cancelTag);
    return request;
}

// Prepares the body or file, sends, waits, reads and logs. Failures are returned and not thrown,
// so each calling style can report them in its own way. `out` is taken by value because the watch
// refers to its limits until the reply has ended.
QCoro::Task<HttpManager::Outcome> HttpManager::_transfer(Outgoing out, QNetworkAccessManager* client)
{
    Outcome outcome;
    std::unique_ptr<QHttpMultiPart> form;
    if (out.form) {
        QString unreadable;
        form = formBody(*out.form, unreadable);
        if (!form) {
            outcome.failure = transportFailure(TransportFailureKind::unknown, unreadable, out.url);
            m_log->failure(*outcome.failure);
            co_return outcome;
        }
    }
    std::optional<QSaveFile> saveFile;
    // Opened before anything is sent, so a path that cannot be written costs no transfer.
    // QSaveFile writes to a temporary file, so an existing file at savePath stays as it is until
    // the commit.
    if (!out.savePath.isEmpty()) {
        saveFile.emplace(out.savePath);
        if (!saveFile->open(QIODevice::WriteOnly)) {
            outcome.failure = transportFailure(
                TransportFailureKind::unknown,
                QStringLiteral("Cannot write %1: %2").arg(out.savePath, saveFile->errorString()), out.url);
            co_return outcome;
        }
    }

    m_log->request(out.method, out.url, out.headers, out.logData, out.limits);
    QNetworkReply* reply =
        sendTransfer(client, transferRequest(out.url, out.headers), out.method, out.body, std::move(form));
    QSaveFile* file = saveFile ? &*saveFile : nullptr;
    // Connected before the coroutine first suspends, so signals delivered by the event loop find
    // the watch in place.
    ReplyWatch watch(reply, out.limits, file, out.onProgress);
    watch.checkRedirects(client, [](const QUrl& target) { return isAcceptableAddress(target); });
    watch.cancelOn(cancelToken(out.cancelTag));
    watch.start();

    if (!reply->isFinished()) co_await reply;
    watch.stop();

    FinishedReply answer = readFinishedReply(reply, watch, file, out.url);
    // This can still turn a good answer into a failure, so it has to run before the outcome is
    // filled and logged.
    if (file) finishDownload(reply, *file, watch, answer, out.savePath, out.url, out.onProgress);
    outcome.statusCode = answer.statusCode;
    outcome.body = std::move(answer.body);
    outcome.failure = std::move(answer.failure);

    // For a download the log shows status and headers but an empty body, as its bytes went to the
    // file.
    if (outcome.failure)
        m_log->failure(*outcome.failure);
    else
        m_log->answer(out.url, outcome.statusCode, reply->url(), reply->rawHeaderPairs(),
                      file ? QByteArray() : outcome.body);
    // The coroutine may have been resumed from the reply's own finished signal, and `watch` still
    // refers to the reply, so it is deleted later from the event loop.
    reply->deleteLater();
    co_return outcome;
}

Json HttpManager::_parseAnswer(const QByteArray& body) const
{
    // Nesting beyond JsonText::kMaxNesting is refused here, before anything walks the answer.
    Json answer = JsonText::parseOrDiscard(std::string_view(body.constData(), body.size()));
    // Arrays and bare values are refused along with broken JSON, because _decide looks its members
    // up by name.
    if (answer.is_discarded() || !answer.is_object())
        throw UnknownFailure{QStringLiteral("the answer is not a JSON object")};
    return answer;
}

// Judges the back end's envelope: code 0 is success, -1 an ended session, any other number a
// failure, and a missing code depends on the style. Errors are returned in the Decision. Only an
// envelope of the wrong shape is thrown, as an UnknownFailure that the callers turn into UNKNOWN.
HttpManager::Decision HttpManager::_decide(const Json& answer, Style style, bool returnBaseModel,
                                           const QByteArray& method, const Json& requestData)
{
    const auto readCode = [&answer](const char* key) -> std::optional<int64_t> {
        const auto it = answer.find(key);
        if (it == answer.end() || it->is_null()) return std::nullopt;
        // The text "0" or the number 0.0 is refused and not converted, so a malformed code cannot
        // pass for success.
        if (!it->is_number_integer())
            throw UnknownFailure{QStringLiteral("the answer's %1 is not an integer").arg(QString::fromLatin1(key))};
        // Without this test 18446744073709551615 would wrap to -1 in an int64_t and be taken for
        // an ended session.
        if (it->is_number_unsigned() &&
            it->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            throw UnknownFailure{QStringLiteral("the answer's %1 is out of range").arg(QString::fromLatin1(key))};
        return it->get<int64_t>();
    };
    std::optional<int64_t> code = readCode("code");
    // `status` stands in when `code` is absent or null, except for uploads.
    if (!code && style != Style::upload) code = readCode("status");

    const QString codeText = code ? QString::number(*code) : QStringLiteral("null");
    if (style == Style::callback) {
        HttpLog::debug(QStringLiteral("请求响应码：statusCode = ") + codeText);
    } else {
        HttpLog::debug(QStringLiteral("请求响应码：method:") + QString::fromLatin1(method) +
                       QStringLiteral(" statusCode = ") + codeText + QStringLiteral("  params:") +
                       HttpLog::maskedText(requestData));
    }

    const Json data = answer.contains("data") ? answer.at("data") : Json();
    // The text shown for a failure: message, else a data text.
    const auto messageOf = [&answer, &data]() -> std::optional<QString> {
        // Run only for failures, so an odd message does not spoil a successful answer. With
        // {"code":5,"data":"sold out"} the data text becomes the message; with neither present
        // there is none.
        const auto it = answer.find("message");
        if (it != answer.end() && !it->is_null()) {
            if (!it->is_string()) throw UnknownFailure{QStringLiteral("the answer's message is not a text")};
            return QString::fromStdString(it->get<std::string>());
        }
        if (data.is_null()) return std::nullopt;
        if (!data.is_string())
            throw UnknownFailure{QStringLiteral("the answer has no message and its data is not a text")};
        return QString::fromStdString(data.get<std::string>());
    };
    // An upload's error carries no data, whatever the answer held.
    const Json errorData = style == Style::upload ? Json() : data;

    Decision decision;
    if (!code) {
        // An answer without a code counts as a success in the callback style and is handed over
        // whole, not just its data. In the other styles it is an error whose code is the text
        // "null".
        if (style == Style::callback) {
            decision.value = answer;
            return decision;
        }
        const auto message = messageOf();
        HttpLog::debug(QStringLiteral("请求服务器出错：") + message.value_or(QStringLiteral("null")));
        decision.error = HttpError(QStringLiteral("null"), message, errorData);
        return decision;
    }
    if (*code == 0) {
        if (style == Style::upload) {
            // An upload's answer may give its result in a top-level `url`, which is used only when
            // `data` is null or absent.
            decision.value = data.is_null() && answer.contains("url") ? answer.at("url") : data;
        } else if (returnBaseModel) {
            // Rebuilt from three members, so anything else in the answer does not reach the
            // caller, and a missing message appears as null.
            Json model = Json::object();
            model["code"] = 0;
            model["data"] = data;
            model["message"] = answer.contains("message") ? answer.at("message") : Json();
            decision.value = std::move(model);
        } else {
            decision.value = data;
        }
        return decision;
    }
    if (*code == -1) {
        // The session is no longer valid: said once per answer, whatever else is wrong with it.
        const auto message = messageOf();
        HttpSession::postUnauthorized(message);
        HttpLog::debug((style == Style::callback ? QStringLiteral("请求服务器异常： data = ")
                                                 : QStringLiteral("请求服务器出错：")) +
                       message.value_or(QStringLiteral("null")));
        decision.error = HttpError(QStringLiteral("-1"), message, errorData);
        return decision;
    }
    const auto message = messageOf();
    HttpLog::debug(QStringLiteral("请求服务器出错：") + message.value_or(QStringLiteral("null")));
    // The code travels as text: 1007 arrives as "1007".
    decision.error = HttpError(codeText, message, errorData);
    return decision;
}

HttpError HttpManager::_transportError(const TransportFailure& failure, Style style) const
{
    HttpLog::debug(QStringLiteral("请求出错：") + failure.toString());
    // A 401 may carry the back end's envelope, whose code and message then replace the general
    // text. Any other failure, including other bad statuses, is translated by its kind at the end.
    if (failure.kind == TransportFailureKind::badResponse && failure.statusCode == 401) {
        const Json body = JsonText::parseOrDiscard(std::string_view(failure.body.constData(), failure.body.size()));
        if (!body.is_discarded() && body.is_object()) {
            HttpLog::debug(QStringLiteral("请求服务器异常： data = ") + HttpLog::maskedText(body));
            std::optional<QString> code;
            // The code becomes text: 40101 gives "40101", and a string stays without quotes. When
            // it is absent, an upload gets the text "null" and the other styles no code at all.
            const Json bodyCode = body.contains("code") ? body.at("code") : Json();
            if (!bodyCode.is_null())
                code = parameterText(bodyCode);
            else if (style == Style::upload)
                code = QStringLiteral("null");
            std::optional<QString> message;
            if (body.contains("message") && body.at("message").is_string())
                message = QString::fromStdString(body.at("message").get<std::string>());
            return HttpError(code, message);
        }
        // The body was no JSON object, for example an HTML page, so a fixed code and a translated
        // text are used.
        HttpLog::debug(QStringLiteral("请求服务器异常：权限验证失败 ： data = ") + HttpLog::maskedText(failure.body));
        return HttpError(QStringLiteral("401"), httpText("str_qxyzsb"));
    }
    return HttpError::fromTransportError(failure);
}

// The reason goes to the log only; the caller gets the general translated text.
HttpError HttpManager::_unknownError(const QString& reason) const
{
    HttpLog::debug(QStringLiteral("未知异常出错：") + reason);
    return HttpError(QStringLiteral("UNKNOWN"), httpText("str_wlycqshcs"));
}

// Used for a download's first address and for redirect targets, so both obey one rule: an absolute
// address with a host, over https, or over http to this machine.
bool HttpManager::isAcceptableAddress(const QUrl& address)
{
    const QString scheme = address.scheme().toLower();
    return address.isValid() && !address.isRelative() && !address.host().isEmpty() &&
           (scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopbackHost(address.host())));
}

// No name is looked up: apart from localhost only a literal loopback IP address counts. Any other
// name leaves QHostAddress null and gives false, even if it would resolve to this machine.
bool HttpManager::isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}
