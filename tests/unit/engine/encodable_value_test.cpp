/*
 * Exercises how EncodableValue is compared, used as a map key and read back. One test compares the
 * pairs of a table sorted in ascending order, the next relies on the same order through a map with
 * NaN keys, and the last covers string literals, integer widening and null. The tests share two
 * constants and keep no state between them.
 */
#include "engine/encodable_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

TEST(EngineValueTest, OrdersByTypeThenValue) {
    // Each value is strictly less than the next one.
    const std::vector<EncodableValue> ascending = {
        EncodableValue(),
        EncodableValue(false),
        EncodableValue(true),
        EncodableValue(int32_t{-5}),
        EncodableValue(int32_t{7}),
        EncodableValue(int64_t{-100}),  // int64 sorts after every int32, whatever the number
        EncodableValue(-kInf),
        EncodableValue(1.5),
        EncodableValue(kInf),
        EncodableValue(kNaN),  // NaN after every number
        EncodableValue(""),
        EncodableValue("a"),
        EncodableValue("ab"),
        EncodableValue("b"),
        EncodableValue(std::vector<uint8_t>{1, 2}),
        EncodableValue(std::vector<uint8_t>{1, 3}),
        EncodableValue(std::vector<double>{1.0, kNaN}),
        EncodableValue(EncodableList{}),
        EncodableValue(EncodableList{EncodableValue(1)}),
        EncodableValue(EncodableList{EncodableValue(1), EncodableValue()}),
        EncodableValue(EncodableList{EncodableValue(2)}),
        EncodableValue(EncodableMap{{EncodableValue("k"), EncodableValue(1)}}),
        EncodableValue(EncodableMap{{EncodableValue("k"), EncodableValue(2)}}),
        EncodableValue(std::vector<float>{0.5f}),
    };
    // Tests each pair rather than neighbours alone, so transitivity is checked and not assumed.
    for (size_t i = 0; i < ascending.size(); ++i) {
        SCOPED_TRACE(i);
        // Plain doubles would fail here for the NaN row and for the list holding a NaN, because
        // NaN != NaN; this type treats them as equal.
        EXPECT_EQ(ascending[i], ascending[i]);
        EXPECT_FALSE(ascending[i] < ascending[i]);
        for (size_t j = i + 1; j < ascending.size(); ++j) {
            EXPECT_LT(ascending[i], ascending[j]) << "j=" << j;
            EXPECT_GT(ascending[j], ascending[i]) << "j=" << j;
            EXPECT_NE(ascending[i], ascending[j]) << "j=" << j;
        }
    }
}

TEST(EngineValueTest, NaNKeysKeepAMapConsistent) {
    EncodableMap map;
    map[EncodableValue(kNaN)] = EncodableValue(1);
    // A NaN built another way must find the same key, so 2 overwrites 1 and the size ends at 2,
    // not 3.
    map[EncodableValue(std::nan("2"))] = EncodableValue(2);
    map[EncodableValue(0.0)] = EncodableValue(3);
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at(EncodableValue(kNaN)), EncodableValue(2));
    EXPECT_EQ(map.begin()->first, EncodableValue(0.0));
}

TEST(EngineValueTest, LiteralsAndLongValue) {
    // A literal must not slip into the bool alternative through the built-in pointer-to-bool
    // conversion.
    EXPECT_TRUE(std::holds_alternative<std::string>(EncodableValue("text")));
    EncodableValue assigned;
    assigned = "other";
    EXPECT_EQ(std::get<std::string>(assigned), "other");

    EXPECT_EQ(EncodableValue(int32_t{-7}).LongValue(), -7);
    // 1 << 40 needs more than 32 bits, so a narrowing on the way would show.
    EXPECT_EQ(EncodableValue(int64_t{1} << 40).LongValue(), int64_t{1} << 40);
    EXPECT_THROW((void)EncodableValue("7").LongValue(), std::bad_variant_access);
    EXPECT_TRUE(EncodableValue().IsNull());
    EXPECT_FALSE(EncodableValue(false).IsNull());
}

}  // namespace
