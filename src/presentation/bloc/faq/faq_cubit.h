#pragma once

#include <qcoro/qcorotask.h>

#include <QList>

#include "data/models/faq_model.h"
#include "presentation/bloc/cubit.h"

// The questions and answers, in the stored language.
struct FaqState {
    Q_GADGET
    Q_PROPERTY(QList<FAQModel> faqList MEMBER faqList)

public:
    QList<FAQModel> faqList;

    bool operator==(const FaqState&) const = default;
};

Q_DECLARE_METATYPE(FaqState)

class AppLogger;
class FAQRepository;

// The FAQ list, fetched each time the FAQ is opened; a failed fetch keeps the last list.
class FAQCubit : public Cubit<FaqState> {
    Q_OBJECT
    Q_PROPERTY(FaqState state READ state NOTIFY stateChanged)

public:
    FAQCubit(AppLogger& logger, FAQRepository& repository, QObject* parent = nullptr);

    QCoro::Task<> getFaqList();
    // For views: starts getFaqList without waiting.
    Q_INVOKABLE void loadFaqList();

private:
    AppLogger& m_logger;
    FAQRepository& m_repository;
};
