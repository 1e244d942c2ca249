// The byte layout of the five record types: count byte, then per field its
// index byte and its value in the store's tagged encoding.
#include "routes/common/database/hang_order_entity.h"
#include "routes/common/database/hang_order_goods_entity.h"
#include "routes/common/database/take_out_new_order_entity.h"
#include "routes/common/database/take_out_wait_receipt_order_entity.h"
#include "routes/common/database/test_entity.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Test data is written as plain ints, and each one is narrowed through uint8_t before the cast to
// char. A value above 127 therefore gives the intended byte whether char is signed or not: 200
// becomes C8 in hex. Only the low eight bits of a value outside 0 to 255 would be kept.
QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int value : values) bytes.append(static_cast<char>(static_cast<uint8_t>(value)));
    return bytes;
}

// The adapter can't be deduced from the record, so each call names it; the record type follows
// from the argument. Adapter and writer are made anew for each call, and no box or database file
// takes part.
template <typename Adapter, typename Record>
QByteArray layout(const Record& record)
{
    BoxWriter writer;
    Adapter().write(writer, record);
    return writer.bytes();
}

// The counterpart of layout. Whatever the adapter throws passes straight through to the test,
// which is what the wrong-kind and truncation tests rely on.
template <typename Adapter>
auto readBack(const QByteArray& bytes)
{
    BoxReader reader(bytes);
    return Adapter().read(reader);
}

// The text of an 8-byte little-endian integer value.
QByteArray integerValue(int64_t value)
{
    // Tag 2 stands before an integer, so 7 becomes the nine bytes 2, 7, 0, 0, 0, 0, 0, 0, 0.
    QByteArray bytes = bytesOf({2});
    // The shift is done on the unsigned value, which keeps the bit pattern of negative numbers: -3
    // gives FD and then seven times FF.
    for (int i = 0; i < 8; ++i) bytes.append(static_cast<char>((static_cast<uint64_t>(value) >> (8 * i)) & 0xFF));
    return bytes;
}

// Tag 4, a length of four bytes with the lowest first, then the text. Only the lowest length byte
// is filled in, so the text must stay under 256 bytes, counted in UTF-8 and not in characters.
// "A1" gives 4, 2, 0, 0, 0, 65, 49.
QByteArray textValue(const QByteArray& utf8)
{
    QByteArray bytes = bytesOf({4, static_cast<int>(utf8.size()), 0, 0, 0});
    return bytes + utf8;
}

}  // namespace

// An empty field isn't left out: it takes its index byte and tag 0, so eight empty fields need 1 +
// 8 * 2 = 17 bytes.
TEST(RecordLayout, EmptyHangOrderIsCountAndEightEmptyPairs)
{
    const QByteArray bytes = layout<HangOrderEntityAdapter>(HangOrderEntity());
    EXPECT_EQ(bytes, bytesOf({8, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0}));
    const HangOrderEntity back = readBack<HangOrderEntityAdapter>(bytes);
    // The records are compared through their text forms, which covers the printed fields in one
    // step; the next check asks three of them directly for a missing value.
    EXPECT_EQ(back.toString(), HangOrderEntity().toString());
    EXPECT_FALSE(back.orderId || back.cashierId || back.detailIds);
}

TEST(RecordLayout, WaitReceiptOrderBytesExactly)
{
    TakeOutWaitReceiptOrderEntity mark;
    mark.orderNo = QStringLiteral("A1");
    mark.shopId = 7;
    // saveTime was never set, yet index 2 is expected with tag 0. The count byte is thus 3
    // although two fields have values, and the whole record takes 1 + 8 + 10 + 2 = 21 bytes.
    const QByteArray expected = bytesOf({3, 0}) + textValue("A1") + bytesOf({1}) + integerValue(7) + bytesOf({2, 0});
    EXPECT_EQ(layout<TakeOutWaitReceiptOrderEntityAdapter>(mark), expected);
}

