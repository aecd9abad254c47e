#pragma once
// The sound and music switches for a settings screen: operations that turn
// them on and off (stored as the preferences "sound" and "music"), and
// callback lists that show their state, called when the component starts and
// whenever a switch changes (from here or anywhere else).
//
//   {"type": "AudioSettings",
//    "onSoundOn":  [{"target": {"ref": "Settings/Sound/On"},  "call": "SetActive", "arg": true},
//                   {"target": {"ref": "Settings/Sound/Off"}, "call": "SetActive", "arg": false}],
//    "onSoundOff": [...], "onMusicOn": [...], "onMusicOff": [...]}
//   button: {"target": {"ref": "Settings", "component": "AudioSettings"}, "call": "ToggleSound"}

#include "platform/content/CallbackList.h"
#include "platform/core/Component.h"

namespace engine {

class AudioSettings : public Behaviour {
public:
    /// Called while the effects switch is shown as on / off.
    CallbackList<> onSoundOn;
    CallbackList<> onSoundOff;
    /// Called while the music switch is shown as on / off.
    CallbackList<> onMusicOn;
    CallbackList<> onMusicOff;

    void ToggleSound();
    void ToggleMusic();
    void SetSoundEnabled(bool on);
    void SetMusicEnabled(bool on);
    bool soundEnabled() const;
    bool musicEnabled() const;

protected:
    void OnStart() override;
    void OnFrame() override;

private:
    /// Calls the lists of each switch whose state differs from the one last shown.
    void Show();

    bool showing_ = false;  // from OnStart on, once the lists' targets exist
    int shownSound_ = -1;   // -1: not shown yet
    int shownMusic_ = -1;
};

}  // namespace engine
