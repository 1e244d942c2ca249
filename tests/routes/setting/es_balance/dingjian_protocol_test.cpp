// DingJian scales over UDP against a fake scale on loopback: the PLU frame
// byte for byte, the label frame lists and their checks, each upload end to
// end, a wrong or missing reply at each step, a stranger's datagrams, goods
// that cannot go to a scale left out and named, and the label picture's captions.

#include "scale_fixture.h"

#include "support/fake_scales.h"
#include "support/test_paths.h"

#include "routes/setting/es_balance/dingjian/data_convert_handler.h"
#include "routes/setting/es_balance/dingjian/dingjian_transform_controllers.h"
#include "routes/setting/es_balance/dingjian/label_data_creator.h"
#include "utils/hex_util.h"

#include <QFont>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QUdpSocket>

#include <cstdlib>
#include <sched.h>

#include <zlib.h>

namespace {

// The station receives on one fixed local port and the scale listens on two, one for greetings and
// goods and one for label frames. The settings carry all three, so production code finds the fake
// scale without being told that it is one.
class DingJianTest : public ScaleTest
{
protected:
    void SetUp() override
    {
        ScaleTest::SetUp();
        scale = std::make_unique<FakeDingJianScale>();
        // The number is kept because the tests use it in two ways: to see that the port is free
        // again after an upload, and to send datagrams to the station that it did not ask for.
        stationPort = freeUdpPort();
        setSettings([&](EsBalanceSettings& s) {
            s.dingJianLocalPort = stationPort;
            s.dingJianGreetingPort = scale->greetingPort();
            s.dingJianLabelPort = scale->labelPort();
        });
    }

    std::shared_ptr<DingJianTransformGoodsController> goodsController()
    {
        // No parent is given, so the shared pointer alone keeps the transfer alive. The test has
        // to hold it until the outcome is there, since a deleted transfer ends its upload without
        // a callback.
        return std::make_shared<DingJianTransformGoodsController>(QStringLiteral("127.0.0.1"),
                                                                  outcome.onSuccessWithText(), outcome.onFailure());
    }
    std::shared_ptr<DingJianTransformLabelController> labelController()
    {
        return std::make_shared<DingJianTransformLabelController>(QStringLiteral("127.0.0.1"),
                                                                  outcome.onSuccessWithText(), outcome.onFailure());
    }
    // A fresh scale, so that datagrams count from 0 again.
    void newScale()
    {
        scale = std::make_unique<FakeDingJianScale>();
        // The scale's two ports change with the new scale and the station's port does not. One
        // test's uploads therefore follow each other on the same local port, which works only if
        // the earlier upload has closed its socket.
        setSettings([&](EsBalanceSettings& s) {
            s.dingJianGreetingPort = scale->greetingPort();
            s.dingJianLabelPort = scale->labelPort();
        });
    }
    // The station's port is free again: the upload's socket is closed.
    bool stationPortFree() const
    {
        // The bind fails while another socket holds the port. The probe is local, so it gives the
        // port back on return and does not stand in the way of the next upload.
        QUdpSocket probe;
        return probe.bind(QHostAddress::AnyIPv4, stationPort);
    }

    std::unique_ptr<FakeDingJianScale> scale;
    quint16 stationPort = 0;
    UploadOutcome outcome;
};

// The price is a text of whole cents, so "1250" means 12.50. DaHua goods carry the same price as
// "12.50", and mixing the two up would be wrong by a factor of a hundred.
DingJianGoodsInfo dingJianGoods(const QString& name, const QString& barcode, const QString& cents)
{
    return DingJianGoodsInfo{name, barcode, cents};
}

// Taking ints allows values above 127 without a cast at the call, and zeros inside the list are
// kept. A QByteArray made from a plain literal would stop at the first zero.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values) out.append(static_cast<char>(v));
    return out;
}

QByteArray gunzip(const QByteArray& packed)
{
    z_stream stream{};
    // 16 added to the window bits makes zlib expect a gzip header and trailer, so data in the bare
    // zlib format is refused here.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return {};
    // The buffer is fixed at 65536 bytes. A longer text would not reach the end of the stream in
    // the single inflate call and would come back empty, like damaged data.
    QByteArray out(1 << 16, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&stream, Z_FINISH);
    out.resize(static_cast<qsizetype>(stream.total_out));
    inflateEnd(&stream);
    return result == Z_STREAM_END ? out : QByteArray();
}

// Holds the calling thread, and the threads it starts, to the core it runs on.
class OneCore
{
public:
    OneCore()
    {
        // The old mask is read before it is changed, so that the destructor can put it back.
        // Affinity 0 means the calling thread; threads started afterwards inherit the mask, and
        // those already running keep theirs.
        sched_getaffinity(0, sizeof m_before, &m_before);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        sched_setaffinity(0, sizeof one, &one);
    }
    ~OneCore() { sched_setaffinity(0, sizeof m_before, &m_before); }
    // A copy would restore the mask a second time, when it is destroyed, and could free the thread
    // from its core while the original still stands.
    OneCore(const OneCore&) = delete;
    OneCore& operator=(const OneCore&) = delete;

private:
    cpu_set_t m_before{};
};

