#pragma once

#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

#include "data/models/dio_error_model.h"

class AppLogger;
class HttpException;
class PreferenceStore;

// Turns a failure of the shared HTTP client into the data layer's one error value.
class DioService {
public:
    // The current interface language code ("en" until one is known).
    using LanguageCode = std::function<QString()>;

    DioService(AppLogger& logger, LanguageCode languageCode);

    // The stored interface language ("current_language"), "en" when none is stored.
    static LanguageCode languageFromPreferences(PreferenceStore& prefs);

    // No reply: "Network error", 0. A reply: its text body, or the translation for the current
    // language, or its "detail", with the reply's status; anything unreadable: "Unexpected
    // error", 0. Logs `logText` and the (masked) reply body first.
    QCoro::Task<DioErrorModel> handleException(const HttpException& failure, QString logText);

private:
    AppLogger& m_logger;
    LanguageCode m_languageCode;
};
