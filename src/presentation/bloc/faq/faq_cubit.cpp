#include "presentation/bloc/faq/faq_cubit.h"

#include <QPointer>

#include "core/utils/async/detached.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "data/repositories/faq_repository.h"

FAQCubit::FAQCubit(AppLogger& logger, FAQRepository& repository, QObject* parent)
    : Cubit(QStringLiteral("FAQCubit"), FaqState{}, parent),
      m_logger(logger),
      m_repository(repository) {}

QCoro::Task<> FAQCubit::getFaqList() {
    QPointer<FAQCubit> self(this);
    QList<FAQModel> list;
    try {
        list = co_await m_repository.getFAQList();
    } catch (...) {
        const QString error = describeCurrentException();
        if (!self) co_return;
        m_logger.error(QStringLiteral("faq_cubit getFaqList ") + error);
        addError(error);
        co_return;
    }
    if (!self || isClosed()) co_return;
    emit(FaqState{list});
}

void FAQCubit::loadFaqList() {
    runDetached(getFaqList(), QStringLiteral("faq_cubit getFaqList"));
}
