#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One entry of the backend's FAQ list.
struct FAQModel {
    Q_GADGET
    QML_VALUE_TYPE(faqModel)
    Q_PROPERTY(QString question MEMBER question)
    Q_PROPERTY(QString answer MEMBER answer)

public:
    QString question;
    QString answer;

    // Throws TypeError when either text is missing, null or mistyped.
    static FAQModel fromJson(const QJsonObject& json);

    QString toString() const;

    bool operator==(const FAQModel&) const = default;
};
