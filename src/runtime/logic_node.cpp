/*
 * Runs a tree of nodes that calls per-frame work and delivers keyed events. Attach and detach
 * requests made while a node is processing go into its queues and are applied by its next
 * OnUpdateNodeTree; at other times they take effect at once. OnLogicFrameRoot first applies those
 * queues down the tree, then dispatches the waiting events, while the three phase entries only
 * walk. Phase calls and events both visit child nodes before the node's own leaves or listeners.
 * Entries whose component was destroyed are skipped, flagged through m_bHasDeadEntries and swept
 * at the next tree update.
 */
#include "runtime/logic_node.h"

#include <algorithm>
#include <utility>

#include "engine/objects/game_object.h"
#include "runtime/log.h"

namespace apogee {

// Marks the node as processing for the duration of an entry, a walk or a dispatch, and restores
// the previous state afterwards, so that nested entries never clear the flag under a running
// outer walk. A clear requested meanwhile (application quit) runs when the outermost one ends.
class LogicNode::ProcessingScope {
public:
    // The old flag is read in the initialiser list, before the body raises it, so a nested scope
    // saves true and only the outermost one saves false.
    explicit ProcessingScope(LogicNode& node) : m_node(node), m_previous(node.m_bIsInProcessing) {
        node.m_bIsInProcessing = true;
    }
    ~ProcessingScope() {
        m_node.m_bIsInProcessing = m_previous;
        // Example: OnLogicFrameRoot saves false, then OnUpdateNodeTree saves true. When the inner
        // scope ends the flag stays true and a pending clear waits; when the outer one ends the
        // flag drops and ClearAll runs.
        if (!m_previous && m_node.m_bClearPending) m_node.ClearAll();
    }
    // A copy would restore the flag a second time, possibly under a walk that is still running.
    ProcessingScope(const ProcessingScope&) = delete;
    ProcessingScope& operator=(const ProcessingScope&) = delete;

private:
    LogicNode& m_node;
    bool m_previous;
};

namespace {

// Descending priority; a newcomer goes after the existing entries of equal priority.
void InsertByPriority(std::optional<LogicNode::LeafList>& list, LogicLeaf* leaf) {
    // The list comes into being with the first leaf, so an unset optional means this phase never
    // had one.
    if (!list) {
        list.emplace();
        list->push_back(leaf);
        return;
    }
    // The strict comparison keeps attachment order among equals: a new 5 in 10, 5, 5, 1 stops at
    // the 1 and gives 10, 5, 5, 5, 1. With no lower entry the leaf goes to the end.
    const auto at = std::find_if(list->begin(), list->end(),
                                 [leaf](const LogicLeaf* other) { return other->logicPriority < leaf->logicPriority; });
    list->insert(at, leaf);
}

void RemoveLeaf(std::optional<LogicNode::LeafList>& list, const LogicLeaf* leaf) {
    if (!list) return;
    const auto at = std::find(list->begin(), list->end(), leaf);
    if (at != list->end()) list->erase(at);
}

void RemoveDeadLeaves(std::optional<LogicNode::LeafList>& list) {
    if (!list) return;
    // Reads through each raw leaf pointer, so it must run while logciLeafDict still owns the
    // leaves. The survivors keep their relative order and thus their priority order.
    list->erase(std::remove_if(list->begin(), list->end(), [](const LogicLeaf* leaf) { return !leaf->logic.Get(); }),
                list->end());
}

void RemoveDeadListeners(LogicNode::ListenerList& list) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const InterfaceRef<IEventListener>& listener) { return !listener.Get(); }),
               list.end());
}

}  // namespace

LogicNode::LogicNode() = default;
LogicNode::~LogicNode() = default;

// ---------------------------------------------------------------------------------------------
// Deferred or immediate changes

