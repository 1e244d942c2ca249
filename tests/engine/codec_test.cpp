/*
 * Checks the binary form of values and of method calls and answers: what is encoded must decode to
 * the same thing, and damaged bytes must be refused with a fitting reason. Tables of rows drive
 * the parameterised tests, with the row's name as the test's name. The global allocation functions
 * are replaced for the whole program, but bytes are counted just while g_countAllocations is set.
 * The last test uses this to bound the memory that a message with false item counts can make the
 * decoder request.
 */
#include "engine/standard_message_codec.h"
#include "engine/standard_method_codec.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <algorithm>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace zv;

// Counts the bytes requested from the global allocator while a test asks for it.
namespace {
// Both are atomic because allocations may come from other threads, and their constant initial
// values make them usable by allocations that run before main.
std::atomic<bool> g_countAllocations{false};
std::atomic<std::size_t> g_requestedBytes{0};
}  // namespace

// Every form that allocates or frees, not only the plain one: a form left
// to the runtime (AddressSanitizer's, say) would pair its own allocation
// with our free, or ours with its release.
namespace {
// Adds up requested sizes and subtracts nothing when memory is freed, so the sum is the total
// asked for, not the peak in use.
void* countedAllocation(std::size_t size) noexcept
{
    if (g_countAllocations) g_requestedBytes += size;
    // malloc(0) may return null, which operator new would take for a failure, so at least one byte
    // is requested.
    return std::malloc(size ? size : 1);
}
}  // namespace

