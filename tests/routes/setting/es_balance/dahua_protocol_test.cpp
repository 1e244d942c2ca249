// DaHua scales over TCP against a fake scale on loopback: the PLU record, the
// hot-key frames and the label records byte for byte, the acknowledgement in
// pieces, late, missing or replaced by a closed stream, connection failures,
// and goods that cannot go to a scale left out and named.

#include "scale_fixture.h"

#include "support/fake_scales.h"

#include "routes/setting/es_balance/dahua/dahua_es_balance_connect_controller.h"
#include "routes/setting/es_balance/dahua/dahua_plu_handler.h"
#include "routes/setting/es_balance/dahua/dahua_transform_controllers.h"

#include <QTcpServer>

namespace {

// The connection under test is a single shared instance behind
// DaHuaEsBalanceConnectController::instance(), while the scale, the outcome and the owner belong
// to one test. SetUp points the settings at this test's scale, and TearDown closes the shared
// connection so that no test starts with the last one's.
class DaHuaTest : public ScaleTest
{
protected:
    void SetUp() override
    {
        ScaleTest::SetUp();
        // The scale has to exist before the settings are written, because its port is known only
        // once it listens.
        scale = std::make_unique<FakeDaHuaScale>();
        setSettings([&](EsBalanceSettings& s) { s.daHuaPort = scale->port(); });
    }
    void TearDown() override
    {
        // Closing comes before the scale is destroyed, so the shared connection is ended from the
        // station's side and not by its peer vanishing. A connection left open here would still be
        // there when the next test's upload starts.
        DaHuaEsBalanceConnectController::instance()->closeConnect();
        scale.reset();
        ScaleTest::TearDown();
    }
    std::vector<QByteArray> writes() const { return scale->records(); }

    // An upload of a transfer the test owns, as a page owns its transfers.
    QCoro::Task<> uploadGoods(std::vector<DaHuaGoodsInfo> goods, const QString& ip = QStringLiteral("127.0.0.1"))
    {
        // The raw pointer is not leaked: the transfer is handed &owner and goes when the test's
        // owner does. This is a plain function, not a coroutine, so the task it returns is the
        // upload's own flow.
        auto* controller =
            new DaHuaEsBalanceTransformGoodsController(ip, outcome.onSuccess(), outcome.onFailure(), &owner);
        return controller->upload(std::move(goods));
    }

    std::unique_ptr<FakeDaHuaScale> scale;
    // Members are destroyed in reverse order, so owner and the transfers it holds go before the
    // outcome whose callbacks they were given. Moving owner above this line would turn that round.
    UploadOutcome outcome;
    QObject owner;
};

// The price is a decimal text such as "12.50", unlike the whole cents of the DingJian goods.
// std::nullopt stands for a goods without a price, which is not the same as the price "0": the
// first is refused, the second is sent.
DaHuaGoodsInfo goods(const char* name, const char* plu, std::optional<QString> price)
{
    return DaHuaGoodsInfo{QString::fromUtf8(name), QString::fromUtf8(plu), std::move(price)};
}

// Both values may be missing. With a plu the key carries that plu, without one it is made from the
// key's number, and with neither the place stays free.
WeightGoodsHotkeyModel hotKey(std::optional<std::string> plu, std::optional<int64_t> key)
{
    WeightGoodsHotkeyModel m;
    m.plu = std::move(plu);
    m.hotKey = key;
    return m;
}

QString repeat(const char* text, int times)
{
    return QString::fromLatin1(text).repeated(times);
}

// The parts add up to 94 bytes: "!0V0012A" (8), the plu again behind 000 as 0000012 (7), the price
// in cents 001250 (6), 000000001022 (12), 48 zeros, "B", the name's code 38272591 (8) and "CDE"
// with the line feed (4).
const QByteArray kAppleRecord =
    "!0V0012A0000012001250000000001022000000000000000000000000000000000000000000000000B38272591CDE\n";

}  // namespace

TEST(DaHuaRecords, PluRecordOfAppleIsByteExact)
{
    const QString record = DaHuaPluHandler::getPLUMessage(DaHuaPluHandler::formatPlu(QStringLiteral("12")),
                                                          QStringLiteral("12.50"), QStringLiteral("苹果"));
    EXPECT_EQ(record.toUtf8(), kAppleRecord);
    EXPECT_EQ(record.toUtf8().size(), 94);
}

