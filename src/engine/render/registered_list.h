#pragma once
// RegisteredList: the render module's list of components of one kind (cameras, renderers,
// lights, particle systems) in the order they registered. Adding, finding and removing cost
// the same at any size: each entry's position is kept by its object's id, a removal leaves a
// hole, and the holes are closed in one pass (keeping the order) before the list is next read.
// Reading never sees a hole. Only adding and removing need T complete.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/objects/object.h"

namespace apogee {

template <class T>
class RegisteredList {
public:
    // False (and nothing changes) when the item is already listed.
    bool Add(T* item) {
        uint32_t& position = PositionOf(*item);
        if (position != 0) return false;
        m_items.push_back(item);
        m_keys.push_back(item->Id().index);
        position = static_cast<uint32_t>(m_items.size());
        return true;
    }
    // False when the item is not listed.
    bool Remove(T* item) {
        const uint32_t index = item->Id().index;
        if (index >= m_positions.size() || m_positions[index] == 0) return false;
        m_items[m_positions[index] - 1] = nullptr;
        m_positions[index] = 0;
        if (++m_holes > m_items.size() / 2) Compact();
        return true;
    }
    bool Contains(const T* item) const {
        const uint32_t index = item->Id().index;
        return index < m_positions.size() && m_positions[index] != 0;
    }

    const std::vector<T*>& Items() const {
        if (m_holes > 0) Compact();
        return m_items;
    }
    size_t size() const { return Items().size(); }
    bool empty() const { return Items().empty(); }
    T* operator[](size_t i) const { return Items()[i]; }
    auto begin() const { return Items().begin(); }
    auto end() const { return Items().end(); }
    // Entries held now, holes included (the list's storage; for tests of its growth).
    size_t StoredEntries() const { return m_items.size(); }

private:
    uint32_t& PositionOf(const T& item) {
        const uint32_t index = item.Id().index;
        if (index >= m_positions.size()) m_positions.resize(index + 1 + index / 2, 0);
        return m_positions[index];
    }
    void Compact() const {
        size_t kept = 0;
        for (size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i]) {
                m_items[kept] = m_items[i];
                m_keys[kept] = m_keys[i];
                m_positions[m_keys[kept]] = static_cast<uint32_t>(kept + 1);
                ++kept;
            }
        m_items.resize(kept);
        m_keys.resize(kept);
        m_holes = 0;
    }

    // Compacting is not a change a reader can see, so const reads may do it.
    mutable std::vector<T*> m_items;
    mutable std::vector<uint32_t> m_keys;       // each item's object id index
    mutable std::vector<uint32_t> m_positions;  // by object id index: position in m_items + 1, 0 if absent
    mutable size_t m_holes = 0;
};

}  // namespace apogee
