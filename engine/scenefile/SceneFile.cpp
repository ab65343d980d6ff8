/*
 * Turns JSON scene files into node trees and timelines. A file is parsed once into a cached
 * document, and each load builds a new tree from it through a Builder, which recurses: make the
 * node by its type, set type defaults, apply the common keys, then build and add the children. A
 * "File" node expands another document in its place and then overrides it with its own keys. Bad
 * values are logged and skipped, so a flawed file still gives a tree; only an unusable document or
 * root gives null.
 */
#include "engine/scenefile/SceneFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/Files.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Layer.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Picture.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace engine {
namespace {

using Value = rapidjson::Value;

// A parsed file: immutable once cached, shared by every tree and timeline made from it.
struct Document {
  rapidjson::Document json;
  std::shared_ptr<const TimelineData> timeline;  // null when the file has none
  // Set only after every check has passed. A document that failed is cached as well, so the same
  // bad file is not parsed again until its stamp changes.
  bool valid = false;
  // The file as it was when read, so a file rewritten at the same path is read again.
  int64_t mtimeNs = -1;
  int64_t size = -1;
};
using DocumentPtr = std::shared_ptr<const Document>;

// Keyed by resolved full path, so different names that resolve to one path share an entry.
std::map<std::string, DocumentPtr>& cache() {
  static std::map<std::string, DocumentPtr> documents;
  return documents;
}

// On failure both outputs keep the caller's values. document() passes in -1 for each, so a path
// that cannot be examined still matches its own cached entry.
bool fileStamp(const std::string& fullPath, int64_t& mtimeNs, int64_t& size) {
  struct stat st;
  if (::stat(fullPath.c_str(), &st) != 0) return false;
  mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  size = static_cast<int64_t>(st.st_size);
  return true;
}

// The result is never null; callers must test valid. Required are an object at the top, a numeric
// "scene" and an object "root", which is why later code can index json["root"] without looking it
// up first. The timeline is optional.
std::shared_ptr<Document> parseDocument(const std::string& text, const std::string& file) {
  auto doc = std::make_shared<Document>();
  std::string error;
  if (!json::parse(text, doc->json, &error)) {
    log::error("SceneFile: %s: not a JSON object (%s)", file.c_str(), error.c_str());
    return doc;
  }
  if (!doc->json.IsObject()) {
    log::error("SceneFile: %s: not a JSON object", file.c_str());
    return doc;
  }
  const Value* version = json::member(doc->json, "scene");
  if (!version || !version->IsNumber()) {
    log::error("SceneFile: %s: a scene file needs a numeric 'scene' version", file.c_str());
    return doc;
  }
  const Value* root = json::member(doc->json, "root");
  if (!root || !root->IsObject()) {
    log::error("SceneFile: %s: 'root' must be an object", file.c_str());
    return doc;
  }
  if (const Value* timeline = json::member(doc->json, "timeline")) {
    doc->timeline = TimelineData::fromJson(*timeline, file);
  }
  doc->valid = true;
  return doc;
}

// The cached document of a file; null (logged) when the file is missing.
DocumentPtr document(const std::string& file, std::string* fullPathOut = nullptr) {
  Files& files = Files::instance();
  std::string full = files.fullPath(file);
  if (full.empty()) {
    log::error("SceneFile: \"%s\" is missing", file.c_str());
    return nullptr;
  }
  if (fullPathOut) *fullPathOut = full;
  int64_t mtime = -1, size = -1;
  // The stamp is taken before the text is read. If the file is rewritten in between, the entry
  // carries the older stamp and the next request reads it again; the other order could keep old
  // text under a new stamp.
  fileStamp(full, mtime, size);
  auto& documents = cache();
  auto it = documents.find(full);
  if (it != documents.end() && it->second->mtimeNs == mtime && it->second->size == size) return it->second;
  std::optional<std::string> text = files.read(full);
  if (!text) {
    log::error("SceneFile: \"%s\" cannot be read", file.c_str());
    return nullptr;
  }
  std::shared_ptr<Document> doc = parseDocument(*text, file);
  doc->mtimeNs = mtime;
  doc->size = size;
  // Replaces a stale entry. Whoever still holds the old document keeps it alive through the shared
  // pointer.
  documents[full] = doc;
  return doc;
}

// ---- member readers: each logs a wrong type and leaves the node alone ----

struct Builder {
  std::string file;                 // for log lines
  std::vector<std::string> chain;   // resolved paths of the "File" nodes being expanded
  // Counted across nested files too, since one Builder serves the whole tree.
  int nodes = 0;
  bool budgetLogged = false;