void* operator new(std::size_t size)
{
    if (void* memory = countedAllocation(size)) return memory;
    // The ordinary forms may not return null; a failed malloc has to become an exception here.
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    if (void* memory = countedAllocation(size)) return memory;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow forms hand the null of a failed malloc to the caller instead of throwing.
    return countedAllocation(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return countedAllocation(size);
}
void operator delete(void* memory) noexcept
{
    // Memory from the replaced new forms comes from malloc, so free is its proper release; a null
    // pointer is allowed and does nothing.
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

namespace {

using Bytes = std::vector<uint8_t>;

const StandardMessageCodec& codec()
{
    return StandardMessageCodec::getInstance();
}

// Wraps a text in one list per level: depth 0 gives "leaf" itself, depth 2 gives [["leaf"]].
EncodableValue nested(int depth)
{
    EncodableValue value("leaf");
    for (int i = 0; i < depth; ++i) value = EncodableList{value};
    return value;
}

// One value for the round trip, with the exact bytes where they are short enough to write out.
struct RoundTrip
{
    const char* name;
    EncodableValue value;
    Bytes expected;  // empty: only the round trip is checked
};

void PrintTo(const RoundTrip& row, std::ostream* out)
{
    *out << row.name;
}

class CodecRoundTrip : public ::testing::TestWithParam<RoundTrip>
{};

}  // namespace

// Every value decodes to itself, and its bytes encode back to the same bytes.
TEST_P(CodecRoundTrip, ValueAndBytesSurvive)
{
    const RoundTrip& row = GetParam();
    const Bytes encoded = codec().encodeMessage(row.value);
    if (!row.expected.empty()) {
        EXPECT_EQ(encoded, row.expected);
    }
    CodecResult<EncodableValue> decoded = codec().decodeMessage(encoded);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    // Comparing bytes catches what comparing values can miss: as doubles, -0.0 equals 0.0, yet
    // their sign bits differ.
    EXPECT_EQ(codec().encodeMessage(decoded.value()), encoded);
    // NaN is not equal to itself, so for that row the byte comparison above has to do.
    if (!row.value.holds<double>() || !std::isnan(row.value.get<double>())) {
        EXPECT_EQ(decoded.value(), row.value);
    }
}

// A type byte comes first and the payload follows it directly, low byte first. The int32 -2 is
// 0xFFFFFFFE and becomes 3, FE, FF, FF, FF; 1 shifted by 40 sets the sixth of its eight bytes.
// Text sizes count bytes, not characters, so the two Chinese characters have size 6. The lengths
// 253, 254, 65535 and 65536 lie on both sides of the points where the size takes a longer form.
INSTANTIATE_TEST_SUITE_P(
    Values, CodecRoundTrip,
    ::testing::Values(
        RoundTrip{"null", EncodableValue(), {0}}, RoundTrip{"true", EncodableValue(true), {1}},
        RoundTrip{"false", EncodableValue(false), {2}},
        RoundTrip{"int32", EncodableValue(int32_t{-2}), {3, 0xFE, 0xFF, 0xFF, 0xFF}},
        RoundTrip{"int32Min", EncodableValue(std::numeric_limits<int32_t>::min()), {}},
        RoundTrip{"int64", EncodableValue(int64_t{1} << 40), {4, 0, 0, 0, 0, 0, 1, 0, 0}},
        RoundTrip{"int64Max", EncodableValue(std::numeric_limits<int64_t>::max()), {}},
        RoundTrip{"real", EncodableValue(1.25), {6, 0, 0, 0, 0, 0, 0, 0xF4, 0x3F}},
        RoundTrip{"negativeZero", EncodableValue(-0.0), {6, 0, 0, 0, 0, 0, 0, 0, 0x80}},
        RoundTrip{"nan", EncodableValue(std::numeric_limits<double>::quiet_NaN()), {}},
        RoundTrip{"infinity", EncodableValue(-std::numeric_limits<double>::infinity()), {}},
        RoundTrip{"emptyText", EncodableValue(std::string()), {7, 0}},
        RoundTrip{"chineseText", EncodableValue("霁澜"), {7, 6, 0xE9, 0x9C, 0x81, 0xE6, 0xBE, 0x9C}},
        RoundTrip{"textWithZero", EncodableValue(std::string("a\0b", 3)), {7, 3, 'a', 0, 'b'}},
        RoundTrip{"text253", EncodableValue(std::string(253, 'x')), {}},
        RoundTrip{"text254", EncodableValue(std::string(254, 'x')), {}},
        RoundTrip{"text65535", EncodableValue(std::string(65535, 'x')), {}},
        RoundTrip{"text65536", EncodableValue(std::string(65536, 'x')), {}},
        RoundTrip{"bytes", EncodableValue(EncodableBytes{0, 255, 7}), {8, 3, 0, 255, 7}},
        RoundTrip{"emptyList", EncodableValue(EncodableList{}), {12, 0}},
        RoundTrip{"mixedList",
                  EncodableValue(EncodableList{EncodableValue(), true, int32_t{1}, "x", EncodableList{int64_t{2}}}),
                  {}},
        RoundTrip{
            "map", EncodableValue(EncodableMap{{"filePath", "C:\\u\\setup.exe"}, {int32_t{1}, EncodableList{}}}), {}},
        RoundTrip{"mapOfMaps", EncodableValue(EncodableMap{{"a", EncodableMap{{"b", EncodableMap{}}}}}), {}},
        RoundTrip{"deepList", nested(500), {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Codec, SizesUseTheirShortestForm)
{
    // Sizes up to 253 fit in the one byte after the type; 254 and 255 are kept as marks for the
    // longer forms.
    EXPECT_EQ(codec().encodeMessage(std::string(253, 'x'))[1], 253);
    const Bytes medium = codec().encodeMessage(std::string(254, 'x'));
    // 254 is first the mark for a 16-bit size and then that size's low byte: 254, then FE 00.
    EXPECT_EQ((Bytes{medium[1], medium[2], medium[3]}), (Bytes{254, 254, 0}));
    const Bytes large = codec().encodeMessage(std::string(65536, 'x'));
    // 65536 no longer fits in 16 bits: the mark 255 is followed by 0x00010000, low byte first.
    EXPECT_EQ((Bytes{large[1], large[2], large[3], large[4], large[5]}), (Bytes{255, 0, 0, 1, 0}));
}

namespace {

// One damaged message and a piece of the reason its refusal has to give.
struct Broken
{
    const char* name;
    Bytes bytes;
    const char* reason;  // a part of the error text
};

void PrintTo(const Broken& row, std::ostream* out)
{
    *out << row.name;
}

class CodecRefusal : public ::testing::TestWithParam<Broken>
{};

// Each level is a list (12) with one item (1), and a null closes the chain: depth 2 gives 12 1 12
// 1 0.
Bytes deeplyNested(int depth)
{
    Bytes bytes;
    for (int i = 0; i < depth; ++i) {
        bytes.push_back(12);
        bytes.push_back(1);
    }
    bytes.push_back(0);
    return bytes;
}

}  // namespace

// Broken bytes are refused with a reason, never read past their end.
TEST_P(CodecRefusal, IsRefusedWithReason)
{
    const Broken& row = GetParam();
    // Copy into a buffer of exactly the message's size so that a read past
    // its end would touch memory outside it.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[row.bytes.size() + 1]);
    std::copy(row.bytes.begin(), row.bytes.end(), exact.get());  // no memcpy: data() of empty bytes may be null
    CodecResult<EncodableValue> decoded = codec().decodeMessage(exact.get(), row.bytes.size());
    // The reason is read only after a refusal is certain, so the test stops here if the bytes were
    // accepted.
    ASSERT_FALSE(decoded.ok());
    EXPECT_NE(decoded.error().find(row.reason), std::string::npos) << decoded.error();
}

// Counts are checked against the bytes left: 200 list items can't fit in one byte, as a value
// takes at least its type byte. In "listItemMissing" the count 2 does fit in the two bytes left,
// but the empty text (7, 0) uses both, so the second item has no start. The long size forms hold
// 3, which fits in one byte, and 256, which fits in 16 bits, and are refused for that. 600 levels
// are too deep, while the round trip above accepts 500.
INSTANTIATE_TEST_SUITE_P(
    Bytes, CodecRefusal,
    ::testing::Values(Broken{"empty", {}, "ends where a value should start"},
                      Broken{"int32Cut", {3, 1, 2}, "ends inside a 32-bit integer"},
                      Broken{"int64Cut", {4, 1, 2, 3, 4, 5, 6, 7}, "ends inside a 64-bit integer"},
                      Broken{"realCut", {6, 0, 0, 0}, "ends inside a real"},
                      Broken{"textCut", {7, 5, 'a', 'b'}, "ends inside a text"},
                      Broken{"sizeCut", {7, 254, 1}, "ends inside a size"},
                      Broken{"hugeSize", {8, 255, 0xFF, 0xFF, 0xFF, 0xFF, 1}, "ends inside a byte list"},
                      Broken{"listCountTooLarge", {12, 200, 0}, "ends inside a list"},
                      Broken{"listItemMissing", {12, 2, 7, 0}, "ends where a value should start"},
                      Broken{"mapValueMissing", {13, 1, 7, 0}, "ends where a value should start"},
                      Broken{"mapCountTooLarge", {13, 3, 0, 0}, "ends inside a map"},
                      Broken{"unknownType", {99}, "unknown value type 99"},
                      Broken{"longSizeForm", {7, 254, 3, 0, 'a', 'b', 'c'}, "shortest form"},
                      Broken{"longerSizeForm", {7, 255, 0, 1, 0, 0}, "shortest form"},
                      Broken{"duplicateKey", {13, 2, 1, 0, 1, 0}, "same key twice"},
                      Broken{"trailingBytes", {0, 0}, "1 bytes follow the value"},
                      Broken{"tooDeep", deeplyNested(600), "nested too deeply"}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ method codec

TEST(MethodCodec, CallRoundTrips)
{
    const auto& methods = StandardMethodCodec::getInstance();
    const MethodCall call{"runFileWindows", EncodableMap{{"filePath", "/tmp/a b.exe"}}};
    const Bytes bytes = methods.encodeMethodCall(call);
    CodecResult<MethodCall> decoded = methods.decodeMethodCall(bytes.data(), bytes.size());
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_EQ(decoded.value().method, "runFileWindows");
    // The arguments are compared as a whole map, so both key and value have to survive.
    EXPECT_EQ(decoded.value().arguments, call.arguments);
}

TEST(MethodCodec, CallsWithBrokenBytesAreRefused)
{
    const auto& methods = StandardMethodCodec::getInstance();
    // A call is a text for the name followed by one value for the arguments. The rows have no
    // bytes at all, an integer as the name, a name "a" with no arguments after it, and one byte
    // too many after null arguments.
    const struct
    {
        Bytes bytes;
        const char* reason;
    } rows[] = {
        {{}, "method name"},
        {{3, 1, 0, 0, 0, 0}, "not a text"},
        {{7, 1, 'a'}, "arguments"},
        {{7, 1, 'a', 0, 0}, "follow the arguments"},
    };
    for (const auto& row : rows) {
        CodecResult<MethodCall> decoded = methods.decodeMethodCall(row.bytes.data(), row.bytes.size());
        ASSERT_FALSE(decoded.ok());
        EXPECT_NE(decoded.error().find(row.reason), std::string::npos) << decoded.error();
    }
}

TEST(MethodCodec, TheThreeAnswersRoundTrip)
{
    const auto& methods = StandardMethodCodec::getInstance();
    // Three kinds of answer in four rows: the error appears once without details and once with an
    // empty message and a map as details.
    const MethodResponse answers[] = {
        MethodResponse::success(EncodableList{"pelloria", "1.0.1+2"}),
        MethodResponse::error("0", "Unable to run file"),
        MethodResponse::error("E", "", EncodableMap{{"detail", int32_t{3}}}),
        MethodResponse::notImplemented(),
    };
    for (const MethodResponse& answer : answers) {
        const Bytes bytes = methods.encodeResponse(answer);
        CodecResult<MethodResponse> decoded = methods.decodeResponse(bytes.data(), bytes.size());
        ASSERT_TRUE(decoded.ok()) << decoded.error();
        // The fields are compared one by one, including those a kind does not use, so a decoded
        // answer may not carry leftovers in them.
        EXPECT_EQ(decoded.value().kind, answer.kind);
        EXPECT_EQ(decoded.value().result, answer.result);
        EXPECT_EQ(decoded.value().errorCode, answer.errorCode);
        EXPECT_EQ(decoded.value().errorMessage, answer.errorMessage);
        EXPECT_EQ(decoded.value().errorDetails, answer.errorDetails);
    }
    // "Not implemented" has no envelope byte: it is the empty reply, so the decoder must not treat
    // zero bytes as broken.
    EXPECT_TRUE(methods.encodeResponse(MethodResponse::notImplemented()).empty());
}

TEST(MethodCodec, BrokenAnswersAreRefused)
{
    const auto& methods = StandardMethodCodec::getInstance();
    // The first byte is the envelope: 0 is followed by one result, 1 by code, message and details.
    // Details are required even when there are none, as a null; the row that stops after its empty
    // message (7, 0) is therefore refused.
    const struct
    {
        Bytes bytes;
        const char* reason;
    } rows[] = {
        {{2, 0}, "unknown answer envelope 2"},
        {{0}, "result"},
        {{0, 0, 0}, "follow the result"},
        {{1, 0, 0, 0}, "error code is not a text"},
        {{1, 7, 1, '0', 3, 1, 0, 0, 0, 0}, "error message is not a text"},
        {{1, 7, 1, '0', 7, 0}, "error details"},
        {{1, 7, 1, '0', 0, 0, 0}, "follow the error"},
    };
    for (const auto& row : rows) {
        CodecResult<MethodResponse> decoded = methods.decodeResponse(row.bytes.data(), row.bytes.size());
        ASSERT_FALSE(decoded.ok());
        EXPECT_NE(decoded.error().find(row.reason), std::string::npos) << decoded.error();
    }
}

TEST(Codec, DeclaredCountsDoNotReserveBeyondTheMessage)
{
    // Lists nested 500 deep, each declaring as many items as the bytes left
    // could hold, over a 64 KB message: what is reserved for them stays in
    // proportion to the message, not to its size times its depth.
    Bytes bytes;
    const std::size_t total = 64 * 1024;
    for (int level = 0; level < 500; ++level) {
        bytes.push_back(12);
        bytes.push_back(255);
        // Subtracts the four size bytes about to be written, so the count equals the bytes that
        // follow them. At the first level two bytes are in place: 65536 - 2 - 4 = 65530.
        const auto remaining = static_cast<uint32_t>(total - bytes.size() - 4);
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(remaining >> (8 * i)));
    }
    // The 500 headers take 3000 bytes; the rest is filled with zeros, which read as null values.
    bytes.resize(total, 0);

    // The sum is reset before counting starts, and the message is already built, so its own growth
    // is not included.
    g_requestedBytes = 0;
    g_countAllocations = true;
    const CodecResult<EncodableValue> decoded = codec().decodeMessage(bytes.data(), bytes.size());
    // Counting stops right after decoding, before the checks below can allocate anything
    // themselves.
    g_countAllocations = false;
    // The innermost list uses up the rest of the message, so the lists around it lack their items
    // and decoding has to fail.
    EXPECT_FALSE(decoded.ok());
    // The limit is 26,214,400 bytes. Reserving a single byte per declared item at all 500 levels
    // would already come to about 32 million, so a decoder that trusts the counts exceeds it.
    EXPECT_LT(g_requestedBytes.load(), 400 * total);
}
