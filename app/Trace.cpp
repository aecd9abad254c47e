/*
 * Turns the running game into one sample a frame and the sample into one line of JSON in a file.
 * Sampling reads the world's components and compares them with the sets kept from the sample
 * before, which is how the running counts grow. The probe therefore has to live as long as the run
 * and be asked once after each frame. Writing needs an opened file and keeps no state but the
 * stream.
 */
#include "Trace.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "combat/BulletScript.h"
#include "combat/EnemyController.h"
#include "combat/EnemyPackController.h"
#include "combat/PlayerController.h"
#include "flow/GameController.h"
#include "flow/UImanager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "save/LevelDataManager.h"

using bulwark::combat::BulletScript;
using bulwark::combat::EnemyController;
using bulwark::combat::EnemyPackController;
using bulwark::combat::PlayerController;
using bulwark::flow::GameController;
using bulwark::flow::UImanager;
using bulwark::save::LevelDataManager;

namespace app {

namespace {

// Puts the index in the high 32 bits and the generation in the low ones: index 3, generation 2
// gives 12884901890. Two objects that had the same index at different times thus stay apart in the
// sets.
uint64_t Key(engine::ObjectId id) {
    return (static_cast<uint64_t>(id.index) << 32) | id.generation;
}

bool Shown(const engine::Ref<engine::SceneObject>& panel) {
    return panel && panel->activeInHierarchy();
}

// The enemy an aim target belongs to: the nearest object tagged "Enemy" at or above it.
const engine::SceneObject& EnemyOf(const engine::SceneObject& target) {
    // The walk starts at the target itself and goes up through its parents. When none carries the
    // tag, the target stands for itself, so the trace still gets a name.
    for (const engine::Transform* t = &target.transform(); t; t = t->parent()) {
        if (t->sceneObject().CompareTag("Enemy")) {
            return t->sceneObject();
        }
    }
    return target;
}

// Rounds to the nearest multiple of `unit`, halves away from zero: 12.3456 with unit 0.01 becomes
// 1235 steps, so 12.35. The unit must not be zero.
double Rounded(double value, double unit) {
    return std::round(value / unit) * unit;
}

}  // namespace

// These words go into the trace, and the playtest's walking time looks for "walking", so changing
// one changes what readers of the trace find.
const char* PhaseName(Phase phase) {
    switch (phase) {
        case Phase::Menu:
            return "menu";
        case Phase::Walking:
            return "walking";
        case Phase::Standing:
            return "standing";
        case Phase::Won:
            return "won";
        case Phase::Failed:
            return "failed";
    }
    return "";
}

// An object without an EnemyController counts as not standing, just like a dead one.
bool GameProbe::Standing(const engine::SceneObject& enemy) {
    const auto* controller = enemy.GetComponent<EnemyController>();
    return controller && !controller->dead;
}

std::vector<engine::SceneObject*> GameProbe::Bullets(engine::World& world) {
    std::vector<engine::SceneObject*> out;
    for (BulletScript* bullet : world.FindAll<BulletScript>()) {
        out.push_back(&bullet->sceneObject());
    }
    return out;
}

// Leaves `buttons` and `finger` at their defaults. The counts go up by what is new since the last
// call, so a second call on an unchanged world adds nothing, while a change that comes and goes
// between two calls is missed.
FrameSample GameProbe::Sample(engine::World& world) {
    FrameSample s;
    s.frame = world.frameCount();
    s.time = world.time();
    s.timeScale = world.timeScale();
    if (const LevelDataManager* store = LevelDataManager::Instance()) {
        s.level = store->currentLevelToDisplay();
    }
    s.packCount = EnemyPackController::PackCount(world);

    PlayerController* player = world.FindFirst<PlayerController>();
    if (player) {
        s.heading = player->transform().eulerAngles().y;
        s.currentRot = player->currentRot;
    }
    if (const engine::SceneObject* target = PlayerController::target(world).get()) {
        s.target = EnemyOf(*target).name();
    }

    bool failed = false;
    for (EnemyPackController* pack : world.FindAll<EnemyPackController>()) {
        PackSample p{pack->sceneObject().name(), 0};
        // Empty references in the pack are skipped, so `alive` can be lower than the size of the
        // list.
        for (const auto& member : pack->enemies) {
            if (member && Standing(*member)) {
                ++p.alive;
            }
        }
        failed |= pack->isGameFail;
        s.packs.push_back(std::move(p));
    }

    std::set<uint64_t> deflected;
    for (BulletScript* bullet : world.FindAll<BulletScript>()) {
        ++s.bullets;
        if (bullet->sceneObject().layer() == BulletScript::kDeflectedLayer) {
            deflected.insert(Key(bullet->sceneObject().id()));
        }
    }
    // With A and B in the last frame and B and C in this one, the count grows by one, for C. A
    // bullet that stays deflected over many frames is counted in the first of them.
    for (uint64_t id : deflected) {
        deflected_ += deflectedLastFrame_.count(id) ? 0 : 1;
    }
    deflectedLastFrame_ = std::move(deflected);

    std::set<uint64_t> dead;
    for (EnemyController* enemy : world.FindAll<EnemyController>()) {
        if (enemy->dead) {
            dead.insert(Key(enemy->sceneObject().id()));
        }
    }
    // Same comparison as for the bullets. An enemy that leaves the dead set and later comes back
    // into it would count again.
    for (uint64_t id : dead) {
        killed_ += deadLastFrame_.count(id) ? 0 : 1;
    }
    deadLastFrame_ = std::move(dead);
    s.deflected = deflected_;
    s.killed = killed_;

    const UImanager* ui = world.FindFirst<UImanager>();
    const GameController* game = world.FindFirst<GameController>();
    // The order decides when several signs hold at once: success beats failure, and failure beats
    // the menu. A pack's fail flag is enough for Failed before the fail panel shows. Without a
    // player the phase falls through to Walking.
    if (game && Shown(game->successPanel)) {
        s.phase = Phase::Won;
    } else if (failed || (ui && Shown(ui->FailPanel))) {
        s.phase = Phase::Failed;
    } else if (ui && Shown(ui->inGamePanel)) {
        s.phase = Phase::Menu;
    } else {
        s.phase = player && player->touch ? Phase::Standing : Phase::Walking;
    }
    return s;
}

// The ordered JSON type keeps the keys in the order they are set here. Missing optional values are
// written as null, so the same keys appear on every line.
std::string TraceLine(const FrameSample& s) {
    nlohmann::ordered_json line;
    line["frame"] = s.frame;
    line["time"] = Rounded(s.time, 1e-6);
    line["level"] = s.level;
    line["phase"] = PhaseName(s.phase);
    line["heading"] = s.heading ? nlohmann::ordered_json(Rounded(*s.heading, 1e-3)) : nullptr;
    line["currentRot"] = s.currentRot ? nlohmann::ordered_json(Rounded(*s.currentRot, 1e-3)) : nullptr;
    line["target"] = s.target ? nlohmann::ordered_json(*s.target) : nullptr;
    nlohmann::ordered_json packs = nlohmann::ordered_json::array();
    for (const PackSample& p : s.packs) {
        // A braced list of pairs that start with a string becomes a JSON object; the four bare
        // numbers of `rect` below become an array.
        packs.push_back({{"name", p.name}, {"alive", p.alive}});
    }
    line["packs"] = std::move(packs);
    line["bullets"] = s.bullets;
    line["PackCount"] = s.packCount;
    line["timeScale"] = s.timeScale;
    line["deflected"] = s.deflected;
    line["killed"] = s.killed;
    nlohmann::ordered_json buttons = nlohmann::ordered_json::array();
    for (const SeenButton& b : s.buttons) {
        buttons.push_back({{"caption", b.caption},
                           {"name", b.name},
                           {"rect",
                            {Rounded(b.pixels.x, 0.01), Rounded(b.pixels.y, 0.01),
                             Rounded(b.pixels.width, 0.01), Rounded(b.pixels.height, 0.01)}}});
    }
    line["buttons"] = std::move(buttons);
    line["finger"] =
        s.finger ? nlohmann::ordered_json::array({Rounded(s.finger->x, 0.01), Rounded(s.finger->y, 0.01)})
                 : nlohmann::ordered_json(nullptr);
    // Without an indent argument dump() puts everything on one line and escapes line breaks inside
    // names, which keeps one sample to a line. It throws on names that are not valid UTF-8.
    return line.dump();
}

bool TraceWriter::Open(const std::string& path) {
    out_.open(path, std::ios::binary | std::ios::trunc);
    return static_cast<bool>(out_);
}

// A failed write raises no exception here; it leaves the stream in an error state, which good()
// reports.
void TraceWriter::Write(const FrameSample& sample) {
    // Each line goes out whole at the end of its frame, so that whoever follows the file during the run
    // (the window test) reads the game as it stands.
    out_ << TraceLine(sample) << '\n' << std::flush;
}

}  // namespace app
