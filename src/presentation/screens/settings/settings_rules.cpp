/*
 * Computes what the settings views show: row forms, visibility, labels and the lists of languages
 * and themes. The methods are static and keep no state, so a view has to call again when its
 * inputs change. Texts are written in both languages and chosen by pick(). Structured answers
 * leave as maps whose string keys are the contract with the caller, so renaming one means changing
 * its readers too. Only openSupportLink has an effect outside its return value.
 */
#include "presentation/screens/settings/settings_rules.h"

#include <cmath>

#include "core/config/theme/theme_app.h"
#include "core/utils/async/detached.h"
#include "core/utils/constant/api_const.h"
#include "core/utils/services/link_service.h"

namespace {

// Owns its copy of the address, because the caller starts it detached and does not stay to keep
// the text alive.
QCoro::Task<> openLink(QString url) {
    co_await LinkService::openLink(std::move(url));
}

// English comes before Russian. Both have the same type, so swapped arguments would compile and
// show the wrong language.
QString pick(bool isRussian, const QString& english, const QString& russian) {
    return isRussian ? russian : english;
}

}  // namespace

bool SettingsRules::isAdsBlockSwitch(bool isFreePlan, bool isDemo) {
    return !isFreePlan && !isDemo;
}

bool SettingsRules::isSpeedtestRowShown(bool isStatusActive, bool isLimitExceeded) {
    return isStatusActive || !isLimitExceeded;
}

QVariantMap SettingsRules::configEntry(bool isStatusActive, bool isLimitExceeded, int configCount,
                                       bool isDefaultConfigUsed, int checkedConfigNumber,
                                       bool isCheckInPanel, bool isRussian) {
    QVariantMap entry;
    QString kind = QStringLiteral("check");
    // The order decides: an inactive, used-up subscription or an empty configuration list hides
    // the entry even when a found configuration is in use. "restore" is reached only after both
    // tests pass.
    if (!isStatusActive && isLimitExceeded)
        kind = QStringLiteral("none");
    else if (configCount <= 0)
        kind = QStringLiteral("none");
    else if (!isDefaultConfigUsed)
        kind = QStringLiteral("restore");
    entry.insert(QStringLiteral("kind"), kind);

    // Filled in for every kind, including "none" and "restore", so the caller has to look at kind
    // before showing it.
    QString subtitle;
    // The invitation appears before anything was checked and while the check is open in the panel.
    // Otherwise the progress is shown: 3 checked out of 12 adds a second line, "Checked: 3 of 12".
    if (checkedConfigNumber <= 0 || isCheckInPanel) {
        subtitle = pick(isRussian,
                        QStringLiteral("Selecting the configuration specifically for your region"),
                        QStringLiteral("Подберем конфигурацию именно для вашего региона"));
    } else {
        subtitle =
            pick(isRussian, QStringLiteral("Selecting the best configuration has been stopped"),
                 QStringLiteral("Подбор лучшей конфигурации остановлен")) +
            u'\n' + pick(isRussian, QStringLiteral("Checked: "), QStringLiteral("Проверено: ")) +
            QString::number(checkedConfigNumber) +
            pick(isRussian, QStringLiteral(" of "), QStringLiteral(" из ")) +
            QString::number(configCount);
    }
    entry.insert(QStringLiteral("subtitle"), subtitle);
    // Depends on the panel alone, so an entry of kind "none" can still carry true here.
    entry.insert(QStringLiteral("isTappable"), !isCheckInPanel);
    return entry;
}

