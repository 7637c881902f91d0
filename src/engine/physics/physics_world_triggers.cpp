// PhysicsWorld: trigger contacts: candidate pairs by a sweep along one axis, the shape test, the
// difference against the last step's contacts, and the enter and exit hooks.
#include <algorithm>
#include <limits>
#include <numeric>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace apogee {
namespace {

template <class C>
bool ContactLess(const C& x, const C& y) {
    return x.lo != y.lo ? x.lo < y.lo : x.hi < y.hi;
}

Collider* LiveCollider(ObjectId id) {
    Collider* c = static_cast<Collider*>(Object::Lookup(id));
    return c && c->InWorld() ? c : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Trigger contacts

void PhysicsWorld::FindTriggerPairs() {
    const size_t n = m_proxies.size();
    m_found.clear();

    ChooseSweepAxis();

    const int axis = m_axis;
    m_keys.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const Proxy& p = m_proxies[i];
        m_keys[i] = p.active ? p.bounds.min[axis] : std::numeric_limits<float>::max();
    }
    auto key = [&](int i) { return m_keys[static_cast<size_t>(i)]; };
    if (m_orderDirty || m_order.size() != n) {
        m_order.resize(n);
        std::iota(m_order.begin(), m_order.end(), 0);
        std::sort(m_order.begin(), m_order.end(), [&](int x, int y) { return key(x) < key(y); });
        m_orderDirty = false;
    } else {
        // Bodies move a little per step, so the order is nearly right: insertion sort is linear.
        for (size_t i = 1; i < n; ++i) {
            const int item = m_order[i];
            const float k = key(item);
            size_t j = i;
            while (j > 0 && key(m_order[j - 1]) > k) {
                m_order[j] = m_order[j - 1];
                --j;
            }
            m_order[j] = item;
        }
    }

    m_activeStatic.clear();
    m_activeDynamic.clear();
    auto prune = [&](std::vector<int>& list, float from) {
        std::erase_if(list, [&](int j) { return m_proxies[static_cast<size_t>(j)].bounds.max[axis] < from; });
    };
    for (int i : m_order) {
        const Proxy& p = m_proxies[static_cast<size_t>(i)];
        if (!p.active) break;  // inactive proxies sort last
        const float from = p.bounds.min[axis];
        prune(m_activeStatic, from);
        prune(m_activeDynamic, from);
        for (int j : m_activeDynamic) TestPair(i, j);
        if (p.body >= 0) {
            for (int j : m_activeStatic) TestPair(i, j);
            m_activeDynamic.push_back(i);
        } else {
            m_activeStatic.push_back(i);
        }
    }
}

void PhysicsWorld::ChooseSweepAxis() {
    // Sweep along the axis over which the proxies spread widest; switch only on a clear gain.
    // The spread is the range of the middle 80% of the centres, so a few strays (debris far
    // off the course) cannot flip the axis, which would re-sort everything and crowd the
    // sweep's active lists. Checked when the list changes and every few steps, as the bulk
    // of a scene moves slowly.
    if (!m_orderDirty && ++m_stepsSinceAxisCheck < kAxisCheckInterval) return;
    m_stepsSinceAxisCheck = 0;
    float spread[3] = {0, 0, 0};
    for (int a = 0; a < 3; ++a) {
        m_spreadScratch.clear();
        for (const Proxy& p : m_proxies)
            if (p.active) m_spreadScratch.push_back((p.bounds.min[a] + p.bounds.max[a]) * 0.5f);
        if (m_spreadScratch.empty()) return;
        const size_t last = m_spreadScratch.size() - 1;
        const auto low = m_spreadScratch.begin() + static_cast<std::ptrdiff_t>(last / 10);
        const auto high = m_spreadScratch.begin() + static_cast<std::ptrdiff_t>(last - last / 10);
        std::nth_element(m_spreadScratch.begin(), low, m_spreadScratch.end());
        std::nth_element(low, high, m_spreadScratch.end());
        spread[a] = *high - *low;
    }
    int widest = 0;
    for (int a = 1; a < 3; ++a)
        if (spread[a] > spread[widest]) widest = a;
    if (spread[widest] > 1.5f * spread[m_axis]) {
        m_axis = widest;
        m_orderDirty = true;
    }
}

void PhysicsWorld::TestPair(int i, int j) {
    const Proxy& p = m_proxies[static_cast<size_t>(i)];
    const Proxy& q = m_proxies[static_cast<size_t>(j)];
    if (!p.trigger && !q.trigger) return;
    if (p.body >= 0 && p.body == q.body) return;
    if (!p.bounds.Overlaps(q.bounds) || !Overlap(p.shape, q.shape)) return;
    auto receiver = [&](const Proxy& x) {
        return x.body >= 0 ? m_bodies[static_cast<size_t>(x.body)]->gameObject().Id() : x.collider->gameObject().Id();
    };
    const uint64_t sp = p.collider->Serial(), sq = q.collider->Serial();
    Contact c{std::min(sp, sq), std::max(sp, sq), p.collider->Id(), q.collider->Id(), receiver(p), receiver(q)};
    const bool swapSides = (q.body >= 0 && p.body < 0) || ((q.body >= 0) == (p.body >= 0) && sq < sp);
    if (swapSides) {
        std::swap(c.a, c.b);
        std::swap(c.receiverA, c.receiverB);
    }
    m_found.push_back(c);
}

void PhysicsWorld::DiffContacts() {
    std::sort(m_found.begin(), m_found.end(), ContactLess<Contact>);
    m_merged.clear();
    m_reports.clear();
    size_t enters = 0;
    size_t i = 0, j = 0;
    // First pass: exits (old pairs not found again) and the merged list.
    while (i < m_contacts.size() || j < m_found.size()) {
        const bool takeOld = j == m_found.size() || (i < m_contacts.size() && ContactLess(m_contacts[i], m_found[j]));
        const bool takeNew = i == m_contacts.size() || (j < m_found.size() && ContactLess(m_found[j], m_contacts[i]));
        if (takeOld) {
            const Contact& gone = m_contacts[i++];
            if (LiveCollider(gone.a) && LiveCollider(gone.b)) m_reports.push_back({false, gone});
        } else if (takeNew) {
            m_merged.push_back(m_found[j++]);
            ++enters;
        } else {
            m_merged.push_back(m_contacts[i++]);  // still overlapping: keep its receivers
            ++j;
        }
    }
    // Second pass: enters, after every exit.
    if (enters > 0) {
        i = 0;
        for (const Contact& c : m_merged) {
            while (i < m_contacts.size() && ContactLess(m_contacts[i], c)) ++i;
            const bool known = i < m_contacts.size() && !ContactLess(c, m_contacts[i]);
            if (!known) m_reports.push_back({true, c});
        }
    }
    m_contacts.swap(m_merged);
}

void PhysicsWorld::Dispatch() {
    m_dispatching = true;
    // Handlers may disable or destroy colliders, add components or start tweens; every call
    // re-checks that both colliders are still there.
    for (size_t i = 0; i < m_reports.size(); ++i) {
        const Report report = m_reports[i];
        Notify(report, true);
        Notify(report, false);
    }
    m_dispatching = false;
}

void PhysicsWorld::Notify(const Report& report, bool sideA) {
    const ObjectId self = sideA ? report.contact.a : report.contact.b;
    const ObjectId other = sideA ? report.contact.b : report.contact.a;
    GameObject* receiver =
        static_cast<GameObject*>(Object::Lookup(sideA ? report.contact.receiverA : report.contact.receiverB));
    if (!receiver) return;
    const size_t count = receiver->Components().size();
    for (size_t k = 0; k < count && k < receiver->Components().size(); ++k) {
        Collider* otherCollider = LiveCollider(other);
        if (!otherCollider || !LiveCollider(self)) return;
        Component* c = receiver->Components()[k].get();
        if (!c->IsActiveAndEnabled()) continue;
        if (report.enter)
            c->OnTriggerEnter(*otherCollider);
        else
            c->OnTriggerExit(*otherCollider);
    }
}

}  // namespace apogee
