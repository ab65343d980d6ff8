#pragma once
// Builds a node tree from a scene-file JSON string (or a bare node object) for tests.
// This minimal loader knows the plain node types (Node, Layer, ColorLayer) and the common
// node keys; any other type loads as a plain node with a log line.
#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine {

// Null (and a log line) when the text is not a JSON object or has no usable root.
RefPtr<Node> buildTree(const std::string& sceneJson);

}  // namespace engine
