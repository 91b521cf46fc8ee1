/*
 * Maps a failed HTTP call to a message and a status number. handleException() logs the masked body
 * first, then separates a missing reply from one that fromReply() can try to read. fromReply()
 * picks the text, then the status, and answers none as soon as either has an unusable type; the
 * caller turns that into the generic error with status 0.
 */
#include "core/utils/services/dio_service.h"

#include <QJsonObject>
#include <optional>

#include "core/config/http/http_types.h"
#include "core/utils/interceptor/http_log_masker.h"
#include "core/utils/logger/app_logger.h"
#include "data/datasource/local/prefs/preference_store.h"

namespace {

const QString kUnexpected = QStringLiteral("Unexpected error");

// Accepts whole JSON numbers only: 404.0 gives 404, while 404.5 or the text "404" gives none.
std::optional<int> asInt(const QJsonValue& value) {
    if (!value.isDouble()) return std::nullopt;
    const double number = value.toDouble();
    if (number != double(qint64(number))) return std::nullopt;
    return int(number);
}

// Steps 3 to 6 of the mapping; none when the body cannot be read that way.
std::optional<DioErrorModel> fromReply(const HttpResponse& response, const QString& language) {
    const QJsonValue& body = response.data;
    QJsonValue detail;
    if (body.isString()) {
        detail = body;
    } else if (body.isObject()) {
        const QJsonObject object = body.toObject();
        const QJsonValue translations = object.value(u"translations");
        if (!translations.isNull() && !translations.isUndefined()) {
            if (!translations.isObject()) return std::nullopt;
            // A language missing from the object yields an undefined value, which fails the string
            // test below. Neither "detail" nor another language is tried, and the reply's status
            // is dropped as well.
            detail = translations.toObject().value(language);
        } else {
            detail = object.value(u"detail");
            // Unlike an unreadable body, this keeps the status: an empty object with status 404
            // gives "Unexpected error", 404.
            if (detail.isNull() || detail.isUndefined()) detail = kUnexpected;
        }
    } else {
        return std::nullopt;  // a list, a number, an empty body...
    }
    if (!detail.isString()) return std::nullopt;

    std::optional<int> status;
    // The reply's own status wins; the body's "status" is consulted only when that is 0.
    if (response.statusCode != 0) {
        status = response.statusCode;
    } else if (body.isObject() && body.toObject().contains(u"status")) {
        status = asInt(body.toObject().value(u"status"));
        if (!status) return std::nullopt;
    } else {
        status = 0;
    }
    return DioErrorModel(detail.toString(), *status);
}

}  // namespace

DioService::DioService(AppLogger& logger, LanguageCode languageCode)
    : m_logger(logger), m_languageCode(std::move(languageCode)) {}

DioService::LanguageCode DioService::languageFromPreferences(PreferenceStore& prefs) {
    // Holds a reference, so the preferences must outlive the returned function. The value is read
    // on every call, so a language change takes effect without a new service.
    return [&prefs] {
        return prefs.getString(QStringLiteral("current_language")).value_or(QStringLiteral("en"));
    };
}

QCoro::Task<DioErrorModel> DioService::handleException(const HttpException& failure,
                                                       QString logText) {
    // The body is written only in its masked form: error replies can echo identifiers and codes.
    const HttpLogMasker masker(&m_logger);
    QString body = QStringLiteral("null");
    if (failure.response && failure.response->hasData())
        body = masker.responseData(*failure.response);
    m_logger.debug(logText + QLatin1Char(' ') + body);

    if (!failure.response) co_return DioErrorModel(QStringLiteral("Network error"), 0);

    const QString language = m_languageCode ? m_languageCode() : QStringLiteral("en");
    if (auto error = fromReply(*failure.response, language)) co_return *error;
    co_return DioErrorModel(kUnexpected, 0);
}