  void wrongType(const char* key, const char* expected) const {
    log::warn("SceneFile: %s: '%s' must be %s; ignored", file.c_str(), key, expected);
  }

  // As in the other readers, out is written only on success, so a caller can load its default
  // first and ignore the result. A missing key is silent; a wrong type is logged. The NAN fallback
  // makes a value that is no number fail the finite test.
  bool number(const Value& obj, const char* key, float& out) const {
    const Value* v = json::member(obj, key);
    if (!v) return false;
    if (!v->IsNumber() || !std::isfinite(json::asFloat(*v, NAN))) {
      wrongType(key, "a number");
      return false;
    }
    out = v->GetFloat();
    return true;
  }

  bool integer(const Value& obj, const char* key, int& out) const {
    const Value* v = json::member(obj, key);
    if (!v) return false;
    // For a string the two calls return their fallbacks, 0 and 1, which differ; for 7 both return
    // 7.
    if (json::asInt(*v, 0) != json::asInt(*v, 1)) {  // only a representable integer gives both
      wrongType(key, "an integer");
      return false;
    }
    out = json::asInt(*v);
    return true;
  }

  bool boolean(const Value& obj, const char* key, bool& out) const {
    const Value* v = json::member(obj, key);
    if (!v) return false;
    if (!v->IsBool()) {
      wrongType(key, "true or false");
      return false;
    }
    out = v->GetBool();
    return true;
  }

  bool string(const Value& obj, const char* key, std::string& out) const {
    const Value* v = json::member(obj, key);
    if (!v) return false;
    if (!v->IsString()) {
      wrongType(key, "a string");
      return false;
    }
    out.assign(v->GetString(), v->GetStringLength());
    return true;
  }

  bool pair(const Value& obj, const char* key, Vec2& out) const {
    const Value* v = json::member(obj, key);
    if (!v) return false;
    if (!v->IsArray() || v->Size() != 2 || !std::isfinite(json::asFloat((*v)[0], NAN)) ||
        !std::isfinite(json::asFloat((*v)[1], NAN))) {
      wrongType(key, "[number, number]");
      return false;
    }
    out = Vec2((*v)[0].GetFloat(), (*v)[1].GetFloat());
    return true;
  }

  // Zero is accepted, negative sizes are not. pair() has already logged when the shape itself is
  // wrong.
  bool size(const Value& obj, const char* key, Size& out) const {
    Vec2 p;
    if (!pair(obj, key, p)) return false;
    if (p.x < 0 || p.y < 0) {
      wrongType(key, "[width, height] of sizes >= 0");
      return false;
    }
    out = Size(p.x, p.y);
    return true;
  }

  // Clamps before rounding, so the cast cannot wrap: 300 gives 255, -4 gives 0 and 127.5 gives
  // 128.
  static uint8_t channel(double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))); }

  bool color(const Value& obj, const char* key, Rgb& out) const {
    const Value* v = json::member(obj, key);
    if (!v) return false;
    if (v->IsArray() && v->Size() == 3 && (*v)[0].IsNumber() && (*v)[1].IsNumber() && (*v)[2].IsNumber()) {
      out = Rgb(channel((*v)[0].GetDouble()), channel((*v)[1].GetDouble()), channel((*v)[2].GetDouble()));
      return true;
    }
    if (v->IsString() && v->GetStringLength() == 7 && v->GetString()[0] == '#') {
      const char* hex = v->GetString() + 1;
      // The digits are checked first because strtoul would also take a sign, leading blanks or a
      // "0x" prefix.
      bool ok = std::all_of(hex, hex + 6, [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
      });
      if (ok) {
        // "#ff8000" reads as 0xff8000 and splits into 255, 128 and 0.
        unsigned long rgb = std::strtoul(hex, nullptr, 16);
        out = Rgb((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255);
        return true;
      }
    }
    wrongType(key, "[r, g, b] or \"#rrggbb\"");
    return false;
  }

  // One of the names given; false (logged) for anything else.
  bool choice(const Value& obj, const char* key, std::initializer_list<const char*> names, int& out) const {
    std::string s;
    if (!string(obj, key, s)) return false;
    int i = 0;
    // out receives the position of the match in names, so callers depend on the order of their
    // list: "right" in {"left", "center", "right"} gives 2.
    for (const char* n : names) {
      if (s == n) {
        out = i;
        return true;
      }
      ++i;
    }
    log::warn("SceneFile: %s: '%s' has unknown value \"%s\"; ignored", file.c_str(), key, s.c_str());
    return false;
  }

  // ---- node building ----

  RefPtr<Node> build(const Value& obj, int depth);
  RefPtr<Node> makeTyped(const std::string& type, const Value& obj);
  RefPtr<Node> expandFile(const Value& obj, int depth);
  void applyCommon(Node* node, const Value& obj);
  void applyChildren(Node* node, const Value& obj, int depth);
};

