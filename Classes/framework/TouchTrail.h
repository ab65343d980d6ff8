#pragma once
// The fading trail that follows the player's finger: one picture where the touch starts,
// then at most one more per move event and per 0.1 s of touch time, each fading in 0.5 s.
// The listener never swallows, so every touch still reaches the game below.

namespace engine {
class Node;
}

// Adds (once) the 1280 x 720 layer "touchscreen" to node at z and registers one more trail
// listener on it; calling it twice doubles the pictures.
void processTouchScreen(engine::Node* node, int z);
