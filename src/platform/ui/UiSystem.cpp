#include "platform/ui/UiSystem.h"

#include <algorithm>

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

std::vector<Graphic*> UiSystem::GraphicsInDrawOrder() const {
    std::vector<Canvas*> roots;
    for (Canvas* c : world_.FindAll<Canvas>()) {
        if (c->enabled() && !HasCanvasAbove(*c)) {
            roots.push_back(c);
        }
    }
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    std::vector<Graphic*> out;
    for (Canvas* canvas : roots) {
        canvas->sceneObject().VisitHierarchy(false, [&](SceneObject& o) {
            if (Canvas* nested = o.GetComponent<Canvas>(); nested && !nested->enabled()) {
                return true;  // a disabled nested canvas hides its own graphics; children still visited
            }
            for (Graphic* g : o.GetComponents<Graphic>()) {
                if (g->enabled() && g->rectTransform()) {
                    out.push_back(g);
                }
            }
            return true;
        });
    }
    return out;
}

Graphic* UiSystem::Raycast(Vector2 pixel) const {
    std::vector<Graphic*> graphics = GraphicsInDrawOrder();
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
        Graphic* g = *it;
        if (g->raycastTarget && g->rectTransform()->pixelRect().Contains(pixel)) {
            return g;
        }
    }
    return nullptr;
}

UiDrawList UiSystem::BuildDrawList() const {
    UiDrawList list;
    for (Graphic* g : GraphicsInDrawOrder()) {
        RectTransform* rt = g->rectTransform();
        const size_t first = list.size();
        g->Populate(list, rt->pixelRect(), rt->scaleFactor());
        if (const Color t = g->stateTint(); t != Color::White()) {
            for (size_t i = first; i < list.size(); ++i) {
                Color& c = list[i].color;
                c = {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a};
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
