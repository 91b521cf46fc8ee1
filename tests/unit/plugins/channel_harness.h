/*
 * Drives plug-ins over their message channels without a window or an app. A test registers a
 * plug-in with ChannelHarness, then makes calls that are encoded, sent through the registry's
 * messenger and decoded into a ChannelReply. The free helpers take such replies apart: texts and
 * keys of a map, base64 data and PNG images. Problems are reported as GoogleTest failures that do
 * not stop the test, so the helpers still return a usable value.
 */
#pragma once

// Talks to the inspector plug-ins the way the app does: registered through their C entry
// points, called with encoded method calls, replies decoded with the standard codec.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/encodable_value.h"
#include "engine/method_result.h"
#include "engine/plugin_registrar_ref.h"
#include "engine/plugin_registry_impl.h"
#include "engine/standard_method_codec.h"

struct ChannelReply {
    // Stays kNone when a reply arrives but cannot be decoded; the call has then already failed the
    // test.
    enum Kind { kSuccess, kError, kNotImplemented, kNone } kind = kNone;
    engine::EncodableValue value;  // the result, or the error's details
    std::string code;
    std::string message;
};

// All plug-ins of one harness share a registry, so a plug-in must be registered before its
// channels are called.
class ChannelHarness {
public:
    using RegisterFunction = void (*)(EnginePluginRegistrarRef);

    void registerPlugin(const std::string& name, RegisterFunction registerWithRegistrar) {
        registerWithRegistrar(engine::ToRegistrarRef(m_registry.GetRegistrarForPlugin(name)));
    }

    // One call; fails the test unless exactly one reply arrives and it decodes.
    ChannelReply call(const std::string& channel, const std::string& method,
                      std::optional<engine::EncodableValue> arguments = std::nullopt) {
        const auto& codec = engine::StandardMethodCodec::GetInstance();
        const std::vector<uint8_t> message =
            codec.EncodeMethodCall(engine::MethodCall(method, std::move(arguments)));
        int replies = 0;
        std::vector<uint8_t> bytes;
        // The callback writes to locals of this call, and the count is checked right after Send. A
        // plug-in therefore has to reply before Send returns; a later reply would find those
        // locals gone.
        m_registry.messenger()->Send(channel, message.data(), message.size(),
                                     [&](const uint8_t* data, size_t size) {
                                         ++replies;
                                         // Copied, so that the bytes can be decoded after the
                                         // callback has returned.
                                         bytes.assign(data, data + size);
                                     });
        EXPECT_EQ(replies, 1) << channel << "/" << method;

        ChannelReply reply;
        // An empty reply is how a channel says that the method is not implemented. No reply at all
        // ends up here too, but the count above has then failed the test.
        if (bytes.empty()) {
            reply.kind = ChannelReply::kNotImplemented;
            return reply;
        }
        // Exactly one of these handlers runs for a decoded envelope. The one for "not implemented"
        // is null because that case has returned above.
        engine::MethodResultFunctions result(
            [&](const engine::EncodableValue& value) {
                reply.kind = ChannelReply::kSuccess;
                reply.value = value;
            },
            [&](const std::string& code, const std::string& text,
                const engine::EncodableValue& details) {
                reply.kind = ChannelReply::kError;
                reply.code = code;
                reply.message = text;
                reply.value = details;
            },
            nullptr);
        EXPECT_TRUE(codec.DecodeAndProcessResponseEnvelope(bytes.data(), bytes.size(), &result))
            << "undecodable reply to " << channel << "/" << method;
        return reply;
    }

private:
    engine::PluginRegistryImpl m_registry;
};

// The text under `key` of a reply map; fails the test when it is missing or not a text.
inline std::string TextAt(const engine::EncodableMap& map, const char* key) {
    const auto found = map.find(engine::EncodableValue(key));
    if (found == map.end()) {
        ADD_FAILURE() << "no key " << key;
        return std::string();
    }
    // The value may hold another type; get_if gives null then, where std::get would throw and hide
    // which key was wrong.
    const auto* text = std::get_if<std::string>(&found->second);
    if (!text) {
        ADD_FAILURE() << "key " << key << " is not a text";
        return std::string();
    }
    return *text;
}

// The keys of a reply map, in the map's order.
inline std::vector<std::string> KeysOf(const engine::EncodableMap& map) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : map) {
        const auto* text = std::get_if<std::string>(&key);
        // A key of another type gets a placeholder, so the list keeps one entry for each map entry
        // and a comparison shows the odd one.
        keys.push_back(text ? *text : std::string("<not a text>"));
    }
    return keys;
}

// Standard base64 back to bytes; false on anything that is not canonical padded base64.
inline bool DecodeBase64(const std::string& text, std::vector<uint8_t>* bytes) {
    static const std::string kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Encoded text comes in groups of four characters. An empty text passes and gives no bytes.
    if (text.size() % 4 != 0) return false;
    // Cleared only after the length check. A wrong character found later returns false with the
    // groups decoded so far still in the output.
    bytes->clear();
    for (size_t i = 0; i < text.size(); i += 4) {
        uint32_t group = 0;
        int padding = 0;
        for (size_t j = 0; j < 4; ++j) {
            const char c = text[i + j];
            uint32_t sextet = 0;
            // Padding is accepted only in the last two places of the last group. Anywhere else "="
            // falls through to the alphabet search, which does not find it.
            if (c == '=' && i + 4 == text.size() && j >= 2) {
                ++padding;
            } else {
                // Once padding has begun only padding may follow, so "YQ=a" is refused.
                if (padding) return false;
                const size_t index = kAlphabet.find(c);
                if (index == std::string::npos) return false;
                sextet = static_cast<uint32_t>(index);
            }
            // Four sextets make 24 bits, with padding counted as zeros. "YWI=" gives 24, 22, 8 and
            // 0, together 0x616200: the bytes 0x61 and 0x62 are kept, and the single padding sign
            // drops the third.
            group = (group << 6) | sextet;
        }
        bytes->push_back(static_cast<uint8_t>(group >> 16));
        if (padding < 2) bytes->push_back(static_cast<uint8_t>(group >> 8));
        if (padding < 1) bytes->push_back(static_cast<uint8_t>(group));
    }
    return true;
}

// Looks at the eight signature bytes only, not at the image itself. At least one byte must follow
// them, and the size is tested first so that the comparison cannot run past the end.
inline bool IsPng(const std::vector<uint8_t>& bytes) {
    static const uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return bytes.size() > sizeof(kSignature) &&
           std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin());
}
