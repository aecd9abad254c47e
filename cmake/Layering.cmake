# Which source folder may include which. One entry per folder under src/: "folder: folders it may include".
# A folder may always include its own headers; a subfolder with no entry of its own (render/gles) belongs to
# the folder above it. Configuration fails on an #include "..." edge this table does not list (see
# cmake/LayeringCheck.cmake); docs/layers.md explains the layers.
#
# Every edge here is one the folder uses today: adding an include across folders means adding it here, in
# the same change, where a reviewer sees it.
set(BULWARK_LAYERS
    # The engine: math and core at the bottom, content on core, then layers that know only those.
    "platform/math:"
    "platform/core: platform/math"
    "platform/content: platform/core platform/math"
    "platform/physics: platform/core platform/content platform/math"
    "platform/navigation: platform/core platform/content platform/math"
    "platform/tween: platform/core platform/math"
    "platform/animation: platform/core platform/content platform/math"
    "platform/render: platform/core platform/content platform/math"
    "platform/input: platform/core platform/math"
    "platform/ui: platform/core platform/content platform/math platform/input platform/render"
    "platform/splines: platform/core platform/content platform/math"
    "platform/haptics: platform/core"
    "platform/audio: platform/core platform/content platform/math"
    "platform/sdk: platform/core"
    # Adapters above two layers that must not know each other: navigation's build geometry from colliders
    # and meshes.
    "platform/navgeometry: platform/core platform/math platform/navigation platform/physics platform/render"
    # The demo scenes shown by the drawing and interface tests and benchmarks.
    "demo: platform/core platform/content platform/math platform/render platform/ui"
    # The game.
    "foundation: platform/core platform/math"
    "foundation/drawing: foundation platform/core platform/math platform/render platform/tween platform/ui"
    "events: platform/core platform/content"
    "save: foundation platform/core"
    "services: foundation platform/core platform/content platform/haptics platform/sdk"
    "tween: platform/core platform/content platform/math platform/tween platform/ui"
    "ui: platform/core platform/content platform/math platform/animation platform/ui"
    "flow: events foundation save services ui platform/core platform/content platform/navigation
           platform/render platform/ui"
    "combat: events services platform/core platform/content platform/math platform/animation platform/input
             platform/navigation platform/physics platform/render platform/splines platform/tween platform/ui")