void LogicNode::AttachLogicNode(Ref<LogicNode> node) {
    // A running walk indexes m_nodeList, so the list must not shift under it; the request waits
    // for this node's next OnUpdateNodeTree.
    if (m_bIsInProcessing)
        m_logicNodeToUpdate.Push(NodePack{node, true});
    else
        AttachLogicNode_Now(node);
}

// Attaches and detaches share one queue, so they are applied in the order they were requested.
void LogicNode::DetachLogicNode(Ref<LogicNode> node) {
    if (m_bIsInProcessing)
        m_logicNodeToUpdate.Push(NodePack{node, false});
    else
        DetachLogicNode_Now(node);
}

AttachResult LogicNode::AttachLogic(InterfaceRef<ILogic> logic, LogicType type, int32_t priority) {
    auto leaf = std::make_unique<LogicLeaf>(logic, priority, type);
    // Queued only means the request was stored. A duplicate or a missing logic shows up later,
    // when _UpdateLogicList applies the pack, and the caller gets no result for it.
    if (m_bIsInProcessing) {
        m_logicToUpdate.Push(LogicPack{std::move(leaf), true});
        return AttachResult::Queued;
    }
    return AttachLogic_Now(std::move(leaf));
}

AttachResult LogicNode::AttachLogic(std::shared_ptr<ILogic> logic, LogicType type, int32_t priority) {
    // Taken before logic is moved into the leaf. Being a plain ILogic pointer it carries no object
    // check; the leaf's shared pointer keeps the target alive instead.
    ILogic* target = logic.get();
    auto leaf = std::make_unique<LogicLeaf>(target, priority, type, std::move(logic));
    if (m_bIsInProcessing) {
        m_logicToUpdate.Push(LogicPack{std::move(leaf), true});
        return AttachResult::Queued;
    }
    return AttachLogic_Now(std::move(leaf));
}

void LogicNode::DetachLogic(const ILogic* logic) {
    // Priority 0 and type Default in the throwaway leaf are never used: _UpdateLogicList reads its
    // Identity() alone, and the registered leaf supplies the real type. The const_cast only suits
    // InterfaceRef's constructor.
    if (m_bIsInProcessing) {
        // The pack's leaf only carries the logic's identity.
        auto leaf =
            std::make_unique<LogicLeaf>(InterfaceRef<ILogic>(const_cast<ILogic*>(logic)), 0, LogicType::Default);
        m_logicToUpdate.Push(LogicPack{std::move(leaf), false});
    } else {
        DetachLogic_Now(logic);
    }
}

// ---------------------------------------------------------------------------------------------
// Immediate forms

AttachResult LogicNode::AttachLogic_Now(std::unique_ptr<LogicLeaf> leaf) {
    if (!leaf) return AttachResult::Missing;
    // Identity() is null only when no target was given, which earns an error line. A destroyed
    // component keeps its identity and is sorted out by Get() below.
    if (!leaf->logic.Identity()) {
        Log::Error("LogicNode, AttachLogic_Now: failed due to logic null.");
        return AttachResult::Missing;
    }
    // A component destroyed since the request (often between a queued attach and the frame
    // start that applies it) reads absent: nothing to run, and nothing went wrong.
    const ILogic* logic = leaf->logic.Get();
    if (!logic) return AttachResult::Missing;
    // A logic has one leaf per node, whatever the type: attaching it as Update and then as
    // LateUpdate yields Duplicate and leaves the first registration unchanged.
    if (const auto found = logciLeafDict.find(logic); found != logciLeafDict.end()) {
        if (found->second->logic.Get()) {
            Log::Error("LogicNode, AttachLogic_Now: failed due to logic already attached.");
            return AttachResult::Duplicate;
        }
        // The stale leaf of a destroyed component that lived at the same address.
        DetachLogic_Now(logic);
    }
    // Moving the unique_ptr does not move the leaf itself, so this address stays valid for the
    // phase lists.
    LogicLeaf* added = leaf.get();
    // emplace would leave an existing entry in place, which is why a stale leaf is detached first.
    logciLeafDict.emplace(logic, std::move(leaf));
    switch (added->type) {
        case LogicType::Default:
            OnAttachUpdateLogic(added);
            OnAttachFixedUpdateLogic(added);
            OnAttachLateUpdateLogic(added);
            break;
        case LogicType::Update:
            OnAttachUpdateLogic(added);
            break;
        case LogicType::FixedUpdate:
            OnAttachFixedUpdateLogic(added);
            break;
        case LogicType::LateUpdate:
            OnAttachLateUpdateLogic(added);
            break;
    }
    return AttachResult::Attached;
}

