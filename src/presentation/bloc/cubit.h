#pragma once

#include <QObject>
#include <QString>
#include <exception>
#include <utility>

// Sees every state holder's creation, closing and reported errors (not its state changes).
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
class AppLogger;
class LoggingCubitObserver : public CubitObserver {
public:
    explicit LoggingCubitObserver(AppLogger& logger) : m_logger(logger) {}
    void onCreate(const QString& typeName) override;
    void onClose(const QString& typeName) override;
    void onError(const QString& typeName, const QString& error, const QString& stackTrace) override;

private:
    AppLogger& m_logger;
};

// The non-template half of every state holder: the closed flag, the change signal and the
// observer records.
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

private:
    QString m_typeName;
    bool m_closed = false;
};

// A state holder that owns one immutable state value. `emit` replaces it, skipping a state
// equal to the current one and anything after close().
template <typename State>
class Cubit : public CubitBase {
public:
    const State& state() const { return m_state; }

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
