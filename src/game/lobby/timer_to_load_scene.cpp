/*
 * Schedules one delayed call at creation, which requests the switch to whatever `scene` holds when
 * the delay ends.
 */
#include "game/lobby/timer_to_load_scene.h"

#include "kelmo/scene_management/scene_loader_base.h"

namespace game {

void TimerToLoadScene::Created() { Invoke([this] { LoadScene(); }, time); }

void TimerToLoadScene::LoadScene() { Kelmo::SceneManagement::SceneLoaderBase::SwitchToScene(scene, -1); }

}  // namespace game
