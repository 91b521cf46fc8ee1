#pragma once

#include <qcoro/qcorotask.h>
#include <qcoro/qcoroqmltask.h>

#include <QObject>
#include <QString>
#include <QVariant>
#include <exception>
#include <optional>
#include <utility>

// Sees every state holder's creation, closing and reported errors (not its state changes).
class AppLogger;
class CubitObserver {
public:
    virtual ~CubitObserver() = default;
    virtual void onCreate(const QString& typeName) = 0;
    virtual void onClose(const QString& typeName) = 0;
    virtual void onError(const QString& typeName, const QString& error,
                         const QString& stackTrace) = 0;

    // The locator's observer; none before it has one.
    static CubitObserver* current();
};

// Writes the observer's records into the shared logger.
class LoggingCubitObserver : public CubitObserver {
public:
    explicit LoggingCubitObserver(AppLogger& logger) : m_logger(logger) {}
    void onCreate(const QString& typeName) override;
    void onClose(const QString& typeName) override;
    void onError(const QString& typeName, const QString& error, const QString& stackTrace) override;

private:
    AppLogger& m_logger;
};

// How state holders are written
// ------------------------------
// Reaching a holder from QML: every holder is a QML singleton of the module "VoveZaz" (see
// core/utils/qml/qml_singleton.h): `QML_ELEMENT`, `QML_SINGLETON` and `LocatorSingleton<Self>`.
// A view reads `ServerCubit.state.servers` and never builds or keeps a holder itself.
//
// Operations: an operation is a `QCoro::Task` member named as the feature names it
// (`getServers`, `setKillSwitchValue`); C++ callers and tests await it. A view starts it through
// a `Q_INVOKABLE` of the same name with the prefix "start" that returns `QCoro::QmlTask`
// (`ServerCubit.startGetServers()`); the view may ignore the result or continue with
// `.then(function(result) { ... })` once the operation has ended. The task runs to its end
// either way. Use `startOperation(...)` below to build the QmlTask.
//
// Arguments: operations take their arguments by value. A view (or a caller) often hands in an
// element of the holder's own state, and `emit` replaces that state while the operation still
// reads the argument.
//
// Failures: an operation never throws into its caller. It runs the part that may fail through
// `guarded(...)`, which catches, logs "<component> <operation> error: <error>" (the exact text
// the operation gives), records the error with the observer (`addError`) and answers the
// failure's text; the operation puts that text into its state where the state has an error
// field, and may report success or failure in its own result.
//
// Lifetime: a holder may be destroyed while an operation awaits (tests do it; at exit the
// locator does it). An operation takes `QPointer self(this)` at its start and, after every
// `co_await`, returns at once when `!self` before touching a member. After close() the
// operation may finish, but `emit` takes no further states.
//
// State equality: `emit` skips a state equal to the current one, so a state's `==` must see
// every field. Use `= default`; write it by hand only where a member's own `==` compares less
// than all of its fields (a model's identity), and then compare every field.

// The non-template half of every state holder: the closed flag, the change signal and the
// observer records.
class AppLogger;
class CubitBase : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isClosed READ isClosed NOTIFY closedChanged)
public:
    ~CubitBase() override;

    bool isClosed() const { return m_closed; }
    // Stops the holder: no further states are taken; timers of subclasses stop in onClose().
    Q_INVOKABLE void close();
    QString typeName() const { return m_typeName; }

Q_SIGNALS:
    void stateChanged();
    void closedChanged();

protected:
    CubitBase(QString typeName, QObject* parent);
    // Records an error of this holder with the observer (the holder still puts it into its state).
    void addError(const QString& error, const QString& stackTrace = {});
    virtual void onClose() {}

    // The failure path of every operation: logs `logText + error` and records the error with
    // the observer.
    void reportFailure(AppLogger& logger, const QString& logText, const QString& error);
    // Awaits `operation`; whatever it throws is reported (above) and never escapes. Answers the
    // failure's text, none on success. When the holder is destroyed meanwhile nothing is
    // reported and none is answered: the caller returns at once anyway.
    QCoro::Task<std::optional<QString>> guarded(AppLogger& logger, QCoro::Task<> operation,
                                                QString logText);

    // The view's handle on a started operation (see the notes above).
    template <typename T>
    static QCoro::QmlTask startOperation(QCoro::Task<T>&& operation) {
        return QCoro::QmlTask(std::move(operation));
    }
    // An operation that may answer nothing resolves to null in the view.
    template <typename T>
    static QCoro::QmlTask startOperation(QCoro::Task<std::optional<T>>&& operation) {
        return QCoro::QmlTask(orNull(std::move(operation)));
    }
    // For a view's call that has nothing to do (an argument of the wrong kind).
    static QCoro::Task<> nothingToDo() { co_return; }

private:
    template <typename T>
    static QCoro::Task<QVariant> orNull(QCoro::Task<std::optional<T>> operation) {
        const std::optional<T> value = co_await std::move(operation);
        co_return value ? QVariant::fromValue(*value) : QVariant();
    }

    QString m_typeName;
    bool m_closed = false;
};

// A holder names its base `CUBIT_BASE(State)`. moc reads that as CubitBase, the class whose
// meta-object a holder's own derives from anyway (Cubit adds none), so the generated QML type
// information links every holder to QObject and views may pass one where a QObject is expected.
#ifdef Q_MOC_RUN
#define CUBIT_BASE(State) CubitBase
#else
#define CUBIT_BASE(State) Cubit<State>
#endif

// A state holder that owns one immutable state value. `emit` replaces it, skipping a state
// equal to the current one and anything after close().
template <typename State>
class Cubit : public CubitBase {
public:
    const State& state() const { return m_state; }
    // Puts the holder into `next` from outside, as the screenshot tool does to show a view in
    // each of its states; the app itself changes states only through the holder's operations.
    void seed(State next) { emit(std::move(next)); }

protected:
    Cubit(QString typeName, State initial, QObject* parent = nullptr)
        : CubitBase(std::move(typeName), parent), m_state(std::move(initial)) {}

    void emit(State next) {
        if (isClosed() || next == m_state) return;
        m_state = std::move(next);
        Q_EMIT stateChanged();
    }

private:
    State m_state;
};
