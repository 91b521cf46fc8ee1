#pragma once

#include <QObject>
#include <functional>

#include <qcoro/qcorotask.h>

// Work the program holds back while its window draws its first frame: the requests and the
// database wait in `passed()` until the host ends the hold (at that frame). Nothing waits unless
// a hold began. Each owner of waiting work keeps its own StartHold, so work of an owner that is
// gone never resumes.
class StartHold : public QObject {
    Q_OBJECT

public:
    static void begin();
    static void end();
    static bool held();
    // Runs `job` when the hold ends (on the next turn of the event loop), or now when nothing is
    // held.
    static void afterwards(std::function<void()> job);

    // Resumes when the hold ends, in the order the waits began; at once when nothing is held.
    QCoro::Task<> passed();

Q_SIGNALS:
    void ended();
};
