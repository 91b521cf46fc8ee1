#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <memory>

#include "presentation/bloc/cubit.h"

class AppLogger;
class AutostartEntry;

// Whether the app starts at log-on. The switch always shows what the system holds: each change
// is followed by a look at the entry, so a change the system refused shows as such.
class AutostartCubit : public Cubit<bool> {
    Q_OBJECT
    Q_PROPERTY(bool state READ state NOTIFY stateChanged)

public:
    static inline const QString kDefaultValueName = QStringLiteral("Vove ZAZ");

    AutostartCubit(AppLogger& logger, std::unique_ptr<AutostartEntry> entry,
                   QString valueName = kDefaultValueName, bool initial = false,
                   QObject* parent = nullptr);
    ~AutostartCubit() override;

    QCoro::Task<> checkIsAutostartEnabled();
    QCoro::Task<> enableAutostart();
    QCoro::Task<> disableAutostart();

    // The running executable in the system's notation.
    static QString executablePath();

private:
    AppLogger& m_logger;
    std::unique_ptr<AutostartEntry> m_entry;
    QString m_valueName;
};
