#pragma once

#include <qcoro/qcorotask.h>

#include <QList>

#include <QtQml/qqmlregistration.h>

#include "data/models/faq_model.h"
#include "presentation/bloc/cubit.h"
#include "core/utils/qml/qml_singleton.h"

// The questions and answers, in the stored language.
struct FaqState {
    Q_GADGET
    QML_VALUE_TYPE(faqState)
    Q_PROPERTY(QList<FAQModel> faqList MEMBER faqList)

public:
    QList<FAQModel> faqList;

    bool operator==(const FaqState&) const = default;
};

Q_DECLARE_METATYPE(FaqState)

class AppLogger;
class FAQRepository;

// The FAQ list, fetched each time the FAQ is opened; a failed fetch keeps the last list.
class FAQCubit : public CUBIT_BASE(FaqState), public LocatorSingleton<FAQCubit> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(FaqState state READ state NOTIFY stateChanged)

public:
    FAQCubit(AppLogger& logger, FAQRepository& repository, QObject* parent = nullptr);

    QCoro::Task<> getFaqList();

    Q_INVOKABLE QCoro::QmlTask startGetFaqList() { return startOperation(getFaqList()); }

private:
    QCoro::Task<> fetch(QList<FAQModel>* list);

    AppLogger& m_logger;
    FAQRepository& m_repository;
};
