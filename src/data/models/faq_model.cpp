/*
 * Reads a question and its answer from JSON; both are QString, so the order of the two reads must
 * follow the fields.
 */
#include "data/models/faq_model.h"

#include "core/utils/json/json_reader.h"

FAQModel FAQModel::fromJson(const QJsonObject& object) {
    const JsonReader json(object, "FAQModel");
    return {json.requireString(QStringLiteral("question")),
            json.requireString(QStringLiteral("answer"))};
}

QString FAQModel::toString() const {
    return QStringLiteral("FaqModel(question: ") + question + QStringLiteral(", answer: ") +
           answer + QLatin1Char(')');
}

#include "moc_faq_model.cpp"
