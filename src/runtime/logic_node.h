#pragma once
// LogicNode: a node of the logic tree. It runs registered per-frame work (logic leaves) by phase
// in descending priority, walks its child nodes before its own leaves, and owns the keyed event
// machinery: listener lists per key and two event queues.
//
// Re-entrancy: while a node is processing (a root entry, a walk or a dispatch runs on it), every
// registration change asked of it is queued and applied at the next frame start, before that
// frame's events are dispatched; at any other time it applies at once. A walk or a dispatch on a
// child node marks the child as processing too, so its lists never change under a running walk.
//
// Lifetime: the node owns its leaves, queues and lists. Logics and listeners that are components
// are held through checked references: once destroyed they are never called again, even when
// they did not detach, and their stale entries are dropped at the next frame start. A logic given
// as a shared pointer (a fire-and-forget timer) lives through its registration alone.
//
// Duplicate attach: attaching a logic that already has a leaf leaves the first registration as
// it was, writes the error line "LogicNode, AttachLogic_Now: failed due to logic already
// attached." and returns AttachResult::Duplicate (at once), or is reported by that same line when
// the frame start applies a queued attach, without stopping the other queued changes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/objects/component.h"
#include "engine/objects/ref.h"
#include "runtime/attach_result.h"
#include "runtime/event_param.h"
#include "runtime/game_event.h"
#include "runtime/i_event_listener.h"
#include "runtime/ilogic.h"
#include "runtime/interface_ref.h"
#include "runtime/logic_leaf.h"
#include "runtime/logic_pack.h"
#include "runtime/logic_queue.h"

namespace apogee {

class LogicNode : public Component, public ILogic {
    APOGEE_COMPONENT(LogicNode, Component)
public:
    using LeafList = std::vector<LogicLeaf*>;
    using ListenerList = std::vector<InterfaceRef<IEventListener>>;

    LogicNode();
    ~LogicNode() override;

    int32_t NodePriority() const { return m_iNodePriority; }
    // Read when the node is attached to a parent; changing it later does not re-sort.
    void SetNodePriority(int32_t priority) { m_iNodePriority = priority; }
    bool EventDispatcher() const { return m_bIsEventDispatcher; }
    void SetEventDispatcher(bool dispatcher) { m_bIsEventDispatcher = dispatcher; }
    bool IsInProcessing() const { return m_bIsInProcessing; }

    // --- Logic tree (deferred while processing) ---
    void AttachLogicNode(Ref<LogicNode> node);
    void DetachLogicNode(Ref<LogicNode> node);
    // Registers per-frame work. Pass the concrete type (a component's `this`) so that the leaf
    // reads absent once the component is destroyed.
    [[nodiscard]] AttachResult AttachLogic(InterfaceRef<ILogic> logic, LogicType type, int32_t priority);
    // Registers work that the tree keeps alive until it is detached (fire-and-forget timers).
    [[nodiscard]] AttachResult AttachLogic(std::shared_ptr<ILogic> logic, LogicType type, int32_t priority);
    void DetachLogic(const ILogic* logic);

    // --- Events ---
    void AttachListener(uint32_t eventKey, InterfaceRef<IEventListener> listener);
    void DetachListener(uint32_t eventKey, InterfaceRef<IEventListener> listener);
    // Queues an event; it is handled at a later frame start (never at once).
    void SendEvent(uint32_t eventKey, EventParam param1 = {}, EventParam param2 = {});
    // Dispatches through this node's subtree at once; the result is dropped.
    void SendEventNow(uint32_t eventKey, const EventParam& param1 = {}, const EventParam& param2 = {});
    // Offers an event to this node's subtree (children first); true when a listener consumed it.
    bool DispatchEvent(uint32_t key, const EventParam& param1, const EventParam& param2);
    // Offers an event to this node's own listeners of the key.
    bool TriggerEvent(uint32_t key, const EventParam& param1, const EventParam& param2);
    // The frame-start dispatch of queued events, then the exchange of the two queues.
    void DispatchEventQueue();
    void SwicthEventQueue();