void LogicNode::DetachLogic_Now(const ILogic* logic) {
    const auto found = logciLeafDict.find(logic);
    // Detaching a logic that is not registered does nothing and writes no message.
    if (found == logciLeafDict.end()) return;
    // Freed (with the tree's share of an owned logic) when this function returns.
    const std::unique_ptr<LogicLeaf> leaf = std::move(found->second);
    logciLeafDict.erase(found);
    // The type decides which lists are cleaned, so it must not change after attaching: a leaf
    // switched from Default to Update would leave pointers to a freed leaf in two lists.
    switch (leaf->type) {
        case LogicType::Default:
            OnDetachFixedUpdateLogic(leaf.get());
            OnDetachLateUpdateLogic(leaf.get());
            OnDetachUpdateLogic(leaf.get());
            break;
        case LogicType::Update:
            OnDetachUpdateLogic(leaf.get());
            break;
        case LogicType::FixedUpdate:
            OnDetachFixedUpdateLogic(leaf.get());
            break;
        case LogicType::LateUpdate:
            OnDetachLateUpdateLogic(leaf.get());
            break;
    }
}

void LogicNode::OnAttachUpdateLogic(LogicLeaf* leaf) { InsertByPriority(logicOnUpdateList, leaf); }
void LogicNode::OnAttachFixedUpdateLogic(LogicLeaf* leaf) { InsertByPriority(logicOnFixedUpdateList, leaf); }
void LogicNode::OnAttachLateUpdateLogic(LogicLeaf* leaf) { InsertByPriority(logicOnLateUpdateList, leaf); }
void LogicNode::OnDetachUpdateLogic(LogicLeaf* leaf) { RemoveLeaf(logicOnUpdateList, leaf); }
void LogicNode::OnDetachFixedUpdateLogic(LogicLeaf* leaf) { RemoveLeaf(logicOnFixedUpdateList, leaf); }
void LogicNode::OnDetachLateUpdateLogic(LogicLeaf* leaf) { RemoveLeaf(logicOnLateUpdateList, leaf); }

void LogicNode::AttachLogicNode_Now(Ref<LogicNode> node) {
    LogicNode* child = node.Get();
    if (!child) {
        Log::Warn("AttachLogicNode_Now -> node is Null");
        return;
    }
    if (std::find(m_nodeList.begin(), m_nodeList.end(), node) != m_nodeList.end()) {
        Log::Warn("AttachLogicNode_Now -> node is Exit");
        return;
    }
    // A node under itself would make every walk recurse without end.
    if (child == this || child->HasInSubtree(this)) {
        Log::Warn("AttachLogicNode_Now -> node is an ancestor");
        return;
    }
    // Siblings stand in descending priority, newcomers last among equals. A destroyed sibling has
    // no readable priority and never marks the spot. Changing a node's priority later does not by
    // itself reorder the list.
    const auto at = std::find_if(m_nodeList.begin(), m_nodeList.end(), [child](const Ref<LogicNode>& other) {
        const LogicNode* sibling = other.Get();
        return sibling && sibling->m_iNodePriority < child->m_iNodePriority;
    });
    m_nodeList.insert(at, node);
}

void LogicNode::DetachLogicNode_Now(Ref<LogicNode> node) {
    const auto at = std::find(m_nodeList.begin(), m_nodeList.end(), node);
    if (at != m_nodeList.end()) m_nodeList.erase(at);
}