TEST(DaHuaRecords, PluPriceAndNameFields)
{
    const struct
    {
        // Short numbers are padded with zeros to four digits and longer ones keep their length, so
        // 7 becomes 0007 and 12345 stays as it is. An empty or missing plu gives three zeros, not
        // four; the free places in the hot-key frames show the same 000.
        std::optional<QString> plu;
        const char* formatted;
    } plus[] = {{QStringLiteral("7"), "0007"},
                {QStringLiteral("12"), "0012"},
                {QStringLiteral("123"), "0123"},
                {QStringLiteral("12345"), "12345"},
                {QString(), "000"},
                {std::nullopt, "000"}};
    for (const auto& c : plus) EXPECT_EQ(DaHuaPluHandler::formatPlu(c.plu), QString::fromLatin1(c.formatted));

    const struct
    {
        // The price is turned into cents, rounded and padded to six digits: 3.456 becomes 346
        // cents and so 000346. Text that is no number and a missing price both come out as 000000,
        // the same as a real price of 0, so this function alone cannot tell them apart; refusal()
        // does that before an upload.
        std::optional<QString> price;
        const char* digits;
    } prices[] = {{QStringLiteral("12.5"), "001250"},    {QStringLiteral("0"), "000000"},
                  {QStringLiteral("9999.99"), "999999"}, {QStringLiteral("abc"), "000000"},
                  {QStringLiteral("3.456"), "000346"},   {std::nullopt, "000000"},
                  {QStringLiteral("5.00"), "000500"}};
    for (const auto& c : prices) EXPECT_EQ(DaHuaPluHandler::getFormatPrice(c.price), QString::fromLatin1(c.digits));

    const struct
    {
        // A character's code is its two GBK bytes, each less 160, as two decimal digits. 苹 is C6
        // BB, that is 198 and 187, which gives 38 and 27. Letters are first widened to their
        // full-width forms: a becomes ａ, A3 E1, and so 0365.
        QString name;
        const char* code;
    } names[] = {{QStringLiteral("苹果"), "38272591"},
                 {QStringLiteral("abc"), "036503660367"},
                 {QStringLiteral(" "), "0101"},
                 // A control character counts as a space; a character without a two-byte GBK form ends the name.
                 {QStringLiteral("\t苹果"), "010138272591"},
                 {QStringLiteral("猪肉\t五花"), "54774066010146692708"},
                 {QStringLiteral("猪肉😀五花"), "54774066"},
                 {QStringLiteral("净重"), "30275456"}};
    for (const auto& c : names)
        EXPECT_EQ(DaHuaPluHandler::getChineseCode(c.name).code, QString::fromLatin1(c.code)) << c.name.toStdString();
    // Besides the code, the result carries the text that was really coded. Here that is the
    // full-width a and b with the ideographic space between them, not the characters passed in.
    EXPECT_EQ(DaHuaPluHandler::getChineseCode(QStringLiteral("a b")).characters, QStringLiteral("ａ\u3000ｂ"));

    // A longer PLU moves every later field; a name that cannot be converted leaves "B" before "CDE".
    const QString longPlu =
        DaHuaPluHandler::getPLUMessage(QStringLiteral("12345"), QStringLiteral("1"), QStringLiteral("😀"));
    // Read from the left: "!0V", the plu 12345, "A", the plu again behind 000 as 00012345, and the
    // price 1 as 000100. With a four-digit plu the price begins at offset 15, here at 17, so a
    // reader of the record cannot count on fixed offsets.
    EXPECT_TRUE(longPlu.startsWith(QStringLiteral("!0V12345A00012345000100"))) << longPlu.toStdString();
    EXPECT_TRUE(longPlu.endsWith(QStringLiteral("BCDE\n")));
}

