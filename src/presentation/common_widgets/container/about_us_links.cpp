/*
 * Serves the about block's addresses to QML, reading the settings afresh on each call. A read that
 * throws a standard exception is logged and comes back as an empty string, so the callers need no
 * error handling.
 */
#include "presentation/common_widgets/container/about_us_links.h"

#include <exception>
#include <functional>

#include "core/utils/constant/api_const.h"

namespace {

QString readSetting(const std::function<QString()>& read) {
    try {
        return read();
    } catch (const std::exception& e) {
        qWarning("about_us_links setting unavailable: %s", e.what());
        return {};
    }
}

}  // namespace

QString AboutUsLinks::webUrl() {
    return readSetting(&ApiConstant::webUrl);
}

QString AboutUsLinks::email() {
    return readSetting(&ApiConstant::email);
}

QString AboutUsLinks::telegram() {
    return readSetting(&ApiConstant::telegram);
}

QString AboutUsLinks::licenseAgreement() {
    // An empty base is passed on as empty; otherwise the result would be the bare path
    // "/user_agreement.pdf".
    const QString base = readSetting(&ApiConstant::baseWebLink);
    return base.isEmpty() ? QString() : base + QStringLiteral("/user_agreement.pdf");
}

QString AboutUsLinks::privacyPolicy() {
    const QString base = readSetting(&ApiConstant::baseWebLink);
    return base.isEmpty() ? QString() : base + QStringLiteral("/offer.pdf");
}

#include "moc_about_us_links.cpp"