// The indices follow the name lists passed to choice() in makeTyped; reorder one and the other
// must change with it.
HAlign hAlignOf(int i) { return i == 0 ? HAlign::Left : i == 1 ? HAlign::Center : HAlign::Right; }
VAlign vAlignOf(int i) { return i == 0 ? VAlign::Top : i == 1 ? VAlign::Center : VAlign::Bottom; }

// Reads only the keys that belong to one type; applyCommon handles the shared ones afterwards. A
// null result means that creation failed, and build() then puts a plain node in its place. Unknown
// types and unusable particle files already come back as plain nodes, so their name, position and
// children still take effect.
RefPtr<Node> Builder::makeTyped(const std::string& type, const Value& obj) {
  std::string s;
  float f = 0;
  int i = 0;
  bool b = false;
  if (type == "Node") return RefPtr<Node>(Node::create());
  if (type == "Layer") return RefPtr<Node>(Layer::create());
  if (type == "ColorLayer") return RefPtr<Node>(ColorLayer::create(Rgba(255, 255, 255, 255), 1280, 720));
  if (type == "Sprite") {
    Sprite* sprite = string(obj, "image", s) ? Sprite::createWithFrameName(s) : Sprite::create();
    return RefPtr<Node>(sprite);
  }
  if (type == "Picture") {
    ui::Picture* picture = ui::Picture::create();
    if (picture && string(obj, "image", s)) picture->setPicture(s, ui::ImageSource::Auto);
    return RefPtr<Node>(picture);
  }
  if (type == "Button") {
    std::string normal, pressed, disabled;
    // A missing picture is only a warning: the button is still made, with an empty name for it.
    if (!string(obj, "normal", normal)) {
      log::warn("SceneFile: %s: a Button needs a string 'normal' picture", file.c_str());
    }
    string(obj, "pressed", pressed);
    string(obj, "disabled", disabled);
    ui::Button* button = ui::Button::create();
    if (button) button->setPictures(normal, pressed, disabled, ui::ImageSource::Auto);
    return RefPtr<Node>(button);
  }
  if (type == "Text") {
    std::string text, font;
    float size = 24;
    string(obj, "text", text);
    string(obj, "font", font);
    if (number(obj, "fontSize", f)) {
      if (f > 0 && f <= 1000) size = f;
      else wrongType("fontSize", "a size in 1..1000");
    }
    ui::Text* label = ui::Text::create(text, font, size);
    if (!label) return nullptr;
    int h = 0, v = 0;
    choice(obj, "hAlign", {"left", "center", "right"}, h);
    choice(obj, "vAlign", {"top", "center", "bottom"}, v);
    label->setAlignment(hAlignOf(h), vAlignOf(v));
    return RefPtr<Node>(label);
  }
  if (type == "BitmapText") {
    std::string fnt, text;
    string(obj, "fnt", fnt);
    string(obj, "text", text);
    // Bitmap text starts from centre alignment, while Text above starts from left and top.
    int h = 1;
    choice(obj, "hAlign", {"left", "center", "right"}, h);
    return RefPtr<Node>(Label::createBitmap(fnt, text, hAlignOf(h)));
  }
  if (type == "CheckBox") {
    std::string background, check;
    string(obj, "background", background);
    string(obj, "check", check);
    ui::CheckBox* box = ui::CheckBox::create();
    if (!box) return nullptr;
    box->setPictures(background, check);
    if (boolean(obj, "selected", b)) box->setSelected(b);
    return RefPtr<Node>(box);
  }
  if (type == "Slider") {
    std::string bar, progress, ball;
    string(obj, "bar", bar);
    string(obj, "progress", progress);
    string(obj, "ball", ball);
    ui::Slider* slider = ui::Slider::create();
    if (!slider) return nullptr;
    if (!bar.empty()) slider->setBarPicture(bar);
    if (!progress.empty()) slider->setProgressPicture(progress);
    if (!ball.empty()) slider->setBallPicture(ball);
    // The slider takes whole percents, so the value is clamped and then rounded: 49.5 becomes 50
    // and 120 becomes 100. The loading bar below is given the float as it stands.
    if (number(obj, "percent", f)) slider->setPercent(static_cast<int>(std::lround(std::clamp(f, 0.f, 100.f))));
    return RefPtr<Node>(slider);
  }
  if (type == "LoadingBar") {
    ui::LoadingBar* bar = ui::LoadingBar::create();
    if (!bar) return nullptr;
    if (string(obj, "image", s)) bar->setPicture(s);
    if (number(obj, "percent", f)) bar->setPercent(f);
    if (choice(obj, "direction", {"left", "right"}, i))
      bar->setDirection(i == 0 ? ui::LoadingBar::Direction::Left : ui::LoadingBar::Direction::Right);
    return RefPtr<Node>(bar);
  }
  if (type == "ScrollView") {
    ui::ScrollView* view = ui::ScrollView::create();
    if (!view) return nullptr;
    Size viewSize, inner;
    if (!size(obj, "size", viewSize)) {
      log::warn("SceneFile: %s: a ScrollView needs a 'size' (the view)", file.c_str());
    }
    view->setContentSize(viewSize);
    // Without a usable inner size the inner area equals the view.
    if (!size(obj, "innerSize", inner)) inner = viewSize;
    view->setInnerSize(inner);
    if (choice(obj, "direction", {"vertical", "horizontal", "both"}, i)) {
      view->setDirection(i == 0   ? ui::ScrollView::Direction::Vertical
                         : i == 1 ? ui::ScrollView::Direction::Horizontal
                                  : ui::ScrollView::Direction::Both);
    }
    if (boolean(obj, "clip", b)) view->setClippingEnabled(b);
    return RefPtr<Node>(view);
  }
  if (type == "Particles") {
    std::string plist;
    string(obj, "file", plist);
    ParticleSystem* system = plist.empty() ? nullptr : ParticleSystem::create(plist);
    if (!system) {
      // The game still finds the node by name; it only shows less.
      log::warn("SceneFile: %s: particle file \"%s\" unusable; a plain node stands in", file.c_str(),
                plist.c_str());
      return RefPtr<Node>(Node::create());
    }
    system->setAutoRemove(false);
    if (choice(obj, "positionType", {"free", "relative", "grouped"}, i)) {
      system->setPositionType(i == 0   ? ParticleSystem::PositionType::Free
                              : i == 1 ? ParticleSystem::PositionType::Relative
                                       : ParticleSystem::PositionType::Grouped);
    }
    // Only an explicit false acts; true or a missing key leaves the system as create() made it.
    if (boolean(obj, "autoStart", b) && !b) system->stopEmitting();
    return RefPtr<Node>(system);
  }
  log::warn("SceneFile: %s: node type '%s' is not known here; loaded as a plain Node", file.c_str(),
            type.c_str());
  return RefPtr<Node>(Node::create());
}

