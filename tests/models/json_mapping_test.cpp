/*
 * Tests the table-driven mapping between structs and JSON, together with the text reader and
 * writer beneath it. Small local records stand in for real ones: a struct lists its fields in a
 * table, fromJson reads through that table and reports a wrong kind with its path, and toJson
 * writes the fields back in table order. Further cases cover number formatting, the nesting limit,
 * record inheritance and the page and result envelopes. The last part runs one sequence of steps
 * on std::optional and on the compact field type to show that they behave alike.
 */
#include "models/common_bean.h"
#include "models/json_mapping_impl.h"

#include <gtest/gtest.h>

using jsonmap::Json;
using jsonmap::JsonTypeError;

namespace {

struct Child
{
    std::optional<int64_t> id;
    std::optional<std::string> name;
    JSON_RECORD(Child, JF(id), JF(name))
};

}  // namespace

// The enumerator names are the wire form: Paper::mm80 is written as the text "mm80", and an
// unknown name or a number is rejected on reading.
ZARVEK_NAMED_ENUM(Paper, mm58, mm80);

namespace {

// Gathers the kinds of field the tests need in one record: plain values, a nested record, lists,
// raw JSON, a number that keeps its kind and an enum.
struct Sample
{
    std::optional<int64_t> id;
    std::optional<double> price;
    std::optional<std::string> name;
    std::optional<bool> flag;
    std::optional<Child> child;
    std::optional<std::vector<Child>> children;
    std::optional<std::vector<int64_t>> tastes;
    // Not an optional, since a JSON value can itself be null and so stand for a missing key.
    jsonmap::Json extra;
    // A constructor value with no default in the table, so a read without the key empties it.
    // sumPrice below has both, and its table default of 0 is what remains after a read.
    std::optional<double> discount = 100.0;
    std::optional<jsonmap::Number> sumPrice = jsonmap::Number(0);
    std::optional<Paper> paper;
    std::optional<bool> isNew;
    std::optional<int64_t> localOnly = 7;  // not mapped: keeps its constructor value

    // JF uses the field's name as the key. JFK takes the key separately, needed here because new
    // is a C++ keyword and cannot name a field. The order of the entries is the order in which
    // keys are written.
    JSON_RECORD(Sample, JF(id), JF(price), JF(name), JF(flag), JF(child), JF(children), JF(tastes), JF(extra),
                JF(discount), JF(sumPrice).orDefault(0), JF(paper), JFK("new", isNew))
};

// The expected text for a record read from nothing: the twelve mapped keys in table order, null
// except for sumPrice with its default. localOnly must not appear.
const char* kAllNull = R"({"id":null,"price":null,"name":null,"flag":null,"child":null,"children":null,)"
                       R"("tastes":null,"extra":null,"discount":null,"sumPrice":0,"paper":null,"new":null})";

}  // namespace

TEST(JsonMapping, AbsentKeysWriteBackAsNullsInTableOrder)
{
    const Sample s = Sample::fromJson(Json::object());
    EXPECT_EQ(JsonText::dump(s.toJson()), kAllNull);
    // null reads the same as a missing key; unknown keys are dropped
    const Sample n = Sample::fromJson(Json::parse(R"({"zzz":1,"id":null,"discount":null,"sumPrice":null})"));
    EXPECT_EQ(JsonText::dump(n.toJson()), kAllNull);
    EXPECT_EQ(n.localOnly, 7);
}

TEST(JsonMapping, FullRecordRoundTrips)
{
    // The text is compared character by character after the round trip, so it has to be in the
    // writer's own form already: keys in table order and whole reals with a decimal, such as 12.0.
    const std::string text = R"({"id":5,"price":12.0,"name":"可乐","flag":true,"child":{"id":1,"name":null},)"
                             R"("children":[{"id":2,"name":"x"}],"tastes":[1,2],"extra":{"a":[1,2.5]},)"
                             R"("discount":95.5,"sumPrice":3,"paper":"mm80","new":false})";
    const Sample s = Sample::fromJson(JsonText::parse(text));
    EXPECT_EQ(s.name, "可乐");
    EXPECT_EQ(s.paper, Paper::mm80);
    EXPECT_EQ(JsonText::dump(s.toJson()), text);
}

