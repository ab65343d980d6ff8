#include "engine/testing/BuildTree.h"

#include <cstdlib>

#include <rapidjson/document.h>

#include "engine/base/Log.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Layer.h"

namespace engine {
namespace {

using Value = rapidjson::Value;

// Each reader leaves `out` alone and logs when the member has the wrong type.
void wrongType(const char* key, const char* expected) {
  log::warn("buildTree: '%s' must be %s; ignored", key, expected);
}

const Value* member(const Value& obj, const char* key) {
  auto it = obj.FindMember(key);
  return it == obj.MemberEnd() ? nullptr : &it->value;
}

bool readPair(const Value& obj, const char* key, float& x, float& y) {
  const Value* v = member(obj, key);
  if (!v) return false;
  if (!v->IsArray() || v->Size() != 2 || !(*v)[0].IsNumber() || !(*v)[1].IsNumber()) {
    wrongType(key, "[number, number]");
    return false;
  }
  x = (*v)[0].GetFloat();
  y = (*v)[1].GetFloat();
  return true;
}

bool readNumber(const Value& obj, const char* key, float& out) {
  const Value* v = member(obj, key);
  if (!v) return false;
  if (!v->IsNumber()) {
    wrongType(key, "a number");
    return false;
  }
  out = v->GetFloat();
  return true;
}

bool readInt(const Value& obj, const char* key, int& out) {
  const Value* v = member(obj, key);
  if (!v) return false;
  if (!v->IsInt()) {
    wrongType(key, "an integer");
    return false;
  }
  out = v->GetInt();
  return true;
}

bool readBool(const Value& obj, const char* key, bool& out) {
  const Value* v = member(obj, key);
  if (!v) return false;
  if (!v->IsBool()) {
    wrongType(key, "true or false");
    return false;
  }
  out = v->GetBool();
  return true;
}

bool readString(const Value& obj, const char* key, std::string& out) {
  const Value* v = member(obj, key);
  if (!v) return false;
  if (!v->IsString()) {
    wrongType(key, "a string");
    return false;
  }
  out.assign(v->GetString(), v->GetStringLength());
  return true;
}

uint8_t channel(int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

bool readColor(const Value& obj, const char* key, Rgb& out) {
  const Value* v = member(obj, key);
  if (!v) return false;
  if (v->IsArray() && v->Size() == 3 && (*v)[0].IsInt() && (*v)[1].IsInt() && (*v)[2].IsInt()) {
    out = Rgb(channel((*v)[0].GetInt()), channel((*v)[1].GetInt()), channel((*v)[2].GetInt()));
    return true;
  }
  if (v->IsString() && v->GetStringLength() == 7 && v->GetString()[0] == '#') {
    char* end = nullptr;
    unsigned long rgb = std::strtoul(v->GetString() + 1, &end, 16);
    if (end && *end == '\0') {
      out = Rgb(channel((rgb >> 16) & 255), channel((rgb >> 8) & 255), channel(rgb & 255));
      return true;
    }
  }
  wrongType(key, "[r, g, b] or \"#rrggbb\"");
  return false;
}

Node* makeNode(const std::string& type) {
  if (type == "Node") return Node::create();
  if (type == "Layer") return Layer::create();
  if (type == "ColorLayer") return ColorLayer::create(Rgba(255, 255, 255, 255), 1280, 720);
  log::warn("buildTree: node type '%s' is not known here; loaded as a plain Node", type.c_str());
  return Node::create();
}

void readComponents(const Value& obj, Node* node) {
  const Value* list = member(obj, "components");
  if (!list) return;
  if (!list->IsArray()) {
    wrongType("components", "an array");
    return;
  }
  for (auto& c : list->GetArray()) {
    std::string type, property;
    if (!c.IsObject() || !readString(c, "type", type)) {
      log::warn("buildTree: a component needs an object with a string 'type'; skipped");
      continue;
    }
    readString(c, "customProperty", property);
    node->addComponent(Component::create(type, property));
  }
}

RefPtr<Node> load(const Value& obj, int depth);

void readChildren(const Value& obj, Node* node, int depth) {
  const Value* list = member(obj, "children");
  if (!list) return;
  if (!list->IsArray()) {
    wrongType("children", "an array");
    return;
  }
  for (auto& c : list->GetArray()) {
    RefPtr<Node> child = load(c, depth + 1);
    if (child) node->addChild(child, child->localZOrder());  // file order is arrival order
  }
}

RefPtr<Node> load(const Value& obj, int depth) {
  if (depth > 64) {
    log::error("buildTree: nodes nested deeper than 64 levels; cut off");
    return nullptr;
  }
  if (!obj.IsObject()) {
    log::warn("buildTree: a node must be an object; skipped");
    return nullptr;
  }
  std::string type = "Node";
  readString(obj, "type", type);
  RefPtr<Node> node(makeNode(type));

  std::string name;
  if (readString(obj, "name", name)) node->setName(name);
  int i = 0;
  if (readInt(obj, "tag", i)) node->setTag(i);
  if (readInt(obj, "z", i)) node->setLocalZOrder(i);
  float x = 0, y = 0;
  if (readPair(obj, "position", x, y)) node->setPosition({x, y});
  if (readPair(obj, "anchor", x, y)) node->setAnchorPoint({x, y});
  if (readPair(obj, "size", x, y)) node->setContentSize({x, y});
  if (const Value* s = member(obj, "scale")) {
    if (s->IsNumber()) node->setScale(s->GetFloat());
    else if (readPair(obj, "scale", x, y)) node->setScale(x, y);
  }
  if (readNumber(obj, "rotation", x)) node->setRotation(x);
  bool b = true;
  if (readBool(obj, "visible", b)) node->setVisible(b);
  if (readInt(obj, "opacity", i)) node->setOpacity(channel(i));
  Rgb color;
  if (readColor(obj, "color", color)) node->setColor(color);
  b = true;
  readBool(obj, "cascadeOpacity", b);
  node->setCascadeOpacity(b);
  b = true;
  readBool(obj, "cascadeColor", b);
  node->setCascadeColor(b);
  readComponents(obj, node);
  readChildren(obj, node, depth);
  return node;
}

}  // namespace

RefPtr<Node> buildTree(const std::string& sceneJson) {
  rapidjson::Document doc;
  doc.Parse(sceneJson.c_str(), sceneJson.size());
  if (doc.HasParseError() || !doc.IsObject()) {
    log::error("buildTree: not a JSON object");
    return nullptr;
  }
  if (const Value* root = member(doc, "root")) {
    const Value* version = member(doc, "scene");
    if (!version || !version->IsNumber()) {
      log::error("buildTree: a scene file needs a numeric 'scene' version");
      return nullptr;
    }
    return load(*root, 0);
  }
  return load(doc, 0);
}

}  // namespace engine
