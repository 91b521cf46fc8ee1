#pragma once

#include <qcoro/qcorotask.h>

#include <functional>

#include <QtQml/qqmlregistration.h>

#include "presentation/bloc/cubit.h"
#include "core/utils/qml/qml_singleton.h"
#include "presentation/bloc/test_domain/test_domain_state.h"

class ApiDomainService;
class TestDomainStorage;

// Lets a developer pick the API domain the app talks to. The choice is stored and the app ends,
// so the next start uses it (the domain in use never changes within a run).
class TestDomainCubit : public CUBIT_BASE(TestDomainState),
                        public LocatorSingleton<TestDomainCubit> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(TestDomainState state READ state NOTIFY stateChanged)

public:
    // The last choice: a separate test server.
    static inline const QString kTestServerDomain = QStringLiteral("https://test-api.vovezaz.net");

    TestDomainCubit(TestDomainStorage& storage, ApiDomainService& domainService,
                    QObject* parent = nullptr);

    // Ends the process with the given exit code (replaced by tests).
    void setProcessExit(std::function<void(int)> exit) { m_exit = std::move(exit); }

    // The domain in use and the choices: the development domain, the default domains, the
    // blocked domain and the test server.
    Q_INVOKABLE void init();
    Q_INVOKABLE void selectTestDomain(QString domain);
    // Drops an unsaved selection.
    Q_INVOKABLE void resetSelectedDomain();
    // Stores the selected domain (none removes the override) and ends the process.
    QCoro::Task<> saveTestDomain();
    // Removes the override and ends the process.
    QCoro::Task<> resetTestDomain();

    Q_INVOKABLE QCoro::QmlTask startSaveTestDomain() { return startOperation(saveTestDomain()); }
    Q_INVOKABLE QCoro::QmlTask startResetTestDomain() { return startOperation(resetTestDomain()); }

private:
    TestDomainStorage& m_storage;
    ApiDomainService& m_domainService;
    std::function<void(int)> m_exit;
};
