// What the configuration check popup shows in each state of the check, and its estimate and
// plural texts.

#include <gtest/gtest.h>

#include <QVariantMap>
#include <algorithm>

#include "presentation/common_widgets/popup/config_check_flow.h"

namespace {

// Checks the key-value map that ConfigCheckFlow::view builds from a progress number, paused and
// error flags, a checked count, a total and a language flag. The first test walks a table of
// states, deriving some expected values from the row itself, then pins percent edge cases and the
// Russian wording. The second fixes the state at a fresh start and varies only the total, so the
// estimate and plural forms can be compared in both languages. The calls share no state, so their
// order does not matter.
TEST(ConfigCheckFlowTest, StateTableOfTitleRingAndButtons) {
    const struct {
        const char* name;
        // Progress decides the phase together with the two flags: 100 gives "done" even when
        // paused is set, and in the failed rows the error flag turns a progress of 0 into "error"
        // instead of "running".
        int progress;
        bool paused;
        bool error;
        const char* phase;
        const char* title;
        // True just for the "running" phase; a paused check keeps its indicator but holds it
        // still, which is why isSpinning and showIndicator are checked separately.
        bool spinning;
        // Label and action are separate columns because one does not determine the other: "Pause"
        // goes with "pause" in a running check but with "start" at progress 101.
        const char* mainText;
        const char* mainAction;
        const char* secondaryText;  // null: no secondary button
    } cases[] = {
        {"starting", 0, false, false, "running", "Selecting the best configuration...", true,
         "Pause", "pause", "CANCEL"},
        {"running", 99, false, false, "running", "Selecting the best configuration...", true,
         "Pause", "pause", "CANCEL"},
        {"paused", 40, true, false, "paused", "Selecting the best configuration...", false, "Start",
         "start", "CANCEL"},
        {"done", 100, false, false, "done", "Configuration has been successfully customized", false,
         "CONTINUE", "send", nullptr},
        {"done though paused", 100, true, false, "done",
         "Configuration has been successfully customized", false, "CONTINUE", "send", nullptr},
        // A failed check reads progress 0 and the error flag: it shows the failure and offers
        // to start again rather than a spinning "Pause".
        {"failed", 0, false, true, "error", "The configuration check has failed", false, "Start",
         "start", "CANCEL"},
        {"failed while paused", 0, true, true, "error", "The configuration check has failed", false,
         "Start", "start", "CANCEL"},
        // Outside 0..100: "Start" when paused, else "Pause"; either way it starts.
        {"beyond, not paused", 101, false, false, "other", "Selecting the best configuration...",
         false, "Pause", "start", "CANCEL"},
        {"below, paused", -1, true, false, "other", "Selecting the best configuration...", false,
         "Start", "start", "CANCEL"},
    };
    for (const auto& c : cases) {
        // The expectations below do not stop the loop when they fail, so the row's name is what
        // tells which state a failure belongs to.
        SCOPED_TRACE(c.name);
        // Every row uses the same 3 of 10 in English, so differences between rows come from
        // progress and the two flags alone.
        const QVariantMap view = ConfigCheckFlow::view(c.progress, c.paused, c.error, 3, 10, false);
        EXPECT_EQ(view["phase"].toString(), c.phase);
        EXPECT_EQ(view["title"].toString(), c.title);
        EXPECT_EQ(view["isSpinning"].toBool(), c.spinning);
        EXPECT_EQ(view["mainText"].toString(), c.mainText);
        EXPECT_EQ(view["mainAction"].toString(), c.mainAction);
        if (c.secondaryText) {
            EXPECT_EQ(view["secondaryText"].toString(), c.secondaryText);
            EXPECT_EQ(view["secondaryAction"].toString(), "cancel");
        } else {
            // Reading a const QVariantMap yields an invalid QVariant for an absent key, so this
            // accepts both a missing entry and a null one.
            EXPECT_TRUE(view["secondaryText"].isNull());
        }
        const bool done = c.progress == 100;
        // Wrapping the phase in QString makes == compare the text; two plain char pointers would
        // compare addresses.
        const bool failed = QString(c.phase) == "error";
        // Nothing turns once the check is over or has failed.
        EXPECT_EQ(view["showIndicator"].toBool(), !done && !failed);
        EXPECT_EQ(view["statusText"].toString(),
                  done ? QString("Thank you for your patience!") : QString("Checked: 3 of 10"));
        // A failure has no estimate left and its ring shows the 3 of 10 that were checked; a
        // check under way never reads less than those 3 of 10.
        EXPECT_EQ(view["estimateText"].toString().isEmpty(), done || failed);
        // The "other" phase is left out on purpose: its progress is expected back unchanged, so
        // 101 stays 101 and -1 stays -1, with no floor or clamp.
        const bool underWay = QString(c.phase) == "running" || QString(c.phase) == "paused";
        // With 3 of 10 checked the floor is 30: progress 0 reads 30, while 40 and 99 are above it
        // and stay as they are. A failed check ignores its progress of 0 and also reads 30.
        EXPECT_EQ(view["percent"].toInt(), failed     ? 30
                                           : underWay ? std::max(c.progress, 30)
                                                      : c.progress);
        // The failure's description says what happened, not what is being tested.
        EXPECT_EQ(view["description"].toString().startsWith("We are testing"), !done && !failed);
    }
    // The share follows the counts passed in: 8 * 100 / 25 = 32.
    EXPECT_EQ(ConfigCheckFlow::view(0, false, true, 8, 25, false)["percent"].toInt(), 32);
    // A failure before any total is known must give 0 and not divide by zero.
    EXPECT_EQ(ConfigCheckFlow::view(0, false, true, 0, 0, false)["percent"].toInt(), 0);
    // Reopened after a cancel: 8 of 25 checked, no progress reported yet.
    EXPECT_EQ(ConfigCheckFlow::view(0, false, false, 8, 25, false)["percent"].toInt(), 32);
    // Every variant counted but not yet done: short of the finished 100.
    EXPECT_EQ(ConfigCheckFlow::view(0, true, false, 25, 25, false)["percent"].toInt(), 99);
    EXPECT_EQ(ConfigCheckFlow::view(0, false, true, 8, 25, true)["description"].toString(),
              "Проверку не удалось завершить. Проверьте подключение к интернету и нажмите "
              "«Пуск», чтобы попробовать снова.");

    // The last argument switches the texts to Russian. The counts are the table's 3 of 10, so the
    // status line differs from the English one only in wording.
    const QVariantMap ru = ConfigCheckFlow::view(40, true, false, 3, 10, true);
    EXPECT_EQ(ru["title"].toString(), "Подбор лучшей конфигурации...");
    EXPECT_EQ(ru["mainText"].toString(), "Пуск");
    EXPECT_EQ(ru["secondaryText"].toString(), "Отменить");
    EXPECT_EQ(ru["statusText"].toString(), "Проверено: 3 из 10");
    // Same progress and counts as above with paused off, so the flag alone turns "Пуск" into
    // "Пауза".
    EXPECT_EQ(ConfigCheckFlow::view(40, false, false, 3, 10, true)["mainText"].toString(), "Пауза");
    const QVariantMap ruDone = ConfigCheckFlow::view(100, false, false, 10, 10, true);
    EXPECT_EQ(ruDone["title"].toString(), "Конфигурация успешно настроена");
    EXPECT_EQ(ruDone["mainText"].toString(), "ПРОДОЛЖИТЬ");
    EXPECT_EQ(ruDone["statusText"].toString(), "Спасибо за терпение!");
    EXPECT_EQ(ruDone["description"].toString(),
              "Настроили для вас оптимальную конфигурацию. Можно смело смотреть видео в высоком "
              "качестве, работать и общаться.");
    EXPECT_EQ(ConfigCheckFlow::view(0, false, true, 0, 10, true)["title"].toString(),
              "Проверка конфигурации не удалась");
}

// Runs each total through estimateMinutes and through both languages of the view, comparing whole
// sentences so that a wrong ending or a missing space shows up.
TEST(ConfigCheckFlowTest, EstimateAndPluralTexts) {
    // The tails are the fixed part of the description after the count. Each begins with the space
    // that separates it from the plural phrase.
    const QString enTail =
        " for your device to find the perfect balance between speed and stability. It's like "
        "finding the fastest route during a rush hour.";
    const QString ruTail =
        " конфигурации вашего оборудования, чтобы найти идеальный баланс между скоростью и "
        "стабильностью. Это как найти самый быстрый маршрут в час пик.";
    // The totals sit where the results change: 8 still takes 1 minute and 9 already takes 2. In
    // Russian 1 and 21 take "вариант", 22 takes "варианта", and 0, 8, 9, 10 and 25 take
    // "вариантов". English has its singular at 1 alone.
    const struct {
        int n;
        int minutes;
        const char* en;
        // Minutes follow "около" and so need other endings than the variants do: "минуты" for 1,
        // "минут" for 0, 2 and 3.
        const char* ru;
        const char* enTested;
        const char* ruTested;
    } cases[] = {
        {0, 0, "It will take around 0 minutes", "Это займет около 0 минут", "0 configurations",
         "0 вариантов"},
        {1, 1, "It will take around 1 minute", "Это займет около 1 минуты", "1 configuration",
         "1 вариант"},
        {8, 1, "It will take around 1 minute", "Это займет около 1 минуты", "8 configurations",
         "8 вариантов"},
        {9, 2, "It will take around 2 minutes", "Это займет около 2 минут", "9 configurations",
         "9 вариантов"},
        {10, 2, "It will take around 2 minutes", "Это займет около 2 минут", "10 configurations",
         "10 вариантов"},
        {21, 3, "It will take around 3 minutes", "Это займет около 3 минут", "21 configurations",
         "21 вариант"},
        {22, 3, "It will take around 3 minutes", "Это займет около 3 минут", "22 configurations",
         "22 варианта"},
        {25, 3, "It will take around 3 minutes", "Это займет около 3 минут", "25 configurations",
         "25 вариантов"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(ConfigCheckFlow::estimateMinutes(c.n), c.minutes);
        // Progress 0 with neither flag set is a running check, the state in which both the
        // estimate and the "We are testing" text appear; nothing is checked yet, so the estimate
        // covers all n.
        const QVariantMap en = ConfigCheckFlow::view(0, false, false, 0, c.n, false);
        const QVariantMap ru = ConfigCheckFlow::view(0, false, false, 0, c.n, true);
        EXPECT_EQ(en["estimateText"].toString(), c.en);
        EXPECT_EQ(ru["estimateText"].toString(), c.ru);
        EXPECT_EQ(en["description"].toString(), "We are testing " + QString(c.enTested) + enTail);
        EXPECT_EQ(ru["description"].toString(),
                  QString("Мы тестируем ") + QString::fromUtf8(c.ruTested) + ruTail);
        EXPECT_EQ(en["statusText"].toString(), QString("Checked: 0 of %1").arg(c.n));
    }
    // 61 minutes (n = 501) is "one" in Russian too: 61 минуты.
    EXPECT_EQ(ConfigCheckFlow::view(0, false, false, 0, 501, true)["estimateText"].toString(),
              "Это займет около 61 минуты");
}

}  // namespace
