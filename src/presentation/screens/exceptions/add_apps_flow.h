#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <QtQml/qqmlregistration.h>

#include "data/models/exception_models.h"
#include "presentation/gadget_list_model.h"

class ExceptionsCubit;

// One application the add popup offers, and whether the user ticked it.
struct AppChoice {
    Q_GADGET
    Q_PROPERTY(AppExceptionModel app MEMBER app)
    Q_PROPERTY(bool ticked MEMBER ticked)

public:
    AppExceptionModel app;
    bool ticked = false;

    bool operator==(const AppChoice&) const = default;
};

// The add popup's rows while it is shown: the running applications no outbound lists yet,
// narrowed by the holder's search text, each with its tick (the holder's pending list). A tick
// changes only its own row, so the list stays where it was scrolled to.
class AddAppsFlow : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(GadgetListModelBase* apps READ apps CONSTANT)
    // Whether any running application is left to add (whatever the search text).
    Q_PROPERTY(bool haveItems READ haveItems NOTIFY haveItemsChanged)

public:
    // Without `exceptions` the locator's rule holder is used.
    explicit AddAppsFlow(QObject* parent = nullptr);
    AddAppsFlow(ExceptionsCubit& exceptions, QObject* parent);

    // The rows for the holder as it is now.
    static QList<AppChoice> choices(const ExceptionsCubit& exceptions);

    GadgetListModel<AppChoice>* apps() { return &m_apps; }
    bool haveItems() const { return m_haveItems; }

Q_SIGNALS:
    void haveItemsChanged();

private:
    void follow();
    void refresh();

    QPointer<ExceptionsCubit> m_exceptions;
    GadgetListModel<AppChoice> m_apps{
        [](const AppChoice& row) { return row.app.appIdentifier; }, this,
        [](const AppChoice& a, const AppChoice& b) { return a == b; }};
    bool m_haveItems = false;
};