QByteArray unhex(const QString& text)
{
    // Text that is not valid hex becomes an empty array, which then fails the caller's size check
    // or comparison instead of going unnoticed.
    return HexUtil::createUint8ListFromHexString(text).value_or(QByteArray());
}

}  // namespace

TEST(DingJianFrames, PluFrameIsByteExact)
{
    const QByteArray frame = DataConvertHandler::packDataPlu(DataConvertHandler::getPluBean(
        dingJianGoods(QStringLiteral("苹果"), QStringLiteral("12"), QStringLiteral("1250"))));
    // The frame starts as 128 zeros and only the filled places are set, so the comparison also
    // shows that the gaps between the fields stay zero.
    QByteArray expected(128, '\0');
    expected.replace(0, 5, bytes({0xCF, 0x00, 0x00, 0x00, 0x12}));
    expected.replace(5, 4, bytes({0xC6, 0xBB, 0xB9, 0xFB}));  // 苹果 in GBK
    // The price stands as packed decimal digits, two to a byte and filled from the right: 1250
    // cents are 00 00 12 50. The 12 at offset 63 is written in the same way as 00 00 00 12.
    expected.replace(46, 4, bytes({0x00, 0x00, 0x12, 0x50}));
    expected.replace(50, 4, bytes({4, 7, 1, 0x22}));
    expected.replace(63, 4, bytes({0x00, 0x00, 0x00, 0x12}));
    expected[127] = 0x3B;
    EXPECT_EQ(frame.toHex(), expected.toHex());
}

TEST(DingJianFrames, BcdNamesAndRefusals)
{
    EXPECT_EQ(DataConvertHandler::transToBcd(12, 4), bytes({0, 0, 0, 0x12}));
    EXPECT_EQ(DataConvertHandler::transToBcd(1250, 4), bytes({0, 0, 0x12, 0x50}));
    EXPECT_EQ(DataConvertHandler::transToBcd(123, 4), bytes({0, 0, 0x01, 0x23}));
    // Four bytes hold eight digits. A ninth does not cut the number short but turns all of it into
    // zeros, which on the scale would read as PLU 0 or as a price of nothing. That is why
    // refusal() has to turn such values away first.
    EXPECT_EQ(DataConvertHandler::transToBcd(123456789, 4), bytes({0, 0, 0, 0}));
    EXPECT_EQ(DataConvertHandler::transToBcd(0, 3), bytes({0, 0, 0}));

    // 23 Chinese characters are 46 GBK bytes: 20 of them (40 bytes) stand, the price is untouched.
    const QString longName = QStringLiteral("苹").repeated(23);
    const QByteArray frame = DataConvertHandler::packDataPlu(
        DataConvertHandler::getPluBean(dingJianGoods(longName, QStringLiteral("1"), QStringLiteral("350"))));
    // The name has the 41 bytes from offset 5 to 45, just ahead of the price at 46. Twenty
    // characters fill 40 of them, a 21st would need two more, and so the last byte stays zero.
    EXPECT_EQ(frame.mid(5, 41), QByteArray("\xC6\xBB").repeated(20) + QByteArray(1, '\0'));
    EXPECT_EQ(frame.mid(46, 4), bytes({0, 0, 0x03, 0x50}));
    // A name that ran past its field would show in these later bytes, so they are checked to be
    // zero after the longest kind of input.
    EXPECT_EQ(frame.mid(59, 4), QByteArray(4, '\0'));
    EXPECT_EQ(frame.mid(67, 60), QByteArray(60, '\0'));
    // An odd cut falls before a two-byte character: "a" + 20 characters is 41 bytes.
    EXPECT_EQ(DataConvertHandler::nameBytes(QStringLiteral("a") + QStringLiteral("苹").repeated(21)).size(), 41);
    // "ab" and 19 characters make 2 + 38 = 40 bytes. The next character would end at 42, beyond
    // the 41 that fit, and is dropped whole rather than halved.
    EXPECT_EQ(DataConvertHandler::nameBytes(QStringLiteral("ab") + QStringLiteral("苹").repeated(21)).size(), 40);

    const DingJianGoodsInfo shortBarcode{std::nullopt, QStringLiteral("7"), std::nullopt};
    EXPECT_EQ(shortBarcode.formatBarcode(), QStringLiteral("0007"));
    // A missing barcode is formatted as 0000, which looks like a number although there is none.
    // Goods without a barcode therefore have to be refused before formatting.
    EXPECT_EQ(DingJianGoodsInfo{}.formatBarcode(), QStringLiteral("0000"));

    const struct
    {
        // What counts is the value and not the length of the text: 00000000012 has eleven digits
        // but is 12 and passes, while 123456789 needs a ninth digit and is refused. Empty,
        // negative and non-numeric texts are refused as well.
        const char* barcode;
        const char* cents;
        bool refused;
    } cases[] = {{"12", "1250", false},
                 {"99999999", "99999999", false},
                 {"00000000012", "1", false},
                 {"abc", "1", true},
                 {"", "1", true},
                 {"2200001000000", "1", true},
                 {"123456789", "1", true},
                 {"12", "100000000", true},
                 {"12", "-350", true},
                 {"12", "", true}};
    for (const auto& c : cases) {
        const auto refusal = DataConvertHandler::refusal(
            dingJianGoods(QStringLiteral("香蕉"), QString::fromLatin1(c.barcode), QString::fromLatin1(c.cents)));
        EXPECT_EQ(refusal.has_value(), c.refused) << c.barcode << " " << c.cents;
        if (refusal) {
            EXPECT_TRUE(refusal->contains(QStringLiteral("香蕉")));
        }
    }
}