TEST(DaHuaRecords, HotKeyFrames)
{
    // Three records: plu 1, plu 25, and key 12 without a plu.
    const auto keys =
        DaHuaEsBalanceTransformHotKeyController::keyList({hotKey("1", 1), hotKey("25", 2), hotKey(std::nullopt, 12)});
    // The list has 71 places however few records come in, because the two frames hold 36 and 35
    // keys. Places without a record are empty optionals.
    ASSERT_EQ(keys.size(), 71u);
    const QStringList frames = DaHuaPluHandler::getHotKeyMessage(keys);
    ASSERT_EQ(frames.size(), 2);
    // Records take places in the order they are given, not by their key number: key 12 is the
    // third record and stands third, as 0012. Three keys and 33 free places make the 36 of the
    // first frame.
    EXPECT_EQ(frames[0], QStringLiteral("!0L00A000100250012") + repeat("000", 33) + QStringLiteral("B\n"));
    EXPECT_EQ(frames[1], QStringLiteral("!0L01A") + repeat("000", 35) + QStringLiteral("B\n"));

    // 71 four-digit keys: 152 and 148 bytes; 80 records send the first 71 alone.
    std::vector<WeightGoodsHotkeyModel> eighty;
    for (int i = 1; i <= 80; ++i)
        eighty.push_back(hotKey(QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')).toStdString(), i));
    const QStringList full =
        DaHuaPluHandler::getHotKeyMessage(DaHuaEsBalanceTransformHotKeyController::keyList(eighty));
    ASSERT_EQ(full.size(), 2);
    // Six bytes of head ("!0L00A"), 36 keys of four digits and the closing "B" with its line feed:
    // 6 + 144 + 2 = 152. The second frame has 35 keys, so 6 + 140 + 2 = 148.
    EXPECT_EQ(full[0].toUtf8().size(), 152);
    EXPECT_EQ(full[1].toUtf8().size(), 148);
    EXPECT_TRUE(full[1].endsWith(QStringLiteral("0071B\n")));
    const std::vector<WeightGoodsHotkeyModel> first71(eighty.begin(), eighty.begin() + 71);
    // Records 72 to 80 leave no trace: the frames equal those of the first 71 records, so the
    // surplus is dropped and neither starts a third frame nor overwrites an earlier key.
    EXPECT_EQ(DaHuaPluHandler::getHotKeyMessage(DaHuaEsBalanceTransformHotKeyController::keyList(first71)), full);

    // A key made from its number, and a record with neither stays free.
    const auto made = DaHuaEsBalanceTransformHotKeyController::keyList(
        {hotKey(std::nullopt, 7), hotKey(std::nullopt, 123), hotKey(std::nullopt, std::nullopt)});
    EXPECT_EQ(made[0], QStringLiteral("0007"));
    // A key number of three digits gives five characters, not four, so a frame holding such a key
    // is longer than the 152 or 148 bytes of the four-digit case.
    EXPECT_EQ(made[1], QStringLiteral("00123"));
    EXPECT_EQ(made[2], std::nullopt);

    // 400 entries: ten frames, 359 keys, the last frame with 35.
    const QStringList many =
        DaHuaPluHandler::getHotKeyMessage(std::vector<std::optional<QString>>(400, QStringLiteral("1234")));
    ASSERT_EQ(many.size(), 10);
    EXPECT_TRUE(many[9].startsWith(QStringLiteral("!0L09A")));
    // Nine frames of 36 keys and one of 35 make 359, so the last 41 of the 400 entries are not
    // sent. The length is again the head, the keys and the two closing bytes: 6 + 140 + 2 = 148.
    EXPECT_EQ(many[9].size(), 6 + 35 * 4 + 2);
}

TEST_F(DaHuaTest, GoodsUploadWritesOneRecordPerGoodsAndSucceedsOnce)
{
    // The task is kept in a variable because upload() returns at its first wait; the outcome is
    // then reached while outcome.wait() lets events run.
    auto run = uploadGoods({goods("苹果", "12", QStringLiteral("12.50")), goods("abc", "7", QStringLiteral("5.00"))});
    ASSERT_TRUE(outcome.wait());
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_EQ(outcome.failures, 0);
    ASSERT_EQ(writes().size(), 2u);
    EXPECT_EQ(writes()[0], kAppleRecord);
    EXPECT_EQ(writes()[1],
              QByteArray("!0V0007A0000007000500000000001022") + QByteArray(48, '0') + "B036503660367CDE\n");
    // By the time success is reported the connection is already closed, so a following upload
    // starts from a fresh one.
    EXPECT_FALSE(DaHuaEsBalanceConnectController::instance()->isConnected());
    // The counts are looked at again after pending events have run, since a second callback would
    // arrive only then and the checks above would miss it.
    flushEvents();
    EXPECT_EQ(outcome.successes + outcome.failures, 1);
}

TEST_F(DaHuaTest, AcknowledgementsAsTheScaleMaySendThem)
{
    using Reply = FakeDaHuaScale::Reply;
    const struct
    {
        const char* what;
        // Three goods are sent and the odd answer comes at the second, so a case shows both that
        // the first record went normally and whether the third still follows.
        Reply second;  // how the second of two records is answered
        bool succeeds;
    } cases[] = {
        {"split over chunks", Reply::split, true},
        {"after bytes that are not UTF-8", Reply::notUtf8First, true},
        {"late but in time", Reply::late, true},
        {"a lone 03", Reply::loneEnd, false},
        {"none", Reply::never, false},
        {"the stream closed", Reply::close, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh scale starts its list of records and its answer index at zero. Its port has to
        // be put into the settings again, or the upload would look for the scale just replaced.
        scale = std::make_unique<FakeDaHuaScale>();
        // A scale that stays silent is awaited until its time-out.
        setSettings([&](EsBalanceSettings& s) {
            s.daHuaPort = scale->port();
            awaitTimeOuts(s, c.second == Reply::never || c.second == Reply::loneEnd);
        });
        // The index counts records from 0, so 1 is the second goods. The policy is set before the
        // upload starts; set later, the first records might already have been answered.
        scale->policy = [&](int index) { return index == 1 ? c.second : Reply::whole; };
        outcome = UploadOutcome();
        auto run = uploadGoods({goods("苹果", "12", QStringLiteral("1")), goods("香蕉", "13", QStringLiteral("2")),
                                goods("梨", "14", QStringLiteral("3"))});
        ASSERT_TRUE(outcome.wait());
        flushEvents();
        EXPECT_EQ(outcome.successes, c.succeeds ? 1 : 0);
        EXPECT_EQ(outcome.failures, c.succeeds ? 0 : 1);
        if (!c.succeeds) {
            EXPECT_EQ(outcome.text, trKey(QStringLiteral("str_dzcczfsyc")));
            // Two records are on the scale: the first, which was acknowledged, and the second,
            // whose answer failed. The third must not follow, because a record goes out only after
            // the one before it was acknowledged.
            EXPECT_EQ(writes().size(), 2u) << "nothing is sent after the failed record";
        } else {
            EXPECT_EQ(writes().size(), 3u);
        }
        EXPECT_FALSE(DaHuaEsBalanceConnectController::instance()->isConnected());
    }
}

// A transfer deleted while it waits for an acknowledgement (its page closed):
// the connection closes, neither callback runs, nothing more is sent and the
// upload's flow ends instead of waiting for ever.
TEST_F(DaHuaTest, ATransferDeletedMidUploadClosesAndEndsQuietly)
{
    // The first record is acknowledged and the second never is, which holds the upload in its wait
    // for as long as the time-out allows. The deletion below falls into that wait.
    scale->policy = [](int index) { return index == 1 ? FakeDaHuaScale::Reply::never : FakeDaHuaScale::Reply::whole; };
    auto* controller = new DaHuaEsBalanceTransformGoodsController(QStringLiteral("127.0.0.1"), outcome.onSuccess(),
                                                                  outcome.onFailure(), &owner);
    auto run = controller->upload({goods("苹果", "12", QStringLiteral("1")), goods("香蕉", "13", QStringLiteral("2")),
                                   goods("梨", "14", QStringLiteral("3"))});
    // The second record must have reached the scale before the transfer is deleted. Deleted
    // sooner, it would be caught in some other wait and the count of two at the end would not
    // hold.
    ASSERT_TRUE(waitUntil([&] { return writes().size() == 2u; }));
    delete controller;
    // This is checked straight after the delete, with no events run in between, so the destructor
    // itself has to close the connection. The end of the flow and the scale's view of the close
    // may need the event loop and are waited for.
    EXPECT_FALSE(DaHuaEsBalanceConnectController::instance()->isConnected());
    ASSERT_TRUE(waitUntil([&] { return run.isReady(); }, kWaitLimit, "the flow's end"));
    ASSERT_TRUE(waitUntil([&] { return scale->peerClosed(); }));
    flushEvents();
    // Neither success nor failure is reported for a deleted transfer: the page that would receive
    // the callback may be gone as well.
    EXPECT_FALSE(outcome.ended());
    EXPECT_EQ(writes().size(), 2u);
}

// A transfer deleted at each of its waits (its page closed): every wait is
// long, so only the transfer's end can end it; the flow ends at once, neither
// callback runs and nothing more is sent.
TEST_F(DaHuaTest, ATransferDeletedAtAnyOfItsWaitsEndsItsFlow)
{
    FullTcpListener unanswered;
    constexpr int kLong = 60000;
    const struct
    {
        const char* wait;
        // This changes the settings for one case after the common ones have been set, so it names
        // just the wait that is to be long and leaves the earlier waits at zero.
        std::function<void(EsBalanceSettings&)> settings;
        size_t writesBefore;  // the records written when it is deleted
    } cases[] = {
        {"connecting", [&](EsBalanceSettings& s) { s.daHuaPort = unanswered.port(); }, 0},
        {"settling after the connection", [](EsBalanceSettings& s) { s.daHuaAfterConnectMs = kLong; }, 0},
        {"pausing before the first record",
         [](EsBalanceSettings& s) {
             s.daHuaAfterConnectMs = 0;
             s.daHuaBeforeFirstRecordMs = kLong;
         },
         0},
        {"pausing before a write", [](EsBalanceSettings& s) { s.daHuaAroundSendMs = kLong; }, 0},
        {"awaiting an acknowledgement", [](EsBalanceSettings& s) { s.daHuaAroundSendMs = 0; }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wait);
        scale = std::make_unique<FakeDaHuaScale>();
        scale->policy = [](int) { return FakeDaHuaScale::Reply::never; };
        setSettings([&](EsBalanceSettings& s) {
            s.daHuaPort = scale->port();
            s.daHuaConnectTimeoutMs = kLong;
            s.daHuaAfterConnectMs = 0;
            s.daHuaBeforeFirstRecordMs = 0;
            s.daHuaAroundSendMs = 0;
            s.daHuaAcknowledgementTimeoutMs = kLong;
            // The case's own change has to come last. Run before the lines above, its long wait
            // would be set back to 0, and the connecting case would have its port replaced by that
            // of the working scale.
            c.settings(s);
        });
        outcome = UploadOutcome();
        auto* controller = new DaHuaEsBalanceTransformGoodsController(QStringLiteral("127.0.0.1"), outcome.onSuccess(),
                                                                      outcome.onFailure(), &owner);
        auto run =
            controller->upload({goods("苹果", "12", QStringLiteral("1")), goods("香蕉", "13", QStringLiteral("2"))});
        // How far the flow has come is seen in one of two ways: by the records written, or, when
        // none are expected, by the connection standing. The connecting case has neither, since
        // its port is not the scale's, and goes straight on.
        if (c.writesBefore > 0) {
            ASSERT_TRUE(waitUntil([&] { return writes().size() == c.writesBefore; }));
        } else if (scale->port() == EsBalanceSettings::current().daHuaPort) {
            ASSERT_TRUE(waitUntil([&] { return DaHuaEsBalanceConnectController::instance()->isConnected(); }));
        }
        // The flow goes on to the wait under test, through the waits of no time before it.
        flushEvents(12);
        // The flow must still be waiting here. If it had already ended, the checks after the
        // delete would pass without showing that the deletion ended anything.
        ASSERT_FALSE(run.isReady());
        delete controller;
        EXPECT_FALSE(DaHuaEsBalanceConnectController::instance()->isConnected());
        ASSERT_TRUE(waitUntil([&] { return run.isReady(); }, kWaitLimit, "the flow's end"));
        flushEvents();
        EXPECT_FALSE(outcome.ended());
        EXPECT_EQ(writes().size(), c.writesBefore);
    }
}

TEST_F(DaHuaTest, ConnectionFailuresNameTheirCause)
{
    // Refused: a port nobody listens on any more.
    quint16 closedPort;
    {
        QTcpServer probe;
        // Port 0 lets the system choose a free port. The probe closes at the end of this block,
        // which leaves a number that was free a moment ago and has no listener, so the connection
        // is refused at once and not left to time out.
        probe.listen(QHostAddress::LocalHost, 0);
        closedPort = probe.serverPort();
    }
    setSettings([&](EsBalanceSettings& s) { s.daHuaPort = closedPort; });
    auto refused = uploadGoods({goods("苹果", "12", QStringLiteral("1"))});
    ASSERT_TRUE(outcome.wait());
    EXPECT_EQ(outcome.text, trKey(QStringLiteral("str_dzcljsb")));

    // Unreachable: the attempt gets no answer until the time-out.
    FullTcpListener full;
    setSettings([&](EsBalanceSettings& s) {
        s.daHuaPort = full.port();
        awaitTimeOuts(s);
    });
    outcome = UploadOutcome();
    auto unreachable = uploadGoods({goods("苹果", "12", QStringLiteral("1"))});
    ASSERT_TRUE(outcome.wait());
    EXPECT_EQ(outcome.text, trKey(QStringLiteral("str_ljcsqjcdzcipsfzq")));

    outcome = UploadOutcome();
    // A null address is a third cause with its own text. It is reported through the failure
    // callback like the others, so callers need no check of their own before they start an upload.
    auto noAddress = uploadGoods({goods("苹果", "12", QStringLiteral("1"))}, QString());
    ASSERT_TRUE(outcome.wait());
    EXPECT_EQ(outcome.text, trKey(QStringLiteral("str_dzcljspipdzwk")));
    EXPECT_EQ(outcome.failures, 1);
}

// A goods without a price or beyond the price field stays off the scale; the
// others go byte for byte and the end names what stayed behind. A list of none
// but such goods never connects.
TEST_F(DaHuaTest, GoodsThatDoNotFitARecordAreLeftOutAndNamed)
{
    const struct
    {
        // The field holds six digits of cents, so 9999.99 is the most it can take; 10000.00 would
        // need the seven digits 1000000 and push all later fields along. A missing price or "abc"
        // would come out as 000000 and sell the goods for nothing.
        std::optional<QString> price;
        const char* key;
    } cases[] = {{std::nullopt, "str_dzcspwjg"},
                 {QStringLiteral("10000.00"), "str_dzcspjgcc"},
                 {QStringLiteral("-0.01"), "str_dzcspjgcc"},
                 {QStringLiteral("abc"), "str_dzcspwjg"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.price.value_or(QStringLiteral("none")).toStdString());
        scale = std::make_unique<FakeDaHuaScale>();
        setSettings([&](EsBalanceSettings& s) { s.daHuaPort = scale->port(); });
        outcome = UploadOutcome();
        std::optional<QStringList> reported;
        auto controller = std::make_shared<DaHuaEsBalanceTransformGoodsController>(
            QStringLiteral("127.0.0.1"), outcome.onSuccess(), outcome.onFailure());
        // The hook is set before upload() is called. It is an optional list so that the test can
        // tell "never called" from "called with nothing skipped".
        controller->onGoodsSent = [&reported](const QStringList& skipped) { reported = skipped; };
        auto run = controller->upload({goods("苹果", "12", QStringLiteral("12.50")), goods("榴莲", "13", c.price),
                                       goods("abc", "7", QStringLiteral("5.00"))});
        ASSERT_TRUE(outcome.wait());
        EXPECT_EQ(outcome.successes, 1);
        ASSERT_EQ(writes().size(), 2u);
        EXPECT_EQ(writes()[0], kAppleRecord);
        EXPECT_EQ(writes()[1],
                  QByteArray("!0V0007A0000007000500000000001022") + QByteArray(48, '0') + "B036503660367CDE\n");
        ASSERT_TRUE(reported);
        ASSERT_EQ(reported->size(), 1);
        EXPECT_TRUE(reported->front().contains(QStringLiteral("榴莲"))) << reported->front().toStdString();
        // The text reported after the upload is the very text refusal() gives for the same goods,
        // so both places describe the goods alike.
        EXPECT_EQ(reported->front(), *DaHuaPluHandler::refusal(goods("榴莲", "13", c.price)));
    }

    scale = std::make_unique<FakeDaHuaScale>();
    setSettings([&](EsBalanceSettings& s) { s.daHuaPort = scale->port(); });
    outcome = UploadOutcome();
    // Both goods are refused, one without a price and one at 12345, which is 1234500 cents and one
    // digit too long. With nothing left to send, the refusals themselves become the failure text.
    auto run = uploadGoods({goods("榴莲", "13", std::nullopt), goods("山竹", "14", QStringLiteral("12345"))});
    ASSERT_TRUE(outcome.wait());
    EXPECT_EQ(outcome.failures, 1);
    ASSERT_TRUE(outcome.text);
    EXPECT_TRUE(outcome.text->contains(QStringLiteral("榴莲")));
    EXPECT_TRUE(outcome.text->contains(QStringLiteral("山竹")));
    flushEvents();
    EXPECT_EQ(scale->connections(), 0);
    // The edges of the field pass.
    EXPECT_EQ(DaHuaPluHandler::refusal(goods("a", "1", QStringLiteral("9999.99"))), std::nullopt);
    // Zero is a valid price when it is given as a number: it is written as 000000 on purpose. Just
    // the missing or unreadable price, which would look the same in the record, is refused.
    EXPECT_EQ(DaHuaPluHandler::refusal(goods("a", "1", QStringLiteral("0"))), std::nullopt);
}

TEST_F(DaHuaTest, EmptyGoodsListFailsAfterConnecting)
{
    auto run = uploadGoods({});
    ASSERT_TRUE(outcome.wait());
    // An empty list has its own failure text, unlike a list whose goods were all refused, where
    // the text names the goods.
    EXPECT_EQ(outcome.text, trKey(QStringLiteral("str_splbwk")));
    EXPECT_TRUE(writes().empty());
}

TEST_F(DaHuaTest, HotKeyUploadsFromThreeAndFromEightyRecords)
{
    std::vector<WeightGoodsHotkeyModel> eighty;
    for (int i = 1; i <= 80; ++i)
        eighty.push_back(hotKey(QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')).toStdString(), i));
    const std::vector<std::vector<WeightGoodsHotkeyModel>> uploads = {
        {hotKey("1", 1), hotKey("25", 2), hotKey(std::nullopt, 12)}, eighty};
    for (const auto& records : uploads) {
        scale = std::make_unique<FakeDaHuaScale>();
        setSettings([&](EsBalanceSettings& s) { s.daHuaPort = scale->port(); });
        outcome = UploadOutcome();
        auto controller = std::make_shared<DaHuaEsBalanceTransformHotKeyController>(
            QStringLiteral("127.0.0.1"), outcome.onSuccess(), outcome.onFailure());
        auto run = controller->upload(records);
        ASSERT_TRUE(outcome.wait());
        EXPECT_EQ(outcome.successes, 1);
        // The expected frames come from the same functions that DaHuaRecords.HotKeyFrames checks
        // against literal text. What is tested here is that the frames arrive unchanged and in
        // order.
        const QStringList expected =
            DaHuaPluHandler::getHotKeyMessage(DaHuaEsBalanceTransformHotKeyController::keyList(records));
        ASSERT_EQ(writes().size(), 2u);
        EXPECT_EQ(writes()[0], expected[0].toUtf8());
        EXPECT_EQ(writes()[1], expected[1].toUtf8());
    }
    // After the loop the scale is the one of the last round, so these are the lengths of the
    // frames made from eighty records.
    EXPECT_EQ(writes()[0].size(), 152);
    EXPECT_EQ(writes()[1].size(), 148);
}

TEST_F(DaHuaTest, LabelUploadsSendTheThirtyFiveRecordsOfEachType)
{
    setSettings([](EsBalanceSettings& s) {
        // The three settings end up in the records: the address in !0Z13 in the two-digit GBK code
        // (地 is 2156), the telephones in !0Z31 and !0Z32 as three-digit character codes (0 is 048,
        // 2 is 050, the hyphen 045).
        s.daHuaAddressCaption = QStringLiteral("地址：上海市");
        s.daHuaTelephone1 = QStringLiteral("021-12345678");
        s.daHuaTelephone2 = QStringLiteral("021-12345678");
    });
    // The !0Z records carry a two-digit number, "A", the text's code, a run of zeros and "B".
    // Chinese text uses the name code and ends in 0000, so 30275456 is 净重; plain characters use
    // three decimal digits and end in 000, so 040107103041 is (kg).
    QStringList expected = {
        QStringLiteral("!0T00A40300302060000000000000000003103180000000000000000000000000000000000003115183127183125053"
                       "130090000000000000000000000000000000000000000000000000307290700000007"),
        QStringLiteral(
            "!0R00A0000000302130313130330130000000000000000000000000000000000000000000000000000000000000000000319130000"
            "00000000000000030813000000032213000000000000000000000000000000000000000000000000000000000000"),
        QStringLiteral("!0Z01A414726032083271021715551195119070000B"),
        QStringLiteral("!0Z02A302754560000B"),
        QStringLiteral("!0Z03A210528590000B"),
        QStringLiteral("!0Z04A556028590000B"),
        QStringLiteral("!0Z05A20821951405338580000B"),
        QStringLiteral("!0Z06A1703544238580000B"),
        QStringLiteral("!0Z07A380454560000B"),
        QStringLiteral("!0Z08A351154560000B"),
        QStringLiteral("!0Z09A1703207044852894032619034634233219170000B"),
        QStringLiteral("!0Z10A421951352329230803262820421921400000B"),
        QStringLiteral("!0Z11A169255162570248103260318035603180314032131430000B"),
        QStringLiteral("!0Z12A2171271603260000B"),
        QStringLiteral("!0Z13A2156542303264147260342480000B"),
        QStringLiteral("!0Z14A405338580000B"),
        QStringLiteral("!0Z15A52100000B"),
        QStringLiteral("!0Z16A52100000B"),
        QStringLiteral("!0Z17A045000B"),
        QStringLiteral("!0Z18A045000B"),
        QStringLiteral("!0Z19A040000B"),
        QStringLiteral("!0Z20A107103000B"),
        QStringLiteral("!0Z21A040000B"),
        QStringLiteral("!0Z22A047107103000B"),
        QStringLiteral("!0Z23A041000B"),
        QStringLiteral("!0Z24A040107103041000B"),
        QStringLiteral("!0Z25A040107103041000B"),
        QStringLiteral("!0Z26A045000B"),
        QStringLiteral("!0Z27A045000B"),
        QStringLiteral("!0Z28A045000B"),
        QStringLiteral("!0Z29A045000B"),
        QStringLiteral("!0Z30A045000B"),
        QStringLiteral("!0Z31A048050049045049050051052053054055056000B"),
        QStringLiteral("!0Z32A048050049045049050051052053054055056000B"),
        QStringLiteral("!0O010503010502000100000100010001000000000000000001"),
    };
    ASSERT_EQ(expected.size(), 35);
    for (const LabelSize size : {LabelSize::LabelTypeA, LabelSize::LabelTypeB}) {
        scale = std::make_unique<FakeDaHuaScale>();
        setSettings([&](EsBalanceSettings& s) { s.daHuaPort = scale->port(); });
        outcome = UploadOutcome();
        auto controller = std::make_shared<DaHuaEsBalanceTransformLabelController>(
            QStringLiteral("127.0.0.1"), outcome.onSuccess(), outcome.onFailure());
        auto run = controller->upload(size);
        ASSERT_TRUE(outcome.wait());
        EXPECT_EQ(outcome.successes, 1);
        // Type B differs from type A in the first record alone; the other 34 are the same. The
        // sizes run A then B, so the list may be changed in place here.
        if (size == LabelSize::LabelTypeB)
            expected[0] =
                QStringLiteral("!0T00A403003020600000000000000000000000000000000000000000000000031031831151800000031271"
                               "83125053130090000000000000000000000000000000000000000000000000307290700000007");
        ASSERT_EQ(writes().size(), 35u);
        for (int i = 0; i < 35; ++i)
            EXPECT_EQ(writes()[static_cast<size_t>(i)], (expected[i] + QLatin1Char('\n')).toUtf8()) << i;
        // The list is shared by all uploads, and its first entry is the layout of the size sent
        // last. Sending B after A must replace that entry, or the count of 35 would grow.
        EXPECT_EQ(DaHuaConfiguration::LABEL_TEXT_LIST.first(), expected[0] + QLatin1Char('\n'));
    }
}