    // --- Root entries (the engine hooks of LogicNodeMgr call these) ---
    void OnLogicFrameRoot();  // frame start: apply queued changes, dispatch queued events
    void OnFixedUpdateRoot();
    void OnUpdateRoot();
    void OnLateUpdateRoot();

    // --- Tree walks ---
    void OnUpdateNodeTree();  // applies the queued changes of this node, then of each child
    void OnFixedUpdate() override;
    void OnUpdate() override;
    void OnLateUpdate() override;

    // --- Immediate forms (no deferral; not for use inside a walk of this node) ---
    void AttachLogicNode_Now(Ref<LogicNode> node);
    void DetachLogicNode_Now(Ref<LogicNode> node);
    [[nodiscard]] AttachResult AttachLogic_Now(std::unique_ptr<LogicLeaf> leaf);
    void DetachLogic_Now(const ILogic* logic);
    void AttachListener_Now(uint32_t eventKey, InterfaceRef<IEventListener> listener);
    void DetachListener_Now(uint32_t eventKey, const IEventListener* listener);

    // Queue appliers (forward to the underscored workers).
    void UpdateLogicNodeList() { _UpdateLogicNodeList(); }
    void UpdateLogicList() { _UpdateLogicList(); }
    void UpdateListenerList() { _UpdateListenerList(); }

    // Clears all lists, queues and maps (deferred to the end of the running entry when called
    // from inside one).
    void OnApplicationQuit() override;

    // --- Read-only views ---
    // The list of a phase (Update, FixedUpdate or LateUpdate); nullptr until its first leaf.
    const LeafList* PhaseList(LogicType phase) const;
    const LogicLeaf* FindLeaf(const ILogic* logic) const;
    size_t LeafCount() const { return logciLeafDict.size(); }
    const std::vector<Ref<LogicNode>>& ChildNodes() const { return m_nodeList; }
    // The listeners of a key in asking order; nullptr until the key's first listener.
    const ListenerList* Listeners(uint32_t eventKey) const;
    size_t QueuedChangeCount() const {
        return m_logicNodeToUpdate.Size() + m_logicToUpdate.Size() + m_listenerToUpdate.Size();
    }
    size_t QueuedEventCount() const { return eventQueue_Now.Size() + eventQueue_Next.Size(); }

protected:
    // Sorted insertion and removal per phase list.
    void OnAttachUpdateLogic(LogicLeaf* leaf);
    void OnAttachFixedUpdateLogic(LogicLeaf* leaf);
    void OnAttachLateUpdateLogic(LogicLeaf* leaf);
    void OnDetachUpdateLogic(LogicLeaf* leaf);
    void OnDetachFixedUpdateLogic(LogicLeaf* leaf);
    void OnDetachLateUpdateLogic(LogicLeaf* leaf);

    void _UpdateLogicNodeList();
    void _UpdateLogicList();
    void _UpdateListenerList();

private:
    class ProcessingScope;
    using PhaseMethod = void (ILogic::*)();

    void Walk(PhaseMethod phase, const std::optional<LeafList>& list);
    bool HasInSubtree(const LogicNode* node) const;
    // Drops the entries of destroyed logics, listeners and child nodes.
    void RemoveDeadEntries();
    void ClearAll();

    bool m_bIsInProcessing = false;
    int32_t m_iNodePriority = 0;
    bool m_bIsEventDispatcher = true;
    std::vector<Ref<LogicNode>> m_nodeList;
    LogicQueue<NodePack> m_logicNodeToUpdate;
    LogicQueue<LogicPack> m_logicToUpdate;
    std::optional<LeafList> logicOnFixedUpdateList;
    std::optional<LeafList> logicOnUpdateList;
    std::optional<LeafList> logicOnLateUpdateList;
    std::unordered_map<const ILogic*, std::unique_ptr<LogicLeaf>> logciLeafDict;
    std::unordered_map<uint32_t, ListenerList> m_listenerList;
    LogicQueue<ListenerPack> m_listenerToUpdate;
    LogicQueue<GameEvent> eventQueue_Now;
    LogicQueue<GameEvent> eventQueue_Next;

    bool m_bHasDeadEntries = false;  // a walk or dispatch met a destroyed entry
    bool m_bClearPending = false;    // application quit arrived while processing
};

}  // namespace apogee