TEST(DingJianFrames, LabelFrameListsHaveTheirStructureAndChecks)
{
    const struct
    {
        std::vector<SendParam> frames;
        // The count follows from the picture. It has one bit a dot, so 320 x 240 are 9600 bytes,
        // or 38 pieces of up to 256; with five frames before and three after that makes 46. For
        // 448 x 320 it is 70 pieces and 78 frames.
        size_t count;
        int width, height;
        int pictureBytes;
    } sizes[] = {{LabelDataCreator::create40X30(), 46, 320, 240, 9600},
                 {LabelDataCreator::create56X40(), 78, 448, 320, 17920}};
    for (const auto& s : sizes) {
        ASSERT_EQ(s.frames.size(), s.count);
        QByteArray picture;
        QByteArray packed;
        QString order;
        for (const SendParam& p : s.frames) {
            EXPECT_EQ(p.port, 5002);
            const QByteArray f = unhex(p.hexData);
            // Fifteen bytes are the head of 13 and the check of two with no data between them. The
            // test stops here on a shorter frame, because the lines below index into it.
            ASSERT_GE(f.size(), 15);
            quint8 sum = 0;
            // Byte 12 is the sum of the twelve bytes before it, kept to eight bits. It covers the
            // head alone; the data has its own CRC at the end.
            for (int i = 0; i < 12; ++i) sum = static_cast<quint8>(sum + static_cast<quint8>(f[i]));
            EXPECT_EQ(static_cast<quint8>(f[12]), sum);
            // The data length stands in bytes 10 and 11, high byte first, and must account for the
            // whole frame: 13 bytes of head, n of data and two of CRC. The CRC is also stored high
            // byte first.
            const int n = (static_cast<quint8>(f[10]) << 8) | static_cast<quint8>(f[11]);
            ASSERT_EQ(f.size(), 13 + n + 2);
            const QByteArray data = f.mid(13, n);
            const quint16 crc = LabelDataCreator::crc16Xmodem(data);
            EXPECT_EQ(static_cast<quint8>(f[13 + n]), crc >> 8);
            EXPECT_EQ(static_cast<quint8>(f[14 + n]), crc & 0xFF);
            const quint8 command = static_cast<quint8>(f[6]);
            // One letter for a frame's command turns the sequence into a text that can be compared
            // at once. An unknown command also becomes "d", and would then show as a letter too
            // many or in the wrong place.
            order += command == 0x03   ? QLatin1Char('g')
                     : command == 0x1E ? QLatin1Char('t')
                     : command == 0x1F ? QLatin1Char('p')
                                       : QLatin1Char('d');
            if (command == 0x03) {
                // The literal is split because a hex escape takes in as many hex digits as follow
                // it: written in one piece, the A and C of ACLAS would be read as part of the
                // number.
                EXPECT_EQ(data, QByteArray("\x0F"
                                           "ACLAS"));
            }
            if (command == 0x1E) {
                ASSERT_EQ(data.size(), 208);
                EXPECT_TRUE(data.startsWith("V1"));
                // Width and height are stored low byte first, the other way round from the length
                // in the head: 320 is 0x0140 and stands as 40 01.
                EXPECT_EQ(static_cast<quint8>(data[19]) | static_cast<quint8>(data[20]) << 8, s.width);
                EXPECT_EQ(static_cast<quint8>(data[21]) | static_cast<quint8>(data[22]) << 8, s.height);
                EXPECT_EQ(data[23], 7);
            }
            if (command == 0x1F) picture += data;
            if (command == 0x20) packed += data;
        }
        // Adding 255 rounds the division up, so a last piece of fewer than 256 bytes still counts
        // as a frame: 9600 / 256 is 37.5 and gives 38.
        const int pictureFrames = (s.pictureBytes + 255) / 256;
        EXPECT_EQ(order, QStringLiteral("gggtg") + QString(pictureFrames, QLatin1Char('p')) + QStringLiteral("gdd"));
        EXPECT_EQ(picture.size(), s.pictureBytes);
        EXPECT_NE(picture.count('\0'), picture.size()) << "the captions are printed";
        // The description text: gzip, UTF-8 with a byte-order mark, 11 lines.
        ASSERT_TRUE(packed.startsWith("\x1F\x8B\x08"));
        const QByteArray text = gunzip(packed);
        ASSERT_TRUE(text.startsWith("\xEF\xBB\xBF"));
        // The three bytes of the byte-order mark are skipped before splitting. The text ends in a
        // line feed, so the split gives one more, empty piece after the eleventh line.
        const QList<QByteArray> lines = text.mid(3).split('\n');
        ASSERT_EQ(lines.size(), 12);  // eleven lines, each ending in CR LF
        EXPECT_EQ(lines[0], QStringLiteral("%1,%2,0,0,0,0,0,\r").arg(s.width).arg(s.height).toUtf8());
        for (int i = 1; i <= 10; ++i) {
            EXPECT_TRUE(lines[i].endsWith(",\r"));
            EXPECT_EQ(lines[i].count(','), 50) << i;
        }
        EXPECT_TRUE(lines[10].contains("7031"));
    }
}