TEST(RecordLayout, EveryTypeRoundTripsFull)
{
    HangOrderEntity order;
    order.orderId = QStringLiteral("17000000000001000");
    order.cashierId = 42;
    // Milliseconds since 1970 need more than 32 bits, so a value cut to an int would show up here.
    order.createTime = 1706661907000;
    order.waiterId = -3;
    order.waiterName = QStringLiteral("小王");
    order.numberCard = QString();
    order.memberPhone = QStringLiteral("13800000000");
    // The ids are out of order on purpose: a list that came back sorted would give another text.
    order.detailIds = std::vector<int64_t>{5, 3, 9};
    EXPECT_EQ(readBack<HangOrderEntityAdapter>(layout<HangOrderEntityAdapter>(order)).toString(), order.toString());

    HangOrderGoodsEntity line;
    line.orderId = QStringLiteral("o");
    // This is 2 to the power of 53 plus 1, the first whole number a double can't hold. It comes
    // back intact only if the id stays a text all the way.
    line.commodityId = QStringLiteral("9007199254740993");
    line.commoditySalesPrice = 0.1;
    line.commodityNumber = 1.255;
    line.commodityType = 2;
    // A stored false must come back as false and not as a missing value.
    line.isNoCode = false;
    line.isPriceEdit = true;
    line.fold = 9.5;
    line.tastes = QStringLiteral("3,12");
    line.sunId = QStringLiteral("[{\"addMaterialId\":\"a\"}]");
    line.updateType = 1;
    line.addMaterialId = QStringLiteral("m1");
    const HangOrderGoodsEntity lineBack =
        readBack<HangOrderGoodsEntityAdapter>(layout<HangOrderGoodsEntityAdapter>(line));
    EXPECT_EQ(lineBack.toString(), line.toString());
    // 0.1 has no exact binary form, so this exact comparison passes only if the double comes back
    // bit for bit.
    EXPECT_EQ(lineBack.commoditySalesPrice, 0.1);
    // The first byte counts all 32 fields, although only twelve are set on this line.
    EXPECT_EQ(layout<HangOrderGoodsEntityAdapter>(line).at(0), 32);

    TestEntity test;
    test.userName = QStringLiteral("u");
    test.age = 30;
    test.status = true;
    test.balance = -2.5;
    test.tags = std::vector<QString>{QStringLiteral("a"), QStringLiteral("b")};
    EXPECT_EQ(readBack<TestEntityAdapter>(layout<TestEntityAdapter>(test)).toString(), test.toString());

    TakeOutNewOrderEntity fresh;
    fresh.orderNo = QStringLiteral("T-1");
    fresh.shopId = 8;
    fresh.saveTime = QStringLiteral("2024-01-31 09:05:07");
    fresh.readStatus = 0;
    EXPECT_EQ(readBack<TakeOutNewOrderEntityAdapter>(layout<TakeOutNewOrderEntityAdapter>(fresh)).toString(),
              fresh.toString());
}

TEST(RecordLayout, MissingIndexLeavesFieldEmpty)
{
    const QByteArray bytes =
        bytesOf({3, 0}) + textValue("N1") + bytesOf({1}) + integerValue(8) + bytesOf({2}) + textValue("x");
    // The count byte says three and the pairs end at index 2, so nothing assigns readStatus. The
    // reader goes by the count in the data and doesn't insist on every field of the type.
    const TakeOutNewOrderEntity read = readBack<TakeOutNewOrderEntityAdapter>(bytes);
    EXPECT_EQ(read.orderNo, QStringLiteral("N1"));
    EXPECT_EQ(read.shopId, 8);
    EXPECT_FALSE(read.readStatus.has_value());
}

TEST(RecordLayout, UnknownIndexIsReadAndIgnored)
{
    // The last small group holds the empty pair of index 2 and then index 9, whose text follows.
    // The count of 4 includes the unknown pair.
    const QByteArray bytes =
        bytesOf({4, 0}) + textValue("A1") + bytesOf({1}) + integerValue(7) + bytesOf({2, 0, 9}) + textValue("extra");
    const TakeOutWaitReceiptOrderEntity read = readBack<TakeOutWaitReceiptOrderEntityAdapter>(bytes);
    // The text form starts with WaitReceiptOrderEntity, without the TakeOut of the class name.
    EXPECT_EQ(read.toString(), QStringLiteral("WaitReceiptOrderEntity{orderNo: A1, shopId: 7, saveTime: null}"));
}

TEST(RecordLayout, LaterDuplicateWins)
{
    // Index 1 comes twice, with 7 and then with 9. The count is the number of pairs, not of
    // different fields.
    const QByteArray bytes = bytesOf({2, 1}) + integerValue(7) + bytesOf({1}) + integerValue(9);
    EXPECT_EQ(readBack<TakeOutWaitReceiptOrderEntityAdapter>(bytes).shopId, 9);
}

