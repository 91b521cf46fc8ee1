#pragma once

#include <QQmlEngine>
#include <exception>
#include <type_traits>

#include "core/config/di/service_locator.h"

class QJSEngine;

// How a view reaches a state holder or a service: as a QML singleton of the module "VoveZaz"
// that is the locator's instance. A class opts in with three lines:
//
//     class DnsCubit : public CUBIT_BASE(DnsState), public LocatorSingleton<DnsCubit> {
//         Q_OBJECT
//         QML_ELEMENT
//         QML_SINGLETON
//
// and a view writes `import VoveZaz` and `DnsCubit.state.customList`. The engine calls
// create() once per engine; the object stays owned by the locator (C++ ownership), so closing
// a view or an engine never deletes it and every view and every C++ caller share one instance.
//
// Qt picks a default constructor over create() and would then build a second, empty instance:
// a class using this must not be default-constructible (the check below says so at build time).
template <typename T>
class LocatorSingleton {
public:
    static T* create(QQmlEngine*, QJSEngine*) {
        static_assert(!std::is_default_constructible_v<T>,
                      "QML would construct its own instance instead of calling create()");
        // A failure must not cross the engine; QML then reports the singleton as null.
        T* instance = nullptr;
        try {
            instance = &sl.get<T>();
        } catch (const std::exception& e) {
            qCritical("QML singleton unavailable: %s", e.what());
            return nullptr;
        }
        QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
        return instance;
    }
};
