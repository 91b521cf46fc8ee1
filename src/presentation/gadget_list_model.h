#pragma once

#include <optional>
#include <utility>

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <utility>

#include <QtQml/qqmlregistration.h>

#include "core/utils/sub_list.h"

// A list of gadgets (Q_GADGET values) for a view that shows a long list while it changes, such
// as the server list filtered as the user types. A delegate reads the whole value as `modelData`
// and each Q_PROPERTY of the gadget by its own name (`model.name`, `model.speed`).
//
// Replacing the list applies the smallest row changes it finds instead of a reset: rows whose
// identity is gone are removed, new ones inserted, kept rows moved into their new order (the
// longest run already in order stays put) and rows whose content changed report dataChanged.
// A ListView therefore keeps its delegates and its scroll position while the list narrows or
// widens. A change scattered over many places (a search over thousands of rows) resets the rows
// instead, which costs one pass however long the list; a model told to (setScatteredInPlace)
// rewrites its rows in place then: the rows both lists have report one content change, the rest
// is removed or inserted at the end, so a view keeps every delegate it has and gives it the new
// row's content.
class GadgetListModelBase : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    static constexpr int kModelDataRole = Qt::UserRole + 1;
    // The gadget's property number `i` is role kFirstPropertyRole + i.
    static constexpr int kFirstPropertyRole = Qt::UserRole + 2;
    // The identity of each row, in order: some of a longer list's, as the rows' items may be.
    using RowKeys = SubList<QString>;

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : count();
    }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_keys.size()); }

    // For views whose delegates show only their row's data: a scattered change rewrites the rows
    // in place instead of resetting them (see above). A delegate that keeps state of its own
    // would carry it to another row's content, so this is off by default.
    void setScatteredInPlace(bool inPlace) { m_scatteredInPlace = inPlace; }

Q_SIGNALS:
    void countChanged();

protected:
    explicit GadgetListModelBase(const QMetaObject& gadget, QObject* parent);

    // The gadget at `row` (a valid row) as a value and as the pointer readOnGadget needs.
    virtual QVariant valueAt(int row) const = 0;
    virtual const void* gadgetAt(int row) const = 0;
    // Row operations on the subclass's storage, called between the matching begin/end calls.
    virtual void storageRemove(int first, int count) = 0;
    virtual void storageMove(int from, int to) = 0;             // `to` in post-move coordinates
    virtual void storageInsertFrom(int at, int sourceRow) = 0;  // from the pending list
    virtual void storageResetFromPending() = 0;
    // The pending list's row `sourceRow` shows the same content as the current `row`.
    virtual bool sameContentAsPending(int row, int sourceRow) const = 0;

    // A change of more steps (runs of removed rows, runs of new rows, moved rows) resets the
    // rows instead: each step costs a pass over them, a reset one pass in all.
    static constexpr int kMaxRowSteps = 24;

    // Moves from the current rows to the pending list, whose identities are `next`.
    void applyKeys(const RowKeys& next);

    // Every readable property of the gadget equal: the default content comparison.
    bool samePropertyValues(const void* a, const void* b) const;

private:
    const QMetaObject& m_gadget;
    RowKeys m_keys;  // the identity of each current row
    bool m_scatteredInPlace = false;

    // The scattered change applied in place (see setScatteredInPlace).
    void rewriteInPlace(const RowKeys& next);
    // The same rows as `next`, row for row: reports the ones whose content changed.
    void replaceContentsFromPending(const RowKeys& next);
};

template <typename T>
class GadgetListModel : public GadgetListModelBase {
public:
    // The identity a row keeps while its content changes (a server's name, an id as text).
    using Identity = std::function<QString(const T&)>;
    // Whether a kept row shows new content; by default every Q_PROPERTY is compared.
    using SameContent = std::function<bool(const T&, const T&)>;

    explicit GadgetListModel(Identity identity, QObject* parent = nullptr,
                             SameContent sameContent = {})
        : GadgetListModelBase(T::staticMetaObject, parent),
          m_identity(std::move(identity)),
          m_sameContent(std::move(sameContent)) {}

    const SubList<T>& items() const { return m_items; }

    // Replaces the list with the fewest row changes (see above). A view that reacts to a row
    // change may set a newer list at once (a page that opens a popup as it is built): that list
    // is applied as soon as the current one is done.
    void setItems(SubList<T> items) { setItems(std::move(items), std::nullopt); }
    // The same with each item's identity already at hand (as the identity function gives it),
    // so a long list is not read again for them. Some of a longer list's items are taken as
    // they are held (see SubList): kept rows are not copied.
    void setItems(SubList<T> items, std::optional<RowKeys> keys) {
        if (m_applying) {
            m_queued = Pending{std::move(items), std::move(keys)};
            return;
        }
        m_applying = true;
        std::optional<Pending> next = Pending{std::move(items), std::move(keys)};
        while (next) {
            // The very list the rows hold already (a change elsewhere in its sender's state).
            if (!next->items.sharesItemsWith(m_items)) {
                const RowKeys identities =
                    next->keys ? *std::move(next->keys) : identitiesOf(next->items);
                m_pending = std::move(next->items);
                applyKeys(identities);
                m_pending.clear();
            }
            next = std::exchange(m_queued, std::nullopt);
        }
        m_applying = false;
    }

protected:
    QVariant valueAt(int row) const override { return QVariant::fromValue(m_items.at(row)); }
    const void* gadgetAt(int row) const override { return &m_items.at(row); }
    void storageRemove(int first, int count) override { m_items.remove(first, count); }
    void storageMove(int from, int to) override { m_items.move(from, to); }
    void storageInsertFrom(int at, int sourceRow) override {
        m_items.insertFrom(at, m_pending, sourceRow);
    }
    void storageResetFromPending() override { m_items = m_pending; }
    bool sameContentAsPending(int row, int sourceRow) const override {
        const T& current = m_items.at(row);
        const T& next = m_pending.at(sourceRow);
        return m_sameContent ? m_sameContent(current, next) : samePropertyValues(&current, &next);
    }

private:
    struct Pending {
        SubList<T> items;
        std::optional<RowKeys> keys;
    };

    QStringList identitiesOf(const SubList<T>& items) const {
        QStringList keys;
        keys.reserve(items.size());
        for (const T& item : items) keys.append(m_identity(item));
        return keys;
    }

    Identity m_identity;
    SameContent m_sameContent;
    SubList<T> m_items;
    SubList<T> m_pending;             // the list being applied, only during setItems()
    std::optional<Pending> m_queued;  // a newer list set while one is being applied
    bool m_applying = false;
};
