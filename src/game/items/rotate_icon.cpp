/*
 * Turns by frame time: a 0.02 second frame gives -2 degrees.
 */
#include "game/items/rotate_icon.h"

#include "engine/core/engine.h"
#include "engine/core/transform.h"

namespace game {

void RotateIcon::Update() { transform().Rotate({0, 0, kDegreesPerSecond * engine().time().Delta()}); }

}  // namespace game
