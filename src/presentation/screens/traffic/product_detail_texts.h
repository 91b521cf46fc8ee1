#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <QtQml/qqmlregistration.h>

// The texts of the pages that announce the products still to come, by the key of their route.
struct ProductDetailText {
    QString name;
    QString description;
    QString heading;  // the call to action above the status
    QString status;

    // All four empty for a key that names no product.
    static ProductDetailText of(const QString& key, bool russian);
};

class ProductDetailTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // {name, description, heading, status}.
    Q_INVOKABLE QVariantMap textsOf(const QString& key, bool russian) const;
    // Where "Notify about launch" leads: the support messenger.
    Q_INVOKABLE QString notifyLink() const;
};
