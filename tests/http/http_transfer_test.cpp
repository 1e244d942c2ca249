// Upload, download and the user-agreement page.

#include "http/http_texts.h"
#include "http_fixture.h"

#include <QDir>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QFile>
#include <QTemporaryDir>

using namespace std::chrono_literals;

namespace {

// The QFile closes when this returns, which flushes the bytes, so the path can be read at once.
// The caller's QTemporaryDir must outlive each use of the path, because its destructor removes the
// directory with its contents.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

}  // namespace

// ---- upload ----------------------------------------------------------------------------

TEST_F(HttpFixture, AnUploadSendsItsFieldsAndFileAndYieldsTheAddress)
{
    QTemporaryDir dir;
    // The explicit length counts 4 raw bytes plus 18 characters of text. The leading bytes are not
    // valid UTF-8, so a body that passed through a text conversion on its way would no longer
    // match the comparison below.
    const QByteArray picture("\xff\xd8\xff\xe0 not really a jpeg", 22);
    const QString path = writeFile(dir, QStringLiteral("logo.jpg"), picture);
    server.on("POST", "api/upload", ScriptedAnswer::ok("https://cdn.example/logo.jpg"));

    MultipartForm form;
    form.addFile("file", path, "logo.jpg", "image/jpg").addField("type", "image/jpg").addField("modType", "shop");
    const auto awaited = await(manager().uploadAsync<QString>(form, QStringLiteral("api/upload")));
    ASSERT_TRUE(awaited.value) << awaited.error->toString().toStdString();
    EXPECT_EQ(*awaited.value, QStringLiteral("https://cdn.example/logo.jpg"));

    const RecordedRequest request = server.lastRequest();
    EXPECT_EQ(request.method, "POST");
    // The form's fields have to travel as parts of the body, so nothing may show up in the query
    // string.
    EXPECT_TRUE(request.query.empty());
    // The pointer is null when no such part arrived, hence a fatal check before the dereferences
    // that follow.
    ASSERT_NE(request.part("file"), nullptr);
    EXPECT_EQ(request.part("file")->content, picture.toStdString());
    EXPECT_EQ(request.part("file")->filename, "logo.jpg");
    EXPECT_EQ(request.part("file")->contentType, "image/jpg");
    ASSERT_NE(request.part("modType"), nullptr);
    EXPECT_EQ(request.part("modType")->content, "shop");
    EXPECT_EQ(request.header("deviceplatform"), "android");
}

