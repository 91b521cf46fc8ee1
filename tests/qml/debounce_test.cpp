#include <gtest/gtest.h>

#include <QVariant>

#include "manual_clock.h"
#include "qml_fixture.h"

using namespace std::chrono_literals;
using testsupport::QmlFixture;

namespace {

// Each view keeps one debounce for its life: repeated presses of the same view within 2 s run
// once, while another view's first press is its own.
TEST(DebounceElementTest, OneDebouncePerViewForItsWholeLife) {
    ScopedManualClock time;
    QmlFixture qml;
    const QByteArray view = R"(
        import QtQml
        import VoveZaz
        QtObject {
            property int runs: 0
            property DebounceElement debounce: DebounceElement {}
            function press() { return debounce.call(() => runs++) }
        }
    )";
    QObject* first = qml.load(view);
    QObject* second = qml.load(view);
    ASSERT_TRUE(first && second);
    const auto press = [](QObject* target) {
        QVariant ran;
        QMetaObject::invokeMethod(target, "press", Q_RETURN_ARG(QVariant, ran));
        return ran.toBool();
    };
    EXPECT_TRUE(press(first));
    time.clock.advance(1s);
    EXPECT_FALSE(press(first));
    EXPECT_TRUE(press(second));
    time.clock.advance(1s);
    EXPECT_TRUE(press(first));
    EXPECT_EQ(first->property("runs").toInt(), 2);
    EXPECT_EQ(second->property("runs").toInt(), 1);
}

}  // namespace
