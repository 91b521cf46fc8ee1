/*
 * Gives two EncodableValues a three-way order: -1, 0 or 1. Compare first orders by the type each
 * value holds, and only when the types match does it visit the value and pass both sides to
 * Comparer. Scalars and strings are compared there directly; containers go through
 * compareSequence, whose compareOne overloads call Compare again for nested values, so lists and
 * maps are ordered to their full depth.
 */
#include "engine/encodable_value.h"

#include <cmath>
#include <type_traits>

namespace engine {
namespace {

// Plain < is false both ways for NaN, which would make it equal to every number. Here NaN sorts
// after all numbers and equals itself: NaN against 1.0 gives 1 - 0 = 1, NaN against NaN gives 0.
template <class F>
int compareFloat(F lhs, F rhs) {
    const bool lhsNan = std::isnan(lhs);
    const bool rhsNan = std::isnan(rhs);
    if (lhsNan || rhsNan) return int(lhsNan) - int(rhsNan);
    if (lhs < rhs) return -1;
    if (rhs < lhs) return 1;
    return 0;
}

template <class T>
int compareScalar(const T& lhs, const T& rhs) {
    if constexpr (std::is_floating_point_v<T>) {
        return compareFloat(lhs, rhs);
    } else {
        if (lhs < rhs) return -1;
        if (rhs < lhs) return 1;
        return 0;
    }
}

int compareOne(const EncodableValue& lhs, const EncodableValue& rhs) {
    return EncodableValue::Compare(lhs, rhs);
}

// The mapped values decide only between entries with equal keys.
int compareOne(const EncodableMap::value_type& lhs, const EncodableMap::value_type& rhs) {
    if (int c = EncodableValue::Compare(lhs.first, rhs.first)) return c;
    return EncodableValue::Compare(lhs.second, rhs.second);
}

template <class T>
int compareOne(const T& lhs, const T& rhs) {
    return compareScalar(lhs, rhs);
}

// Lexicographic, shorter first on a common prefix (as std::lexicographical_compare).
template <class Container>
int compareSequence(const Container& lhs, const Container& rhs) {
    auto l = lhs.begin();
    auto r = rhs.begin();
    for (; l != lhs.end() && r != rhs.end(); ++l, ++r) {
        if (int c = compareOne(*l, *r)) return c;
    }
    if (l == lhs.end() && r == rhs.end()) return 0;
    return l == lhs.end() ? -1 : 1;
}

struct Comparer {
    int operator()(std::monostate, std::monostate) const { return 0; }
    int operator()(bool lhs, bool rhs) const { return compareScalar(lhs, rhs); }
    int operator()(int32_t lhs, int32_t rhs) const { return compareScalar(lhs, rhs); }
    int operator()(int64_t lhs, int64_t rhs) const { return compareScalar(lhs, rhs); }
    int operator()(double lhs, double rhs) const { return compareFloat(lhs, rhs); }
    int operator()(const std::string& lhs, const std::string& rhs) const {
        const int c = lhs.compare(rhs);
        // std::string::compare promises only a sign, so it is reduced to -1, 0 or 1 like the other
        // results.
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    template <class Container>
    int operator()(const Container& lhs, const Container& rhs) const {
        return compareSequence(lhs, rhs);
    }
};

}  // namespace

// Widens a 32-bit value; if neither integer type is held, std::get throws std::bad_variant_access.
int64_t EncodableValue::LongValue() const {
    if (const auto* small = std::get_if<int32_t>(this)) return *small;
    return std::get<int64_t>(*this);
}

int EncodableValue::Compare(const EncodableValue& lhs, const EncodableValue& rhs) {
    // An int32_t 5 and an int64_t 5 are therefore unequal: numbers are not compared across types.
    if (lhs.index() != rhs.index()) return lhs.index() < rhs.index() ? -1 : 1;
    const super& l = lhs;
    const super& r = rhs;
    return std::visit(
        [&r](const auto& lv) -> int {
            using T = std::decay_t<decltype(lv)>;
            // The indexes are equal at this point, so r holds a T as well and std::get finds it.
            return Comparer{}(lv, std::get<T>(r));
        },
        l);
}

}  // namespace engine
