/*
 * Flattens the world's live canvases into one back-to-front list of placed graphics, from which
 * both drawing and picking are derived. PlacedGraphics starts at each root canvas and Collect goes
 * down from there, handing placement and group effect from parent to child. BuildDrawList reads
 * the list forwards and Record replays its quads into the batch from the overlay callback, while
 * Raycast reads it backwards so that what is drawn last is hit first. The const queries still
 * write to the shared cache of object parts and its walk counters, so they must not run on two
 * threads at once.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Batch2D.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"

namespace engine {

namespace {

// The index fills the high half and the generation the low one: index 3 with generation 2 gives
// 0x300000002, and generation 3 of the same index gives another key.
uint64_t Key(ObjectId id) {
    return (static_cast<uint64_t>(id.index) << 32) | id.generation;
}

// A value that changes whenever a component is added to `object`, removed or starts dying.
uint64_t ComponentSignature(const SceneObject& object) {
    // With no live component the result is this start value, not the 0 of a fresh ObjectParts, so
    // the first lookup of a bare object still counts as a change.
    uint64_t h = 1469598103934665603ull;
    for (const auto& c : object.components()) {
        if (c->dying()) {
            continue;
        }
        // Multiplying after each xor makes the order of the components count as well as their ids.
        h = (h ^ Key(c->id())) * 1099511628211ull;
    }
    return h;
}

// Maps the quads `list[first..]`, drawn for the element's unscaled rectangle, to where its scales put
// them. A negative scale mirrors them.
void ScaleQuads(UiDrawList& list, size_t first, const RectTransform::Layout& layout, float factor) {
    // The quads are already in pixels but the layout is in canvas units, so both of its rectangles
    // are converted before Map is used. The scale is a plain ratio and stays as it is.
    RectTransform::Layout pixels = layout;
    pixels.rect = layout.rect.Scaled(factor);
    pixels.unscaled = layout.unscaled.Scaled(factor);
    const Vector2 scale = layout.scale;
    // A corner has a single radius, so it follows the axis that is scaled less: a scale of (2,
    // -0.5) halves it.
    const float radiusScale = std::min(std::fabs(scale.x), std::fabs(scale.y));
    for (size_t i = first; i < list.size(); ++i) {
        UiQuad& q = list[i];
        Vector2 min = pixels.Map(q.pixels.min());
        q.pixels = Rect(min.x, min.y, q.pixels.width * scale.x, q.pixels.height * scale.y);
        // At a scale of -1, a quad 40 wide whose left edge maps to 100 gets a width of -40. It
        // becomes x 60 with width 40, and a uv of x 0, width 1 becomes x 1, width -1, so the
        // texture runs backwards while the rectangle stays positive.
        if (q.pixels.width < 0) {
            q.pixels.x += q.pixels.width;
            q.pixels.width = -q.pixels.width;
            q.uv.x += q.uv.width;
            q.uv.width = -q.uv.width;
        }
        if (q.pixels.height < 0) {
            q.pixels.y += q.pixels.height;
            q.pixels.height = -q.pixels.height;
            q.uv.y += q.uv.height;
            q.uv.height = -q.uv.height;
        }
        q.cornerRadius *= radiusScale;
    }
}

// Drops the registered components that are gone.
template <class Entry>
void Prune(std::vector<Entry>& entries) {
    // Erasing keeps the order of the survivors, so the lists stay sorted by creation order.
    std::erase_if(entries, [](const Entry& e) { return !e.component; });
}

}  // namespace

UiSystem::UiSystem(World& world) : world_(world), render_(world.GetSystem<RenderWorld>()) {
    // The input system must exist first so that it samples before this system routes.
    world.GetSystem<InputSystem>();
    overlay_ = render_.AddOverlay([this](Batch2D& batch) { Record(batch); }, kOverlayOrder);
}

// The drawing layer was made first (in the constructor above), so it is still there.
UiSystem::~UiSystem() {
    // The overlay's callback captures `this`, so it must not outlive this object.
    render_.RemoveOverlay(overlay_);
}

Vector2 UiSystem::viewSize() const {
    return {static_cast<float>(render_.screenWidth()), static_cast<float>(render_.screenHeight())};
}

void UiSystem::RegisterCanvas(Canvas& canvas, uint64_t creationOrder) {
    canvases_.push_back({Ref<Canvas>(canvas), creationOrder});
    // Registration may come in another order than creation, so the list is sorted again on each
    // call. Equal orders keep the order in which they were registered.
    std::stable_sort(canvases_.begin(), canvases_.end(),
                     [](const auto& a, const auto& b) { return a.creationOrder < b.creationOrder; });
}

void UiSystem::RegisterEventSystem(EventSystem& events, uint64_t creationOrder) {
    eventSystems_.push_back({Ref<EventSystem>(events), creationOrder});
    std::stable_sort(eventSystems_.begin(), eventSystems_.end(),
                     [](const auto& a, const auto& b) { return a.creationOrder < b.creationOrder; });
}

EventSystem* UiSystem::CurrentEventSystem() const {
    // Disabling the first event system hands over to the next one with no new registration. The
    // null test is needed because dead entries stay until OnSampleInput prunes them.
    for (const auto& e : eventSystems_) {
        EventSystem* events = e.component.get();
        if (events && events->enabled() && events->sceneObject().activeInHierarchy()) {
            return events;
        }
    }
    return nullptr;
}

const UiSystem::ObjectParts& UiSystem::PartsOf(const SceneObject& object) const {
    // Creates the entry on the first visit. The returned reference survives later insertions,
    // since an unordered_map does not move its elements when it grows; only erasing ends it.
    ObjectParts& parts = parts_[Key(object.id())];
    const uint64_t signature = ComponentSignature(object);
    // Any change rebuilds the whole entry. This also resets lastWalk to 0, which no walk uses
    // because walks_ is raised before the first lookup.
    if (parts.signature != signature) {
        parts = ObjectParts{};
        parts.signature = signature;
        Canvas* canvas = object.GetComponent<Canvas>();
        parts.canvas = canvas ? Ref<Canvas>(*canvas) : Ref<Canvas>();
        RectTransform* rect = object.GetComponent<RectTransform>();
        parts.rect = rect ? Ref<RectTransform>(*rect) : Ref<RectTransform>();
        for (Graphic* g : object.GetComponents<Graphic>()) {
            parts.graphics.push_back(Ref<Graphic>(*g));
        }
        for (InterfaceGroup* g : object.GetComponents<InterfaceGroup>()) {
            parts.groups.push_back(Ref<InterfaceGroup>(*g));
        }
    }
    // An ancestor shared by several canvases is looked up repeatedly in one walk but counted once.
    if (parts.lastWalk != walks_) {
        parts.lastWalk = walks_;
        ++visited_;
    }
    return parts;
}

InterfaceGroup::Effect UiSystem::Under(const InterfaceGroup::Effect& above, const ObjectParts& parts) const {
    // Effects only ever narrow on the way down: two nested groups of alpha 0.5 give 0.25, and a
    // child group cannot switch back on what a group above switched off.
    InterfaceGroup::Effect e = above;
    for (const Ref<InterfaceGroup>& ref : parts.groups) {
        const InterfaceGroup* g = ref.get();
        if (g && g->enabled()) {
            // An alpha of 3 counts as 1, so a group cannot make its content more opaque.
            e.alpha *= g->alpha > 0.0f ? std::min(g->alpha, 1.0f) : 0.0f;  // NaN counts as 0
            e.interactable = e.interactable && g->interactable;
            e.blocksPointer = e.blocksPointer && g->blocksPointer;
        }
    }
    return e;
}

bool UiSystem::HasCanvasAbove(const SceneObject& object) const {
    // A disabled canvas counts too, so a canvas nested in one does not turn into a root of its
    // own.
    for (Transform* t = object.transform().parent(); t; t = t->parent()) {
        if (PartsOf(t->sceneObject()).canvas) {
            return true;
        }
    }
    return false;
}

// Depth-first in child order over the active part of `object`'s hierarchy, carrying the groups' effect.
// `area` is the rectangle this object's element is placed in: its parent element's, or the canvas's
// (`view`) when the parent has no rectangle.
void UiSystem::Collect(const SceneObject& object, InterfaceGroup::Effect groups,
                       const RectTransform::Layout& area, const RectTransform::Layout& view,
                       float scaleFactor, std::vector<PlacedGraphic>& out) const {
    if (!object.activeInHierarchy()) {
        return;
    }
    const ObjectParts& parts = PartsOf(object);
    // `groups` is this call's own copy, so the effect reaches the children but not the siblings.
    groups = Under(groups, parts);
    const RectTransform* rect = parts.rect.get();
    RectTransform::Layout layout = view;
    if (rect) {
        Vector3 s = object.transform().localScale();
        layout = RectTransform::Place(area, rect->anchorMin, rect->anchorMax, rect->pivot,
                                      rect->anchoredPosition, rect->sizeDelta, {s.x, s.y});
    }
    const Canvas* nested = parts.canvas.get();
    if (rect && (!nested || nested->enabled())) {  // a disabled nested canvas hides its own graphics only
        for (const Ref<Graphic>& ref : parts.graphics) {
            Graphic* g = ref.get();
            if (g && g->enabled()) {
                // An object's own graphics go in before its children's, which puts the children on
                // top.
                out.push_back({g, groups, layout, scaleFactor});
            }
        }
    }
    const RectTransform::Layout& childArea = rect ? layout : view;
    for (Transform* child : object.transform().children()) {
        Collect(child->sceneObject(), groups, childArea, view, scaleFactor, out);
    }
}

void UiSystem::ForgetUnvisited() const {
    // Objects gone or no longer under a canvas leave their entries behind; drop them now and then.
    if (parts_.size() > visited_ * 2 + 64) {
        std::erase_if(parts_, [this](const auto& entry) { return entry.second.lastWalk != walks_; });
    }
}

std::vector<UiSystem::PlacedGraphic> UiSystem::PlacedGraphics() const {
    ++walks_;
    visited_ = 0;
    std::vector<const Canvas*> roots;
    for (const auto& entry : canvases_) {
        const Canvas* c = entry.component.get();
        // A nested canvas is reached through the root above it; taking it as a root as well would
        // list its graphics twice.
        if (c && c->enabled() && c->sceneObject().activeInHierarchy() && !HasCanvasAbove(c->sceneObject())) {
            roots.push_back(c);
        }
    }
    // canvases_ is already in creation order, and the stable sort keeps that order among equal
    // sortOrder values.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    std::vector<PlacedGraphic> out;
    for (const Canvas* canvas : roots) {
        const SceneObject& root = canvas->sceneObject();
        const Transform* parent = root.transform().parent();
        InterfaceGroup::Effect groups;
        // Groups above the canvas apply to it too. They are met from the bottom up, which does not
        // matter because the effects are products and logical ands.
        for (const Transform* t = parent; t; t = t->parent()) {
            groups = Under(groups, PartsOf(t->sceneObject()));
        }
        // A top-level canvas covers the view whatever its own rectangle says.
        const Vector2 size = canvas->size();
        // Both rectangles are the same and the scale is 1, so the canvas object's own local scale
        // has no part in the placement.
        const RectTransform::Layout view{Rect(0, 0, size.x, size.y), {1, 1}, Rect(0, 0, size.x, size.y)};
        const float factor = canvas->scaleFactor();
        const ObjectParts& parts = PartsOf(root);
        groups = Under(groups, parts);
        // As in Collect, an object without a RectTransform shows no graphics, though its children
        // are still walked.
        if (parts.rect) {
            for (const Ref<Graphic>& ref : parts.graphics) {
                Graphic* g = ref.get();
                if (g && g->enabled()) {
                    out.push_back({g, groups, view, factor});
                }
            }
        }
        for (Transform* child : root.transform().children()) {
            Collect(child->sceneObject(), groups, view, view, factor, out);
        }
    }
    ForgetUnvisited();
    return out;
}

std::vector<Graphic*> UiSystem::GraphicsInDrawOrder() const {
    std::vector<Graphic*> out;
    for (const PlacedGraphic& p : PlacedGraphics()) {
        out.push_back(p.graphic);
    }
    return out;
}

Graphic* UiSystem::Raycast(Vector2 pixel) const {
    std::vector<PlacedGraphic> graphics = PlacedGraphics();
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
        Graphic* g = it->graphic;
        // A graphic that is passed over lets the search go on to what lies beneath it. The groups'
        // interactable flag is not tested, so a graphic in a non-interactable group can still be
        // returned and cover others.
        if (!g->raycastTarget || !it->groups.blocksPointer) {
            continue;
        }
        Rect r = it->layout.rect;
        // A negative scale mirrors the element; the rectangle it covers is the same.
        if (r.width < 0) {
            r.x += r.width;
            r.width = -r.width;
        }
        if (r.height < 0) {
            r.y += r.height;
            r.height = -r.height;
        }
        // The layout is in canvas units and `pixel` in view pixels, so the rectangle is converted
        // before the test.
        if (r.Scaled(it->scaleFactor).Contains(pixel)) {
            return g;
        }
    }
    return nullptr;
}

UiDrawList UiSystem::BuildDrawList() const {
    UiDrawList list;
    for (const PlacedGraphic& placed : PlacedGraphics()) {
        Graphic* g = placed.graphic;
        const RectTransform::Layout& layout = placed.layout;
        const Vector2 scale = layout.scale;
        // A graphic that is fully transparent or scaled to almost nothing on either axis would
        // show nothing, so it is never populated.
        if (placed.groups.alpha <= 0 || std::fabs(scale.x) < 1e-6f || std::fabs(scale.y) < 1e-6f) {
            continue;
        }
        const float factor = placed.scaleFactor;
        // Marks where this graphic's quads begin, so that the scaling and tinting below leave
        // earlier graphics alone.
        const size_t first = list.size();
        if (scale == Vector2{1, 1}) {
            g->Populate(list, layout.rect.Scaled(factor), factor);
        } else {
            // Drawn as if nothing were scaled, then scaled as a whole: a pop magnifies the same text.
            g->Populate(list, layout.unscaled.Scaled(factor), factor);
            ScaleQuads(list, first, layout, factor);
        }
        const Color t = g->stateTint();
        const float alpha = placed.groups.alpha;
        // Tint and group alpha multiply what the graphic chose itself: a quad alpha of 0.8 under a
        // tint alpha of 0.5 and a group alpha of 0.5 ends at 0.2. White at full alpha would change
        // nothing, so the loop is skipped.
        if (t != Color::White() || alpha != 1.0f) {
            for (size_t i = first; i < list.size(); ++i) {
                Color& c = list[i].color;
                c = {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a * alpha};
            }
        }
    }
    return list;
}

void UiSystem::OnSampleInput() {
    Prune(canvases_);
    Prune(eventSystems_);
    if (EventSystem* events = CurrentEventSystem()) {
        events->Process();
    }
}

void UiSystem::Record(Batch2D& batch) {
    // Called here and not in BuildDrawList, so that building a list alone does not start a new
    // font frame.
    Font::Default().BeginFrame();
    scratch_ = BuildDrawList();
    for (const UiQuad& q : scratch_) {
        const Rect& rect = q.pixels;
        if (q.texture) {
            // The quad holds an origin and a size while the batch takes two corners. A mirrored
            // quad with x 1 and width -1 gives the corners 1 and 0, which keeps the flip.
            const UvRect uv{q.uv.x, q.uv.y, q.uv.x + q.uv.width, q.uv.y + q.uv.height};
            if (q.cornerRadius > 0) {
                batch.DrawRoundedTexture(rect, q.cornerRadius, *q.texture, uv, q.color);
            } else {
                batch.DrawTexture(rect, *q.texture, uv, q.color);
            }
        } else if (q.cornerRadius > 0) {
            batch.DrawRoundedRect(rect, q.cornerRadius, q.color);
        } else {
            batch.DrawRect(rect, q.color);
        }
    }
}

}  // namespace engine
