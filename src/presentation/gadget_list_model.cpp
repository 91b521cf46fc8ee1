#include "presentation/gadget_list_model.h"

#include <QMetaProperty>
#include <QSet>
#include <algorithm>

namespace {

// The positions (into `values`) of one longest strictly increasing subsequence.
QList<int> longestIncreasingRun(const QList<int>& values) {
    QList<int> tails;  // tails[k]: position of the smallest tail of a run of length k + 1
    QList<int> previous(values.size(), -1);
    for (int i = 0; i < values.size(); ++i) {
        int low = 0;
        int high = int(tails.size());
        while (low < high) {
            const int mid = (low + high) / 2;
            if (values[tails[mid]] < values[i])
                low = mid + 1;
            else
                high = mid;
        }
        if (low > 0) previous[i] = tails[low - 1];
        if (low == tails.size())
            tails.append(i);
        else
            tails[low] = i;
    }
    QList<int> run;
    for (int i = tails.isEmpty() ? -1 : tails.last(); i >= 0; i = previous[i]) run.prepend(i);
    return run;
}

}  // namespace

GadgetListModelBase::GadgetListModelBase(const QMetaObject& gadget, QObject* parent)
    : QAbstractListModel(parent), m_gadget(gadget) {}

QVariant GadgetListModelBase::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role == kModelDataRole) return valueAt(index.row());
    const int property = role - kFirstPropertyRole;
    if (property < 0 || property >= m_gadget.propertyCount()) return {};
    return m_gadget.property(property).readOnGadget(gadgetAt(index.row()));
}

QHash<int, QByteArray> GadgetListModelBase::roleNames() const {
    QHash<int, QByteArray> roles{{kModelDataRole, QByteArrayLiteral("modelData")}};
    for (int i = 0; i < m_gadget.propertyCount(); ++i)
        roles.insert(kFirstPropertyRole + i, m_gadget.property(i).name());
    return roles;
}

bool GadgetListModelBase::samePropertyValues(const void* a, const void* b) const {
    for (int i = 0; i < m_gadget.propertyCount(); ++i) {
        const QMetaProperty property = m_gadget.property(i);
        if (property.readOnGadget(a) != property.readOnGadget(b)) return false;
    }
    return true;
}

void GadgetListModelBase::applyKeys(const RowKeys& next) {
    const int countBefore = count();

    const auto startOver = [&] {
        beginResetModel();
        storageResetFromPending();
        m_keys = next;
        endResetModel();
        if (count() != countBefore) Q_EMIT countChanged();
    };
    const auto scattered = [&] {
        if (m_scatteredInPlace) {
            rewriteInPlace(next);
            if (count() != countBefore) Q_EMIT countChanged();
            return;
        }
        startOver();
    };

    // The same rows in the same order (a keystroke that keeps the matches): only their contents
    // may have changed.
    if (next.size() == m_keys.size() && std::equal(next.cbegin(), next.cend(), m_keys.cbegin())) {
        replaceContentsFromPending(next);
        return;
    }

    // Before hashing anything: a search that narrows or widens a list keeps the order of the rows
    // both lists have, so walking the two side by side counts the runs of rows that only the
    // longer one has. Past the limit the change is scattered. A row the walk cannot place ends
    // it early, and the hashing below decides.
    {
        const bool nextIsLonger = next.size() > m_keys.size();
        const RowKeys& longer = nextIsLonger ? next : m_keys;
        const RowKeys& shorter = nextIsLonger ? m_keys : next;
        int runs = 0;
        bool inRun = false;
        for (qsizetype i = 0, j = 0; i < longer.size() && j < shorter.size(); ++i) {
            if (longer.at(i) == shorter.at(j)) {
                ++j;
                inRun = false;
            } else if (!inRun) {
                inRun = true;
                if (++runs > kMaxRowSteps) return scattered();
            }
        }
    }

    // The steps the row changes take: runs of removed rows, runs of new rows and moved rows.
    // Each step costs a pass over the rows, so a change of many steps (a search over thousands
    // of rows) starts over instead: one pass, however scattered the change. The shorter list is
    // hashed first and the longer one walked against it, stopping as soon as there are too many
    // steps: a scattered change is known after a few rows, without hashing the longer list.
    QHash<QString, int> target;  // each new identity's row
    QSet<QString> kept;          // every current identity, also the ones about to go
    const auto hashTarget = [&] {
        target.reserve(next.size());
        for (int i = 0; i < next.size(); ++i) target.insert(next[i], i);
    };
    // Const iterators: the keys may be shared with the sender's, and writable ones would copy them.
    const auto hashKept = [&] { kept = QSet<QString>(m_keys.cbegin(), m_keys.cend()); };
    // Runs of `rows` whose identity `has` does not know, counted up to one past the limit.
    const auto runsMissing = [](const RowKeys& rows, const auto& has, int steps) {
        bool inRun = false;
        for (int row = 0; row < rows.size() && steps <= kMaxRowSteps; ++row) {
            const bool missing = !has.contains(rows[row]);
            if (missing && !inRun) ++steps;
            inRun = missing;
        }
        return steps;
    };
    int steps = 0;
    if (next.size() <= m_keys.size()) {
        hashTarget();
        steps = runsMissing(m_keys, target, steps);
        if (steps > kMaxRowSteps) return scattered();
        hashKept();
        steps = runsMissing(next, kept, steps);
    } else {
        hashKept();
        steps = runsMissing(next, kept, steps);
        if (steps > kMaxRowSteps) return scattered();
        hashTarget();
        steps = runsMissing(m_keys, target, steps);
    }
    // Without one identity per row there is no sound row mapping: start over.
    if (target.size() != next.size() || kept.size() != m_keys.size()) return startOver();
    if (steps > kMaxRowSteps) return scattered();

    QList<int> keptTargets;
    keptTargets.reserve(m_keys.size());
    for (const QString& key : std::as_const(m_keys)) {
        const auto found = target.constFind(key);
        if (found != target.constEnd()) keptTargets.append(found.value());
    }
    const QList<int> inOrder = longestIncreasingRun(keptTargets);
    if (steps + keptTargets.size() - inOrder.size() > kMaxRowSteps) return scattered();

    // Rows whose identity is gone, one block per run, from the end so rows above stay put.
    for (int last = int(m_keys.size()) - 1; last >= 0;) {
        if (target.contains(m_keys.at(last))) {
            --last;
            continue;
        }
        int first = last;
        while (first > 0 && !target.contains(m_keys.at(first - 1))) --first;
        beginRemoveRows({}, first, last);
        storageRemove(first, last - first + 1);
        m_keys.remove(first, last - first + 1);
        endRemoveRows();
        last = first - 1;
    }

    // The longest run of kept rows already in their new order stays where it is; every other
    // kept row moves once.
    QList<bool> stays(next.size(), false);
    for (int position : inOrder) stays[keptTargets[position]] = true;

    // Where each row stands, looked up again only after the rows have shifted.
    QHash<QString, int> rowOf;
    bool rowsShifted = true;
    const auto rowIndex = [&](const QString& key) {
        if (rowsShifted) {
            rowOf.clear();
            rowOf.reserve(m_keys.size());
            for (int row = 0; row < m_keys.size(); ++row) rowOf.insert(m_keys.at(row), row);
            rowsShifted = false;
        }
        return rowOf.value(key, -1);
    };

    // Each row goes right after the row that precedes it in the new list. The rows placed so far
    // then form one block in their new order, so once every row is placed the order is right.
    for (int i = 0; i < next.size();) {
        const int at = i == 0 ? 0 : rowIndex(next[i - 1]) + 1;
        if (!kept.contains(next[i])) {
            int end = i + 1;
            while (end < next.size() && !kept.contains(next[end])) ++end;
            beginInsertRows({}, at, at + (end - i) - 1);
            for (int k = i; k < end; ++k) {
                storageInsertFrom(at + (k - i), k);
                m_keys.insertFrom(at + (k - i), next, k);
            }
            endInsertRows();
            rowsShifted = true;
            i = end;
            continue;
        }
        const int row = rowIndex(next[i]);
        if (!stays[i] && row != at) {
            beginMoveRows({}, row, row, {}, at);
            const int to = row < at ? at - 1 : at;
            storageMove(row, to);
            m_keys.move(row, to);
            endMoveRows();
            rowsShifted = true;
        }
        ++i;
    }

    // Rows now match the new list one to one; report the ones whose content changed.
    replaceContentsFromPending(next);

    if (count() != countBefore) Q_EMIT countChanged();
}