TEST_F(DingJianTest, GoodsUploadOfThreeSendsThreeFrames)
{
    const std::vector<DingJianGoodsInfo> goods = {
        dingJianGoods(QStringLiteral("苹果"), QStringLiteral("12"), QStringLiteral("1250")),
        dingJianGoods(QStringLiteral("香蕉"), QStringLiteral("20006"), QStringLiteral("698")),
        dingJianGoods(QStringLiteral("梨"), QStringLiteral("7"), QStringLiteral("350"))};
    auto controller = goodsController();
    auto run = controller->transformGoodsInfo(goods);
    ASSERT_TRUE(outcome.wait());
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_EQ(outcome.text, trKey(QStringLiteral("str_scspxxcg")));
    const std::vector<QByteArray> sent = scale->receivedAt(scale->greetingPort());
    // Two greetings come first and then a frame for each of the three goods. All five go to the
    // greeting port; the label port takes no part in a goods upload.
    ASSERT_EQ(sent.size(), 5u);
    // The length is given because the greeting ends in a zero byte, which would be lost if the
    // literal were read as a C string.
    EXPECT_EQ(sent[0], QByteArray("ACLAS\0", 6));
    EXPECT_EQ(sent[1], bytes({0x03, 0x05, 0x01, 0x04, 0x0C, 0x04, 0x03, 0x04, 0x01, 0x04, 0x00}));
    for (size_t i = 0; i < goods.size(); ++i)
        EXPECT_EQ(sent[2 + i], DataConvertHandler::packDataPlu(DataConvertHandler::getPluBean(goods[i])));
    EXPECT_TRUE(stationPortFree());
}

// A transfer deleted while it waits for the scale's answer (its page closed):
// the station's port is free at once, neither callback runs and the upload's
// flow ends instead of waiting for ever.
TEST_F(DingJianTest, ATransferDeletedMidUploadFreesThePortAndEndsQuietly)
{
    scale->policy = [this](int index, const QByteArray& received, quint16 port) -> std::optional<QByteArray> {
        if (index >= 2) return std::nullopt;  // the first goods frame stays unanswered
        return FakeDingJianScale::protocolAnswer(received, port, scale->labelPort());
    };
    // The transfer has this object as its parent, as in the application. Deleting the transfer by
    // hand takes it off the parent's list, so it is not deleted again when the page goes.
    QObject page;
    auto* controller = new DingJianTransformGoodsController(QStringLiteral("127.0.0.1"), outcome.onSuccessWithText(),
                                                            outcome.onFailure(), &page);
    auto run = controller->transformGoodsInfo(
        {dingJianGoods(QStringLiteral("苹果"), QStringLiteral("12"), QStringLiteral("1250")),
         dingJianGoods(QStringLiteral("梨"), QStringLiteral("7"), QStringLiteral("350"))});
    // Three datagrams are the two greetings and the first goods frame. That frame gets no answer,
    // so the transfer is now certain to be waiting when it is deleted.
    ASSERT_TRUE(waitUntil([&] { return scale->receivedAt(scale->greetingPort()).size() == 3u; }));
    delete controller;
    // The port is probed before any events run, so the destructor has to close the socket itself.
    // Left to a later event, the port would still be taken when a new page starts its upload.
    EXPECT_TRUE(stationPortFree());
    ASSERT_TRUE(waitUntil([&] { return run.isReady(); }, kWaitLimit, "the flow's end"));
    flushEvents();
    EXPECT_FALSE(outcome.ended());
    EXPECT_EQ(scale->receivedAt(scale->greetingPort()).size(), 3u);
}

