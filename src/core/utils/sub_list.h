#pragma once

#include <QList>

#include <initializer_list>
#include <iterator>
#include <numeric>
#include <optional>
#include <utility>

// Some of a list's items, in an order of their own, without copying them: the list is held
// (shared, as a QList is) with the positions picked from it. A search that keeps thousands of
// rows of a long list copies their positions rather than the rows.
//
// It reads like a const QList. Writing to an item or appending one first copies the picked
// items into a list of its own; removing and moving rows, and inserting a row of another
// sub-list over the same list, work on the positions.
template <typename T>
class SubList {
public:
    using value_type = T;

    SubList() = default;
    // Every item of `items`, in its order.
    SubList(QList<T> items) : m_source(std::move(items)) {}  // NOLINT(google-explicit-constructor)
    SubList(std::initializer_list<T> items) : m_source(items) {}
    // The items of `source` at `positions` (each a valid position of `source`), in that order.
    SubList(QList<T> source, QList<qsizetype> positions)
        : m_source(std::move(source)), m_positions(std::move(positions)) {}

    qsizetype size() const { return m_positions ? m_positions->size() : m_source.size(); }
    bool isEmpty() const { return size() == 0; }
    const T& at(qsizetype i) const {
        return m_positions ? m_source.at(m_positions->at(i)) : m_source.at(i);
    }
    const T& operator[](qsizetype i) const { return at(i); }
    T& operator[](qsizetype i) {
        own();
        return m_source[i];
    }
    const T& first() const { return at(0); }
    const T& last() const { return at(size() - 1); }

    void append(const T& item) {
        own();
        m_source.append(item);
    }
    SubList& operator<<(const T& item) {
        append(item);
        return *this;
    }

    void clear() {
        m_source.clear();
        m_positions.reset();
    }

    void remove(qsizetype at, qsizetype count = 1) {
        if (pickFromShared()) {
            m_positions->remove(at, count);
            return;
        }
        m_source.remove(at, count);
    }
    // `to` is the item's position after the move, as with QList::move.
    void move(qsizetype from, qsizetype to) {
        if (pickFromShared()) {
            m_positions->move(from, to);
            return;
        }
        m_source.move(from, to);
    }
    // Inserts `other`'s item `row` at `at`: as a position when both pick from the same list.
    void insertFrom(qsizetype at, const SubList& other, qsizetype row) {
        if (sameSource(other)) {
            pickAll();
            m_positions->insert(at, other.positionOf(row));
            return;
        }
        const T item = other.at(row);  // `other` may be this very list
        own();
        m_source.insert(at, item);
    }

    // The same items held the same way: neither was changed since one was copied from the other.
    bool sharesItemsWith(const SubList& other) const {
        if (!sameSource(other) || m_positions.has_value() != other.m_positions.has_value())
            return false;
        return !m_positions || (m_positions->constData() == other.m_positions->constData() &&
                                m_positions->size() == other.m_positions->size());
    }

    // Equal items in the same order, however each is held.
    bool operator==(const SubList& other) const {
        if (size() != other.size()) return false;
        if (sharesItemsWith(other)) return true;
        for (qsizetype i = 0; i < size(); ++i)
            if (!(at(i) == other.at(i))) return false;
        return true;
    }

    QList<T> toList() const {
        if (!m_positions) return m_source;
        QList<T> items;
        items.reserve(m_positions->size());
        for (const qsizetype position : std::as_const(*m_positions))
            items.append(m_source.at(position));
        return items;
    }

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = qsizetype;
        using pointer = const T*;
        using reference = const T&;

        const_iterator() = default;
        const_iterator(const SubList* list, qsizetype row) : m_list(list), m_row(row) {}
        reference operator*() const { return m_list->at(m_row); }
        pointer operator->() const { return &m_list->at(m_row); }
        reference operator[](difference_type n) const { return m_list->at(m_row + n); }
        const_iterator& operator++() {
            ++m_row;
            return *this;
        }
        const_iterator operator++(int) { return {m_list, m_row++}; }
        const_iterator& operator--() {
            --m_row;
            return *this;
        }
        const_iterator operator--(int) { return {m_list, m_row--}; }
        const_iterator& operator+=(difference_type n) {
            m_row += n;
            return *this;
        }
        const_iterator& operator-=(difference_type n) {
            m_row -= n;
            return *this;
        }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return a.m_row - b.m_row;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.m_row == b.m_row;
        }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) {
            return a.m_row <=> b.m_row;
        }

    private:
        const SubList* m_list = nullptr;
        qsizetype m_row = 0;
    };
    using iterator = const_iterator;

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

private:
    QList<T> m_source;
    // None: every item of the source, in its order.
    std::optional<QList<qsizetype>> m_positions;

    qsizetype positionOf(qsizetype row) const { return m_positions ? m_positions->at(row) : row; }

    // Storage at the same place with the same length is the same items: a QList held by both
    // keeps it from being changed or freed.
    bool sameSource(const SubList& other) const {
        return m_source.constData() == other.m_source.constData() &&
               m_source.size() == other.m_source.size();
    }

    void pickAll() {
        if (m_positions) return;
        QList<qsizetype> all(m_source.size());
        std::iota(all.begin(), all.end(), qsizetype(0));
        m_positions = std::move(all);
    }

    // Picks from the source when it is shared (changing it would copy every item): true when
    // the change is then made to the positions.
    bool pickFromShared() {
        if (!m_positions && m_source.isDetached()) return false;
        pickAll();
        return true;
    }

    // The picked items become a list of this one's own, to change.
    void own() {
        if (!m_positions) return;
        m_source = toList();
        m_positions.reset();
    }
};
