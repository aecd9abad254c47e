#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/input/InputSystem.h"
#include "platform/render/Batch2D.h"
#include "platform/render/RenderWorld.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace engine {

namespace {

bool HasCanvasAbove(const Canvas& canvas) {
    for (Transform* t = canvas.transform().parent(); t; t = t->parent()) {
        if (t->sceneObject().GetComponent<Canvas>()) {
            return true;
        }
    }
    return false;
}

}  // namespace

UiSystem::UiSystem(World& world) : world_(world), render_(world.GetSystem<RenderWorld>()) {
    // The input system must exist first so that it samples before this system routes.
    world.GetSystem<InputSystem>();
    overlay_ = render_.AddOverlay([this](Batch2D& batch) { Record(batch); }, kOverlayOrder);
}

// The drawing layer was made first (in the constructor above), so it is still there.
UiSystem::~UiSystem() {
    render_.RemoveOverlay(overlay_);
}

Vector2 UiSystem::viewSize() const {
    return {static_cast<float>(render_.screenWidth()), static_cast<float>(render_.screenHeight())};
}

namespace {

// Depth-first in child order over the active part of `object`'s hierarchy, carrying the groups' effect.
void CollectGraphics(SceneObject& object, InterfaceGroup::Effect groups,
                     std::vector<UiSystem::PlacedGraphic>& out) {
    if (!object.activeInHierarchy()) {
        return;
    }
    groups = groups.Under(object);
    Canvas* nested = object.GetComponent<Canvas>();
    if (!nested || nested->enabled()) {  // a disabled nested canvas hides its own graphics only
        for (Graphic* g : object.GetComponents<Graphic>()) {
            if (g->enabled() && g->rectTransform()) {
                out.push_back({g, groups});
            }
        }
    }
    for (Transform* child : object.transform().children()) {
        CollectGraphics(child->sceneObject(), groups, out);
    }
}

// Maps the quads `list[first..]`, drawn for the element's unscaled rectangle, to where its scales put
// them. A negative scale mirrors them.
void ScaleQuads(UiDrawList& list, size_t first, const RectTransform::Layout& layout, float factor) {
    RectTransform::Layout pixels = layout;
    pixels.rect = layout.rect.Scaled(factor);
    pixels.unscaled = layout.unscaled.Scaled(factor);
    const Vector2 scale = layout.scale;
    const float radiusScale = std::min(std::fabs(scale.x), std::fabs(scale.y));
    for (size_t i = first; i < list.size(); ++i) {
        UiQuad& q = list[i];
        Vector2 min = pixels.Map(q.pixels.min());
        q.pixels = Rect(min.x, min.y, q.pixels.width * scale.x, q.pixels.height * scale.y);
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

}  // namespace

std::vector<UiSystem::PlacedGraphic> UiSystem::PlacedGraphics() const {
    std::vector<Canvas*> roots;
    for (Canvas* c : world_.FindAll<Canvas>()) {
        if (c->enabled() && !HasCanvasAbove(*c)) {
            roots.push_back(c);
        }
    }
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    std::vector<PlacedGraphic> out;
    for (Canvas* canvas : roots) {
        SceneObject& root = canvas->sceneObject();
        Transform* parent = root.transform().parent();
        CollectGraphics(root, parent ? InterfaceGroup::At(parent->sceneObject()) : InterfaceGroup::Effect{},
                        out);
    }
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
        if (g->raycastTarget && it->groups.blocksPointer && g->rectTransform()->pixelRect().Contains(pixel)) {
            return g;
        }
    }
    return nullptr;
}

UiDrawList UiSystem::BuildDrawList() const {
    UiDrawList list;
    for (const PlacedGraphic& placed : PlacedGraphics()) {
        Graphic* g = placed.graphic;
        RectTransform* rt = g->rectTransform();
        const RectTransform::Layout layout = rt->ComputeLayout();
        const Vector2 scale = layout.scale;
        if (placed.groups.alpha <= 0 || std::fabs(scale.x) < 1e-6f || std::fabs(scale.y) < 1e-6f) {
            continue;
        }
        const float factor = rt->scaleFactor();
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
    for (EventSystem* events : world_.FindAll<EventSystem>()) {
        if (events->enabled()) {
            events->Process();  // the first enabled one, as EventSystem::current() finds it
            return;
        }
    }
}

void UiSystem::Record(Batch2D& batch) const {
    for (const UiQuad& q : BuildDrawList()) {
        const Rect& rect = q.pixels;
        if (q.texture) {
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