// Runs one upload per row against the same route and checks how the answer's body and HTTP status
// become either a value or an error's code and message.
TEST_F(HttpFixture, AnUploadDecidesItsOwnColumnOfTheEnvelopeTable)
{
    struct Row
    {
        const char* name;
        ScriptedAnswer answer;
        // A row sets either this or the code and message pair; the loop picks its checks by
        // whether this is set.
        std::optional<Json> value;
        std::optional<QString> code;
        std::optional<QString> message;
    };
    const QString unknown = httpText("str_wlycqshcs");
    // Two rows show the fallbacks. With code 0 and a null data the url "u" becomes the value. With
    // no code at all, a status of 0 does not count as success: the error code is the text "null"
    // and the message is taken from data, "d". An empty 500 has no envelope to read, so it yields
    // HTTP_ERROR with a fixed text.
    const std::vector<Row> rows = {
        {"data", ScriptedAnswer::json(Json::parse(R"({"code":0,"data":"d","url":"u"})")), Json("d"), {}, {}},
        {"url when data is absent",
         ScriptedAnswer::json(Json::parse(R"({"code":0,"data":null,"url":"u"})")),
         Json("u"),
         {},
         {}},
        {"status is not read", ScriptedAnswer::json(Json::parse(R"({"status":0,"data":"d"})")), std::nullopt, "null",
         "d"},
        {"failure without data", ScriptedAnswer::json(Json::parse(R"({"code":9,"message":"m","data":[1]})")),
         std::nullopt, "9", "m"},
        {"session no longer valid", ScriptedAnswer::json(Json::parse(R"({"code":-1,"message":"m"})")), std::nullopt,
         "-1", "m"},
        {"401 without code", ScriptedAnswer::json(Json::parse(R"({"message":"m"})"), 401), std::nullopt, "null", "m"},
        {"500", ScriptedAnswer::empty(500), std::nullopt, "HTTP_ERROR", httpText("str_fwqycqshcs")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Registering the route again gives this row its own answer in place of the previous
        // row's.
        server.on("POST", "api/upload", row.answer);
        const Reported reported = awaitJson(
            manager().uploadAsync(MultipartForm().addField("type", "image/jpg"), QStringLiteral("api/upload")));
        if (row.value) {
            ASSERT_FALSE(reported.error) << reported.error->toString().toStdString();
            EXPECT_EQ(*reported.value, *row.value);
        } else {
            expectError(reported, row.code, row.message);
        }
    }
    // The count runs over the whole table, so exactly one notice may come from the seven uploads.
    // The code -1 row and the HTTP 401 row therefore must not both raise one.
    EXPECT_EQ(unauthorizedCount(), 1);
}

// Adding a file that does not exist is no error in itself. The failure arrives through the awaited
// result, like that of a sent upload, and the request count shows that nothing reached the server.
TEST_F(HttpFixture, AnUploadOfAMissingFileFailsWithoutSending)
{
    MultipartForm form;
    form.addFile("file", "/nonexistent/picture.jpg", "picture.jpg", "image/jpg");
    expectError(awaitJson(manager().uploadAsync(form, QStringLiteral("api/upload"))), "UNKNOWN",
                httpText("str_wlycqshcs"));
    EXPECT_EQ(server.requestCount(), 0u);
}

// ---- download --------------------------------------------------------------------------

TEST_F(HttpFixture, ADownloadWritesTheFileReportsProgressAndSendsNoSessionHeader)
{
    // A session is set up first, since the missing headers checked at the end would prove nothing
    // without a token and a shop to send. The refresh comes after both values are stored.
    SpUtil::putString(QStringLiteral("accessToken"), QStringLiteral("tok-secret"));
    SpUtil::putInt(QStringLiteral("shopId"), 101);
    manager().onRefreshCookies();

    QByteArray installer(300 * 1024, '\0');
    // As 7 and 256 share no factor, the pattern runs through all 256 byte values before it
    // repeats: index 36 gives 252, index 37 gives 259, which wraps to 3. Zero bytes and line-end
    // bytes are thus among the content that must survive unchanged.
    for (int i = 0; i < installer.size(); ++i) installer[i] = static_cast<char>(i * 7);
    server.on("GET", "files/zarvek_pos.exe",
              ScriptedAnswer::text(installer.toStdString(), 200, "application/octet-stream"));
    QTemporaryDir dir;
    const QString savePath = dir.filePath(QStringLiteral("zarvek_pos.exe"));

    std::vector<std::pair<qint64, qint64>> progress;
    bool fileCompleteAtLastStep = false;
    std::optional<QString> saved;
    std::optional<HttpError> error;
    manager().download(
        server.url(QStringLiteral("files/zarvek_pos.exe")), savePath,
        [&](qint64 received, qint64 total) {
            progress.emplace_back(received, total);
            // The size is taken inside the callback because the rule concerns that moment: when
            // received equals total, the full file must already be at its final path. A check
            // after the download ended could not tell the difference.
            if (received == total) fileCompleteAtLastStep = QFileInfo(savePath).size() == total;
        },
        [&](const QString& path) { saved = path; }, [&](const HttpError& e) { error = e; });
    // Waiting for either outcome lets a failure end the wait at once instead of running into the
    // timeout.
    ASSERT_TRUE(waitUntil([&] { return saved || error; }));
    ASSERT_FALSE(error) << error->toString().toStdString();
    EXPECT_EQ(*saved, savePath);

    QFile file(savePath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), installer);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), std::make_pair(qint64(installer.size()), qint64(installer.size())));
    EXPECT_TRUE(fileCompleteAtLastStep);
    // The closing step of 307200 out of 307200 must be reported once, not repeated when the
    // download finishes.
    EXPECT_EQ(std::count_if(progress.begin(), progress.end(), [](const auto& p) { return p.first == p.second; }), 1);
    // Equal neighbours are allowed; the received count just may not go backwards.
    for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_LE(progress[i - 1].first, progress[i].first);

    const RecordedRequest request = server.lastRequest();
    EXPECT_FALSE(request.hasHeader("access-token"));
    EXPECT_FALSE(request.hasHeader("shop-id"));
}

