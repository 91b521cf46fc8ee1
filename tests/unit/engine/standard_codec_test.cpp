/*
 * Pins down the binary format of the message codec and of the method codec built on it. Golden
 * byte strings fix the layout, round trips cover the value types and their extremes, and further
 * tests probe size prefixes, alignment, truncation, bad input and nesting depth. The method tests
 * then check calls (a name followed by arguments) and reply envelopes (a flag byte followed by
 * values), using recordInto to see what a decoded envelope delivers. Decoders report bad input by
 * an empty optional or false, which the tests rely on throughout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/standard_message_codec.h"
#include "engine/standard_method_codec.h"
#include "recording_result.h"

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;
using engine::MethodCall;
using engine::StandardMessageCodec;
using engine::StandardMethodCodec;
using Bytes = std::vector<uint8_t>;

namespace {

const StandardMessageCodec& codec() {
    return StandardMessageCodec::GetInstance();
}
const StandardMethodCodec& methodCodec() {
    return StandardMethodCodec::GetInstance();
}

Bytes ascii(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Lets expected bytes be written as a mix of raw headers and readable text.
Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// --- exact wire bytes -------------------------------------------------------------------

struct GoldenCase {
    const char* name;
    EncodableValue value;
    Bytes bytes;
};

TEST(EngineCodecTest, EncodesTheStandardWireFormat) {
    // Numbers are little-endian, so int32 -2 becomes fe ff ff ff. Typed lists pad with zeros after
    // the count until the offset from the buffer start is a multiple of the element size: the
    // int32 list has its type at 0 and count at 1, so two zeros bring the data to 4, while the
    // int64 list needs six to reach 8. String sizes count UTF-8 bytes, not characters: the
    // non-ASCII case has three characters but size 5.
    const GoldenCase cases[] = {
        {"null", EncodableValue(), {0x00}},
        {"true", EncodableValue(true), {0x01}},
        {"false", EncodableValue(false), {0x02}},
        {"int32", EncodableValue(int32_t{-2}), {0x03, 0xfe, 0xff, 0xff, 0xff}},
        {"int64",
         EncodableValue(int64_t{0x0123456789abcdef}),
         {0x04, 0xef, 0xcd, 0xab, 0x89, 0x67, 0x45, 0x23, 0x01}},
        // The double is aligned to 8 after its type byte.
        {"float64",
         EncodableValue(1.0),
         {0x06, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xf0, 0x3f}},
        {"string", EncodableValue("hello"), {0x07, 0x05, 'h', 'e', 'l', 'l', 'o'}},
        {"string, non-ASCII", EncodableValue("h\u263Aw"), {0x07, 0x05, 'h', 0xe2, 0x98, 0xba, 'w'}},
        {"empty string", EncodableValue(""), {0x07, 0x00}},
        {"uint8 list", EncodableValue(Bytes{0xba, 0x5e}), {0x08, 0x02, 0xba, 0x5e}},
        {"int32 list",
         EncodableValue(std::vector<int32_t>{1, -2}),
         {0x09, 0x02, 0, 0, 0x01, 0x00, 0x00, 0x00, 0xfe, 0xff, 0xff, 0xff}},
        {"int64 list",
         EncodableValue(std::vector<int64_t>{1}),
         {0x0a, 0x01, 0, 0, 0, 0, 0, 0, 0x01, 0, 0, 0, 0, 0, 0, 0}},
        {"float64 list",
         EncodableValue(std::vector<double>{1.0}),
         {0x0b, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xf0, 0x3f}},
        {"float32 list",
         EncodableValue(std::vector<float>{1.0f}),
         {0x0e, 0x01, 0, 0, 0x00, 0x00, 0x80, 0x3f}},
        // 2.0 sits at offset 8 already, so no padding follows its type byte.
        {"list",
         EncodableValue(
             EncodableList{EncodableValue(-1), EncodableValue(2.0), EncodableValue("hi")}),
         {0x0c, 0x03, 0x03, 0xff, 0xff, 0xff, 0xff, 0x06, 0,   0,
          0,    0,    0,    0,    0,    0x40, 0x07, 0x02, 'h', 'i'}},
        {"map",
         EncodableValue(EncodableMap{{EncodableValue("a"), EncodableValue()}}),
         {0x0d, 0x01, 0x07, 0x01, 'a', 0x00}},
    };
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both directions are compared with fixed bytes, since a mistake mirrored in encoder and
        // decoder would survive a plain round trip.
        EXPECT_EQ(codec().EncodeMessage(c.value), c.bytes);
        const auto decoded = codec().DecodeMessage(c.bytes);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, c.value);
    }
}

// --- round trips ------------------------------------------------------------------------

TEST(EngineCodecTest, RoundTripsEveryType) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Map keys may be of any type, so this one mixes a string, a list, null and a double as keys,
    // and nests a map inside a list inside a map.
    const EncodableValue nestedMap(EncodableMap{
        {EncodableValue("list"),
         EncodableValue(EncodableList{
             EncodableValue(1),
             EncodableValue(EncodableMap{{EncodableValue(2), EncodableValue("deep")}})})},
        {EncodableValue(EncodableList{EncodableValue(1), EncodableValue(2)}),
         EncodableValue("a list as key")},
        {EncodableValue(), EncodableValue(false)},
        {EncodableValue(3.5), EncodableValue(std::vector<float>{1.5f, -0.25f})},
    });
    // Holds the numeric limits, both infinities' kin such as NaN and the smallest denormal, and
    // empty containers. The string with a zero byte is given its length, 3 + 1 + 6 = 10, because
    // building it from the bare literal would stop at the zero.
    const EncodableValue values[] = {
        EncodableValue(),
        EncodableValue(true),
        EncodableValue(false),
        EncodableValue(std::numeric_limits<int32_t>::min()),
        EncodableValue(std::numeric_limits<int32_t>::max()),
        EncodableValue(std::numeric_limits<int64_t>::min()),
        EncodableValue(std::numeric_limits<int64_t>::max()),
        EncodableValue(0.1),
        EncodableValue(-inf),
        EncodableValue(nan),
        EncodableValue(std::numeric_limits<double>::denorm_min()),
        EncodableValue("Привет, мир ✓ 日本語 😀"),
        EncodableValue(std::string("nul\0inside", 10)),
        EncodableValue(Bytes{0, 1, 0x7f, 0x80, 0xff}),
        EncodableValue(std::vector<int32_t>{std::numeric_limits<int32_t>::min(), 0, 42}),
        EncodableValue(std::vector<int64_t>{std::numeric_limits<int64_t>::max(), -1}),
        EncodableValue(std::vector<double>{3.25, -0.0, inf}),
        EncodableValue(std::vector<float>{std::numeric_limits<float>::max(), 1e-30f}),
        EncodableValue(Bytes{}),
        EncodableValue(std::vector<double>{}),
        EncodableValue(EncodableList{}),
        EncodableValue(EncodableMap{}),
        nestedMap,
        EncodableValue(EncodableList{nestedMap, EncodableValue(EncodableList{nestedMap})}),
    };
    for (size_t i = 0; i < std::size(values); ++i) {
        SCOPED_TRACE(i);
        const Bytes bytes = codec().EncodeMessage(values[i]);
        const auto decoded = codec().DecodeMessage(bytes);
        ASSERT_TRUE(decoded.has_value());
        // The NaN entry passes because EncodableValue compares NaN as equal to itself.
        EXPECT_EQ(*decoded, values[i]);
        // Names the type check on its own: an empty byte list must not come back as some other
        // empty list.
        EXPECT_EQ(decoded->index(), values[i].index());
    }
}

TEST(EngineCodecTest, SizesSwitchEncodingAtTheBoundaries) {
    struct SizeCase {
        size_t size;
        // Sizes up to 253 take one byte. From 254 a marker 0xfe is followed by two little-endian
        // bytes, and from 65536 a marker 0xff by four.
        Bytes header;  // size bytes after the type byte
    };
    // Each pair sits on both sides of a switch. 254 is 0x00fe, giving fe fe 00, where the first fe
    // is the marker and the second is data; 65536 is 0x00010000, giving ff 00 00 01 00.
    const SizeCase sizes[] = {
        {253, {0xfd}},
        {254, {0xfe, 0xfe, 0x00}},
        {65535, {0xfe, 0xff, 0xff}},
        {65536, {0xff, 0x00, 0x00, 0x01, 0x00}},
    };
    for (const SizeCase& s : sizes) {
        SCOPED_TRACE(s.size);
        // A string counts bytes while the lists count elements, yet all four must write the same
        // size prefix.
        const EncodableValue values[] = {
            EncodableValue(std::string(s.size, 'z')),
            EncodableValue(Bytes(s.size, 0xab)),
            EncodableValue(EncodableList(s.size, EncodableValue(true))),
            EncodableValue(std::vector<int32_t>(s.size, -3)),
        };
        for (const EncodableValue& value : values) {
            SCOPED_TRACE(value.index());
            const Bytes bytes = codec().EncodeMessage(value);
            // Guards the slice below, which would run past the end of a shorter buffer.
            ASSERT_GT(bytes.size(), s.header.size());
            EXPECT_EQ(Bytes(bytes.begin() + 1, bytes.begin() + 1 + s.header.size()), s.header);
            const auto decoded = codec().DecodeMessage(bytes);
            ASSERT_TRUE(decoded.has_value());
            EXPECT_EQ(*decoded, value);
        }
    }
}

// Places each aligned kind behind a string of growing length, so its data would start at shifting
// offsets, and checks that zeros fill the gap up to the next multiple of the element width.
// Without the prefix, an encoder that aligned to the start of the value instead of the buffer
// would go unnoticed.
TEST(EngineCodecTest, AlignsTypedDataToTheBufferStartAfterAnyOffset) {
    struct Typed {
        const char* name;
        EncodableValue value;
        bool hasCount;  // a float64 has no count byte
        Bytes element;  // little-endian bytes of the single element
    };
    const Typed kinds[] = {
        {"int32 list", EncodableValue(std::vector<int32_t>{0x01020304}), true, {4, 3, 2, 1}},
        {"float32 list", EncodableValue(std::vector<float>{1.0f}), true, {0, 0, 0x80, 0x3f}},
        {"int64 list",
         EncodableValue(std::vector<int64_t>{0x0102030405060708}),
         true,
         {8, 7, 6, 5, 4, 3, 2, 1}},
        {"float64 list",
         EncodableValue(std::vector<double>{1.0}),
         true,
         {0, 0, 0, 0, 0, 0, 0xf0, 0x3f}},
        {"float64", EncodableValue(1.0), false, {0, 0, 0, 0, 0, 0, 0xf0, 0x3f}},
    };
    for (const Typed& kind : kinds) {
        // Nine lengths in a row bring the unaligned offset through each remainder modulo 8,
        // including the one where no padding is needed.
        for (size_t prefix = 0; prefix <= 8; ++prefix) {
            SCOPED_TRACE(std::string(kind.name) + " after " + std::to_string(prefix));
            // [list, 2] [string, prefix, x...] [type] [count] [padding] [element]
            const EncodableValue value(
                EncodableList{EncodableValue(std::string(prefix, 'x')), kind.value});
            const Bytes bytes = codec().EncodeMessage(value);
            // Two bytes for the list header, two for the string header, the string itself, the
            // type byte and, for lists, the count.
            const size_t unaligned = 2 + 2 + prefix + 1 + (kind.hasCount ? 1 : 0);
            // Each kind holds a single element, so its byte length is also the alignment.
            const size_t width = kind.element.size();
            // Rounds up to a multiple of width. For the int64 list with prefix 0, unaligned is 6
            // and (6 + 7) / 8 * 8 = 8, so two padding bytes follow. For the plain float64 with
            // prefix 3, unaligned is 8 already and stays 8.
            const size_t offset = (unaligned + width - 1) / width * width;
            // Fatal on purpose: the slices below are only valid when the buffer has this exact
            // size.
            ASSERT_EQ(bytes.size(), offset + width);
            EXPECT_EQ(Bytes(bytes.begin() + unaligned, bytes.begin() + offset),
                      Bytes(offset - unaligned, 0));
            EXPECT_EQ(Bytes(bytes.begin() + offset, bytes.end()), kind.element);
            const auto decoded = codec().DecodeMessage(bytes);
            ASSERT_TRUE(decoded.has_value());
            EXPECT_EQ(*decoded, value);
        }
    }
}

// --- malformed input --------------------------------------------------------------------

struct MalformedCase {
    const char* name;
    // A complete message, call or envelope, depending on the test that uses it.
    Bytes bytes;
};

TEST(EngineCodecTest, RejectsMalformedMessages) {
    // The cases cover unknown type bytes, data cut at different points, sizes larger than the rest
    // of the buffer, and leftovers. The 4 G sizes claim 0xffffffff items with hardly any data
    // behind them; for int64 elements the byte count no longer fits in 32 bits. A leftover byte
    // counts as an error even after a complete value, as in the last case, where a valid null is
    // followed by another byte.
    const MalformedCase cases[] = {
        {"empty", {}},
        {"unknown type 5", {0x05}},
        {"unknown type 15", {0x0f}},
        {"unknown type 255", {0xff}},
        {"unknown type inside a list", {0x0c, 0x01, 0x05}},
        {"int32 truncated", {0x03, 0x01, 0x00, 0x00}},
        {"int64 truncated", {0x04, 1, 2, 3, 4, 5, 6, 7}},
        {"float64 padding cut", {0x06, 0, 0}},
        {"float64 truncated", {0x06, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"string longer than buffer", {0x07, 0x05, 'h', 'e'}},
        {"size marker 254 cut", {0x07, 0xfe, 0x01}},
        {"size marker 255 cut", {0x07, 0xff, 0x01, 0x00, 0x00}},
        {"string of 4 GiB", {0x07, 0xff, 0xff, 0xff, 0xff, 0xff, 'a'}},
        {"uint8 list longer than buffer", {0x08, 0x03, 0x01, 0x02}},
        {"int32 list longer than buffer", {0x09, 0x02, 0, 0, 0x01, 0x00, 0x00, 0x00}},
        {"int64 list of 4 G elements",
         {0x0a, 0xff, 0xff, 0xff, 0xff, 0xff, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"float32 list padding cut", {0x0e, 0x01, 0x00}},
        {"float64 list element cut", {0x0b, 0x01, 0, 0, 0, 0, 0, 0, 1, 2, 3}},
        {"list longer than buffer", {0x0c, 0x03, 0x00, 0x00}},
        {"list of 4 G elements", {0x0c, 0xff, 0xff, 0xff, 0xff, 0xff, 0x00}},
        {"map without value", {0x0d, 0x01, 0x00}},
        {"map longer than buffer", {0x0d, 0x02, 0x00, 0x00, 0x00}},
        {"trailing byte", {0x00, 0x00}},
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(codec().DecodeMessage(c.bytes).has_value());
    }
    // A null pointer with a non-zero size must be refused, not read.
    EXPECT_FALSE(codec().DecodeMessage(nullptr, 4).has_value());
}

TEST(EngineCodecTest, RejectsEveryTruncationOfAValidMessage) {
    // Chosen so that cuts fall in many kinds of places: multi-byte characters, alignment padding,
    // a list used as a key, and the three-byte size prefix that a string of 300 bytes needs.
    const EncodableValue value(EncodableMap{
        {EncodableValue("name"), EncodableValue("Привет")},
        {EncodableValue(int64_t{9}), EncodableValue(std::vector<double>{1.0, 2.0})},
        {EncodableValue(EncodableList{EncodableValue(1.5)}), EncodableValue(std::string(300, 'q'))},
        {EncodableValue(false), EncodableValue(std::vector<int32_t>{1, 2, 3})},
    });
    const Bytes bytes = codec().EncodeMessage(value);
    // Shows that the whole message is valid, so the failures below come from the cut alone.
    ASSERT_TRUE(codec().DecodeMessage(bytes).has_value());
    // No shorter prefix can be valid, because the map states its entry count up front and its last
    // entry ends at the last byte.
    for (size_t length = 0; length < bytes.size(); ++length) {
        // A fresh copy of exactly `length` bytes, so a read past it is a real overrun.
        const Bytes cut(bytes.begin(), bytes.begin() + length);
        EXPECT_FALSE(codec().DecodeMessage(cut).has_value()) << "length " << length;
    }
}

TEST(EngineCodecTest, LimitsNestingDepth) {
    // Builds depth - 1 lists of one element around an empty list. Depth 3 gives 0c 01 0c 01 0c 00,
    // so the bytes are well formed and depth is the sole reason to refuse them.
    const auto nestedLists = [](int depth) {
        Bytes bytes;
        for (int i = 1; i < depth; ++i) bytes.insert(bytes.end(), {0x0c, 0x01});
        bytes.insert(bytes.end(), {0x0c, 0x00});
        return bytes;
    };
    // The limit is inclusive: exactly kMaxNestingDepth levels decode, one more does not.
    EXPECT_TRUE(
        codec().DecodeMessage(nestedLists(StandardMessageCodec::kMaxNestingDepth)).has_value());
    EXPECT_FALSE(
        codec().DecodeMessage(nestedLists(StandardMessageCodec::kMaxNestingDepth + 1)).has_value());
    // Far deeper than any stack could recurse.
    EXPECT_FALSE(codec().DecodeMessage(nestedLists(1'000'000)).has_value());
}

// --- method calls and envelopes -----------------------------------------------------------

TEST(EngineMethodCodecTest, MethodCallRoundTrips) {
    const Bytes noArguments = methodCodec().EncodeMethodCall(MethodCall("isVpnActive"));
    // A call is the name as a string value (type 7, size 11, text) followed directly by the
    // arguments value. Missing arguments are written as null, not left out.
    EXPECT_EQ(noArguments, concat({{0x07, 11}, ascii("isVpnActive"), {0x00}}));
    const auto plain = methodCodec().DecodeMethodCall(noArguments);
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->method_name(), "isVpnActive");
    // After decoding, a call without arguments has a pointer to a null value and not a null
    // pointer, so a handler for a decoded call can dereference it.
    ASSERT_NE(plain->arguments(), nullptr);
    EXPECT_TRUE(plain->arguments()->IsNull());

    // The arguments' alignment counts from the start of the call, not of the value.
    const EncodableValue arguments(EncodableMap{
        {EncodableValue("ids"), EncodableValue(std::vector<int64_t>{1, 2})},
        {EncodableValue("ratio"), EncodableValue(0.5)},
        {EncodableValue("имя"), EncodableValue("значение")},
    });
    // The name "go" takes 4 bytes. With "ids" sorted first in the map, its list's type and count
    // sit at offsets 11 and 12, so three padding bytes follow and the elements start at 16.
    const Bytes withArguments = methodCodec().EncodeMethodCall(MethodCall("go", arguments));
    const auto decoded = methodCodec().DecodeMethodCall(withArguments);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->method_name(), "go");
    ASSERT_NE(decoded->arguments(), nullptr);
    EXPECT_EQ(*decoded->arguments(), arguments);
}

TEST(EngineMethodCodecTest, EnvelopesRoundTrip) {
    // A success envelope is flag 0x00 and one value; with no result given, that value is null.
    EXPECT_EQ(methodCodec().EncodeSuccessEnvelope(EncodableValue(true)), (Bytes{0x00, 0x01}));
    EXPECT_EQ(methodCodec().EncodeSuccessEnvelope(), (Bytes{0x00, 0x00}));
    // Padding after the double's type byte counts the envelope's flag byte.
    EXPECT_EQ(methodCodec().EncodeSuccessEnvelope(EncodableValue(1.0)),
              (Bytes{0x00, 0x06, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xf0, 0x3f}));

    const std::string message = "Failed to remove network adapter: {0B1}";
    // An error envelope is flag 0x01 and three values in fixed order: code, message, details. The
    // message is short enough for a one-byte size, which the cast relies on.
    EXPECT_EQ(methodCodec().EncodeErrorEnvelope("remove_failed", message),
              concat({{0x01, 0x07, 13},
                      ascii("remove_failed"),
                      {0x07, uint8_t(message.size())},
                      ascii(message),
                      {0x00}}));
    // An empty message travels as null.
    EXPECT_EQ(methodCodec().EncodeErrorEnvelope("e"), (Bytes{0x01, 0x07, 0x01, 'e', 0x00, 0x00}));

    struct EnvelopeCase {
        const char* name;
        Bytes bytes;
        RecordedAnswer::Kind kind;
        // The result for a success, the details for an error.
        EncodableValue value;
        std::string code;
        std::string message;
    };
    const EncodableValue details(EncodableList{EncodableValue("x"), EncodableValue(2.5)});
    // In the case without a message, the null written for it must come back as an empty string.
    const EnvelopeCase cases[] = {
        {"success with null", methodCodec().EncodeSuccessEnvelope(), RecordedAnswer::kSuccess,
         EncodableValue(), "", ""},
        {"success with list", methodCodec().EncodeSuccessEnvelope(details),
         RecordedAnswer::kSuccess, details, "", ""},
        {"error without message", methodCodec().EncodeErrorEnvelope("code"), RecordedAnswer::kError,
         EncodableValue(), "code", ""},
        {"error with details", methodCodec().EncodeErrorEnvelope("code", "Ошибка", details),
         RecordedAnswer::kError, details, "code", "Ошибка"},
    };
    for (const EnvelopeCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RecordedAnswer> answers;
        auto result = recordInto(&answers);
        // The return value tells whether the envelope could be decoded, not whether the call
        // succeeded: error envelopes return true as well.
        ASSERT_TRUE(methodCodec().DecodeAndProcessResponseEnvelope(c.bytes.data(), c.bytes.size(),
                                                                   result.get()));
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].kind, c.kind);
        EXPECT_EQ(answers[0].value, c.value);
        EXPECT_EQ(answers[0].code, c.code);
        EXPECT_EQ(answers[0].message, c.message);
    }
}

TEST(EngineMethodCodecTest, RejectsMalformedCallsAndEnvelopes) {
    // The arguments value is required even when it is null, so a bare name is refused. In the last
    // case the list announces two elements and holds one.
    const MalformedCase calls[] = {
        {"empty", {}},
        {"name is not a string", {0x03, 0x01, 0x00, 0x00, 0x00, 0x00}},
        {"name cut", {0x07, 0x05, 'a'}},
        {"no arguments value", {0x07, 0x01, 'a'}},
        {"trailing byte", {0x07, 0x01, 'a', 0x00, 0x00}},
        {"bad arguments", {0x07, 0x01, 'a', 0x0c, 0x02, 0x00}},
    };
    for (const MalformedCase& c : calls) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(methodCodec().DecodeMethodCall(c.bytes).has_value());
    }

    // Flags other than 0x00 and 0x01 are refused, and an error needs all three values: the case
    // without details stops after a null message. The message may be null or a string, but not a
    // number.
    const MalformedCase envelopes[] = {
        {"empty", {}},
        {"unknown flag", {0x02, 0x00}},
        {"success without value", {0x00}},
        {"success with trailing byte", {0x00, 0x00, 0x00}},
        {"error code not a string", {0x01, 0x03, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"error message not a string", {0x01, 0x07, 0x01, 'a', 0x03, 0x01, 0x00, 0x00, 0x00, 0x00}},
        {"error without details", {0x01, 0x07, 0x01, 'a', 0x00}},
        {"error with trailing byte", {0x01, 0x07, 0x01, 'a', 0x00, 0x00, 0x00}},
        {"error code cut", {0x01, 0x07, 0x04, 'a'}},
    };
    for (const MalformedCase& c : envelopes) {
        SCOPED_TRACE(c.name);
        std::vector<RecordedAnswer> answers;
        auto result = recordInto(&answers);
        EXPECT_FALSE(methodCodec().DecodeAndProcessResponseEnvelope(c.bytes.data(), c.bytes.size(),
                                                                    result.get()));
        // A refused envelope must deliver nothing. In the success case with a trailing byte the
        // value itself is fine, so the decoder has to check the end of the buffer before it hands
        // over the result.
        EXPECT_TRUE(answers.empty());
    }
}

}  // namespace