// Conversions between kinds are refused except where no information is lost: a whole real may fill
// an integer, and an integer may fill a real. Texts never become numbers, and numbers never become
// flags.
TEST(JsonMapping, ValueKindsTable)
{
    struct Case
    {
        const char* json;
        bool ok;
    };
    // The integer limits are those of a signed 64-bit value: both ends are accepted.
    // 18446744073709551615 is 2^64 - 1 and fits only an unsigned one, so it fails.
    const Case cases[] = {
        {R"({"id":5})", true},
        {R"({"id":5.0})", true},  // whole real taken as integer
        {R"({"id":-3.0})", true},
        {R"({"id":5.5})", false},
        {R"({"id":1e300})", false},
        {R"({"id":"5"})", false},
        {R"({"id":true})", false},
        {R"({"id":[]})", false},
        {R"({"id":18446744073709551615})", false},
        {R"({"id":-9223372036854775809})", false},  // too small for 64 bits: arrives as a real
        {R"({"id":-9223372036854775808})", true},
        {R"({"id":9223372036854775807})", true},
        {R"({"id":1e18})", false},  // a real beyond 2^53 names no single integer
        {R"({"price":5})", true},
        {R"({"price":"5"})", false},
        {R"({"price":false})", false},
        {R"({"name":5})", false},
        {R"({"name":"5"})", true},
        {R"({"flag":1})", false},
        {R"({"flag":"true"})", false},
        {R"({"child":[]})", false},
        {R"({"child":"x"})", false},
        {R"({"children":{}})", false},
        {R"({"children":[null]})", false},
        {R"({"children":[1]})", false},
        {R"({"children":[]})", true},
        {R"({"tastes":[1,2.5]})", false},
        {R"({"tastes":[1,null]})", false},
        {R"({"extra":"anything"})", true},
        {R"({"sumPrice":"1"})", false},
        {R"({"paper":"mm57"})", false},
        {R"({"paper":0})", false},
        {R"({"child":{"id":"1"}})", false},
        {R"([])", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // The parse runs inside the checked expression. A malformed sample would throw another
        // exception type and fail the test, so it cannot pass for a kind error.
        if (c.ok)
            EXPECT_NO_THROW(Sample::fromJson(Json::parse(c.json)));
        else
            EXPECT_THROW(Sample::fromJson(Json::parse(c.json)), JsonTypeError);
    }
}

TEST(JsonMapping, TypeErrorNamesThePath)
{
    try {
        Sample::fromJson(Json::parse(R"({"children":[{"id":1},{"id":"2"}]})"));
        // Reached only if the read did not throw.
        FAIL();
    } catch (const JsonTypeError& e) {
        // The index counts from zero, so the second child with its text id is children[1]. The
        // path goes down to the field, not just to the list.
        EXPECT_EQ(e.path(), "children[1].id");
    }
}

// The field type decides the written kind: 5.0 read into id is written as an integer, 5 read into
// price as 5.0. sumPrice follows its input instead, so 5 stays 5 and 5.0 stays 5.0.
TEST(JsonMapping, NumbersKeepTheirKind)
{
    const Sample s = Sample::fromJson(Json::parse(R"({"id":5.0,"price":5,"sumPrice":5})"));
    EXPECT_EQ(s.id, 5);
    EXPECT_TRUE(s.sumPrice->isInteger());
    const Json out = s.toJson();
    EXPECT_TRUE(out["id"].is_number_integer());
    EXPECT_TRUE(out["price"].is_number_float());
    EXPECT_EQ(JsonText::dump(out["price"]), "5.0");
    EXPECT_EQ(JsonText::dump(out["sumPrice"]), "5");
    const Sample r = Sample::fromJson(Json::parse(R"({"sumPrice":5.0})"));
    EXPECT_EQ(JsonText::dump(r.toJson()["sumPrice"]), "5.0");
}

TEST(JsonMapping, DefaultWhenAbsentAndEmptyLists)
{
    const Sample s = Sample::fromJson(Json::parse(R"({"children":[]})"));
    EXPECT_FALSE(s.discount.has_value());  // a constructor value does not survive a read
    EXPECT_EQ(s.sumPrice, jsonmap::Number(0));
    // An empty list and a missing one stay distinct: children is present with no entries and is
    // written as [], while tastes has no value.
    ASSERT_TRUE(s.children.has_value());
    EXPECT_TRUE(s.children->empty());
    EXPECT_FALSE(s.tastes.has_value());
    EXPECT_EQ(s.toJson()["children"].dump(), "[]");
}

TEST(JsonMapping, CopyViaJsonSharesNothing)
{
    Sample s = Sample::fromJson(Json::parse(R"({"children":[{"id":1,"name":"a"}],"tastes":[3]})"));
    Sample copy = jsonmap::copyViaJson<Sample>(s);
    // Changes an element, the list of records and the list of numbers, since each could be shared
    // separately.
    copy.children->front().name = "b";
    copy.children->push_back(Child{});
    copy.tastes->push_back(4);
    EXPECT_EQ(s.children->size(), 1u);
    EXPECT_EQ(s.children->front().name, "a");
    EXPECT_EQ(s.tastes->size(), 1u);
}

// Whole reals keep a .0 so that they read back as reals. The samples sit on both sides of the
// switch to exponent form: 1e20 is written out and 1e21 is not, 0.000001 is written out and 1e-7
// is not. The sign of a negative zero is kept, and 0.1 + 0.2 shows all the digits needed to get
// the same double back.
TEST(JsonText, RealsInShortestForm)
{
    const std::pair<double, const char*> cases[] = {
        {12.0, "12.0"},
        {0.5, "0.5"},
        {1e-7, "1e-7"},
        {1.5e-7, "1.5e-7"},
        {0.000001, "0.000001"},
        {0.1 + 0.2, "0.30000000000000004"},
        {-3.25, "-3.25"},
        {1e20, "100000000000000000000.0"},
        {1e21, "1e+21"},
        {123456.789, "123456.789"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {1e16, "10000000000000000.0"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(JsonText::formatReal(value), text) << text;
}

TEST(JsonText, DumpKeepsOrderIntegersAndUtf8)
{
    // b is added before a on purpose: the output must follow insertion order, not the alphabet.
    Json j = Json::object();
    j["b"] = 1;
    j["a"] = 2.0;
    j["名"] = "可乐\"\n";
    j["l"] = Json::array({1e-7, nullptr, true});
    // The quote and the line break are escaped, while the Chinese text stays as plain UTF-8.
    EXPECT_EQ(JsonText::dump(j), "{\"b\":1,\"a\":2.0,\"名\":\"可乐\\\"\\n\",\"l\":[1e-7,null,true]}");
    // a decoded text reads back to the same value
    EXPECT_EQ(JsonText::parse(JsonText::dump(j)), j);
}

// Rows are read from the key "list" but written under "data". A new page starts with an empty
// list, whereas a read without the key leaves none, which is written as null.
TEST(CommonBean, PageModelWithAndWithoutList)
{
    const PageModel empty;
    EXPECT_TRUE(empty.list && empty.list->empty());
    const PageModel none = PageModel::fromJson(Json::parse(R"({"total":0,"pages":0})"));
    EXPECT_FALSE(none.list.has_value());
    EXPECT_EQ(JsonText::dump(none.toJson()), R"({"total":0,"pages":0,"data":null})");

    const PageModel page =
        PageModel::fromJson(Json::parse(R"({"total":3,"pages":2,"list":[{"id":1,"name":"a"},{"id":2}]})"));
    // The page keeps its rows as raw JSON, and items() turns them into records on request. That is
    // why the second row is written back below as {"id":2}, without a null name.
    const auto children = page.items<Child>();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[1].id, 2);
    EXPECT_EQ(JsonText::dump(page.toJson()), R"({"total":3,"pages":2,"data":[{"id":1,"name":"a"},{"id":2}]})");

    EXPECT_THROW(PageModel::fromJson(Json::parse(R"({"list":{}})")), JsonTypeError);
    EXPECT_THROW(PageModel::fromJson(Json::parse(R"({"pages":"2"})")), JsonTypeError);
}

TEST(CommonBean, BaseModelWritesInOrder)
{
    BaseModel m;
    m.code = 0;
    m.data = Json::parse(R"({"x":[1,2.5]})");
    m.message = "成功";
    EXPECT_EQ(JsonText::dump(m.toJson()), R"({"code":0,"data":{"x":[1,2.5]},"message":"成功"})");
}

namespace {

struct BaseRec
{
    std::optional<int64_t> id;
    std::optional<double> memberDiscount;
    JSON_RECORD(BaseRec, JF(id), JF(memberDiscount).orDefault(100))
};

// Redeclares the whole table, so the base's default of 100 for a missing memberDiscount does not
// apply to reads of this type.
struct DerivedRec : BaseRec
{
    // Assigned in the body because a constructor cannot initialize a member of its base class
    // directly.
    DerivedRec() { memberDiscount = 100.0; }
    std::optional<std::string> remark;
    // the derived table repeats the base fields without the base's default
    JSON_RECORD(DerivedRec, JF(id), JF(memberDiscount), JF(remark))
};

// Unlike DerivedRec, this takes over the base's table with its defaults and adds its own keys
// after it.
struct Appended : BaseRec
{
    std::optional<std::vector<Appended>> chargings;
    JSON_RECORD_EXTENDS(Appended, BaseRec, JF(chargings))
};

}  // namespace

TEST(JsonMapping, DerivedRecordsAndConversion)
{
    EXPECT_EQ(BaseRec::fromJson(Json::object()).memberDiscount, 100.0);
    EXPECT_FALSE(DerivedRec::fromJson(Json::object()).memberDiscount.has_value());

    BaseRec base;
    base.id = 9;
    base.memberDiscount = 90.0;
    // The base is written with its own table and read back with the target's, so the two types
    // need to agree on keys and not on layout.
    const auto line = jsonmap::copyViaJson<DerivedRec>(base);
    EXPECT_EQ(line.id, 9);
    EXPECT_EQ(line.memberDiscount, 90.0);
    // An empty value is written as null, which DerivedRec reads as missing, and its table has no
    // default to fill in.
    base.memberDiscount.reset();
    EXPECT_FALSE(jsonmap::copyViaJson<DerivedRec>(base).memberDiscount.has_value());

    // The nested entry goes through the same table, so it gets memberDiscount 100.0 as well.
    const auto a = Appended::fromJson(Json::parse(R"({"id":1,"chargings":[{"id":2}]})"));
    EXPECT_EQ(JsonText::dump(a.toJson()),
              R"({"id":1,"memberDiscount":100.0,"chargings":[{"id":2,"memberDiscount":100.0,"chargings":null}]})");
}

TEST(JsonText, NestingIsBoundedWhenRead)
{
    // Wraps the text "[[{" in the given number of arrays. If its brackets were counted, the depth
    // would pass the limit by three and the first check would fail.
    const auto nested = [](int depth) { return std::string(depth, '[') + R"("[[{")" + std::string(depth, ']'); };
    // Brackets inside texts do not count.
    EXPECT_NO_THROW(JsonText::parse(nested(JsonText::kMaxNesting)));
    // One level more is refused, which fixes kMaxNesting as the last depth accepted.
    EXPECT_THROW(JsonText::parse(nested(JsonText::kMaxNesting + 1)), Json::parse_error);
    EXPECT_FALSE(JsonText::parseOrDiscard(nested(JsonText::kMaxNesting)).is_discarded());
    EXPECT_TRUE(JsonText::parseOrDiscard(nested(5000)).is_discarded());
    // 1e400 is too large for a double. parseOrDiscard reports this as a discarded value, while
    // parse throws, so callers must check the result of the first and catch from the second.
    EXPECT_TRUE(JsonText::parseOrDiscard(R"({"a":1e400})").is_discarded());
    EXPECT_THROW(JsonText::parse(R"({"a":1e400})"), Json::exception);
}

namespace {

// The same steps on a std::optional and on the field kept apart that stands for it.
struct Apart
{
    std::optional<std::string> name;
    std::optional<std::vector<int64_t>> tastes;
    JSON_RECORD(Apart, JF(name), JF(tastes))
};
// Has the same keys as Apart, so the JSON of the two can be compared directly.
struct ApartKept
{
    JTextApart name;
    JListApart<int64_t> tastes;
    JSON_RECORD(ApartKept, JF(name), JF(tastes))
};

// Runs a fixed list of operations on the given type and records the state after them as texts. Two
// types behave alike here when the lists are equal, and the first differing entry points to the
// step.
template <class Text>
std::vector<std::string> stepsOn()
{
    std::vector<std::string> seen;
    // Notes presence, value and which comparisons hold. An empty field gives "-(none)=", and one
    // holding abc gives "+abcabc", where the second abc comes from the match against the optional.
    const auto note = [&](const Text& t) {
        seen.push_back(std::string(t.has_value() ? "+" : "-") + t.value_or("(none)") + (t == std::nullopt ? "=" : "") +
                       (t == "a" ? "a" : "") + (t == std::string("ab") ? "ab" : "") +
                       (t == std::optional<std::string>("abc") ? "abc" : ""));
    };
    Text t;
    note(t);
    t = "a";
    note(t);
    t->append("b");
    note(t);
    *t += "c";
    note(t);
    Text copy = t;
    // Clearing the copy must leave t alone, which the next two notes show. The later reset of t
    // after copy = t checks the other direction.
    copy = std::nullopt;
    note(t);
    note(copy);
    copy = std::optional<std::string>("a");
    note(copy);
    copy = t;
    t.reset();
    note(t);
    note(copy);
    t.emplace(2, 'a');
    note(t);
    t = std::optional<std::string>();
    note(t);
    std::optional<std::string> out = copy;
    seen.push_back(out.value_or("(none)"));
    seen.push_back(copy.value());
    // t is empty at this point, so value() has to throw the same exception type as std::optional.
    // Another type would escape and fail the test.
    try {
        (void)t.value();
    } catch (const std::bad_optional_access&) {
        seen.push_back("no value");
    }
    return seen;
}

}  // namespace

TEST(JsonMapping, FieldKeptApartActsAsItsOptional)
{
    EXPECT_EQ(stepsOn<JTextApart>(), stepsOn<std::optional<std::string>>());
    // The field takes the room of one pointer, less than a std::string needs, so the text itself
    // has to be stored elsewhere.
    EXPECT_EQ(sizeof(JTextApart), sizeof(void*));

    // Copies are deep, and equal ones compare equal to each other and to the optional.
    JTextApart a = std::string("x");
    JTextApart b = a;
    *b = "y";
    EXPECT_EQ(*a, "x");
    EXPECT_FALSE(a == b);
    b = a;
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(JTextApart() == JTextApart(std::nullopt));
    EXPECT_TRUE(a == std::optional<std::string>("x"));
    EXPECT_TRUE(std::optional<std::string>("x") == a);
    EXPECT_FALSE(std::optional<std::string>() == a);

    // On the wire the same as the optional: absent, null, empty and filled.
    for (const char* text : {R"({})", R"({"name":null,"tastes":null})", R"({"name":"","tastes":[]})",
                             R"({"name":"可乐","tastes":[1,2]})"}) {
        const Json json = Json::parse(text);
        // Compares what is written after the read, so a missing key, a null and an empty text must
        // each be treated as std::optional treats them.
        EXPECT_EQ(ApartKept::fromJson(json).toJson(), Apart::fromJson(json).toJson()) << text;
    }
    EXPECT_THROW(ApartKept::fromJson(Json::parse(R"({"name":5})")), JsonTypeError);
}
