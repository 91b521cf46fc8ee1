/*
 * Joins two source models into one flat list without copying rows: counts and data are read from
 * the sources on each call. The special rows come first, so a regular row is its source row plus
 * the number of special rows shown. setSource attaches a source, and follow repeats its change
 * signals with the rows moved by that offset. Hidden special rows count as zero and their source's
 * signals are dropped, which keeps rowCount and the announced changes in step. Every begin call
 * needs its matching end, with the change itself in between.
 */
#include "presentation/screens/home/server_list/server_list_rows.h"

int ServerListRows::specialRows() const {
    return m_special && m_specialShown ? m_special->rowCount() : 0;
}

int ServerListRows::rowCount(const QModelIndex& parent) const {
    // A flat list has no children; only the invalid root index has rows.
    if (parent.isValid()) return 0;
    return specialRows() + (m_regular ? m_regular->rowCount() : 0);
}

QVariant ServerListRows::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int special = specialRows();
    const bool isSpecial = index.row() < special;
    // The section depends on the position alone, so it is answered before a source is asked; the
    // sources do not know this role.
    if (role == kSectionRole)
        return isSpecial ? QStringLiteral("special") : QStringLiteral("locations");
    GadgetListModelBase* source = isSpecial ? m_special.data() : m_regular.data();
    if (!source) return {};
    // Example with 3 special rows shown: row 2 reads special row 2, and row 5 reads regular row 5
    // - 3 = 2.
    return source->data(source->index(isSpecial ? index.row() : index.row() - special), role);
}

QHash<int, QByteArray> ServerListRows::roleNames() const {
    // Both sources list the same gadget, so either one's roles name the rows'.
    QHash<int, QByteArray> roles = m_regular   ? m_regular->roleNames()
                                   : m_special ? m_special->roleNames()
                                               : QHash<int, QByteArray>{};
    roles.insert(kSectionRole, QByteArrayLiteral("section"));
    return roles;
}

void ServerListRows::setSpecial(GadgetListModelBase* model) {
    // Setting the same model again must stop here: following it twice would announce each of its
    // row changes twice.
    if (model == m_special) return;
    setSource(m_special, model, true);
    Q_EMIT specialChanged();
}

void ServerListRows::setRegular(GadgetListModelBase* model) {
    if (model == m_regular) return;
    setSource(m_regular, model, false);
    Q_EMIT regularChanged();
}

void ServerListRows::setSource(QPointer<GadgetListModelBase>& source, GadgetListModelBase* model,
                               bool isSpecial) {
    beginResetModel();
    // Drops every connection from the old source to this object, including the lambdas from
    // follow, which are tied to `this` as their context. Otherwise the old source would go on
    // announcing rows that are no longer listed.
    if (source) disconnect(source, nullptr, this, nullptr);
    source = model;
    if (model) follow(model, isSpecial);
    endResetModel();
}

void ServerListRows::setSpecialShown(bool shown) {
    if (shown == m_specialShown) return;
    // Asks the model itself, because specialRows() answers 0 while the rows are still hidden. With
    // no rows the begin and end calls are skipped, since 0 to -1 is not a valid range.
    const int rows = m_special ? m_special->rowCount() : 0;
    if (rows > 0) {
        if (shown)
            beginInsertRows({}, 0, rows - 1);
        else
            beginRemoveRows({}, 0, rows - 1);
    }
    // The flag changes between begin and end, so rowCount gives the old number at the begin signal
    // and the new one at the end signal.
    m_specialShown = shown;
    if (rows > 0) {
        if (shown)
            endInsertRows();
        else
            endRemoveRows();
    }
    Q_EMIT specialShownChanged();
}

void ServerListRows::follow(GadgetListModelBase* model, bool isSpecial) {
    using M = QAbstractItemModel;
    // A change of the special rows while they are hidden changes nothing here; whether they are
    // shown does not change during a source's change, so each begin meets its end.
    connect(model, &M::rowsAboutToBeInserted, this, [this, isSpecial](auto, int first, int last) {
        if (!listed(isSpecial)) return;
        // Example: with 3 special rows shown, regular rows 0 to 1 being inserted are announced as
        // rows 3 to 4.
        const int at = offsetOf(isSpecial);
        beginInsertRows({}, at + first, at + last);
    });
    connect(model, &M::rowsInserted, this, [this, isSpecial] {
        if (listed(isSpecial)) endInsertRows();
    });
    connect(model, &M::rowsAboutToBeRemoved, this, [this, isSpecial](auto, int first, int last) {
        if (!listed(isSpecial)) return;
        const int at = offsetOf(isSpecial);
        beginRemoveRows({}, at + first, at + last);
    });
    connect(model, &M::rowsRemoved, this, [this, isSpecial] {
        if (listed(isSpecial)) endRemoveRows();
    });
    connect(model, &M::rowsAboutToBeMoved, this,
            [this, isSpecial](auto, int first, int last, auto, int to) {
                if (!listed(isSpecial)) return;
                const int at = offsetOf(isSpecial);
                // The destination is the row before which the moved rows land, counted before the
                // move. Adding the same offset to all three numbers therefore keeps the move
                // valid.
                beginMoveRows({}, at + first, at + last, {}, at + to);
            });
    connect(model, &M::rowsMoved, this, [this, isSpecial] {
        if (listed(isSpecial)) endMoveRows();
    });
    connect(
        model, &M::dataChanged, this,
        [this, isSpecial](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
            if (!listed(isSpecial)) return;
            const int at = offsetOf(isSpecial);
            Q_EMIT dataChanged(index(at + from.row()), index(at + to.row()), roles);
        });
    // A reset or a new layout of a listed source resets the rows: the sources reset only for a
    // change too scattered to pass on row by row.
    const auto begin = [this, isSpecial] {
        // Announcing a layout change as a reset means no persistent indexes have to be mapped to
        // new rows.
        if (listed(isSpecial)) beginResetModel();
    };
    const auto end = [this, isSpecial] {
        if (listed(isSpecial)) endResetModel();
    };
    connect(model, &M::modelAboutToBeReset, this, begin);
    connect(model, &M::modelReset, this, end);
    connect(model, &M::layoutAboutToBeChanged, this, begin);
    connect(model, &M::layoutChanged, this, end);
    // The pointer is already cleared: the view reads the rows that are left.
    connect(model, &QObject::destroyed, this, [this] {
        beginResetModel();
        endResetModel();
    });
}
