#pragma once

#include <cstdint>
#if defined(__cpp_impl_three_way_comparison)
#include <compare>
#endif
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class EncodableValue;

using EncodableList = std::vector<EncodableValue>;
// Keys are ordered by EncodableValue's total ordering (see Compare below), so any decoded
// map, even one keyed by NaN, is a valid std::map.
using EncodableMap = std::map<EncodableValue, EncodableValue>;

namespace internal {
// The alternatives in wire-type order; the index is part of the ordering.
using EncodableVariant =
    std::variant<std::monostate, bool, int32_t, int64_t, double, std::string, std::vector<uint8_t>,
                 std::vector<int32_t>, std::vector<int64_t>, std::vector<double>, EncodableList,
                 EncodableMap, std::vector<float>>;
}  // namespace internal

// A value that the standard codec can carry. It is a std::variant, so std::get, std::get_if,
// std::holds_alternative and std::visit work on it directly.
class EncodableValue : public internal::EncodableVariant {
public:
    using super = internal::EncodableVariant;

    EncodableValue() = default;
    EncodableValue(const EncodableValue&) = default;
    EncodableValue(EncodableValue&&) noexcept = default;
    EncodableValue& operator=(const EncodableValue&) = default;
    EncodableValue& operator=(EncodableValue&&) noexcept = default;
    ~EncodableValue() = default;

    // Without this a string literal would silently become a bool.
    explicit EncodableValue(const char* text) : super(std::string(text)) {}
    EncodableValue& operator=(const char* text) {
        super::operator=(std::string(text));
        return *this;
    }

    // Explicit so that a stray integer or pointer never turns into a value by accident.
    template <class T, class = std::enable_if_t<!std::is_same_v<std::decay_t<T>, EncodableValue> &&
                                                std::is_constructible_v<super, T&&>>>
    explicit EncodableValue(T&& value) : super(std::forward<T>(value)) {}

    bool IsNull() const { return std::holds_alternative<std::monostate>(*this); }

    // An int32 or int64 value as int64. Throws std::bad_variant_access for other types.
    int64_t LongValue() const;

    // Total ordering: first by type (alternative index), then by value. Floating-point values
    // order NaN after every number and equal to any other NaN, so every value equals itself.
    static int Compare(const EncodableValue& lhs, const EncodableValue& rhs);

    friend bool operator==(const EncodableValue& lhs, const EncodableValue& rhs) {
        return Compare(lhs, rhs) == 0;
    }
    friend bool operator!=(const EncodableValue& lhs, const EncodableValue& rhs) {
        return Compare(lhs, rhs) != 0;
    }
    friend bool operator<(const EncodableValue& lhs, const EncodableValue& rhs) {
        return Compare(lhs, rhs) < 0;
    }
    friend bool operator<=(const EncodableValue& lhs, const EncodableValue& rhs) {
        return Compare(lhs, rhs) <= 0;
    }
    friend bool operator>(const EncodableValue& lhs, const EncodableValue& rhs) {
        return Compare(lhs, rhs) > 0;
    }
    friend bool operator>=(const EncodableValue& lhs, const EncodableValue& rhs) {
        return Compare(lhs, rhs) >= 0;
    }
#if defined(__cpp_impl_three_way_comparison) && __cpp_impl_three_way_comparison >= 201907L
    // C++20 code also sees std::variant's operator<=>, whose constraint asks whether the
    // alternatives (lists and maps of EncodableValue) are ordered, which asks again about
    // EncodableValue. An exact-match operator here ends that recursion.
    friend std::weak_ordering operator<=>(const EncodableValue& lhs, const EncodableValue& rhs) {
        return Compare(lhs, rhs) <=> 0;
    }
#endif
};

}  // namespace engine
