/*
 * Offers a developer the list of API domains, keeps the pick in the state, and on a save or reset
 * writes the storage and then ends the process. Until init has run the state has no choices.
 * Selecting and resetting the selection change only the state.
 */
#include "presentation/bloc/test_domain/test_domain_cubit.h"

#include <QCoreApplication>

#include "core/utils/constant/api_const.h"
#include "core/utils/services/api_domain_service.h"
#include "data/datasource/local/prefs/test_domain_storage.h"

TestDomainCubit::TestDomainCubit(TestDomainStorage& storage, ApiDomainService& domainService,
                                 QObject* parent)
    : Cubit(QStringLiteral("TestDomainCubit"), TestDomainState{}, parent),
      m_storage(storage),
      m_domainService(domainService),
      // Leaves every event loop: the program ends through its normal shutdown (the core goes
      // with it) and exits with `code`.
      m_exit([](int code) { QCoreApplication::exit(code); }) {}

void TestDomainCubit::init() {
    QStringList domains;
    domains << ApiConstant::devDomain() << m_domainService.defaultDomains()
            << ApiConstant::blockedDomain() << kTestServerDomain;
    emit(state().copyWith(m_domainService.currentDomain(), domains));
}

void TestDomainCubit::selectTestDomain(QString domain) {
    emit(state().copyWith(domain));
}

void TestDomainCubit::resetSelectedDomain() {
    emit(state().copyWith(m_domainService.currentDomain()));
}

QCoro::Task<> TestDomainCubit::saveTestDomain() {
    // Taken before the wait, so a selection made while the write runs does not change what is
    // stored.
    const std::optional<QString> domain = state().currentDomain;
    co_await m_storage.saveTestDomain(domain);
    // Comes only after the write has finished; ending earlier could lose the choice.
    m_exit(0);
}

QCoro::Task<> TestDomainCubit::resetTestDomain() {
    const std::optional<QString> none;
    co_await m_storage.saveTestDomain(none);
    m_exit(0);
}

#include "moc_test_domain_cubit.cpp"
