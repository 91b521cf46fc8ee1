#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <memory>

#include <QtQml/qqmlregistration.h>

#include "presentation/bloc/cubit.h"
#include "core/utils/qml/qml_singleton.h"

class AppLogger;
class AutostartEntry;

// Whether the app starts at log-on. The switch always shows what the system holds: each change
// is followed by a look at the entry, so a change the system refused shows as such.
class AutostartCubit : public CUBIT_BASE(bool), public LocatorSingleton<AutostartCubit> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool state READ state NOTIFY stateChanged)

public:
    static inline const QString kDefaultValueName = QStringLiteral("Vove ZAZ");

    AutostartCubit(AppLogger& logger, std::unique_ptr<AutostartEntry> entry,
                   QString valueName = kDefaultValueName, bool initial = false,
                   QObject* parent = nullptr);
    ~AutostartCubit() override;

    // A failure is logged and leaves the switch as it was.
    QCoro::Task<> checkIsAutostartEnabled();
    QCoro::Task<> enableAutostart();
    QCoro::Task<> disableAutostart();

    Q_INVOKABLE QCoro::QmlTask startEnableAutostart() { return startOperation(enableAutostart()); }
    Q_INVOKABLE QCoro::QmlTask startDisableAutostart() {
        return startOperation(disableAutostart());
    }

    // The running executable in the system's notation.
    static QString executablePath();

private:
    // Shows what the system holds.
    QCoro::Task<> readEntry();
    QCoro::Task<> writeEntry(bool enable);

    AppLogger& m_logger;
    std::unique_ptr<AutostartEntry> m_entry;
    QString m_valueName;
};
