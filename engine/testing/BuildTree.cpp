#include "engine/testing/BuildTree.h"

#include <rapidjson/document.h>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/scenefile/SceneFile.h"

namespace engine {

RefPtr<Node> buildTree(const std::string& sceneJson) {
  rapidjson::Document doc;
  if (!json::parse(sceneJson, doc) || !doc.IsObject()) {
    log::error("buildTree: not a JSON object");
    return nullptr;
  }
  // A whole scene document, or a bare node object taken as the root.
  Node* root = json::has(doc, "root") ? SceneFile::parse(sceneJson, "buildTree")
                                      : SceneFile::parseNode(sceneJson, "buildTree");
  return RefPtr<Node>(root);
}

}  // namespace engine
