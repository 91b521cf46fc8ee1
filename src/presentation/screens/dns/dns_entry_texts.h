#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>

#include <QtQml/qqmlregistration.h>

#include "data/models/dns_models.h"

// How a DNS entry reads on the DNS page and the settings row: the built-in entries by their
// title, the user's own by their own title and first address; and whether an entry is the
// selected one (equal type and addresses, so two own servers with one address tick together).
//     DnsEntryTexts.name(entry, AppLocalizations.current.isRussian)  // "Google DNS"
class DnsEntryTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    static QString name(const DnsInfoModel& entry, bool russian);
    static QString description(const DnsInfoModel& entry, bool russian);
    // The settings row's subtitle: the ad blocker while it is on, else the selected entry's
    // own title or built-in description (empty when nothing is selected).
    static QString buttonSubtitle(const std::optional<DnsInfoModel>& selected,
                                  bool isAdsBlockEnabled, bool russian);

    // The same for views: `entry` and `selected` are DnsInfoModel values or null.
    Q_INVOKABLE QString nameOf(const QVariant& entry, bool russian) const;
    Q_INVOKABLE QString descriptionOf(const QVariant& entry, bool russian) const;
    Q_INVOKABLE QString buttonSubtitleOf(const QVariant& selected, bool isAdsBlockEnabled,
                                         bool russian) const;
    Q_INVOKABLE bool isSelected(const QVariant& entry, const QVariant& selected) const;
};