// Keys every node understands, applied only when present (a "File" node overrides with them).
void Builder::applyCommon(Node* node, const Value& obj) {
  std::string s;
  int i = 0;
  float f = 0;
  bool b = false;
  Vec2 p;
  Size sz;
  // Null for nodes that are not widgets; the touch keys further down are then not read at all.
  auto* widget = dynamic_cast<ui::Widget*>(node);
  if (string(obj, "name", s)) node->setName(s);
  if (integer(obj, "tag", i)) node->setTag(i);
  if (pair(obj, "position", p)) node->setPosition(p);
  if (pair(obj, "anchor", p)) node->setAnchorPoint(p);
  if (size(obj, "size", sz)) {
    // These types get the keep-custom-size flag before the size itself, and Text gets the size as
    // its box as well. The Picture and Button branch uses widget without a test, which relies on
    // both deriving from Widget.
    if (auto* text = dynamic_cast<ui::Text*>(node)) {
      text->setKeepCustomSize(true);
      text->setBox(sz);
      text->setContentSize(sz);
    } else if (dynamic_cast<ui::Picture*>(node) || dynamic_cast<ui::Button*>(node)) {
      widget->setKeepCustomSize(true);
      node->setContentSize(sz);
    } else {
      node->setContentSize(sz);
    }
  }
  // Read by hand because two shapes are allowed: 2 scales both axes, [2, 1] sets x and y
  // separately.
  if (const Value* scale = json::member(obj, "scale")) {
    if (std::isfinite(json::asFloat(*scale, NAN))) node->setScale(scale->GetFloat());
    else if (scale->IsArray() && pair(obj, "scale", p)) node->setScale(p.x, p.y);
    else wrongType("scale", "a number or [sx, sy]");
  }
  if (number(obj, "rotation", f)) node->setRotation(f);
  if (integer(obj, "z", i)) node->setLocalZOrder(i);
  if (boolean(obj, "visible", b)) node->setVisible(b);
  // Opacity is on the 0 to 255 scale, not 0 to 1: a value of 0.5 rounds to 1, which is almost
  // invisible.
  if (number(obj, "opacity", f)) node->setOpacity(channel(f));
  Rgb rgb;
  if (color(obj, "color", rgb)) {
    // For Text the colour goes to the text colour, fully opaque, and the node's own colour is left
    // alone.
    if (auto* text = dynamic_cast<ui::Text*>(node)) text->setTextColor(Rgba(rgb, 255));
    else node->setColor(rgb);
  }
  if (boolean(obj, "cascadeOpacity", b)) node->setCascadeOpacity(b);
  if (boolean(obj, "cascadeColor", b)) node->setCascadeColor(b);
  auto* sprite = dynamic_cast<Sprite*>(node);
  auto* picture = dynamic_cast<ui::Picture*>(node);
  // The key is read for any node, but only sprites and pictures act on it.
  if (boolean(obj, "flipX", b)) {
    if (sprite) sprite->setFlippedX(b);
    if (picture) picture->setFlippedX(b);
  }
  if (boolean(obj, "flipY", b)) {
    if (sprite) sprite->setFlippedY(b);
    if (picture) picture->setFlippedY(b);
  }
  if (choice(obj, "blend", {"normal", "additive"}, i)) {
    BlendFunc blend = i == 0 ? BlendFunc::Normal : BlendFunc::Additive;
    if (sprite) sprite->setBlendFunc(blend);
    // A picture passes the blend on to its inner sprite, which may be absent. As that sprite has
    // to exist already, this relies on makeTyped having set the picture first.
    if (picture && picture->picture().sprite()) picture->picture().sprite()->setBlendFunc(blend);
    if (auto* particles = dynamic_cast<ParticleSystem*>(node)) particles->setBlendFunc(blend);
    if (auto* layer = dynamic_cast<ColorLayer*>(node)) layer->setBlendFunc(blend);
    if (auto* label = dynamic_cast<Label*>(node)) label->setBlendFunc(blend);
  }
  if (widget) {
    if (boolean(obj, "touchEnabled", b)) widget->setTouchEnabled(b);
    if (boolean(obj, "enabled", b)) widget->setEnabled(b);
    if (boolean(obj, "swallowTouches", b)) widget->setSwallow(b);
  }
  if (const Value* list = json::member(obj, "components")) {
    if (!list->IsArray()) {
      wrongType("components", "an array");
    } else {
      // A bad entry costs only itself; the rest of the list is still added.
      for (auto& c : list->GetArray()) {
        std::string type, property;
        const Value* t = json::member(c, "type");
        if (!t || !t->IsString()) {
          log::warn("SceneFile: %s: a component needs an object with a string 'type'; skipped", file.c_str());
          continue;
        }
        type.assign(t->GetString(), t->GetStringLength());
        string(c, "customProperty", property);
        // A null component is passed over without a log line here.
        if (Component* component = Component::create(type, property)) node->addComponent(component);
      }
    }
  }
}

