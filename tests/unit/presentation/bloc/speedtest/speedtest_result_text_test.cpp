/*
 * Checks the texts built from speedtest and config check results. Results with fixed inputs are
 * compared with the exact report text, either whole or split back into lines. The last test covers
 * the one-line form of such a text, used for the log.
 */
#include <gtest/gtest.h>

#include "presentation/bloc/speedtest/speedtest_result_text.h"

namespace {

// Separator between report lines: a newline and ten spaces. It serves both to build the expected
// text and to split the actual one, so a change of the indent has to be made here too.
const QString kBreak = QStringLiteral("\n          ");

TEST(SpeedtestResultText, SpeedtestLines) {
    // The contact has blanks and a newline around it, and the report must show it trimmed. The
    // speed is printed with two decimals, so 12.345 becomes 12.35.
    const QString text = speedtestResultText(QStringLiteral("http://h/100mb"), QStringLiteral("DE"),
                                             QStringLiteral("  @me \n"), 12.345, 8100);
    EXPECT_EQ(text, QStringLiteral("SPEEDTEST RESULT:") + kBreak + "http://h/100mb" + kBreak +
                        "platform: windows" + kBreak + "server: DE" + kBreak + "user: @me" +
                        kBreak + "speed: 12.35 MBit/sec." + kBreak + "download time: 8100 ms.");
}

// A contact wins over the user id once trimmed. Without one, the id is cut at its first
// underscore, so "abc_def_1" gives "abc", while "plainid" has none and stays whole. A missing
// speed prints as 0.00 and a missing config leaves the name empty. Dashes and underscores in the
// name turn into spaces.
TEST(SpeedtestResultText, ConfigCheckUserAndConfigName) {
    struct Case {
        const char* contact;
        const char* userId;
        std::optional<double> speed;
        std::optional<ConfigModel> best;
        const char* userLine;
        const char* speedLine;
        const char* configLine;
    };
    const Case cases[] = {
        {"", "abc_def_1", std::nullopt, std::nullopt, "user: abc", "speed: 0.00 MBit/sec.",
         "config: "},
        {" tg ", "abc_def", 3.5, ConfigModel{.testName = "vless-grpc_tls"}, "user: tg",
         "speed: 3.50 MBit/sec.", "config: vless grpc tls"},
        {"", "plainid", 1.0, ConfigModel{.testName = "default"}, "user: plainid",
         "speed: 1.00 MBit/sec.", "config: default"},
    };
    for (const auto& c : cases) {
        const QStringList lines =
            configCheckResultText(QStringLiteral("http://h/1mb"), QString(),
                                  QString::fromUtf8(c.contact), QString::fromUtf8(c.userId),
                                  c.speed, c.best)
                .split(kBreak);
        // Must stop the test on a mismatch, since the checks below index into the list.
        ASSERT_EQ(lines.size(), 7);
        EXPECT_EQ(lines[0], "CONFIG CHECK RESULT:");
        EXPECT_EQ(lines[1], "http://h/1mb");
        EXPECT_EQ(lines[3], "server: ");
        EXPECT_EQ(lines[4], c.userLine);
        EXPECT_EQ(lines[5], c.speedLine);
        EXPECT_EQ(lines[6], c.configLine);
    }
}

TEST(SpeedtestResultText, LogLineHasNoBreaks) {
    // Each control character becomes one space, which keeps the entry on a single line.
    EXPECT_EQ(resultLogLine(QStringLiteral("a\nb\tc\rd")), QStringLiteral("a b c d"));
}

}  // namespace