// All rows share one save path, and each must leave it empty, so a file left by one row would also
// fail the rows after it.
TEST_F(HttpFixture, AFailedDownloadLeavesNoFile)
{
    QTemporaryDir dir;
    const QString savePath = dir.filePath(QStringLiteral("zarvek_pos.exe"));
    struct Row
    {
        const char* name;
        QString url;
        QString code;
        // Tells whether the request reaches the server at all; the last two addresses are refused
        // before anything is sent.
        bool sent;
    };
    server.on("GET", "files/missing", ScriptedAnswer::text("gone", 404));
    server.on("GET", "files/cut", ScriptedAnswer::dropped());
    // The relative address names a route that the server does have, so a request count of zero
    // shows that no base address is put in front of it.
    const std::vector<Row> rows = {
        {"404", server.url(QStringLiteral("files/missing")), QStringLiteral("HTTP_ERROR"), true},
        {"dropped", server.url(QStringLiteral("files/cut")), QStringLiteral("UNKNOWN"), true},
        {"plain http to another host", QStringLiteral("http://example.com/zarvek_pos.exe"), QStringLiteral("UNKNOWN"),
         false},
        {"relative address", QStringLiteral("files/missing"), QStringLiteral("UNKNOWN"), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Clearing here makes the count below belong to this row alone.
        server.clearRequests();
        std::optional<HttpError> error;
        bool succeeded = false;
        manager().download(
            row.url, savePath, {}, [&](const QString&) { succeeded = true; }, [&](const HttpError& e) { error = e; });
        ASSERT_TRUE(waitUntil([&] { return succeeded || error; }));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, row.code);
        EXPECT_FALSE(QFile::exists(savePath));
        // Exactly one request is expected even for the dropped connection, so a failed download is
        // not repeated on its own.
        EXPECT_EQ(server.requestCount(), row.sent ? 1u : 0u);
    }
}

// A download asks for its file uncoded. A server that codes it anyway is
// refused: cut short, the coded stream would decode without complaint (and be
// taken as whole); whole, the file would hold the coded bytes. An ordinary
// call still takes a coded answer, decoded.
TEST_F(HttpFixture, ADownloadTakesNoCodedAnswerAndAnOrdinaryCallDoes)
{
    std::string installer;
    // The changing number keeps the text from being one repeated block, while it still compresses.
    // The loop stops at the first length of at least 262144 bytes.
    for (int i = 0; installer.size() < 256 * 1024; ++i) installer += "section " + std::to_string(i % 997) + ";";
    const ScriptedAnswer coded = ScriptedAnswer::gzipped(installer, "application/octet-stream");
    ScriptedAnswer cut = coded;
    // The cut is measured on the coded body, not on the text it decodes to.
    cut.cutAt(coded.body.size() / 2);
    QTemporaryDir dir;
    const QString savePath = dir.filePath(QStringLiteral("zarvek_pos.exe"));
    const std::pair<const char*, ScriptedAnswer> rows[] = {{"gzip cut at half its length", cut}, {"whole gzip", coded}};
    for (const auto& [name, answer] : rows) {
        SCOPED_TRACE(name);
        server.on("GET", "files/zarvek_pos.exe", answer);
        std::optional<HttpError> error;
        bool succeeded = false;
        manager().download(
            server.url(QStringLiteral("files/zarvek_pos.exe")), savePath, {}, [&](const QString&) { succeeded = true; },
            [&](const HttpError& e) { error = e; });
        ASSERT_TRUE(waitUntil([&] { return succeeded || error; }));
        EXPECT_FALSE(succeeded);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, QStringLiteral("UNKNOWN"));
        EXPECT_FALSE(QFile::exists(savePath));
        EXPECT_EQ(server.lastRequest().header("accept-encoding"), "identity");
    }

    // Both members must come back equal after decoding, so a shortened or still coded body would
    // show up in the comparison.
    const Json data = {{"name", installer.substr(0, 20000)}, {"n", 7}};
    server.on("GET", "api/coded", ScriptedAnswer::gzipped(Json{{"code", 0}, {"message", "ok"}, {"data", data}}.dump()));
    const Reported reported = call(Method::get, QStringLiteral("api/coded"));
    ASSERT_TRUE(reported.done);
    ASSERT_FALSE(reported.error) << reported.error->toString().toStdString();
    EXPECT_EQ(*reported.value, data);
    // This looks for gzip anywhere in the header, since the header may list other codings beside
    // it.
    EXPECT_NE(server.lastRequest().header("accept-encoding").find("gzip"), std::string::npos);
}

// The server is still up and reachable, so a request count of zero shows that the connection state
// is checked before sending. Error is the single callback given, and the wait depends on it.
TEST_F(HttpFixture, ADownloadWithoutConnectionReportsTheFixedText)
{
    setConnected(false);
    std::optional<HttpError> error;
    manager().download(server.url(QStringLiteral("files/x")), QDir::temp().filePath(QStringLiteral("x")), {}, {},
                       [&](const HttpError& e) { error = e; });
    ASSERT_TRUE(waitUntil([&] { return error.has_value(); }));
    EXPECT_EQ(error->code, QStringLiteral("NETWORK_ERROR"));
    EXPECT_EQ(error->message, QStringLiteral("网络异常，请稍后重试！"));
    EXPECT_EQ(server.requestCount(), 0u);
}

// ---- user-agreement page ------------------------------------------------------------------