void Builder::applyChildren(Node* node, const Value& obj, int depth) {
  const Value* list = json::member(obj, "children");
  if (!list) return;
  if (!list->IsArray()) {
    wrongType("children", "an array");
    return;
  }
  // Children that build() refuses are left out and their siblings continue. One level is added to
  // the depth for each generation.
  for (auto& c : list->GetArray()) {
    RefPtr<Node> child = build(c, depth + 1);
    // The child's z was already set by applyCommon inside build(). With z values 0, 5, 0 the draw
    // order is first, third, second.
    if (child) node->addChild(child, child->localZOrder());  // equal z keeps file order
  }
}

// Never returns null: each failure gives a plain node, so the keys and children of the File node
// still have something to apply to. The nested root arrives complete, with its own children;
// build() then applies the File node's keys over it and adds the File node's children behind those
// of equal z.
RefPtr<Node> Builder::expandFile(const Value& obj, int depth) {
  std::string nested;
  if (!string(obj, "file", nested) || nested.empty()) {
    log::warn("SceneFile: %s: a File node needs a string 'file'; a plain node stands in", file.c_str());
    return RefPtr<Node>(Node::create());
  }
  std::string full;
  DocumentPtr doc = document(nested, &full);
  if (!doc || !doc->valid) {
    log::warn("SceneFile: %s: nested file \"%s\" unusable; a plain node stands in", file.c_str(), nested.c_str());
    return RefPtr<Node>(Node::create());
  }
  // The chain holds only the files open at this moment, by full path. A including B including A is
  // stopped, while A using B twice side by side is fine because B is popped in between. Without
  // this test a cycle would run on until the depth or node limit.
  if (std::find(chain.begin(), chain.end(), full) != chain.end()) {
    log::error("SceneFile: %s: \"%s\" includes itself; a plain node stands in", file.c_str(), nested.c_str());
    return RefPtr<Node>(Node::create());
  }
  chain.push_back(full);
  std::string outer = file;
  // Log lines should name the nested file while its nodes are built; the outer name comes back
  // afterwards.
  file = nested;
  // The depth is passed on unchanged, as the nested root takes the place of the File node. Both
  // count towards the node limit, though.
  RefPtr<Node> root = build(doc->json["root"], depth);
  file = outer;
  chain.pop_back();
  // Only the node limit can make root null here: this depth was already accepted for the File
  // node, and parseDocument made sure that the root is an object.
  return root ? root : RefPtr<Node>(Node::create());
}

