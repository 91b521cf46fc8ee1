#pragma once

#include <QList>
#include <QStringList>
#include <chrono>
#include <functional>

#include "core/utils/errors.h"
#include "core/utils/process/command_runner.h"
#include "core/utils/time/clock.h"

// Records every command line and answers from a script: by default exit code 0 and no output.
class RecordingCommandRunner : public CommandRunner {
public:
    struct Call {
        QString program;
        QStringList arguments;
    };

    QCoro::Task<CommandResult> run(QString program, QStringList arguments) override {
        calls.append({program, arguments});
        if (takes.count() > 0) co_await Clock::instance().delay(takes);
        if (answer)
            co_return answer(program, arguments);  // may throw, like a command that cannot run
        co_return CommandResult{0, {}, {}};
    }

    // Each call as "program arg1 arg2 ...", arguments joined by a '|' so blanks stay visible.
    QStringList lines() const {
        QStringList out;
        for (const Call& call : calls)
            out << call.program + QLatin1Char('|') + call.arguments.join(QLatin1Char('|'));
        return out;
    }

    QList<Call> calls;
    std::function<CommandResult(const QString&, const QStringList&)> answer;
    // How long each command runs, on the clock (a slow firewall); none by default.
    std::chrono::milliseconds takes{0};
};
