#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

// The build-time settings: one JSON object compiled into the app logic, parsed once at start-up.
// Each field is looked up on its first read, checked to be a text and kept for the rest of the
// process; a missing or mistyped key fails that read with a TypeError.
class ApiConstant {
public:
    // Parses the compiled-in settings text. Fails when it is not a JSON object.
    static QCoro::Task<> initSecrets();
    static void initSecretsFromText(const QByteArray& text);
    static const QJsonObject& secrets();
    static QByteArray compiledSettingsText();

    static QString blockedDomain();
    static QString helloZodoDomain();
    static QString mirrorADomain();
    static QString mirrorBDomain();
    static QString mirrorCDomain();
    static QString downloadZodoDomain();
    static QString mirrorDDomain();
    static QString mirrorEDomain();
    static QString mirrorFDomain();
    static QString mirrorGDomain();
    static QString mirrorHDomain();
    static QString devDomain();
    static QString domainGoogleSheetId();
    static QString googlePlay();
    static QString googleAuthIdWeb();
    static QString googleAuthWebSecret();
    static QString email();
    static QString telegram();
    static QString telegramSupport();
    static QString telegramChannel();
    static QString googleMapsUrl();
    static QString yandexMapsUrl();
    static QString baseWebLink();
    static QString secretKey();
    static QString chatLink();
    static QString chatwootBaseInboxId();
    static QString chatwootSubscribedUsersInboxId();
    static QString chatwootQuestBlogLinkInboxId();
    static QString glitchDsnDesktop();

    // baseWebLink + "/start.html", and that + "?path=/".
    static QString fullWebLink();
    static QString fullWebLinkWithPath();

    // The API origin in use. Reading it before the first domain was chosen is an error.
    static QString baseApiUrl();
    static bool hasBaseApiUrl();
    static void setBaseApiUrl(const QString& url);

    // The website address in use; fullWebLink until a mirror was fetched.
    static QString webUrl();
    static void setWebUrl(const QString& url);

    // The settings values that are secrets, for the logger's mask list.
    static QStringList secretValues();

    // Forgets the parsed settings, every kept field and the run-time values.
    static void resetForTesting();

private:
    static QString readText(const QString& key);
};
