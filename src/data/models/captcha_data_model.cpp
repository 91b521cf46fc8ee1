/*
 * Reads a captcha from JSON and prints it for logs. A missing required key or a bad image throws,
 * so the caller gets no half-filled captcha.
 */
#include "data/models/captcha_data_model.h"

#include "core/utils/json/json_reader.h"
#include "data/models/model_text.h"

CaptchaDataModel CaptchaDataModel::fromJson(const QJsonObject& object) {
    const JsonReader json(object, "CaptchaDataModel");
    CaptchaDataModel captcha;
    captcha.id = json.requireString(QStringLiteral("captcha_id"));
    captcha.backgroundImage = json.requireDataUrlBase64(QStringLiteral("background"));
    captcha.pieceImage = json.requireDataUrlBase64(QStringLiteral("piece"));
    // The three sizes may be missing and then stay 0; they arrive as whole numbers and are widened
    // to double.
    captcha.yPosition = static_cast<double>(json.optionalInt(QStringLiteral("piece_y"), 0));
    captcha.width = static_cast<double>(json.optionalInt(QStringLiteral("width"), 0));
    captcha.pieceSize = static_cast<double>(json.optionalInt(QStringLiteral("piece_size"), 0));
    return captcha;
}

QString CaptchaDataModel::toString() const {
    // The image bytes are left out of the text. A yPosition of 40 prints as "40.0".
    return QStringLiteral("CaptchaDataModel: id: ") + id + QStringLiteral(", yPosition: ") +
           modeltext::realText(yPosition);
}
