#include "screens/pop_up_label.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/objects/game_object.h"
#include "engine/objects/transform.h"
#include "engine/render/camera.h"
#include "engine/scenes/fields.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_text.h"

namespace apogee {
namespace {
// Live labels, gathered on the frame one is shown; reserved once, so no steady frame allocates.
std::vector<PopUpLabel*>& Scratch() {
    static std::vector<PopUpLabel*> labels = [] {
        std::vector<PopUpLabel*> v;
        v.reserve(32);
        return v;
    }();
    return labels;
}
}  // namespace

Vec3 PopUpLabel::VisibleCenter() const {
    const Transform& self = transform();
    return self.ChildCount() > 0 ? self.GetChild(0)->Position() : self.Position();
}

bool PopUpLabel::Shown() const {
    // A label faded out (its group's alpha) takes no room, though its pool keeps it a while.
    const CanvasGroup* group = gameObject().GetComponent<CanvasGroup>();
    return gameObject().ActiveInHierarchy() && (!group || group->Alpha() > 0.05f);
}

UiText* PopUpLabel::Text() const { return gameObject().GetComponentInChildren<UiText>(true); }

void PopUpLabel::OnEnable() {
    // Hidden until placed: its first picture is already clear of the others.
    m_placed = false;
    if (UiText* text = Text()) text->SetEnabled(false);
}

void PopUpLabel::LateUpdate() {
    if (m_placed) return;
    m_placed = true;
    if (UiText* text = Text()) text->SetEnabled(true);
    const Camera* camera = Camera::Main(engine());
    if (!camera) return;
    // Apart as the player sees them: boxes on the screen, where the labels face the camera.
    Transform& self = transform();
    const Vec3 scale = self.LossyScale();
    const Vec3 halfRight = camera->transform().Right() * (size.x * std::fabs(scale.x) * 0.5f);
    const Vec3 halfUp = camera->transform().Up() * (size.y * std::fabs(scale.y) * 0.5f);
    const auto box = [&](Vec3 c, Vec3& lo, Vec3& hi) {
        lo = camera->WorldToScreenPoint(c - halfRight - halfUp);
        hi = camera->WorldToScreenPoint(c + halfRight + halfUp);
    };
    std::vector<PopUpLabel*>& labels = Scratch();
    labels.clear();
    engine().FindObjectsOfType(labels);
    // Each pass lifts the label over the highest box it still overlaps; a few labels at most.
    for (size_t pass = 0; pass < labels.size(); ++pass) {
        const Vec3 mine = VisibleCenter();
        Vec3 lo, hi;
        box(mine, lo, hi);
        float lift = 0;  // screen pixels
        for (const PopUpLabel* other : labels) {
            if (other == this || !other->m_placed || !other->Shown()) continue;
            Vec3 olo, ohi;
            box(other->VisibleCenter(), olo, ohi);
            if (lo.x < ohi.x && olo.x < hi.x && lo.y < ohi.y && olo.y < hi.y) lift = std::fmax(lift, ohi.y - lo.y);
        }
        if (lift <= 0) break;
        // Pixels per unit of world height here, to turn the screen lift into a world one.
        const float perUnit = camera->WorldToScreenPoint(mine + Vec3{0, 1, 0}).y - camera->WorldToScreenPoint(mine).y;
        if (perUnit <= 1e-3f) break;
        self.SetPosition(self.Position() + Vec3{0, lift * 1.04f / perUnit, 0});
    }
    labels.clear();
}

void PopUpLabel::Describe(Fields<PopUpLabel>& f) { f.Field("size", &PopUpLabel::size); }

}  // namespace apogee