// The order of steps matters: type defaults come before applyCommon so that keys in the file win
// over them, and children come last. The limits are tested before anything is created. A null
// result drops this node together with everything below it.
RefPtr<Node> Builder::build(const Value& obj, int depth) {
  // The root has depth 0, so a node exactly at kMaxDepth is still built.
  if (depth > SceneFile::kMaxDepth) {
    log::error("SceneFile: %s: nodes nested deeper than %d levels; cut off", file.c_str(), SceneFile::kMaxDepth);
    return nullptr;
  }
  if (!obj.IsObject()) {
    log::warn("SceneFile: %s: a node must be an object; skipped", file.c_str());
    return nullptr;
  }
  // The count only grows, so once the limit is passed every further node is refused; the flag
  // keeps that to a single log line.
  if (++nodes > SceneFile::kMaxNodes) {
    if (!budgetLogged) log::error("SceneFile: %s: more than %d nodes; the rest is cut off", file.c_str(), SceneFile::kMaxNodes);
    budgetLogged = true;
    return nullptr;
  }
  std::string type = "Node";
  // A missing or non-string type leaves "Node" in place.
  string(obj, "type", type);
  RefPtr<Node> node;
  if (type == "File") {
    // No type defaults on this path: the nested root got them in its own build() call, and setting
    // them again would undo the anchor and cascade values from its file.
    node = expandFile(obj, depth);
  } else {
    node = makeTyped(type, obj);
    if (!node) {
      log::warn("SceneFile: %s: a '%s' could not be made; a plain node stands in", file.c_str(), type.c_str());
      node = Node::create();
    }
    // Type defaults: Node and ScrollView hang from their origin, the rest from the centre;
    // layers keep their own (positioned by the bottom-left). File-made nodes cascade.
    Node& made = *node;
    if (!dynamic_cast<Layer*>(&made)) {
      // typeid asks for exactly Node, since a dynamic_cast to the base class would match every
      // type. The plain nodes standing in for other types therefore hang from their origin too.
      bool origin = dynamic_cast<ui::ScrollView*>(&made) || typeid(made) == typeid(Node);
      made.setAnchorPoint(origin ? Vec2(0, 0) : Vec2(0.5f, 0.5f));
    }
    node->setCascadeOpacity(true);
    node->setCascadeColor(true);
  }
  applyCommon(node, obj);
  applyChildren(node, obj, depth);
  return node;
}

