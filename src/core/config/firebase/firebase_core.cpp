/*
 * Reads the project's Firebase options from compiled-in JSON and keeps the initialised default app
 * in memory.
 */
#include "core/config/firebase/firebase_core.h"

#include <QJsonDocument>

extern const char* const kVoveCompiledFirebaseOptions;

// The braces fill the struct by position, so this order has to match the field order. A missing or
// non-string key gives an empty string.
FirebaseOptions FirebaseOptions::fromJson(const QJsonObject& json) {
    auto text = [&json](const char* key) { return json.value(QLatin1String(key)).toString(); };
    return {text("apiKey"),     text("appId"),         text("messagingSenderId"), text("projectId"),
            text("authDomain"), text("storageBucket"), text("measurementId")};
}

FirebaseOptions FirebaseOptions::compiled() {
    return fromJson(QJsonDocument::fromJson(QByteArray(kVoveCompiledFirebaseOptions)).object());
}

QCoro::Task<> LocalFirebaseCore::initializeApp(const FirebaseOptions& options) {
    m_options = options;
    // A repeated call replaces the options but lists the app once.
    if (!m_apps.contains(QStringLiteral("[DEFAULT]"))) m_apps << QStringLiteral("[DEFAULT]");
    co_return;
}