// Depth-first search below this node; the node itself does not count, so AttachLogicNode_Now
// compares child with this separately. If A holds B and B holds C, attaching A to C finds C below
// A and is refused. The recursion ends because that refusal keeps the links free of loops.
bool LogicNode::HasInSubtree(const LogicNode* node) const {
    for (const Ref<LogicNode>& ref : m_nodeList) {
        const LogicNode* child = ref.Get();
        if (child && (child == node || child->HasInSubtree(node))) return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Root entries and walks

void LogicNode::OnLogicFrameRoot() {
    ProcessingScope scope(*this);
    // An inactive or disabled root returns before both steps, so queued changes and events stay
    // where they are until it runs again.
    if (!gameObject().ActiveInHierarchy() || !Enabled()) return;
    // Changes come before events, so a listener whose attach was queued last frame already hears
    // the events dispatched now.
    OnUpdateNodeTree();
    DispatchEventQueue();
}

// The phase entries apply no queues: an attach queued during OnUpdate is not seen by the
// OnLateUpdate of the same frame, but waits for the next OnLogicFrameRoot.
void LogicNode::OnFixedUpdateRoot() {
    ProcessingScope scope(*this);
    if (gameObject().ActiveSelf() && Enabled()) OnFixedUpdate();
}

void LogicNode::OnUpdateRoot() {
    ProcessingScope scope(*this);
    if (gameObject().ActiveSelf() && Enabled()) OnUpdate();
}

void LogicNode::OnLateUpdateRoot() {
    ProcessingScope scope(*this);
    if (gameObject().ActiveSelf() && Enabled()) OnLateUpdate();
}

void LogicNode::OnUpdateNodeTree() {
    ProcessingScope scope(*this);
    if (m_bHasDeadEntries) RemoveDeadEntries();
    // Nodes come first, so a child attached here is already in m_nodeList when the loop below
    // applies that child's own queues.
    _UpdateLogicNodeList();
    _UpdateLogicList();
    _UpdateListenerList();
    const size_t count = m_nodeList.size();
    // Children are visited even when inactive or disabled, so their queued changes do not pile up
    // until they are switched on.
    for (size_t i = 0; i < count && i < m_nodeList.size(); ++i)
        if (LogicNode* child = m_nodeList[i].Get()) child->OnUpdateNodeTree();
}

// Method and list must belong to the same phase: Walk calls the method on child nodes as well as
// on leaves, and a child picks its own list through its override.
void LogicNode::OnFixedUpdate() { Walk(&ILogic::OnFixedUpdate, logicOnFixedUpdateList); }
void LogicNode::OnUpdate() { Walk(&ILogic::OnUpdate, logicOnUpdateList); }
void LogicNode::OnLateUpdate() { Walk(&ILogic::OnLateUpdate, logicOnLateUpdateList); }

void LogicNode::Walk(PhaseMethod phase, const std::optional<LeafList>& list) {
    ProcessingScope scope(*this);
    // Lengths are read once; the bounds are checked again only so that a misuse of an immediate
    // form from inside the walk cannot index past the end.
    const size_t nodeCount = m_nodeList.size();
    // Child nodes run before all of this node's leaves, however high a leaf's priority is;
    // priorities only order entries within one list.
    for (size_t i = 0; i < nodeCount && i < m_nodeList.size(); ++i) {
        LogicNode* child = m_nodeList[i].Get();
        if (!child) {
            // Erasing here would shift the entries under the index, so the walk only raises the
            // flag and RemoveDeadEntries does the erasing.
            m_bHasDeadEntries = true;
            continue;
        }
        // The child's own phase method: the same walk, one level down.
        if (child->gameObject().ActiveSelf() && child->Enabled()) (child->*phase)();
    }
    if (!list) return;
    const size_t leafCount = list->size();
    for (size_t i = 0; i < leafCount && i < list->size(); ++i) {
        // Looked up right before the call, since an earlier leaf in this walk may have destroyed
        // the component behind this one.
        ILogic* logic = (*list)[i]->logic.Get();
        if (!logic) {
            m_bHasDeadEntries = true;
            continue;
        }
        (logic->*phase)();
    }
}

// ---------------------------------------------------------------------------------------------
// Queue appliers

void LogicNode::_UpdateLogicNodeList() {
    // Only packs present at the start are applied: with three waiting and one pushed while they
    // are applied, the fourth stays for the next tree update.
    const size_t count = m_logicNodeToUpdate.Size();
    for (size_t i = 0; i < count && !m_logicNodeToUpdate.Empty(); ++i) {
        const NodePack pack = m_logicNodeToUpdate.PopFront();
        if (pack.addOrRemove)
            AttachLogicNode_Now(pack.logicNode);
        else
            DetachLogicNode_Now(pack.logicNode);
    }
}

void LogicNode::_UpdateLogicList() {
    const size_t count = m_logicToUpdate.Size();
    for (size_t i = 0; i < count && !m_logicToUpdate.Empty(); ++i) {
        LogicPack pack = m_logicToUpdate.PopFront();
        if (pack.addOrRemove) {
            // A duplicate is reported by AttachLogic_Now's error line; the other packs still apply.
            (void)AttachLogic_Now(std::move(pack.logicLeaf));
        } else if (pack.logicLeaf) {
            // Identity() rather than Get(), so that a component destroyed after requesting its
            // detach still has its leaf removed.
            DetachLogic_Now(pack.logicLeaf->logic.Identity());
        }
    }
}

void LogicNode::_UpdateListenerList() {
    const size_t count = m_listenerToUpdate.Size();
    for (size_t i = 0; i < count && !m_listenerToUpdate.Empty(); ++i) {
        const ListenerPack pack = m_listenerToUpdate.PopFront();
        if (pack.addOrRemove)
            AttachListener_Now(pack.evenKey, pack.listener);
        else
            DetachListener_Now(pack.evenKey, pack.listener.Identity());
    }
}

// ---------------------------------------------------------------------------------------------
// Events

void LogicNode::AttachListener(uint32_t eventKey, InterfaceRef<IEventListener> listener) {
    // TriggerEvent steps through a key's list while handlers run, so a handler that attaches a
    // listener must not alter that list midway.
    if (m_bIsInProcessing)
        m_listenerToUpdate.Push(ListenerPack{eventKey, listener, true});
    else
        AttachListener_Now(eventKey, listener);
}

// A listener detached during processing can still be called until this node's next tree update;
// destroying its engine object makes it read absent at once.
void LogicNode::DetachListener(uint32_t eventKey, InterfaceRef<IEventListener> listener) {
    if (m_bIsInProcessing)
        m_listenerToUpdate.Push(ListenerPack{eventKey, listener, false});
    else
        DetachListener_Now(eventKey, listener.Identity());
}

void LogicNode::AttachListener_Now(uint32_t eventKey, InterfaceRef<IEventListener> listener) {
    IEventListener* newcomer = listener.Get();
    if (!newcomer) return;
    // The lookup creates the key's list if there is none.
    ListenerList& list = m_listenerList[eventKey];
    // Priorities are asked of the existing listeners: none of them may be a destroyed one.
    RemoveDeadListeners(list);
    // With nobody to compare against, the newcomer's priority is not asked.
    if (list.empty()) {
        list.push_back(listener);
        return;
    }
    // A listener counts once per key; a repeat is dropped without a message, but the same listener
    // may be attached under other keys.
    for (const InterfaceRef<IEventListener>& existing : list)
        if (existing.Identity() == newcomer) return;
    // Priorities are not stored but asked again at every insertion, so a listener should answer
    // the same value for a key each time or the descending order breaks. With 5 and 0 present, a
    // new 5 lands between them.
    const int32_t priority = newcomer->GetListenerPriority(eventKey);
    const auto at = std::find_if(list.begin(), list.end(), [eventKey, priority](const InterfaceRef<IEventListener>& e) {
        return e.Get()->GetListenerPriority(eventKey) < priority;
    });
    list.insert(at, listener);
}

void LogicNode::DetachListener_Now(uint32_t eventKey, const IEventListener* listener) {
    const auto found = m_listenerList.find(eventKey);
    if (found == m_listenerList.end()) return;
    ListenerList& list = found->second;
    const auto at = std::find_if(list.begin(), list.end(), [listener](const InterfaceRef<IEventListener>& e) {
        return e.Identity() == listener;
    });
    if (at != list.end()) list.erase(at);
}

// Events always enter eventQueue_Next, which becomes eventQueue_Now only at the end of
// DispatchEventQueue. One sent during OnUpdate of frame 1 is swapped over at the start of frame 2
// and delivered at the start of frame 3. One sent by a handler during frame 2's dispatch also
// arrives in frame 3.
void LogicNode::SendEvent(uint32_t eventKey, EventParam param1, EventParam param2) {
    eventQueue_Next.Push(GameEvent(eventKey, std::move(param1), std::move(param2)));
}

// Handlers run inside this call, before it returns, and the sender does not learn whether one
// consumed the event.
void LogicNode::SendEventNow(uint32_t eventKey, const EventParam& param1, const EventParam& param2) {
    (void)DispatchEvent(eventKey, param1, param2);
}

bool LogicNode::DispatchEvent(uint32_t key, const EventParam& param1, const EventParam& param2) {
    // A node that fails this test shuts off its whole subtree, since children are only reached
    // through it.
    if (!m_bIsEventDispatcher || !gameObject().ActiveSelf() || !Enabled()) return false;
    ProcessingScope scope(*this);
    const size_t count = m_nodeList.size();
    for (size_t i = 0; i < count && i < m_nodeList.size(); ++i) {
        LogicNode* child = m_nodeList[i].Get();
        if (!child) {
            m_bHasDeadEntries = true;
            continue;
        }
        // Consumption ends the dispatch at every level above: later siblings and this node's own
        // listeners are not asked.
        if (child->DispatchEvent(key, param1, param2)) return true;
    }
    return TriggerEvent(key, param1, param2);
}

bool LogicNode::TriggerEvent(uint32_t key, const EventParam& param1, const EventParam& param2) {
    const auto found = m_listenerList.find(key);
    if (found == m_listenerList.end()) return false;
    // While the scope is open, listener changes requested through AttachListener and
    // DetachListener are queued, which keeps the list reference and the index below valid.
    ProcessingScope scope(*this);
    const ListenerList& list = found->second;
    const size_t count = list.size();
    for (size_t i = 0; i < count && i < list.size(); ++i) {
        IEventListener* listener = list[i].Get();
        if (!listener) {
            m_bHasDeadEntries = true;
            continue;
        }
        if (listener->HandleEvent(key, param1, param2)) return true;
    }
    return false;
}

void LogicNode::DispatchEventQueue() {
    // Returning here also skips the swap, so both queues keep their events until the node can
    // dispatch again.
    if (!m_bIsEventDispatcher || !gameObject().ActiveSelf() || !Enabled()) return;
    ProcessingScope scope(*this);
    const size_t count = eventQueue_Now.Size();
    for (size_t i = 0; i < count && !eventQueue_Now.Empty(); ++i) {
        // The event is taken out of the queue by value, so the parameter references handed to the
        // handlers stay valid whatever happens to the queues.
        const GameEvent event = eventQueue_Now.PopFront();
        DispatchEvent(event.GetKey(), event.GetParam1(), event.GetParam2());
    }
    // Each child then delivers its own queue, so an event sent on a child reaches only that
    // child's subtree, not its parent's listeners.
    const size_t nodeCount = m_nodeList.size();
    for (size_t i = 0; i < nodeCount && i < m_nodeList.size(); ++i)
        if (LogicNode* child = m_nodeList[i].Get()) child->DispatchEventQueue();
    // Swapped last, once eventQueue_Now has been drained, so the emptied queue becomes the one
    // that collects new events.
    SwicthEventQueue();
}

void LogicNode::SwicthEventQueue() { eventQueue_Now.Swap(eventQueue_Next); }

// ---------------------------------------------------------------------------------------------
// Housekeeping

void LogicNode::RemoveDeadEntries() {
    m_bHasDeadEntries = false;
    // The phase lists go before the dictionary: they hold raw pointers to leaves that the loop
    // below frees.
    RemoveDeadLeaves(logicOnFixedUpdateList);
    RemoveDeadLeaves(logicOnUpdateList);
    RemoveDeadLeaves(logicOnLateUpdateList);
    // A logic held by the leaf's shared pointer was registered unchecked, so Get() still returns
    // it and its leaf stays.
    for (auto it = logciLeafDict.begin(); it != logciLeafDict.end();)
        it = it->second->logic.Get() ? std::next(it) : logciLeafDict.erase(it);
    m_nodeList.erase(std::remove_if(m_nodeList.begin(), m_nodeList.end(), [](const Ref<LogicNode>& n) { return !n; }),
                     m_nodeList.end());
    // A list that ends up empty remains under its key.
    for (auto& [key, list] : m_listenerList) RemoveDeadListeners(list);
}

void LogicNode::OnApplicationQuit() {
    if (m_bIsInProcessing)
        m_bClearPending = true;  // the running walk keeps its lists until it ends
    else
        ClearAll();
}

void LogicNode::ClearAll() {
    // Lowered here, or the end of each later outermost scope would clear the node again.
    m_bClearPending = false;
    // Children are only unlinked; their own leaves, listeners and queues are not touched.
    m_nodeList.clear();
    m_logicNodeToUpdate.Clear();
    // The phase lists drop their raw pointers before logciLeafDict frees the leaves. They stay
    // engaged, so PhaseList then returns an empty list rather than nullptr.
    if (logicOnFixedUpdateList) logicOnFixedUpdateList->clear();
    if (logicOnUpdateList) logicOnUpdateList->clear();
    if (logicOnLateUpdateList) logicOnLateUpdateList->clear();
    logciLeafDict.clear();
    m_logicToUpdate.Clear();
    m_listenerList.clear();
    m_listenerToUpdate.Clear();
    eventQueue_Next.Clear();
    eventQueue_Now.Clear();
}

// ---------------------------------------------------------------------------------------------
// Views

const LogicNode::LeafList* LogicNode::PhaseList(LogicType phase) const {
    const std::optional<LeafList>* list = nullptr;
    switch (phase) {
        case LogicType::Update:
            list = &logicOnUpdateList;
            break;
        case LogicType::FixedUpdate:
            list = &logicOnFixedUpdateList;
            break;
        case LogicType::LateUpdate:
            list = &logicOnLateUpdateList;
            break;
        case LogicType::Default:
            // Default stands for three lists at once, so there is no single one to return.
            return nullptr;
    }
    return list && *list ? &**list : nullptr;
}

// Sees applied registrations only: a queued attach is not found yet, and the leaf of a destroyed
// component is found until it is swept.
const LogicLeaf* LogicNode::FindLeaf(const ILogic* logic) const {
    const auto found = logciLeafDict.find(logic);
    return found == logciLeafDict.end() ? nullptr : found->second.get();
}

// nullptr means the key has no list; an empty list means its listeners have been removed.
const LogicNode::ListenerList* LogicNode::Listeners(uint32_t eventKey) const {
    const auto found = m_listenerList.find(eventKey);
    return found == m_listenerList.end() ? nullptr : &found->second;
}

}  // namespace apogee
