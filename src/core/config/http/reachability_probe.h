#pragma once

#include <qcoro/qcorotask.h>

#include <QUrl>

// Whether an address answers: completes on a valid reply and throws with the failure otherwise.
// HttpClient answers it with a GET; the connection engine probes the public portal with it.
class ReachabilityProbe {
public:
    virtual ~ReachabilityProbe() = default;
    virtual QCoro::Task<> ping(QUrl url) = 0;
};
