/*
 * Pins down what the host makes of raw input from the system: an argument list without the program
 * name, and byte strings kept only when they are valid UTF-8.
 */
#include "host_platform.h"

#include <gtest/gtest.h>

namespace {

TEST(HostPlatform, ArgumentsAfterTheProgramNameInTheirOrder)
{
    char program[] = "/opt/zarvek/pelloria";
    char first[] = "--one";
    char second[] = "二";
    char* argv[] = {program, first, second, nullptr};
    EXPECT_EQ(host::platform::commandLineArguments(3, argv), (std::vector<std::string>{"--one", "二"}));
    EXPECT_EQ(host::platform::commandLineArguments(1, argv), std::vector<std::string>{});
    // Having no argv gives nullopt, distinct from the empty list of a program started without
    // arguments.
    EXPECT_EQ(host::platform::commandLineArguments(0, nullptr), std::nullopt);
}

TEST(HostPlatform, TextThatIsNotUtf8BecomesEmpty)
{
    struct Case
    {
        std::string in;
        std::string out;
    };
    // One bad sequence empties the whole string: "bad\xFF" does not come back as "bad".
    const Case cases[] = {
        {"plain", "plain"},
        {"收银", "收银"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // a four-byte character
        {"bad\xFF", ""},
        {"\xC0\xAF", ""},      // overlong "/"
        {"\xED\xA0\x80", ""},  // a surrogate
        {"\xE6\x94", ""},      // cut short
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(host::platform::toUtf8(c.in), c.out) << c.in;
}

}  // namespace
