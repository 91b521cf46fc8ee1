#pragma once

#include <QMetaObject>
#include <QObject>

#include <QtQml/qqmlregistration.h>

#include "presentation/bloc/cubit.h"
#include "core/utils/qml/qml_singleton.h"

// Whether an on-screen keyboard covers the bottom of the window, and by how many physical pixels.
struct KeyboardState {
    Q_GADGET
    QML_VALUE_TYPE(keyboardState)
    Q_PROPERTY(bool isVisible MEMBER isVisible)
    Q_PROPERTY(int bottomInset MEMBER bottomInset)

public:
    bool isVisible = false;
    int bottomInset = 0;

    bool operator==(const KeyboardState&) const = default;
};

Q_DECLARE_METATYPE(KeyboardState)

class AppLogger;

// Follows the platform's input panel. It is the one holder here that lets go of what it observes
// when it is closed.
class KeyboardCubit : public CUBIT_BASE(KeyboardState), public LocatorSingleton<KeyboardCubit> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(KeyboardState state READ state NOTIFY stateChanged)

public:
    explicit KeyboardCubit(AppLogger& logger, QObject* parent = nullptr);

    // A change of the window's metrics: the bottom inset in physical pixels.
    void didChangeMetrics(double bottomInset);

protected:
    void onClose() override;

private:
    void readInputPanel();

    AppLogger& m_logger;
    QMetaObject::Connection m_observer;
};
