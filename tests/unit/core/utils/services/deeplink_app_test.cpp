/*
 * Pins the two ways a deep link is turned into an action with parameters. From start arguments,
 * the first one is cut at its slashes and needs at least four pieces; the last two become the
 * action and a single parameter, left undecoded. From a URL, the text after the last slash is
 * used: what precedes the first question mark is the action, and the rest is split at ampersands
 * and question marks and then decoded.
 */
#include "core/utils/deeplink/deeplink_app.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    // A list because fromAppArgs() takes all arguments. The URL test reads only the first entry,
    // so its rows need one.
    QStringList input;
    std::optional<DeeplinkApp> expected;
};

TEST(DeeplinkAppTest, FromAppArgsTakesTheLastTwoPieces) {
    const Case cases[] = {
        {"no argument: the placeholder has one piece", {}, std::nullopt},
        {"three pieces", {"zodo:suoj4s3a/CODE/"}, std::nullopt},
        {"\"//\" is one empty piece", {"x://suoj4s3a"}, std::nullopt},
        {"four pieces: the third is the action",
         {"a/b/suoj4s3a/CODE"},
         DeeplinkApp{"suoj4s3a", {"CODE"}}},
        {"an empty piece counts", {"zodo://suoj4s3a/CODE"}, DeeplinkApp{"suoj4s3a", {"CODE"}}},
        {"scheme, host, action, code",
         {"zodovpn://open/suoj4s3a/WINTER24"},
         DeeplinkApp{"suoj4s3a", {"WINTER24"}}},
        {"only the first argument counts",
         {"x://h/x9nyscqk/settings", "y://h/suoj4s3a/C"},
         DeeplinkApp{"x9nyscqk", {"settings"}}},
        {"a trailing slash gives an empty parameter",
         {"zodovpn://open/suoj4s3a/"},
         DeeplinkApp{"suoj4s3a", {""}}},
        {"the add-device link keeps only its last piece",
         {"zodovpn://open/qgv0o829/ID?x&NAME"},
         DeeplinkApp{"qgv0o829", {"ID?x&NAME"}}},
        {"nothing is decoded", {"a://b/c%2Fd/e%20f"}, DeeplinkApp{"c%2Fd", {"e%20f"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DeeplinkApp::fromAppArgs(c.input), c.expected);
    }
}

TEST(DeeplinkAppTest, FromUrlReadsTheLastSegment) {
    // Splitting before decoding keeps "ID%26x" as one parameter, "ID&x", and stops the escaped
    // slash in "A%2FB" from ending a segment. Empty parameters are dropped, so "A&&B?" gives A and
    // B.
    const Case cases[] = {
        {"action and two parameters",
         {"https://zodo.example/link/qgv0o829?DEVICE-ID&My%20PC"},
         DeeplinkApp{"qgv0o829", {"DEVICE-ID", "My PC"}}},
        {"parameters are decoded after the split",
         {"h://x/qgv0o829?ID%26x&A%2FB%3F%D0%AF"},
         DeeplinkApp{"qgv0o829", {"ID&x", "A/B?Я"}}},
        {"no question mark: no parameters",
         {"https://zodo.example/x9nyscqk"},
         DeeplinkApp{"x9nyscqk", {}}},
        {"no slash at all", {"suoj4s3a?CODE"}, DeeplinkApp{"suoj4s3a", {"CODE"}}},
        {"a trailing question mark and doubled ampersands",
         {"h://x/suoj4s3a?A&&B?"},
         DeeplinkApp{"suoj4s3a", {"A", "B"}}},
        {"several question marks",
         {"h://x/x9nyscqk?a&b?c&d"},
         DeeplinkApp{"x9nyscqk", {"a", "b", "c", "d"}}},
        {"parameters are not split into names and values",
         {"h://x/suoj4s3a?code=X"},
         DeeplinkApp{"suoj4s3a", {"code=X"}}},
        {"a trailing slash: empty action", {"https://zodo.example/suoj4s3a/"}, DeeplinkApp{"", {}}},
        {"empty text", {""}, DeeplinkApp{"", {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DeeplinkApp::fromUrl(c.input.first()), c.expected);
    }
}

TEST(DeeplinkAppTest, TextForm) {
    EXPECT_EQ((DeeplinkApp{"qgv0o829", {"ID", "NAME"}}).toString(), u"qgv0o829: [ID, NAME]");
    EXPECT_EQ((DeeplinkApp{"x", {}}).toString(), u"x: []");
}

}  // namespace
