/*
 * Fetches the question list through guarded() and publishes it as a new state.
 */
#include "presentation/bloc/faq/faq_cubit.h"

#include <QPointer>

#include "core/utils/logger/app_logger.h"
#include "data/repositories/faq_repository.h"

FAQCubit::FAQCubit(AppLogger& logger, FAQRepository& repository, QObject* parent)
    : Cubit(QStringLiteral("FAQCubit"), FaqState{}, parent),
      m_logger(logger),
      m_repository(repository) {}

QCoro::Task<> FAQCubit::getFaqList() {
    QPointer<FAQCubit> self(this);
    QList<FAQModel> list;
    const std::optional<QString> failure =
        co_await guarded(m_logger, fetch(&list), QStringLiteral("faq_cubit getFaqList "));
    // The cubit can be destroyed while the fetch is suspended, so `self` must be tested before
    // isClosed() or emit() touches the object.
    if (failure || !self || isClosed()) co_return;
    emit(FaqState{list});
}

QCoro::Task<> FAQCubit::fetch(QList<FAQModel>* list) {
    *list = co_await m_repository.getFAQList();
}

#include "moc_faq_cubit.cpp"
