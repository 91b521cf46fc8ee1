#pragma once

#include <QByteArray>
#include <QHashFunctions>
#include <QJsonObject>
#include <QString>

// The slider-puzzle captcha of the e-mail sign-in. Equal when the ids are equal.
struct CaptchaDataModel {
    QString id;
    QByteArray backgroundImage;
    QByteArray pieceImage;
    double yPosition = 0;
    double width = 0;
    double pieceSize = 0;

    // Throws TypeError for a required key that is missing, null or mistyped and for images that
    // are not Base64 (a data URL's part after its last "," is decoded).
    static CaptchaDataModel fromJson(const QJsonObject& json);

    QString toString() const;

    friend bool operator==(const CaptchaDataModel& a, const CaptchaDataModel& b) {
        return a.id == b.id;
    }
};

// Hashes exactly what equality compares (the id).
inline size_t qHash(const CaptchaDataModel& captcha, size_t seed = 0) {
    return qHash(captcha.id, seed);
}