void GadgetListModelBase::replaceContentsFromPending(const RowKeys& next) {
    // The rows whose content differs, in runs; then the storage takes the new list whole
    // (shared, not copied row by row) and each run is reported.
    QList<std::pair<int, int>> changed;
    for (int first = 0; first < next.size();) {
        if (sameContentAsPending(first, first)) {
            ++first;
            continue;
        }
        int last = first;
        while (last + 1 < next.size() && !sameContentAsPending(last + 1, last + 1)) ++last;
        changed.append({first, last});
        first = last + 1;
    }
    storageResetFromPending();
    m_keys = next;
    for (const auto& [first, last] : std::as_const(changed))
        Q_EMIT dataChanged(index(first), index(last));
}

void GadgetListModelBase::rewriteInPlace(const RowKeys& next) {
    const int before = count();
    const int after = int(next.size());
    const int common = std::min(before, after);
    // The first and last of the rows both lists have whose row or content differs: one content
    // change over that span, however scattered the rows in it (a change per run would cost the
    // view a pass over its pending changes each).
    // Sought from each end, so a change that reaches both ends (a search's) reads a few rows
    // rather than every row of both lists.
    const auto same = [&](int row) {
        // Read through at(): the keys may be shared with the sender's, and a writable access
        // would copy them all first.
        return m_keys.at(row) == next.at(row) && sameContentAsPending(row, row);
    };
    int firstChanged = 0;
    while (firstChanged < common && same(firstChanged)) ++firstChanged;
    int lastChanged = common - 1;
    while (lastChanged > firstChanged && same(lastChanged)) --lastChanged;
    if (firstChanged == common) firstChanged = lastChanged = -1;
    // The storage takes the whole new list at once (shared, not copied row by row). Rows past
    // the new end go first, with the storage (cutting them off one by one would first copy a
    // list shared with its sender); rows past the current count are announced last.
    if (after < before) {
        beginRemoveRows({}, after, before - 1);
        storageResetFromPending();
        m_keys = next;
        endRemoveRows();
    } else {
        storageResetFromPending();
    }
    if (firstChanged >= 0) Q_EMIT dataChanged(index(firstChanged), index(lastChanged));
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        m_keys = next;
        endInsertRows();
    } else {
        m_keys = next;
    }
}

#include "moc_gadget_list_model.cpp"
