#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>

#include <QtQml/qqmlregistration.h>

// Views compare with `CrashreportStatus.feedbackSent` and so on.
namespace CrashreportStatusEnum {
Q_NAMESPACE
QML_NAMED_ELEMENT(CrashreportStatus)
enum class CrashreportStatus { initial, feedbackSent, error };
Q_ENUM_NS(CrashreportStatus)
}  // namespace CrashreportStatusEnum

using CrashreportStatus = CrashreportStatusEnum::CrashreportStatus;

// The fields a copy may replace; a field not given keeps its value.
struct CrashreportStateChanges {
    std::optional<CrashreportStatus> status;
    std::optional<QString> errorMessage;
    std::optional<bool> isMessageError;
    std::optional<bool> isAddLogs;
    std::optional<bool> isLogMissing;
};

// The problem-report form: the outcome of the last send and the form's flags.
struct CrashreportState {
    Q_GADGET
    QML_VALUE_TYPE(crashreportState)
    Q_PROPERTY(CrashreportStatusEnum::CrashreportStatus status MEMBER status)
    Q_PROPERTY(QVariant errorMessage READ errorMessageValue)
    Q_PROPERTY(bool isMessageError MEMBER isMessageError)
    Q_PROPERTY(bool isAddLogs MEMBER isAddLogs)
    Q_PROPERTY(bool isLogMissing MEMBER isLogMissing)

public:
    CrashreportStatus status = CrashreportStatus::initial;
    std::optional<QString> errorMessage;
    bool isMessageError = false;
    bool isAddLogs = true;
    // The report went out with the logs asked for, but the diagnostics could not be written:
    // support got a note instead, and the result view says so.
    bool isLogMissing = false;

    QVariant errorMessageValue() const;

    CrashreportState copyWith(const CrashreportStateChanges& changes) const;

    bool operator==(const CrashreportState&) const = default;
};

Q_DECLARE_METATYPE(CrashreportState)
