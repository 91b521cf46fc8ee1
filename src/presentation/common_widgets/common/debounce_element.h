#pragma once

#include <QJSValue>
#include <QObject>

#include <QtQml/qqmlregistration.h>

#include "core/utils/services/debounce_service.h"

// A view's own DebounceService, living as long as the view that declares it:
//     DebounceElement { id: debounce }
//     onClicked: debounce.call(() => VpnCubit.startConnect())
// A press within 2 s of the last accepted one does nothing.
class DebounceElement : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    using QObject::QObject;

    // Runs `action` (a function) when the debounce accepts it; answers whether it ran.
    Q_INVOKABLE bool call(QJSValue action);

private:
    DebounceService m_service;
};
