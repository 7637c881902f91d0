#pragma once
// LogicQueue<T>: the FIFO behind a logic node's change queues and event queues. A vector with a
// read position: once warm it reuses its storage, so steady frames allocate nothing.

#include <cstddef>
#include <utility>
#include <vector>

namespace apogee {

template <class T>
class LogicQueue {
public:
    void Push(T value) { m_items.push_back(std::move(value)); }
    // Takes the front element; the queue must not be empty.
    T PopFront() {
        T value = std::move(m_items[m_head]);
        ++m_head;
        if (m_head == m_items.size()) {
            Clear();
        } else if (m_head >= kCompactAt && m_head * 2 >= m_items.size()) {
            m_items.erase(m_items.begin(), m_items.begin() + static_cast<std::ptrdiff_t>(m_head));
            m_head = 0;
        }
        return value;
    }
    size_t Size() const { return m_items.size() - m_head; }
    bool Empty() const { return Size() == 0; }
    void Clear() {
        m_items.clear();
        m_head = 0;
    }
    void Swap(LogicQueue& other) noexcept {
        m_items.swap(other.m_items);
        std::swap(m_head, other.m_head);
    }

private:
    static constexpr size_t kCompactAt = 32;
    std::vector<T> m_items;
    size_t m_head = 0;
};

}  // namespace apogee
