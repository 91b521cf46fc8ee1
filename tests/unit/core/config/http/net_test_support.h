#pragma once

#include <qcoro/qcorotask.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "core/config/http/http_client.h"
#include "dev_backend.h"
#include "manual_clock.h"
#include "pump_until.h"
#include "task_outcome.h"

namespace nettest {

using testsupport::Outcome;
using testsupport::OutcomeBase;
using testsupport::pumpUntil;

template <typename T>
std::shared_ptr<Outcome<T>> start(QCoro::Task<T> task) {
    return testsupport::startTask(std::move(task));
}

// Drives a task to its end on the event loop; its value, or its failure rethrown. (QCoro's
// waitFor needs default-constructible values.)
template <typename T>
T wait(QCoro::Task<T> task) {
    auto outcome = start(std::move(task));
    pumpUntil([&] { return outcome->done; });
    if (outcome->error) std::rethrow_exception(outcome->error);
    if constexpr (!std::is_void_v<T>) return std::move(*outcome->value);
}

// How a wait moves virtual time when only a time-out may make progress: the clock moves only
// while everything on the network is held by the backend, so a request in flight is never timed
// out early by the test. A request not yet written holds the clock too: on a busy machine the
// network thread may not have sent it yet while the backend still counts one whose client gave
// up (its connection not closed yet), and the two counts would agree. Steps stay below the
// shortest time-out in play (1.5 s).
inline testsupport::VirtualSteps onlyTimeOuts(const devbackend::DevBackend& backend) {
    return {.step = std::chrono::milliseconds(500), .mayAdvance = [&backend] {
                return HttpClient::transfersNotYetSent() == 0 &&
                       HttpClient::activeTransfers() == backend.stalledCount();
            }};
}

// Build-time settings whose ten API domains are the given origins, in the order of the
// default list (mirror G, A, B, C, D, E, F, H, hello, download).
inline QByteArray settingsWithDomains(const QStringList& origins) {
    static const char* const keys[] = {
        "API_MIRRORG_URL",   "API_MIRRORA_URL",     "API_MIRRORB_URL", "API_MIRRORC_URL",
        "API_MIRRORD_URL",   "API_MIRRORE_URL",     "API_MIRRORF_URL", "API_MIRRORH_URL",
        "API_HELLOZUNO_URL", "API_DOWNLOADZUNO_URL"};
    QJsonObject settings{
        {QStringLiteral("DOMAIN_GOOGLE_SHEET_ID"), QStringLiteral("sheet_FAKE_id")},
        {QStringLiteral("KEY_SECRET_FOR_ID"), QStringLiteral("test-device-key")},
        {QStringLiteral("BASE_WEB_LINK"), QStringLiteral("https://web.example")},
    };
    for (int i = 0; i < 10; ++i)
        settings.insert(QLatin1String(keys[i]),
                        i < origins.size() ? origins[i] : QStringLiteral("https://unused.invalid"));
    return QJsonDocument(settings).toJson(QJsonDocument::Compact);
}

}  // namespace nettest
