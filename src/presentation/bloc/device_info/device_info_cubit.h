#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <optional>

#include <QtQml/qqmlregistration.h>

#include "presentation/bloc/cubit.h"
#include "core/utils/qml/qml_singleton.h"
#include "presentation/bloc/device_info/device_info_state.h"

class AppLogger;
class DeviceInfoRepository;

// The device details and the user's country. The country is a weighted vote of what the
// platform knows (store region, SIM, locale) and what the backend sees of the caller's address;
// it ends up in the diagnostics header and defaults to "US".
class DeviceInfoCubit : public CUBIT_BASE(DeviceInfoState),
                        public LocatorSingleton<DeviceInfoCubit> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(DeviceInfoState state READ state NOTIFY stateChanged)

public:
    static inline const QString kDefaultCountry = QStringLiteral("US");

    // Where the platform's facts come from; tests give their own.
    struct Sources {
        // The SIM's country; none where the device has no SIM (every desktop).
        std::function<QCoro::Task<std::optional<QString>>()> simCountryCode;
        // The platform locale's name, such as "en_US".
        std::function<QString()> localeName;

        static Sources platform();
    };

    DeviceInfoCubit(AppLogger& logger, DeviceInfoRepository& repository,
                    Sources sources = Sources::platform(), QObject* parent = nullptr);

    // Runs the vote, emits the details and the country, and hands the country to the repository.
    QCoro::Task<> init();
    // The running app's version (or the developer's test version).
    QCoro::Task<QString> getDevicePackageVersion();

    // Resolves to the version; to an empty text when it cannot be read.
    Q_INVOKABLE QCoro::QmlTask startGetDevicePackageVersion() {
        return startOperation(readDevicePackageVersion());
    }

    // One weighted vote per source, in the order the tally takes them.
    using Vote = QPair<std::optional<QString>, int>;
    // The code with the greatest summed weight (trimmed, upper-cased); between equal sums the one
    // that entered the tally first. None when no vote carries a code.
    static std::optional<QString> tallyVotes(const QList<Vote>& votes);

private:
    QCoro::Task<QString> readDevicePackageVersion();
    QCoro::Task<> readVersionInto(QString* version);
    QCoro::Task<std::optional<QString>> _getCountryCode();
    QCoro::Task<std::optional<QString>> _getStoreCountryCode();
    QCoro::Task<std::optional<QString>> _getSimCountryCode();
    QCoro::Task<std::optional<QString>> _getIpCountryCode();
    std::optional<QString> _getLocaleCountryCode();

    AppLogger& m_logger;
    DeviceInfoRepository& m_repository;
    Sources m_sources;
};
