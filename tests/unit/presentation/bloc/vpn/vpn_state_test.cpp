/*
 * Builds VpnState values through copyWith and checks what a copy keeps, what it drops, and how
 * enums and empty fields read as text and as values for QML.
 */
#include "presentation/bloc/vpn/vpn_state.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(VpnStateTest, CopyKeepsFieldsButDropsTheSessionDuration) {
    VpnState state;
    state = state.copyWith(
        {.status = VpnStatus::connected,
         .errorMessage = QStringLiteral("boom"),
         .sessionDuration = 3000ms,
         .otherActiveVpnApp = WindowsApp{QStringLiteral("Other"), QStringLiteral("o.exe"), {}}});
    ASSERT_EQ(state.sessionDuration, std::optional(3000ms));

    // The patch names only isServerError, so the status, error text and other app come from the
    // old state, while the 3000 ms duration falls back to empty. A caller that wants to keep the
    // duration has to pass it again in the copy.
    const VpnState next = state.copyWith({.isServerError = true});
    EXPECT_EQ(next.status, VpnStatus::connected);
    EXPECT_EQ(next.errorMessage, std::optional(QStringLiteral("boom")));
    EXPECT_TRUE(next.isServerError);
    EXPECT_FALSE(next.sessionDuration.has_value());
    ASSERT_TRUE(next.otherActiveVpnApp.has_value());
    EXPECT_EQ(next.otherActiveVpnApp->exe, QStringLiteral("o.exe"));
    // An error text can be replaced but never emptied.
    EXPECT_EQ(next.copyWith({.errorMessage = std::nullopt}).errorMessage,
              std::optional(QStringLiteral("boom")));
}

TEST(VpnStateTest, TextFormsAndQmlValues) {
    EXPECT_EQ(toString(VpnStatus::disconnected), QStringLiteral("VpnStatus.disconnected"));
    EXPECT_EQ(toString(VpnStatus::connecting), QStringLiteral("VpnStatus.connecting"));
    EXPECT_EQ(toString(VpnStatus::connected), QStringLiteral("VpnStatus.connected"));
    EXPECT_EQ(toString(ConnectionType::vpn), QStringLiteral("ConnectionType.vpn"));

    VpnState state;
    EXPECT_TRUE(state.errorMessageValue().isNull());
    EXPECT_TRUE(state.sessionDurationValue().isNull());
    // The duration reads as a plain count of milliseconds, so 1500ms gives 1500.
    state = state.copyWith({.sessionDuration = 1500ms});
    EXPECT_EQ(state.sessionDurationValue().toLongLong(), 1500);
}
