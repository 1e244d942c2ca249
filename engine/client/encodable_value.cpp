/*
 * Compares two EncodableValue objects for equality and for order. Both operators look at the index
 * of the held type first and visit the content only when the types match, choosing a helper by
 * overload. The list and map helpers compare their elements with these same operators, so nested
 * values are followed all the way down.
 */
#include "engine/encodable_value.h"

#include <algorithm>

namespace zv {

namespace {

template <typename T>
bool lessThan(const T& left, const T& right)
{
    return left < right;
}

// The first differing element decides, and a list comes before a longer one that starts with it:
// [1, 2] before [1, 2, 0].
bool lessThan(const EncodableList& left, const EncodableList& right)
{
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

bool lessThan(const EncodableMap& left, const EncodableMap& right)
{
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end(),
                                        [](const auto& a, const auto& b) {
                                            // Values count only when neither key is less: {1: 5}
                                            // comes before {1: 6}, and both before {2: 0}.
                                            if (a.first < b.first) return true;
                                            if (b.first < a.first) return false;
                                            return a.second < b.second;
                                        });
}

template <typename T>
bool equal(const T& left, const T& right)
{
    return left == right;
}

bool equal(const EncodableList& left, const EncodableList& right)
{
    // With both ends given, lists of different length are unequal.
    return std::equal(left.begin(), left.end(), right.begin(), right.end());
}

bool equal(const EncodableMap& left, const EncodableMap& right)
{
    return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                      [](const auto& a, const auto& b) { return a.first == b.first && a.second == b.second; });
}

}  // namespace

bool operator==(const EncodableValue& left, const EncodableValue& right)
{
    if (left.index() != right.index()) return false;
    return std::visit(
        [&right](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            return equal(value, right.get<T>());
        },
        left.variant());
}

bool operator<(const EncodableValue& left, const EncodableValue& right)
{
    // Different types are ordered by their position in the variant, whatever they contain; past
    // this line get<T>() matches what right holds.
    if (left.index() != right.index()) return left.index() < right.index();
    return std::visit(
        [&right](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            return lessThan(value, right.get<T>());
        },
        left.variant());
}

}  // namespace zv