TEST_F(HttpFixture, TheAgreementPageIsTextFor200EmptyForOther2xxAndAFailureOtherwise)
{
    // The body is plain HTML without an envelope and is returned as it stands. The Chinese
    // characters would come out wrong if the bytes were not decoded as UTF-8.
    server.on("GET", "static/clause.html", ScriptedAnswer::text("<h1>协议</h1>", 200, "text/html; charset=utf-8"));
    EXPECT_EQ(awaitTask(manager().getRawData()), QStringLiteral("<h1>协议</h1>"));
    EXPECT_EQ(server.lastRequest().path, "/static/clause.html");

    server.on("GET", "static/clause.html", ScriptedAnswer::empty(204));
    // Qt treats a null and an empty QString as equal here, so this accepts either.
    EXPECT_EQ(awaitTask(manager().getRawData()), QString());

    server.on("GET", "static/clause.html", ScriptedAnswer::text("missing", 404));
    // This call reports failure by throwing, unlike the downloads with their error callback. FAIL
    // leaves the test if nothing is thrown, and the HTTP status must be readable from the
    // exception.
    try {
        awaitTask(manager().getRawData());
        FAIL() << "a 404 must fail";
    } catch (const HttpTransportError& error) {
        EXPECT_EQ(error.failure().statusCode, 404);
    }
}

TEST_F(HttpFixture, ADownloadFollowsNoRedirectItWouldNotStartFrom)
{
    // A plain http address off loopback: this machine's own outside address.
    QString outside;
    // The loop does not stop at a match, so the last suitable address is used. IPv4 can go into
    // the URL below without brackets.
    for (const QHostAddress& address : QNetworkInterface::allAddresses())
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback()) outside = address.toString();
    if (outside.isEmpty()) GTEST_SKIP() << "no address off loopback";
    // This server would deliver a complete 7-byte file, so a redirect followed by mistake would
    // end in a visible success rather than in some other error.
    TricklingServer elsewhere("HTTP/1.1 200 OK\r\nContent-Length: 7\r\nConnection: close\r\n\r\n", "payload", 0ms,
                              true);
    const QString target = QStringLiteral("http://%1:%2/zarvek_pos.exe").arg(outside).arg(elsewhere.port());
    server.on("GET", "files/moved", ScriptedAnswer{302, "", "text/plain", {{"Location", target.toStdString()}}});
    server.on(
        "GET", "files/here",
        ScriptedAnswer{302, "", "text/plain", {{"Location", server.url(QStringLiteral("files/real")).toStdString()}}});
    server.on("GET", "files/real", ScriptedAnswer::text("installer", 200, "application/octet-stream"));

    QTemporaryDir dir;
    const QString savePath = dir.filePath(QStringLiteral("zarvek_pos.exe"));
    // Returns the error, or nothing on success. A timeout also returns nothing, but the failed
    // EXPECT has then marked the test; ASSERT cannot be used in a lambda that returns a value.
    const auto download = [&](const QString& path) {
        std::optional<HttpError> error;
        bool succeeded = false;
        manager().download(
            server.url(path), savePath, {}, [&](const QString&) { succeeded = true; },
            [&](const HttpError& e) { error = e; });
        EXPECT_TRUE(waitUntil([&] { return succeeded || error; }));
        return error;
    };
    // The refused redirect goes first, because the successful one writes to the same path and the
    // check for a missing file would then fail.
    const std::optional<HttpError> refused = download(QStringLiteral("files/moved"));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, QStringLiteral("UNKNOWN"));
    EXPECT_FALSE(QFile::exists(savePath));
    // Zero connections means the target was turned down before it was contacted, not after its
    // answer had been read.
    EXPECT_EQ(elsewhere.connections(), 0);

    // A redirect that stays where a download may start is followed.
    const std::optional<HttpError> followed = download(QStringLiteral("files/here"));
    ASSERT_FALSE(followed) << followed->toString().toStdString();
    QFile file(savePath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The content tells which server was reached: "installer" comes from files/real, while the
    // other server would have sent "payload".
    EXPECT_EQ(file.readAll(), QByteArray("installer"));
}

// The last argument of download is the bound in bytes: 10000 bytes are offered against 4096
// allowed. Passing the bound is an error that leaves no partial file, not a shortened success.
TEST_F(HttpFixture, ADownloadLargerThanItsBoundFails)
{
    server.on("GET", "files/big", ScriptedAnswer::text(std::string(10000, 'x'), 200, "application/octet-stream"));
    QTemporaryDir dir;
    const QString savePath = dir.filePath(QStringLiteral("zarvek_pos.exe"));
    std::optional<HttpError> error;
    bool succeeded = false;
    manager().download(
        server.url(QStringLiteral("files/big")), savePath, {}, [&](const QString&) { succeeded = true; },
        [&](const HttpError& e) { error = e; }, 4096);
    ASSERT_TRUE(waitUntil([&] { return succeeded || error; }));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, QStringLiteral("UNKNOWN"));
    EXPECT_FALSE(QFile::exists(savePath));
}
