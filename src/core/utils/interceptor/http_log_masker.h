#pragma once

#include <QJsonValue>
#include <QString>
#include <QUrl>

struct HttpRequest;
struct HttpResponse;
class AppLogger;

// Turns requests and replies into log text without identifiers, codes, tokens or secrets.
// Values found under credential members are also handed to the logger's mask list, so the
// same value is masked wherever it shows up later (an account id in a path, for instance).
class HttpLogMasker {
public:
    static inline const QString kMask = QStringLiteral("***");
    // A body longer than this (in bytes or characters) is not written whole: masking,
    // indenting and writing a large reply would hold the UI thread and flood the log. Ordinary
    // replies are a few kilobytes; a subscription with a hundred servers about 30 KB.
    static constexpr qsizetype kMaxLoggedBody = 256 * 1024;
    // What is written of the start of a longer text body that is not JSON.
    static constexpr qsizetype kLoggedHead = 4096;

    explicit HttpLogMasker(AppLogger* logger) : m_logger(logger) {}

    // The address with identifier path segments and credential query values masked.
    QString url(const QUrl& url) const;
    // The request body as log text; empty when there is none.
    QString requestData(const HttpRequest& request) const;
    // The reply body as log text; empty when there is none (or only bytes / a file). Longer
    // than kMaxLoggedBody: its size and, for text, its start; never a longer JSON's members.
    QString responseData(const HttpResponse& response) const;
    // Reply headers as indented JSON, every value masked except those of a few framing headers
    // (type, length, date, server...); empty when there are none.
    QString responseHeaders(const HttpResponse& response) const;

    // JSON with every credential member masked, at any depth.
    QJsonValue maskJson(const QJsonValue& value) const;

    // Two-blank indented JSON of any value.
    static QString indentedJson(const QJsonValue& value);
    // True for a member name whose value is a credential.
    static bool isSecretKey(const QString& key);

private:
    // Hands every text under a credential member to the logger's mask list.
    void learn(const QJsonValue& value, int depth) const;
    // learn() for every credential member at any depth, without building a masked copy.
    void learnCredentials(const QJsonValue& value, int depth) const;
    QJsonValue maskJson(const QJsonValue& value, int depth) const;
    bool isTokenReply(const HttpResponse& response) const;

    AppLogger* m_logger;
};