QVariantMap SettingsRules::speedtestResult(double speed, bool isRussian) {
    // NaN compares false, so it takes the fast column.
    const bool isSlow = speed <= kSlowSpeedLimit;
    // Both branches below fill the same keys, so a view can bind to them without testing isSlow
    // first.
    QVariantMap result;
    result.insert(QStringLiteral("isSlow"), isSlow);
    // The limit itself belongs to this side: 50.0 is slow and 50.01 is fast. Zero and negative
    // speeds land here too.
    if (isSlow) {
        result.insert(
            QStringLiteral("header"),
            pick(isRussian, QStringLiteral("We've found a way to speed up your connection"),
                 QStringLiteral("Мы нашли способ ускорить ваше соединение")));
        result.insert(QStringLiteral("text"),
                      pick(isRussian,
                           QStringLiteral("Run a deep analysis - we will automatically select the "
                                          "best configuration for your region."),
                           QStringLiteral("Запустите глубокий анализ — мы автоматически подберем "
                                          "лучшую конфигурацию именно для вашего региона.")));
        result.insert(QStringLiteral("buttonText"),
                      pick(isRussian, QStringLiteral("Launch analysis"),
                           QStringLiteral("Запустить настройку")));
        result.insert(QStringLiteral("iconPath"), QStringLiteral("assets/icons/network_check.svg"));
    } else {
        result.insert(QStringLiteral("header"),
                      pick(isRussian, QStringLiteral("Everything is flying!"),
                           QStringLiteral("Всё летает!")));
        result.insert(
            QStringLiteral("text"),
            pick(isRussian,
                 QStringLiteral("We've just checked your connection. The speed is great! You can "
                                "safely watch high—quality videos, work and communicate."),
                 QStringLiteral("Мы только что проверили ваше соединение. Скорость отличная! "
                                "Можно смело смотреть видео в высоком качестве, работать и "
                                "общаться.")));
        result.insert(QStringLiteral("buttonText"),
                      pick(isRussian, QStringLiteral("Support"), QStringLiteral("Поддержка")));
        result.insert(QStringLiteral("iconPath"), QStringLiteral("assets/icons/telegram.svg"));
    }
    return result;
}

QString SettingsRules::speedText(double speed, bool isRussian) {
    // Rounds for display only: 50.004 reads "50.00" yet speedtestResult counts it as fast.
    // QString::number ignores the locale, so the Russian text has a decimal point as well.
    return QString::number(speed, 'f', 2) +
           pick(isRussian, QStringLiteral(" mbps"), QStringLiteral(" Мбит/с"));
}

QString SettingsRules::themeLabel(const QString& name, bool isRussian) {
    // The comparison is case-sensitive, so "Dark" with a capital letter gets an empty label.
    if (name == u"dark") return pick(isRussian, QStringLiteral("Dark"), QStringLiteral("Тёмная"));
    if (name == u"light")
        return pick(isRussian, QStringLiteral("Light"), QStringLiteral("Светлая"));
    return {};
}

QString SettingsRules::badgeText(int count) {
    // There is no upper cap: 1000 gives "1000", so the badge must have room for it.
    return count < 1 ? QString() : QString::number(count);
}

QVariantList SettingsRules::languages() {
    // Each index repeats the entry's position in the list. parseLanguage returns that stored
    // number, so a new or moved entry needs its index adjusted to keep the two equal.
    return {
        QVariantMap{{QStringLiteral("index"), 0},
                    {QStringLiteral("value"), QStringLiteral("en")},
                    {QStringLiteral("name"), QStringLiteral("English")},
                    {QStringLiteral("icon"), QStringLiteral("assets/flags/uk.svg")}},
        QVariantMap{{QStringLiteral("index"), 1},
                    {QStringLiteral("value"), QStringLiteral("ru")},
                    {QStringLiteral("name"), QStringLiteral("Русский")},
                    {QStringLiteral("icon"), QStringLiteral("assets/flags/ru.svg")}},
    };
}

int SettingsRules::parseLanguage(const QString& languageCode) {
    const QVariantList all = languages();
    for (const QVariant& language : all) {
        const QVariantMap entry = language.toMap();
        // Only an exact match counts: "ru" gives 1, while "RU" and "ru_RU" fall through to -1.
        if (entry.value(QStringLiteral("value")).toString() == languageCode)
            return entry.value(QStringLiteral("index")).toInt();
    }
    // Not a usable list position, so callers have to test for it before indexing.
    return -1;
}

QVariantList SettingsRules::themes() {
    QVariantList list;
    // The index comes from the theme itself, not from its position in this list, and the name is
    // passed on untranslated; themeLabel gives the text to display.
    for (const ThemeInfo& theme : ThemeApp::items())
        list.append(QVariantMap{{QStringLiteral("index"), theme.index},
                                {QStringLiteral("name"), theme.name}});
    return list;
}

void SettingsRules::openSupportLink() {
    // Returns without waiting for the link to open, so the caller learns nothing about the
    // outcome.
    runDetached(openLink(ApiConstant::telegram()),
                QStringLiteral("speedtest_result_popup openLink"));
}

#include "moc_settings_rules.cpp"
