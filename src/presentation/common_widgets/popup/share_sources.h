#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The share targets of the share popup: mail and five web services, each a title, an icon and
// the link that shares the text there.
class ShareSources : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    struct Source {
        QString title;
        QString iconPath;
        QString link;
    };

    explicit ShareSources(QObject* parent = nullptr) : QObject(parent) {}

    // UTF-8 percent-encoding of everything except letters, digits and - _ . ! ~ * ' ( ), as a
    // URI component is encoded (a blank becomes %20, never "+").
    static QString encodeComponent(const QString& text);
    // The six targets, in the popup's order. Only the mail link carries the subject.
    static QList<Source> build(const QString& text, const QString& mailSubject, bool isRussian);

    // The same for the popup: a list of {title, iconPath, link}.
    Q_INVOKABLE static QVariantList sources(const QString& text, const QString& mailSubject,
                                            bool isRussian);
};