// An empty full path means text without a file: the chain then starts empty, and cycles are
// noticed from the first nested file onwards.
Node* buildRoot(const Value& root, const std::string& file, const std::string& fullPath) {
  Builder builder;
  builder.file = file;
  if (!fullPath.empty()) builder.chain.push_back(fullPath);
  RefPtr<Node> node = builder.build(root, 0);
  if (!node) return nullptr;
  // The local RefPtr gives up its reference on return, which would destroy the tree. The extra
  // retain carries it over, and autorelease balances that later, so the caller must retain the
  // node or add it to a parent to keep it.
  node->retain();
  node->autorelease();  // the caller gets an autoreleased tree, as create() gives
  return node.get();
}

}  // namespace

Node* SceneFile::load(const std::string& file) {
  std::string full;
  // Held for the whole build: a nested File node may replace this file's cache entry, and the
  // values being walked must outlive that.
  DocumentPtr doc = document(file, &full);
  if (!doc) return nullptr;
  if (!doc->valid) {
    log::error("SceneFile: \"%s\" is not a valid scene file; nothing loaded", file.c_str());
    return nullptr;
  }
  return buildRoot(doc->json["root"], file, full);
}

// Builds no nodes. The timeline data is shared with the cached document, and it is null when the
// file has no timeline.
RefPtr<Timeline> SceneFile::loadTimeline(const std::string& file) {
  DocumentPtr doc = document(file);
  if (!doc) return nullptr;
  if (!doc->valid) {
    log::error("SceneFile: \"%s\" is not a valid scene file; no timeline", file.c_str());
    return nullptr;
  }
  return RefPtr<Timeline>(Timeline::create(doc->timeline));
}

// Same checks as load(), but nothing is cached and the document is gone on return. That works
// because the string reader copies text out of the JSON. Nested File nodes still go through the
// cache.
Node* SceneFile::parse(const std::string& json, const std::string& nameForLog) {
  std::shared_ptr<Document> doc = parseDocument(json, nameForLog);
  if (!doc->valid) return nullptr;
  return buildRoot(doc->json["root"], nameForLog, "");
}

RefPtr<Timeline> SceneFile::parseTimeline(const std::string& json, const std::string& nameForLog) {
  std::shared_ptr<Document> doc = parseDocument(json, nameForLog);
  if (!doc->valid) return nullptr;
  return RefPtr<Timeline>(Timeline::create(doc->timeline));
}

// Here the text is the node object itself, without the "scene" version and "root" wrapper, so it
// skips parseDocument.
Node* SceneFile::parseNode(const std::string& json, const std::string& nameForLog) {
  rapidjson::Document doc;
  std::string error;
  if (!json::parse(json, doc, &error) || !doc.IsObject()) {
    // The error text is empty when the JSON parsed well but is not an object; the extra blank is
    // then left out.
    log::error("SceneFile: %s: not a JSON object%s%s", nameForLog.c_str(), error.empty() ? "" : " ",
               error.c_str());
    return nullptr;
  }
  return buildRoot(doc, nameForLog, "");
}

// Trees already built are unaffected; the next request for a file reads and parses it again.
void SceneFile::clearCache() { cache().clear(); }

size_t SceneFile::cacheSize() { return cache().size(); }

}  // namespace engine