TEST_F(DingJianTest, LabelUploadsSendEveryFrameOnce)
{
    for (const bool large : {false, true}) {
        newScale();
        outcome = UploadOutcome();
        const std::vector<SendParam> frames = large ? LabelDataCreator::create56X40() : LabelDataCreator::create40X30();
        auto controller = labelController();
        auto run = controller->transformLabel(frames);
        ASSERT_TRUE(outcome.wait());
        EXPECT_EQ(outcome.successes, 1);
        EXPECT_EQ(outcome.text, trKey(QStringLiteral("str_fsbqsjcg")));
        const std::vector<QByteArray> sent = scale->receivedAt(scale->labelPort());
        ASSERT_EQ(sent.size(), large ? 78u : 46u);
        for (size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(sent[i], unhex(frames[i].hexData)) << i;
        // A label upload sends one greeting, where a goods upload sends two. After it the frames
        // go to the other port, which is why the two ports are counted apart.
        EXPECT_EQ(scale->receivedAt(scale->greetingPort()).size(), 1u);
        EXPECT_TRUE(stationPortFree());
    }
}

TEST_F(DingJianTest, AWrongOrMissingReplyAtEachStepFails)
{
    // The length makes this an answer of one zero byte. It is a reply that arrives and is wrong,
    // not an empty one.
    const QByteArray wrong("\x00", 1);
    const auto answerAt = [](int step, std::optional<QByteArray> answer) -> FakeDingJianScale::Policy {
        // The step and the answer are captured by value, because the policy is kept by the scale
        // and runs long after answerAt has returned.
        return [step, answer](int index, const QByteArray& received, quint16 port) -> std::optional<QByteArray> {
            if (index == step) return answer;
            return FakeDingJianScale::protocolAnswer(received, port, 0);
        };
    };
    const struct
    {
        const char* what;
        // Steps count the datagrams the scale receives: 0 and 1 are the greetings, 2 and 3 the
        // frames of the two goods. Silence at step 0 is reported as a failed connection; silence
        // later, and a wrong reply at any step, as a failed transfer.
        int step;
        std::optional<QByteArray> answer;
        const char* key;
    } cases[] = {
        {"greeting answered 03", 0, QByteArray("\x03", 1), "str_scspxxsb"},
        {"greeting unanswered", 0, std::nullopt, "str_ljcsqjcdzcipsfzq"},
        {"second greeting answered A", 1, QByteArray("A"), "str_scspxxsb"},
        {"second greeting unanswered", 1, std::nullopt, "str_scspxxsb"},
        {"first frame answered wrongly", 2, wrong, "str_scspxxsb"},
        {"last frame unanswered", 3, std::nullopt, "str_scspxxsb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        newScale();
        // A case without an answer can end only through a time-out, so the setting follows from
        // whether there is an answer.
        setSettings([&](EsBalanceSettings& s) { awaitTimeOuts(s, !c.answer); });
        scale->policy = answerAt(c.step, c.answer);
        outcome = UploadOutcome();
        auto controller = goodsController();
        auto run = controller->transformGoodsInfo(
            {dingJianGoods(QStringLiteral("苹果"), QStringLiteral("12"), QStringLiteral("1")),
             dingJianGoods(QStringLiteral("梨"), QStringLiteral("13"), QStringLiteral("2"))});
        ASSERT_TRUE(outcome.wait());
        flushEvents();
        EXPECT_EQ(outcome.failures, 1);
        EXPECT_EQ(outcome.successes, 0);
        EXPECT_EQ(outcome.text, trKey(QString::fromLatin1(c.key)));
        EXPECT_TRUE(stationPortFree());
    }

    // Labels: a wrong reply, and silence after the greeting was answered.
    const struct
    {
        // Labels have a single greeting at step 0, so frames begin at step 1 and step 5 is the
        // fifth of them. As with goods, silence at the greeting has a text of its own and any
        // later trouble shares another.
        int step;
        std::optional<QByteArray> answer;
        const char* key;
    } labelCases[] = {{0, std::nullopt, "str_ljcsqjcdzcipsfzq"},
                      {0, QByteArray("\x03", 1), "str_fsbqsjsb"},
                      {5, wrong, "str_fsbqsjsb"},
                      {5, std::nullopt, "str_fsbqsjsb"}};
    for (const auto& c : labelCases) {
        newScale();
        setSettings([&](EsBalanceSettings& s) { awaitTimeOuts(s, !c.answer); });
        const quint16 labelPort = scale->labelPort();
        scale->policy = [c, labelPort](int index, const QByteArray& received,
                                       quint16 port) -> std::optional<QByteArray> {
            if (index == c.step) return c.answer;
            return FakeDingJianScale::protocolAnswer(received, port, labelPort);
        };
        outcome = UploadOutcome();
        auto controller = labelController();
        auto run = controller->transformLabel(LabelDataCreator::create40X30());
        ASSERT_TRUE(outcome.wait());
        EXPECT_EQ(outcome.failures, 1);
        EXPECT_EQ(outcome.text, trKey(QString::fromLatin1(c.key)));
    }
}

TEST_F(DingJianTest, OnlyTheScalesOwnAddressIsHeard)
{
    // Answers from another address are not the scale's: the greeting times out.
    setSettings([](EsBalanceSettings& s) { awaitTimeOuts(s); });
    scale->answerFromForeignAddress = true;
    auto controller = goodsController();
    auto run = controller->transformGoodsInfo(
        {dingJianGoods(QStringLiteral("苹果"), QStringLiteral("12"), QStringLiteral("1"))});
    ASSERT_TRUE(outcome.wait());
    EXPECT_EQ(outcome.text, trKey(QStringLiteral("str_ljcsqjcdzcipsfzq")));
    // The answers did come, but from the wrong address, so the transfer must not count itself as
    // connected.
    EXPECT_EQ(controller->connected, false);

    // A stranger's wrong byte in the middle of a working upload changes nothing.
    setSettings([](EsBalanceSettings& s) { awaitTimeOuts(s, false); });
    scale->answerFromForeignAddress = false;
    scale->policy = [this](int index, const QByteArray& received, quint16 port) {
        // The stranger's byte is sent before the scale's own answer is returned. It is the same
        // zero byte that ends an upload as a wrong reply when the scale sends it, so the success
        // below shows that the sender was looked at and not just the content.
        if (index == 1) scale->sendFromStranger(QByteArray("\x00", 1), stationPort);
        return FakeDingJianScale::protocolAnswer(received, port, scale->labelPort());
    };
    outcome = UploadOutcome();
    auto second = goodsController();
    auto run2 =
        second->transformGoodsInfo({dingJianGoods(QStringLiteral("苹果"), QStringLiteral("12"), QStringLiteral("1"))});
    ASSERT_TRUE(outcome.wait());
    EXPECT_EQ(outcome.successes, 1);
}

// A goods that would reach the scale as PLU 0 or at a wrong price stays off
// it; the others go byte for byte, and the end names what stayed behind. A
// list of none but such goods sends nothing.
TEST_F(DingJianTest, GoodsThatDoNotFitAFrameAreLeftOutAndNamed)
{
    const DingJianGoodsInfo apple = dingJianGoods(QStringLiteral("苹果"), QStringLiteral("12"), QStringLiteral("1250"));
    const DingJianGoodsInfo pear = dingJianGoods(QStringLiteral("梨"), QStringLiteral("7"), QStringLiteral("350"));
    const struct
    {
        const char* what;
        // These goods stand between two that fit, so the test sees that the upload goes on after a
        // skipped goods and that the order of the rest is kept.
        DingJianGoodsInfo unfit;
    } cases[] = {
        {"in-house code", dingJianGoods(QStringLiteral("自制腊肠"), QStringLiteral("A001"), QStringLiteral("3980"))},
        {"barcode beyond eight digits",
         dingJianGoods(QStringLiteral("散装花生"), QStringLiteral("2200001000000"), QStringLiteral("1600"))},
        {"no barcode", DingJianGoodsInfo{QStringLiteral("无码香菜"), std::nullopt, QStringLiteral("200")}},
        {"price beyond eight digits",
         dingJianGoods(QStringLiteral("金华火腿"), QStringLiteral("31"), QStringLiteral("100000000"))},
        {"no price", DingJianGoodsInfo{QStringLiteral("时价海鲜"), QStringLiteral("32"), std::nullopt}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        newScale();
        outcome = UploadOutcome();
        std::optional<QStringList> reported;
        auto controller = goodsController();
        controller->onGoodsSent = [&reported](const QStringList& skipped) { reported = skipped; };
        auto run = controller->transformGoodsInfo({apple, c.unfit, pear});
        ASSERT_TRUE(outcome.wait());
        EXPECT_EQ(outcome.successes, 1);
        const std::vector<QByteArray> sent = scale->receivedAt(scale->greetingPort());
        // Two greetings and the two goods that fit make four datagrams. The middle goods leaves no
        // frame behind, not even an empty one.
        ASSERT_EQ(sent.size(), 4u);
        EXPECT_EQ(sent[2], DataConvertHandler::packDataPlu(DataConvertHandler::getPluBean(apple)));
        EXPECT_EQ(sent[3], DataConvertHandler::packDataPlu(DataConvertHandler::getPluBean(pear)));
        ASSERT_TRUE(reported);
        ASSERT_EQ(reported->size(), 1);
        EXPECT_TRUE(reported->front().contains(c.unfit.name.value_or(QString()))) << reported->front().toStdString();
        EXPECT_TRUE(stationPortFree());
    }

    // Only unfit goods: nothing goes out, and the failure names them.
    newScale();
    outcome = UploadOutcome();
    auto controller = goodsController();
    auto run = controller->transformGoodsInfo({cases[0].unfit, cases[1].unfit});
    ASSERT_TRUE(outcome.wait());
    EXPECT_EQ(outcome.failures, 1);
    ASSERT_TRUE(outcome.text);
    EXPECT_TRUE(outcome.text->contains(QStringLiteral("自制腊肠")));
    EXPECT_TRUE(outcome.text->contains(QStringLiteral("散装花生")));
    flushEvents();
    // Not even a greeting is sent. Goods are sorted out before the upload opens its exchange, and
    // the events are flushed first so that a late datagram would be seen.
    EXPECT_TRUE(scale->received().empty());
    EXPECT_TRUE(stationPortFree());
}

namespace {

// The ink of a one-bit picture inside `box` (empty when there is none).
QRect dingJianInk(const QImage& picture, const QRect& box)
{
    QRect ink;
    // The bounds are inclusive, since QRect::bottom() and right() name the last row and column
    // inside the box. Uniting with an empty rectangle gives the other one, so the first dark dot
    // starts the result.
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (qGray(picture.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
    return ink;
}

// Whether `ink` is as wide as the whole of `text` drawn in some type whose ink
// is as high: a caption cut at its box's edge is narrower than that.
bool dingJianWholeCaption(const QString& text, const QRect& ink)
{
    // The type size used in the picture is not known here, so sizes from 4 to 64 pixels are tried
    // until one gives ink of the same height and width.
    for (int pixels = 4; pixels <= 64; ++pixels) {
        QImage image(800, 200, QImage::Format_Grayscale8);
        image.fill(Qt::white);
        {
            // The painter has its own block so that it has finished with the image before the dots
            // are read.
            QPainter painter(&image);
            // Smoothed edges would add grey dots that the one-bit picture cannot have, and the
            // measured ink would no longer compare.
            painter.setRenderHint(QPainter::TextAntialiasing, false);
            QFont font;
            font.setPixelSize(pixels);
            painter.setFont(font);
            painter.drawText(QRect(0, 0, 800, 200), Qt::AlignLeft | Qt::AlignVCenter, text);
        }
        const QRect whole = dingJianInk(image, image.rect());
        // One dot of height and two of width are allowed, as the same text may be rounded
        // differently at another place. A caption that lost a character at the edge falls short by
        // more than that at its height.
        if (std::abs(whole.height() - ink.height()) <= 1 && std::abs(whole.width() - ink.width()) <= 2) return true;
    }
    return false;
}

}  // namespace

// The picture as the scale gets it, rebuilt from the frames it received: the
// three captions stand whole, each inside its own box, and nothing else is drawn.
TEST_F(DingJianTest, TheLabelPictureShowsEachCaptionWholeInsideItsBox)
{
    const struct
    {
        bool large;
        int width, height;
        QRect boxes[3];
    } sizes[] = {{false, 320, 240, {QRect(12, 84, 80, 31), QRect(96, 84, 105, 31), QRect(203, 84, 84, 31)}},
                 {true, 448, 320, {QRect(23, 111, 117, 38), QRect(144, 111, 133, 39), QRect(283, 110, 135, 39)}}};
    const QString captions[] = {QStringLiteral("净重(kg)"), QStringLiteral("单价(元/kg)"), QStringLiteral("总价(元)")};
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.large ? "56 x 40" : "40 x 30");
        newScale();
        outcome = UploadOutcome();
        auto controller = labelController();
        auto run =
            controller->transformLabel(s.large ? LabelDataCreator::create56X40() : LabelDataCreator::create40X30());
        ASSERT_TRUE(outcome.wait());
        ASSERT_EQ(outcome.successes, 1);
        // The map sorts by packet number, so the picture is put together in its own order,
        // whatever order the frames were received in. A packet sent twice would replace itself and
        // not lengthen the picture.
        QMap<int, QByteArray> chunks;
        for (const QByteArray& f : scale->receivedAt(scale->labelPort())) {
            if (static_cast<quint8>(f[5]) != 0x98 || static_cast<quint8>(f[6]) != 0x1F) continue;
            const int packet = (static_cast<quint8>(f[7]) << 8) | static_cast<quint8>(f[8]);
            const int n = (static_cast<quint8>(f[10]) << 8) | static_cast<quint8>(f[11]);
            chunks.insert(packet, f.mid(13, n));
        }
        QByteArray bits;
        for (const QByteArray& chunk : chunks) bits += chunk;
        // Eight dots share a byte: 320 / 8 x 240 = 9600 and 448 / 8 x 320 = 17920. The test must
        // stop here on a shorter picture, as the loop below reads bits by position.
        ASSERT_EQ(bits.size(), s.width / 8 * s.height);
        QImage picture(s.width, s.height, QImage::Format_RGB32);
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                // Rows follow each other without padding, and the highest bit is the leftmost dot.
                // Dot x = 10 is in byte 1 of its row under the mask 0x80 >> 2, or 0x20. A set bit
                // is black.
                const bool set = static_cast<quint8>(bits[y * (s.width / 8) + x / 8]) & (0x80 >> (x % 8));
                picture.setPixel(x, y, set ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
            }
        picture.save(testBinDir() +
                     QStringLiteral("/../screenshots/dingjian_label_%1.png").arg(s.large ? "56x40" : "40x30"));

        // The boxes are painted white in a copy, so that measuring one caption is not disturbed by
        // wiping another. Any ink left at the end lies outside all three boxes.
        QImage rest = picture;
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(captions[i].toStdString());
            const QRect ink = dingJianInk(picture, s.boxes[i]);
            ASSERT_FALSE(ink.isEmpty());
            EXPECT_TRUE(dingJianWholeCaption(captions[i], ink)) << ink.width() << " x " << ink.height();
            for (int y = s.boxes[i].top(); y <= s.boxes[i].bottom(); ++y)
                for (int x = s.boxes[i].left(); x <= s.boxes[i].right(); ++x) rest.setPixel(x, y, qRgb(255, 255, 255));
        }
        EXPECT_TRUE(dingJianInk(rest, rest.rect()).isEmpty());
    }
}

TEST_F(DingJianTest, ExtraGreetingAnswersRunPastTheListAndFail)
{
    // The scale answers the greeting twice: one frame goes out ahead, and the
    // frame wanted after the last one is the failure.
    const quint16 labelPort = scale->labelPort();
    scale->policy = [this, labelPort](int index, const QByteArray& received,
                                      quint16 port) -> std::optional<QByteArray> {
        // This sends one answer at once and the return below sends the usual one, so a single
        // greeting is answered twice.
        if (index == 0) scale->sendAsScale(QByteArray("A"), stationPort);
        return FakeDingJianScale::protocolAnswer(received, port, labelPort);
    };
    auto controller = labelController();
    auto run = controller->transformLabel(LabelDataCreator::create40X30());
    ASSERT_TRUE(outcome.wait());
    EXPECT_EQ(outcome.text, trKey(QStringLiteral("str_fsbqsjyc")));
    // The two greeting answers release frames 1 and 2, and from then on the answer to frame k
    // releases frame k + 2. The answer to frame 45 asks for a 47th, which does not exist; by then
    // all 46 have gone out once.
    EXPECT_EQ(scale->receivedAt(labelPort).size(), 46u);
}

// A peer flooding from the scale's own address ends the upload with the scale
// named, whichever step the flood meets: taking the place of the scale's
// answer (its first datagram is then read as a wrong answer) or arriving in
// a pause after a right one. The flood and the station share one core, as on
// a busy till, where the station reads a few datagrams at a time.
TEST_F(DingJianTest, AFloodNamesTheScaleWhicheverStepItMeets)
{
    constexpr qint64 kGiB = qint64(1) << 30;
    // The guard stands before the loop because threads take over the mask when they start: the
    // scales and floods made below then share this core. It lasts to the end of the test and is
    // undone even when an ASSERT returns early.
    const OneCore oneCore;
    const struct
    {
        const char* what;
        bool labels;
        int at;         // the datagram the scale receives (from 0) when the flood starts
        bool answered;  // the scale answers that datagram before the flood
    } cases[] = {
        {"goods: in place of the greeting's answer", false, 0, false},
        {"goods: in place of the second greeting's answer", false, 1, false},
        {"goods: in place of the first frame's answer", false, 2, false},
        {"goods: in place of the last frame's answer", false, 3, false},
        {"goods: after the second greeting's answer", false, 1, true},
        {"labels: in place of the greeting's answer", true, 0, false},
        {"labels: in place of a frame's answer", true, 5, false},
        {"labels: after a frame's answer", true, 5, true},
    };
    for (const auto& c : cases) {
        // Small datagrams arrive in great numbers and large ones fill the receive buffer with few,
        // so both ways of being flooded are met.
        for (const int piece : {64, 8 * 1024}) {
            SCOPED_TRACE(testing::Message() << c.what << ", datagrams of " << piece << " bytes");
            newScale();
            std::unique_ptr<FloodingUdpPeer> flood;
            const quint16 labelPort = scale->labelPort();
            scale->policy = [&, labelPort](int index, const QByteArray& received,
                                           quint16 port) -> std::optional<QByteArray> {
                const std::optional<QByteArray> answer = FakeDingJianScale::protocolAnswer(received, port, labelPort);
                // Other datagrams are answered normally, and so is anything that arrives once the
                // flood runs. Without the second condition a further match would replace the
                // running flood by a new one.
                if (index != c.at || flood) return answer;
                // The right answer is sent by hand so that it leaves before the flood begins. The
                // policy then returns nothing, or the scale would answer the same datagram twice.
                if (c.answered && answer) scale->sendAsScale(*answer, stationPort);
                flood = std::make_unique<FloodingUdpPeer>(QHostAddress::LocalHost, stationPort,
                                                          QByteArray(piece, char(0xFE)), kGiB);
                return std::nullopt;
            };
            outcome = UploadOutcome();
            auto goods = goodsController();
            auto labels = labelController();
            // Both controllers are made and one is used, which lets the two kinds of upload share
            // a single task variable. The other one never sends.
            auto upload = c.labels
                              ? labels->transformLabel(LabelDataCreator::create40X30())
                              : goods->transformGoodsInfo(
                                    {dingJianGoods(QStringLiteral("苹果"), QStringLiteral("12"), QStringLiteral("1")),
                                     dingJianGoods(QStringLiteral("梨"), QStringLiteral("13"), QStringLiteral("2"))});
            ASSERT_TRUE(outcome.wait());
            flushEvents();
            // Without this check a case whose step is never reached could fail for some other
            // reason and be taken for a flood.
            EXPECT_TRUE(flood) << "the flood never started";
            EXPECT_EQ(outcome.failures, 1);
            EXPECT_EQ(outcome.successes, 0);
            // The text names the scale's address and is the same at all steps. It differs from the
            // wrong-answer text, although the flood's first datagram is a wrong answer too, so the
            // upload has to notice that more keeps coming.
            EXPECT_EQ(outcome.text, trArgs(QStringLiteral("str_dzcsjgd"), {QStringLiteral("127.0.0.1")}));
            // The flood is stopped before the port is probed and before the next round, which uses
            // the same station port and would otherwise start under the old flood.
            flood.reset();
            EXPECT_TRUE(stationPortFree());
        }
    }
}
