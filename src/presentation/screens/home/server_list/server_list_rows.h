#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include "presentation/gadget_list_model.h"

// The server list's rows as one list model: the special servers (while the list shows them),
// then the regular ones. One view over both makes rows only for what is on screen, however many
// servers of either kind there are. Each row has its source's roles and `section` ("special" or
// "locations") for the view's section titles. The sources' row changes pass through as row
// changes, so the view keeps its rows and scroll position while a search narrows the list.
class ServerListRows : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(GadgetListModelBase* special READ special WRITE setSpecial NOTIFY specialChanged)
    Q_PROPERTY(GadgetListModelBase* regular READ regular WRITE setRegular NOTIFY regularChanged)
    Q_PROPERTY(bool specialShown READ specialShown WRITE setSpecialShown NOTIFY specialShownChanged)

public:
    // Above the sources' roles (the modelData role and one per gadget property).
    static constexpr int kSectionRole = Qt::UserRole + 1000;

    explicit ServerListRows(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    GadgetListModelBase* special() const { return m_special; }
    void setSpecial(GadgetListModelBase* model);
    GadgetListModelBase* regular() const { return m_regular; }
    void setRegular(GadgetListModelBase* model);
    bool specialShown() const { return m_specialShown; }
    void setSpecialShown(bool shown);

Q_SIGNALS:
    void specialChanged();
    void regularChanged();
    void specialShownChanged();

private:
    // The rows of the special source in this list (none while it is hidden).
    int specialRows() const;
    // Passes `model`'s row changes on; `isSpecial` places its rows first.
    void follow(GadgetListModelBase* model, bool isSpecial);
    // Where the rows of a source start in this list, and whether they are in it now.
    int offsetOf(bool isSpecial) const { return isSpecial ? 0 : specialRows(); }
    bool listed(bool isSpecial) const { return !isSpecial || m_specialShown; }
    void setSource(QPointer<GadgetListModelBase>& source, GadgetListModelBase* model,
                   bool isSpecial);

    QPointer<GadgetListModelBase> m_special;
    QPointer<GadgetListModelBase> m_regular;
    bool m_specialShown = false;
};
