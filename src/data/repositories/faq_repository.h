/*
 * Joins the language store to the backend; both are held by reference and must outlive the
 * repository and its running calls.
 */
#pragma once

#include <qcoro/qcorotask.h>

#include <QList>

#include "data/models/faq_model.h"

class AppApi;
class LanguageStorage;

// The questions and answers, in the interface language.
class FAQRepository {
public:
    FAQRepository(AppApi& api, LanguageStorage& languageStorage)
        : m_api(api), m_languageStorage(languageStorage) {}

    QCoro::Task<QList<FAQModel>> getFAQList();

private:
    AppApi& m_api;
    LanguageStorage& m_languageStorage;
};
