#pragma once
// Builds a node tree from a scene-file JSON string (or a bare node object) for tests,
// with the full scene-file loader: every node type and key of the format.
#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine {

// Null (and a log line) when the text is not a JSON object or has no usable root.
RefPtr<Node> buildTree(const std::string& sceneJson);

}  // namespace engine