TEST(RecordLayout, WrongKindFailsTheRead)
{
    // One pair, index 1, with tag 3. All eight value bytes are appended below, so the read fails
    // because of the kind and not because data is missing.
    QByteArray real = bytesOf({1, 1, 3});
    real.append(QByteArray(8, '\0'));
    EXPECT_THROW(readBack<HangOrderEntityAdapter>(real), BoxTypeError);
    EXPECT_THROW(readBack<HangOrderEntityAdapter>(bytesOf({1, 0}) + integerValue(1)), BoxTypeError);
    // Index 7 holds a list (tag 5) of length 1, which is the right kind for detailIds; only its
    // text element is wrong.
    EXPECT_THROW(readBack<HangOrderEntityAdapter>(bytesOf({1, 7, 5, 1, 0, 0, 0}) + textValue("x")), BoxTypeError);
    EXPECT_THROW(readBack<HangOrderGoodsEntityAdapter>(bytesOf({1, 11, 1, 2})), BoxTypeError);
}

TEST(RecordLayout, TruncatedDataFailsWithRangeError)
{
    const QByteArray full = layout<TakeOutNewOrderEntityAdapter>([] {
        TakeOutNewOrderEntity record;
        record.orderNo = QStringLiteral("N");
        record.readStatus = 1;
        return record;
    }());
    // The loop tries every shorter prefix, from no bytes at all up to one byte less than the
    // whole, so each boundary between and inside the values is hit once.
    for (qsizetype cut = 0; cut < full.size(); ++cut) {
        try {
            readBack<TakeOutNewOrderEntityAdapter>(full.left(cut));
            ADD_FAILURE() << "read " << cut << " bytes of " << full.size();
        } catch (const BoxRangeError& error) {
            // The message is part of the contract here. An exception of another type isn't caught
            // and fails the test as well.
            EXPECT_STREQ(error.what(), "Not enough bytes available.");
        }
    }
    // A count byte with nothing after it.
    EXPECT_THROW(readBack<HangOrderEntityAdapter>(bytesOf({8})), BoxRangeError);
}

TEST(RecordLayout, AdaptersEqualOnlyTheirOwnClass)
{
    EXPECT_TRUE(HangOrderEntityAdapter() == HangOrderEntityAdapter());
    EXPECT_FALSE(HangOrderEntityAdapter() == HangOrderGoodsEntityAdapter());
    EXPECT_EQ(HangOrderEntityAdapter().hashCode(), HangOrderEntityAdapter().hashCode());
    // The numbers are spelled out one by one, so renumbering an adapter or giving two of them the
    // same number fails here.
    const std::pair<int, int> ids[] = {{HangOrderEntityAdapter().typeId(), 1},
                                       {HangOrderGoodsEntityAdapter().typeId(), 2},
                                       {TestEntityAdapter().typeId(), 3},
                                       {TakeOutWaitReceiptOrderEntityAdapter().typeId(), 4},
                                       {TakeOutNewOrderEntityAdapter().typeId(), 5}};
    for (const auto& [actual, expected] : ids) EXPECT_EQ(actual, expected);
}

TEST(RecordLayout, TextForms)
{
    EXPECT_TRUE(HangOrderEntity().toString().startsWith(QStringLiteral("HangOrderEntity{orderId: ")));
    EXPECT_TRUE(HangOrderGoodsEntity().toString().startsWith(QStringLiteral("HangOrderGoodsEntity{orderId: ")));
    EXPECT_TRUE(TestEntity().toString().startsWith(QStringLiteral("TestEntity{userName: ")));
    EXPECT_TRUE(TakeOutNewOrderEntity().toString().startsWith(QStringLiteral("TakeOutNewOrderEntity{orderNo: ")));

    HangOrderEntity order;
    order.detailIds = std::vector<int64_t>{1, 2};
    EXPECT_TRUE(order.toString().endsWith(QStringLiteral("detailIds: [1, 2]}")));
    TestEntity test;
    test.balance = 12.0;
    test.status = false;
    // Missing fields print as null, and a whole double keeps its decimal: 12.0, not 12.
    EXPECT_EQ(test.toString(),
              QStringLiteral("TestEntity{userName: null, age: null, status: false, balance: 12.0, tags: null}"));
}
