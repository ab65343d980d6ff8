/*
 * Builds a SkeletonData from JSON text and later poses a Skeleton from the animation keys it
 * holds. SkeletonData::parse creates an empty object, gives it its log name, atlas and scale, and
 * lets SkeletonLoader fill it in the order bones, slots, skins, animations, because later sections
 * turn names into indices of earlier ones. The first error travels back as false through every
 * reader and the half-filled object is dropped, while unsupported features are collected and
 * reported in one warning. Animation::apply relies on what loading established: timelines that are
 * not empty and keys sorted by time.
 */
#include "engine/skeleton/SkeletonData.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <set>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/platform/Files.h"
#include "engine/skeleton/Skeleton.h"

namespace engine {

using rapidjson::Value;

namespace {

// Attachment lookups and mesh indices use 16 bits; no real skeleton comes close.
constexpr size_t kMaxMeshVertices = 65535;

// The range is checked on the double, before narrowing, because converting a value that float
// cannot hold is undefined. 1e39 is a valid JSON number but is refused here. On failure out keeps
// its old value.
bool finiteFloat(const Value& v, float& out) {
  if (!v.IsNumber()) return false;
  double d = v.GetDouble();
  if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return false;
  out = static_cast<float>(d);
  return true;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "rrggbbaa" (or "rrggbb", opaque).
bool parseColor(const Value& v, RgbaF& out) {
  if (!v.IsString()) return false;
  std::string s(v.GetString(), v.GetStringLength());
  if (s.size() != 8 && s.size() != 6) return false;
  // Alpha starts at 1, so a six-digit colour, which fills three channels, comes out opaque.
  float channel[4] = {1, 1, 1, 1};
  // The length is 6 or 8 here, so every step has a full pair and s[i + 1] stays in range.
  for (size_t i = 0; i < s.size(); i += 2) {
    int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
    if (hi < 0 || lo < 0) return false;
    // Two digits make 0..255, mapped to 0..1: "80" gives 8 * 16 + 0 = 128, then 128 / 255, about
    // 0.502.
    channel[i / 2] = (hi * 16 + lo) / 255.f;
  }
  // Written only once every pair has parsed, so a bad digit leaves the caller's default colour
  // intact.
  out = {channel[0], channel[1], channel[2], channel[3]};
  return true;
}

// One field of a key list at the given time, held at the first or last key outside their range.
// The keys must be sorted and not empty. With values 10 at time 0 and 20 at time 2, time 0.5 gives
// alpha 0.25 and the result 12.5.
template <class Key>
float valueAt(const std::vector<Key>& keys, float time, float Key::*field) {
  if (time <= keys.front().time) return keys.front().*field;
  if (time >= keys.back().time) return keys.back().*field;
  // Last key at or before time.
  auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
  // The two returns above leave a time strictly between the first and last keys, so both
  // neighbours exist. Where several keys share a time, a is the last of them.
  const Key& a = *(it - 1);
  const Key& b = *it;
  // A stepped key holds its value until the next key's time. The time test keeps the division
  // below from having a zero divisor.
  if (a.curve == CurveType::Stepped || b.time <= a.time) return a.*field;
  float alpha = (time - a.time) / (b.time - a.time);
  return a.*field + (b.*field - a.*field) * alpha;
}

// The same search as valueAt, but it returns the key's index and the blend towards the next key,
// so a caller can mix several channels after one search. An alpha of 0 means the key is used as it
// is: before the first key, from the last key on, on a stepped key or exactly on a key.
template <class Key>
size_t segmentAt(const std::vector<Key>& keys, float time, float& alpha) {
  alpha = 0;
  if (time <= keys.front().time) return 0;
  if (time >= keys.back().time) return keys.size() - 1;
  auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
  size_t i = static_cast<size_t>(it - keys.begin()) - 1;
  const Key& a = keys[i];
  const Key& b = keys[i + 1];
  if (a.curve != CurveType::Stepped && b.time > a.time) alpha = (time - a.time) / (b.time - a.time);
  return i;
}

}  // namespace

// ---- lookups ----

const Attachment* Skin::attachment(int slot, const std::string& name) const {
  // The key pairs slot index and name, so different slots can use the same attachment name. The
  // pointer belongs to the skin and must not outlive it.
  auto it = attachments_.find({slot, name});
  return it == attachments_.end() ? nullptr : it->second.get();
}

// A linear search. The loader calls it before adding each bone to refuse duplicates, so in loaded
// data a match is the only one. The index returned is what child bones, slots and timelines store.
int SkeletonData::findBone(const std::string& name) const {
  for (size_t i = 0; i < bones_.size(); ++i)
    if (bones_[i].name == name) return static_cast<int>(i);
  return -1;
}

int SkeletonData::findSlot(const std::string& name) const {
  for (size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].name == name) return static_cast<int>(i);
  return -1;
}

// The skins sit behind unique_ptr, so the pointer returned stays good even if the vector
// reallocates, for as long as the SkeletonData lives.
const Skin* SkeletonData::findSkin(const std::string& name) const {
  for (auto& s : skins_)
    if (s->name() == name) return s.get();
  return nullptr;
}

const Animation* SkeletonData::findAnimation(const std::string& name) const {
  for (auto& a : animations_)
    if (a->name() == name) return a.get();
  return nullptr;
}

// ---- applying an animation ----

void Animation::apply(Skeleton& skeleton, float time) const {
  // Keys are relative to the setup pose: rotation and translation are added to it, scale
  // multiplies it. With a setup rotation of 30, a key of 15 sets 45. Bones and properties without
  // a timeline are not touched, so they keep whatever the skeleton held before the call.
  auto& bones = skeleton.bones();
  for (const BoneTimeline& t : bones_) {
    // The cast turns a negative index into a huge one, so a single comparison rejects both ends.
    // Empty timelines must be skipped because valueAt reads the first and last key.
    if (t.keys.empty() || static_cast<size_t>(t.bone) >= bones.size()) continue;
    Bone& bone = bones[static_cast<size_t>(t.bone)];
    const BoneData& setup = bone.data();
    float x = valueAt(t.keys, time, &BoneTimeline::Key::x);
    switch (t.kind) {
      case BoneTimeline::Kind::Rotate:
        bone.setRotation(setup.rotation + x);
        break;
      case BoneTimeline::Kind::Translate:
        bone.setX(setup.x + x);
        bone.setY(setup.y + valueAt(t.keys, time, &BoneTimeline::Key::y));
        break;
      case BoneTimeline::Kind::Scale:
        // A setup scale of 2 with a key of 1.5 sets 3; a key of 1 leaves the setup scale as it is.
        bone.setScaleX(setup.scaleX * x);
        bone.setScaleY(setup.scaleY * valueAt(t.keys, time, &BoneTimeline::Key::y));
        break;
    }
  }
  auto& slots = skeleton.slots();
  // Colour keys replace the slot's colour outright; unlike the bone keys, they are not combined
  // with the setup value.
  for (const ColorTimeline& t : colors_) {
    if (t.keys.empty() || static_cast<size_t>(t.slot) >= slots.size()) continue;
    float alpha;
    size_t i = segmentAt(t.keys, time, alpha);
    RgbaF c = t.keys[i].color;
    // At the last key there is no key i + 1 to blend with; segmentAt reports alpha 0 there, and
    // the index test guards the access as well.
    if (alpha > 0 && i + 1 < t.keys.size()) {
      const RgbaF& n = t.keys[i + 1].color;
      c = {c.r + (n.r - c.r) * alpha, c.g + (n.g - c.g) * alpha, c.b + (n.b - c.b) * alpha,
           c.a + (n.a - c.a) * alpha};
    }
    slots[static_cast<size_t>(t.slot)].setColor(c);
  }
  for (const AttachmentTimeline& t : attachments_) {
    // Before its first key the slot keeps its setup attachment.
    if (t.keys.empty() || time < t.keys.front().time) continue;
    // Attachment keys do not blend: the last key at or before time applies until the next one. The
    // check above ensures that at least one key qualifies, so stepping back from the result is
    // valid.
    auto it = std::upper_bound(t.keys.begin(), t.keys.end(), time,
                               [](float tm, const AttachmentTimeline::Key& k) { return tm < k.time; });
    const auto& key = *(it - 1);
    skeleton.setAttachment(t.slot, key.visible ? key.name : std::string());
  }
}

// ---- loading ----

// Reads the documented subset; every member's type is checked before it is read, and the
// first problem rejects the file with a log line naming where it is.
class SkeletonLoader {
 public:
  // Keeps a reference to data and fills it in place, so data must outlive the loader.
  SkeletonLoader(SkeletonData& data, float scale) : d_(data), scale_(scale) {}

  bool read(const Value& root);

 private:
  // Returns false in every case, so a reader can log and give up in one statement: return
  // fail(...).
  bool fail(const std::string& where, const std::string& what) {
    log::error("SkeletonData '%s': %s: %s", d_.name_.c_str(), where.c_str(), what.c_str());
    return false;
  }
  // A set, so a feature met hundreds of times is listed once in the final warning.
  void unsupported(const std::string& what) { unsupported_.insert(what); }

  // Optional number: stays at its default when absent.
  bool number(const Value& obj, const char* key, float& out, const std::string& where) {
    const Value* m = json::member(obj, key);
    if (!m) return true;
    if (!finiteFloat(*m, out)) return fail(where + "." + key, "expected a number");
    return true;
  }
  // An absent optional string leaves out unchanged, which is how callers supply defaults. A member
  // that is present with another type is an error even when the string is optional.
  bool string(const Value& obj, const char* key, std::string& out, const std::string& where, bool required) {
    const Value* m = json::member(obj, key);
    if (!m) return required ? fail(where + "." + key, "missing") : true;
    if (!m->IsString()) return fail(where + "." + key, "expected a string");
    out.assign(m->GetString(), m->GetStringLength());
    return true;
  }
  bool color(const Value& obj, const char* key, RgbaF& out, const std::string& where) {
    const Value* m = json::member(obj, key);
    if (!m) return true;
    if (!parseColor(*m, out)) return fail(where + "." + key, "expected a colour \"rrggbbaa\"");
    return true;
  }
  // An unknown curve name does not reject the file: it is noted for the warning and the key plays
  // as linear. Only a value that is neither string, number nor array fails.
  bool curve(const Value& key, CurveType& out, const std::string& where) {
    out = CurveType::Linear;
    const Value* m = json::member(key, "curve");
    if (!m) return true;
    if (m->IsString()) {
      std::string s(m->GetString(), m->GetStringLength());
      if (s == "stepped") out = CurveType::Stepped;
      else if (s != "linear") unsupported("curve \"" + s + "\"");
      return true;
    }
    if (m->IsNumber() || m->IsArray()) return true;  // a Bezier curve, read as linear
    return fail(where + ".curve", "expected \"linear\", \"stepped\" or a curve");
  }
  // A key without a time sits at 0. Since negative times are refused, a duration that starts at 0
  // and only grows covers every key.
  bool keyTime(const Value& key, float& time, const std::string& where) {
    time = 0;
    if (!number(key, "time", time, where)) return false;
    if (time < 0) return fail(where + ".time", "negative");
    return true;
  }
  // Checks every element up front, so the callers' loops can read members from each key without
  // testing that it is an object. Returns v itself, or null once the error is logged. An empty
  // array passes; callers then drop the timeline.
  const Value* keyArray(const Value& v, const std::string& where) {
    if (!v.IsArray()) {
      fail(where, "expected an array of keys");
      return nullptr;
    }
    for (auto& k : v.GetArray())
      if (!k.IsObject()) {
        fail(where, "expected key objects");
        return nullptr;
      }
    return &v;
  }

  bool readBones(const Value& root);
  bool readSlots(const Value& root);
  bool readSkins(const Value& root);
  bool readSkin(const std::string& name, const Value& slots, const std::string& where);
  bool readAttachment(Skin& skin, int slot, const std::string& name, const Value& v, const std::string& where);
  void resolveRegion(Attachment& a);
  bool readAnimations(const Value& root);
  bool readAnimation(Animation& anim, const Value& v, const std::string& where);
  bool readBoneTimelines(Animation& anim, const Value& bones, const std::string& where);
  bool readSlotTimelines(Animation& anim, const Value& slots, const std::string& where);
  void noteTime(Animation& anim, float t) { anim.duration_ = std::max(anim.duration_, t); }

  SkeletonData& d_;
  float scale_;
  std::set<std::string> unsupported_;

 public:
  const std::set<std::string>& unsupportedSeen() const { return unsupported_; }
};

bool SkeletonLoader::read(const Value& root) {
  if (!root.IsObject()) return fail("document", "expected an object");
  // Sections outside this set are noted and skipped. "skeleton" is listed so that it raises no
  // warning, though none of the readers below uses it.
  static const std::set<std::string> known = {"skeleton", "bones", "slots", "skins", "animations"};
  for (auto& m : root.GetObject()) {
    std::string key(m.name.GetString(), m.name.GetStringLength());
    if (!known.count(key)) unsupported("section \"" + key + "\"");
  }
  // The order matters: slots look up bones, skins look up slots, and animations look up both. The
  // && chain stops at the first section that fails.
  return readBones(root) && readSlots(root) && readSkins(root) && readAnimations(root);
}

// Each parent must already be in the list, so a parent's index is smaller than its child's and no
// cycle can form. The first bone finds an empty list and therefore cannot name a parent, which
// makes index 0 the only root.
bool SkeletonLoader::readBones(const Value& root) {
  const Value* bones = json::member(root, "bones");
  if (!bones) return fail("bones", "missing");
  if (!bones->IsArray()) return fail("bones", "expected an array");
  if (bones->Empty()) return fail("bones", "a skeleton needs a root bone");
  size_t i = 0;
  for (auto& b : bones->GetArray()) {
    std::string where = "bones[" + std::to_string(i) + "]";
    if (!b.IsObject()) return fail(where, "expected an object");
    BoneData bone;
    if (!string(b, "name", bone.name, where, true)) return false;
    where += " '" + bone.name + "'";
    if (d_.findBone(bone.name) >= 0) return fail(where, "a bone of that name already exists");
    std::string parent;
    // An explicit null parent counts the same as no parent at all.
    bool hasParent = json::has(b, "parent") && !json::member(b, "parent")->IsNull();
    if (hasParent) {
      if (!string(b, "parent", parent, where, true)) return false;
      bone.parent = d_.findBone(parent);
      if (bone.parent < 0)
        return fail(where, "parent '" + parent + "' is not an earlier bone (parents come before children)");
    } else if (i > 0) {
      return fail(where, "only the first bone may be without a parent");
    }
    if (!number(b, "length", bone.length, where) || !number(b, "x", bone.x, where) ||
        !number(b, "y", bone.y, where) || !number(b, "rotation", bone.rotation, where) ||
        !number(b, "scaleX", bone.scaleX, where) || !number(b, "scaleY", bone.scaleY, where))
      return false;
    // Only distances take the loader's scale; angles and scale factors have no length in them. At
    // scale 0.5, an x of 40 is stored as 20.
    bone.length *= scale_;
    bone.x *= scale_;
    bone.y *= scale_;
    d_.bones_.push_back(bone);
    // Advanced at the end, not while building the label as the other loops do, because the root
    // test above needs the current bone's index.
    ++i;
  }
  return true;
}

// Slots are optional, unlike bones. The file's order is kept, and a slot's position in it is the
// index that skins and timelines refer to.
bool SkeletonLoader::readSlots(const Value& root) {
  const Value* slots = json::member(root, "slots");
  if (!slots) return true;
  if (!slots->IsArray()) return fail("slots", "expected an array");
  size_t i = 0;
  for (auto& s : slots->GetArray()) {
    std::string where = "slots[" + std::to_string(i++) + "]";
    if (!s.IsObject()) return fail(where, "expected an object");
    SlotData slot;
    std::string bone;
    if (!string(s, "name", slot.name, where, true)) return false;
    where += " '" + slot.name + "'";
    if (d_.findSlot(slot.name) >= 0) return fail(where, "a slot of that name already exists");
    if (!string(s, "bone", bone, where, true)) return false;
    slot.bone = d_.findBone(bone);
    if (slot.bone < 0) return fail(where, "no bone '" + bone + "'");
    if (!color(s, "color", slot.color, where)) return false;
    // Null and absent both mean that no setup attachment is named; hasAttachment records the
    // difference from one that is.
    const Value* a = json::member(s, "attachment");
    if (a && !a->IsNull()) {
      if (!string(s, "attachment", slot.attachment, where, true)) return false;
      slot.hasAttachment = true;
    }
    d_.slots_.push_back(slot);
  }
  return true;
}

// Two layouts are accepted: an array of objects with "name" and "attachments", or an object whose
// member names are the skin names. Both end up in readSkin, so the same checks apply.
bool SkeletonLoader::readSkins(const Value& root) {
  const Value* skins = json::member(root, "skins");
  if (!skins) return true;
  if (skins->IsArray()) {
    size_t i = 0;
    for (auto& s : skins->GetArray()) {
      std::string where = "skins[" + std::to_string(i++) + "]";
      if (!s.IsObject()) return fail(where, "expected an object");
      std::string name;
      if (!string(s, "name", name, where, true)) return false;
      const Value* attachments = json::member(s, "attachments");
      // Stands in for a missing "attachments" member, so such a skin loads empty instead of
      // failing. It is static so that the reference passed on needs no copy of a JSON value.
      static const Value empty(rapidjson::kObjectType);
      if (!readSkin(name, attachments ? *attachments : empty, where + ".attachments")) return false;
    }
    return true;
  }
  if (skins->IsObject()) {
    for (auto& m : skins->GetObject()) {
      std::string name(m.name.GetString(), m.name.GetStringLength());
      if (!readSkin(name, m.value, "skins." + name)) return false;
    }
    return true;
  }
  return fail("skins", "expected an array or an object");
}

// The skin is built aside and joins the data only when all its attachments have been read; on an
// early return the unique_ptr frees it.
bool SkeletonLoader::readSkin(const std::string& name, const Value& slots, const std::string& where) {
  if (!slots.IsObject()) return fail(where, "expected an object of slots");
  if (d_.findSkin(name)) return fail(where, "a skin named '" + name + "' already exists");
  auto skin = std::make_unique<Skin>();
  skin->name_ = name;
  for (auto& s : slots.GetObject()) {
    std::string slotName(s.name.GetString(), s.name.GetStringLength());
    std::string at = where + "." + slotName;
    int slot = d_.findSlot(slotName);
    if (slot < 0) return fail(at, "no slot '" + slotName + "'");
    if (!s.value.IsObject()) return fail(at, "expected an object of attachments");
    for (auto& a : s.value.GetObject()) {
      std::string attName(a.name.GetString(), a.name.GetStringLength());
      if (!readAttachment(*skin, slot, attName, a.value, at + "." + attName)) return false;
    }
  }
  d_.skins_.push_back(std::move(skin));
  return true;
}

bool SkeletonLoader::readAttachment(Skin& skin, int slot, const std::string& name, const Value& v,
                                    const std::string& where) {
  if (!v.IsObject()) return fail(where, "expected an object");
  auto att = std::make_unique<Attachment>();
  att->name_ = name;
  // The name doubles as the atlas path unless "path" below overrides it.
  att->path_ = name;
  std::string type = "region";
  if (!string(v, "type", type, where, false) || !string(v, "path", att->path_, where, false) ||
      !color(v, "color", att->color_, where))
    return false;
  if (type == "region") {
    att->type_ = AttachmentType::Region;
  } else if (type == "mesh") {
    att->type_ = AttachmentType::Mesh;
  } else {
    // An unknown type is still stored, so looking it up by name finds an attachment, but its
    // geometry is not read.
    att->type_ = AttachmentType::Other;
    unsupported("attachment type \"" + type + "\"");
  }
  if (att->type_ == AttachmentType::Region) {
    // Must come before the numbers are read: the region's untrimmed size is the default that
    // "width" and "height" may override. With an original width of 64, no "width" and a scale of
    // 0.5, the stored width is 32.
    resolveRegion(*att);
    if (att->region_) {
      att->width_ = static_cast<float>(att->region_->originalWidth);
      att->height_ = static_cast<float>(att->region_->originalHeight);
    }
    if (!number(v, "x", att->x_, where) || !number(v, "y", att->y_, where) ||
        !number(v, "rotation", att->rotation_, where) || !number(v, "scaleX", att->scaleX_, where) ||
        !number(v, "scaleY", att->scaleY_, where) || !number(v, "width", att->width_, where) ||
        !number(v, "height", att->height_, where))
      return false;
    att->x_ *= scale_;
    att->y_ *= scale_;
    att->width_ *= scale_;
    att->height_ *= scale_;
    // Last, because the corners are derived from the position, size and rotation, which must
    // already be final and scaled.
    att->prepareRegion();
  } else if (att->type_ == AttachmentType::Mesh) {
    // Reads a required array of numbers for the mesh. It captures v and where, and reports errors
    // through fail like the member functions.
    auto floats = [&](const char* key, std::vector<float>& out) {
      const Value* m = json::member(v, key);
      if (!m) return fail(where + "." + key, "missing");
      if (!m->IsArray()) return fail(where + "." + key, "expected an array of numbers");
      out.reserve(m->Size());
      for (auto& e : m->GetArray()) {
        float f;
        if (!finiteFloat(e, f)) return fail(where + "." + key, "expected an array of numbers");
        out.push_back(f);
      }
      return true;
    };
    if (!floats("uvs", att->uvs_) || !floats("vertices", att->vertices_)) return false;
    if (att->uvs_.size() % 2 != 0) return fail(where + ".uvs", "odd number of values");
    size_t count = att->uvs_.size() / 2;
    if (count > kMaxMeshVertices) return fail(where, "too many vertices");
    // An unweighted mesh has one (x, y) for each (u, v), so the lengths must match: four vertices
    // mean 8 values in both. Any other length is taken as the weighted form.
    if (att->vertices_.size() != att->uvs_.size()) {
      // Weighted vertices (bone influences) are not supported: kept, never drawn.
      att->type_ = AttachmentType::Other;
      // The arrays are emptied so that no half-understood geometry remains. This branch reads no
      // triangles and resolves no region.
      att->vertices_.clear();
      att->uvs_.clear();
      unsupported("weighted mesh");
    } else {
      const Value* tris = json::member(v, "triangles");
      if (!tris) return fail(where + ".triangles", "missing");
      if (!tris->IsArray()) return fail(where + ".triangles", "expected an array of indices");
      if (tris->Size() % 3 != 0) return fail(where + ".triangles", "not a multiple of three");
      att->triangles_.reserve(tris->Size());
      for (auto& e : tris->GetArray()) {
        // The fallback of -1 lets the range check below report a bad element too. That check also
        // makes the cast to uint16_t lossless, since count is at most 65535.
        int index = json::asInt(e, -1);
        if (index < 0 || static_cast<size_t>(index) >= count)
          return fail(where + ".triangles", "index out of range");
        att->triangles_.push_back(static_cast<uint16_t>(index));
      }
      // Positions are scaled but uvs are not, because they are fractions of the region.
      for (float& f : att->vertices_) f *= scale_;
      resolveRegion(*att);
    }
  }
  // If the JSON repeats an attachment name within a slot, the later one replaces and frees the
  // earlier.
  skin.attachments_[{slot, name}] = std::move(att);
  return true;
}

// A missing atlas or region is not a load error: region_ stays null and loading goes on. The log
// keys include the skeleton's name, and the path for a missing region, so each distinct problem
// gets its own message. region_ is a plain pointer obtained from the atlas, to which SkeletonData
// holds a reference.
void SkeletonLoader::resolveRegion(Attachment& a) {
  SkeletonAtlas* atlas = d_.atlas_.get();
  a.region_ = atlas ? atlas->findRegion(a.path_) : nullptr;
  if (!atlas)
    log::once("skeleton-no-atlas:" + d_.name_,
              "SkeletonData '%s': no atlas; every attachment draws as a placeholder", d_.name_.c_str());
  else if (!a.region_)
    log::once("skeleton-region:" + d_.name_ + ":" + a.path_,
              "SkeletonData '%s': region '%s' is not in atlas '%s'; it draws as a placeholder",
              d_.name_.c_str(), a.path_.c_str(), atlas->file().c_str());
}

bool SkeletonLoader::readAnimations(const Value& root) {
  const Value* anims = json::member(root, "animations");
  if (!anims) return true;
  if (!anims->IsObject()) return fail("animations", "expected an object");
  for (auto& m : anims->GetObject()) {
    std::string name(m.name.GetString(), m.name.GetStringLength());
    std::string where = "animations." + name;
    if (d_.findAnimation(name)) return fail(where, "an animation of that name already exists");
    auto anim = std::make_unique<Animation>();
    anim->name_ = name;
    if (!readAnimation(*anim, m.value, where)) return false;
    d_.animations_.push_back(std::move(anim));
  }
  return true;
}

// Unknown sections are noted and skipped, so an animation can load with only part of its content.
bool SkeletonLoader::readAnimation(Animation& anim, const Value& v, const std::string& where) {
  if (!v.IsObject()) return fail(where, "expected an object");
  for (auto& m : v.GetObject()) {
    std::string key(m.name.GetString(), m.name.GetStringLength());
    if (key == "bones") {
      if (!readBoneTimelines(anim, m.value, where + ".bones")) return false;
    } else if (key == "slots") {
      if (!readSlotTimelines(anim, m.value, where + ".slots")) return false;
    } else {
      unsupported("animation section \"" + key + "\"");
    }
  }
  return true;
}

// Each supported kind under a bone becomes its own BoneTimeline, so a bone with "rotate" and
// "scale" adds two entries with the same bone index.
bool SkeletonLoader::readBoneTimelines(Animation& anim, const Value& bones, const std::string& where) {
  if (!bones.IsObject()) return fail(where, "expected an object");
  for (auto& b : bones.GetObject()) {
    std::string boneName(b.name.GetString(), b.name.GetStringLength());
    std::string at = where + "." + boneName;
    int bone = d_.findBone(boneName);
    if (bone < 0) return fail(at, "no bone '" + boneName + "'");
    if (!b.value.IsObject()) return fail(at, "expected an object of timelines");
    for (auto& t : b.value.GetObject()) {
      std::string kind(t.name.GetString(), t.name.GetStringLength());
      BoneTimeline timeline;
      timeline.bone = bone;
      if (kind == "rotate") timeline.kind = BoneTimeline::Kind::Rotate;
      else if (kind == "translate") timeline.kind = BoneTimeline::Kind::Translate;
      else if (kind == "scale") timeline.kind = BoneTimeline::Kind::Scale;
      else {
        // Skipped before keyArray runs, so the contents of an unsupported timeline are not checked
        // and cannot reject the file.
        unsupported("bone timeline \"" + kind + "\"");
        continue;
      }
      std::string tw = at + "." + kind;
      if (!keyArray(t.value, tw)) return false;
      size_t i = 0;
      for (auto& k : t.value.GetArray()) {
        std::string kw = tw + "[" + std::to_string(i++) + "]";
        BoneTimeline::Key key{0, 0, 0, CurveType::Linear};
        // Scale keys multiply, so an absent axis must default to 1; with 0 the bone would
        // collapse. A key giving only x = 2 loads as (2, 1).
        if (timeline.kind == BoneTimeline::Kind::Scale) key.x = key.y = 1;
        if (!keyTime(k, key.time, kw) || !curve(k, key.curve, kw)) return false;
        if (timeline.kind == BoneTimeline::Kind::Rotate) {
          // The angle may be called "angle" or "value", and "angle" wins if both are there. With
          // neither, the key stays at 0, the setup rotation.
          if (!number(k, json::has(k, "angle") ? "angle" : "value", key.x, kw)) return false;
        } else {
          if (!number(k, "x", key.x, kw) || !number(k, "y", key.y, kw)) return false;
          // Translation is a distance and takes the loader's scale; a scale key is a pure factor
          // and does not.
          if (timeline.kind == BoneTimeline::Kind::Translate) {
            key.x *= scale_;
            key.y *= scale_;
          }
        }
        noteTime(anim, key.time);
        timeline.keys.push_back(key);
      }
      // The binary searches in playback need sorted keys, and the file's order is not trusted to
      // be so. The stable sort keeps keys of equal time in file order, which decides which one the
      // searches pick.
      std::stable_sort(timeline.keys.begin(), timeline.keys.end(),
                       [](const BoneTimeline::Key& a, const BoneTimeline::Key& b) { return a.time < b.time; });
      // Empty timelines are dropped here, so they never reach playback.
      if (!timeline.keys.empty()) anim.bones_.push_back(std::move(timeline));
    }
  }
  return true;
}

bool SkeletonLoader::readSlotTimelines(Animation& anim, const Value& slots, const std::string& where) {
  if (!slots.IsObject()) return fail(where, "expected an object");
  for (auto& s : slots.GetObject()) {
    std::string slotName(s.name.GetString(), s.name.GetStringLength());
    std::string at = where + "." + slotName;
    int slot = d_.findSlot(slotName);
    if (slot < 0) return fail(at, "no slot '" + slotName + "'");
    if (!s.value.IsObject()) return fail(at, "expected an object of timelines");
    for (auto& t : s.value.GetObject()) {
      std::string kind(t.name.GetString(), t.name.GetStringLength());
      std::string tw = at + "." + kind;
      if (kind == "attachment") {
        if (!keyArray(t.value, tw)) return false;
        AttachmentTimeline timeline;
        timeline.slot = slot;
        size_t i = 0;
        for (auto& k : t.value.GetArray()) {
          std::string kw = tw + "[" + std::to_string(i++) + "]";
          // A key starts out as hiding the attachment; only a string in "name" makes it visible. A
          // missing or null name is therefore a valid way to hide it.
          AttachmentTimeline::Key key{0, false, {}};
          if (!keyTime(k, key.time, kw)) return false;
          const Value* n = json::member(k, "name");
          if (n && !n->IsNull()) {
            if (!n->IsString()) return fail(kw + ".name", "expected a string or null");
            key.visible = true;
            key.name.assign(n->GetString(), n->GetStringLength());
          }
          noteTime(anim, key.time);
          timeline.keys.push_back(std::move(key));
        }
        std::stable_sort(timeline.keys.begin(), timeline.keys.end(),
                         [](const AttachmentTimeline::Key& a, const AttachmentTimeline::Key& b) {
                           return a.time < b.time;
                         });
        if (!timeline.keys.empty()) anim.attachments_.push_back(std::move(timeline));
      } else if (kind == "color") {
        if (!keyArray(t.value, tw)) return false;
        ColorTimeline timeline;
        timeline.slot = slot;
        size_t i = 0;
        for (auto& k : t.value.GetArray()) {
          std::string kw = tw + "[" + std::to_string(i++) + "]";
          // A key without "color" keeps the default-constructed RgbaF.
          ColorTimeline::Key key{0, RgbaF(), CurveType::Linear};
          if (!keyTime(k, key.time, kw) || !curve(k, key.curve, kw) || !color(k, "color", key.color, kw))
            return false;
          noteTime(anim, key.time);
          timeline.keys.push_back(key);
        }
        std::stable_sort(timeline.keys.begin(), timeline.keys.end(),
                         [](const ColorTimeline::Key& a, const ColorTimeline::Key& b) { return a.time < b.time; });
        if (!timeline.keys.empty()) anim.colors_.push_back(std::move(timeline));
      } else {
        unsupported("slot timeline \"" + kind + "\"");
      }
    }
  }
  return true;
}

// Reads the file and leaves the rest to parse, with the path serving as the name in log lines.
RefPtr<SkeletonData> SkeletonData::load(const std::string& jsonFile, SkeletonAtlas* atlas, float scale) {
  auto text = Files::instance().read(jsonFile);
  if (!text) {
    log::error("SkeletonData: cannot read '%s'", jsonFile.c_str());
    return nullptr;
  }
  return parse(*text, atlas, scale, jsonFile);
}

RefPtr<SkeletonData> SkeletonData::parse(const std::string& text, SkeletonAtlas* atlas, float scale,
                                         const std::string& nameForLog) {
  // NaN fails every comparison, so scale <= 0 alone would let it through; the isfinite test
  // catches it along with infinity.
  if (!std::isfinite(scale) || scale <= 0) {
    log::error("SkeletonData '%s': scale %g must be positive", nameForLog.c_str(), static_cast<double>(scale));
    return nullptr;
  }
  // Local to this call: the loader copies every string and number it keeps, so nothing in the
  // result points into the document.
  rapidjson::Document doc;
  std::string error;
  if (!json::parse(text, doc, &error)) {
    log::error("SkeletonData '%s': %s", nameForLog.c_str(), error.c_str());
    return nullptr;
  }
  // The nothrow form returns null when memory runs out, which the next line turns into a failed
  // load instead of an exception.
  auto data = RefPtr<SkeletonData>::adopt(new (std::nothrow) SkeletonData());
  if (!data) return nullptr;
  // These must be set before the loader runs: its error lines print the name, and resolving
  // regions uses the atlas.
  data->name_ = nameForLog;
  data->atlas_ = atlas;
  data->scale_ = scale;
  SkeletonLoader loader(*data, scale);
  // The loader has already logged the reason. Returning here releases the RefPtr, and with it the
  // partly filled data.
  if (!loader.read(doc)) return nullptr;
  if (!loader.unsupportedSeen().empty()) {
    std::string list;
    // The set iterates in sorted order, so the same file gives the same list each time.
    for (auto& u : loader.unsupportedSeen()) list += (list.empty() ? "" : ", ") + u;
    log::warn("SkeletonData '%s': ignored what the runtime does not support: %s", nameForLog.c_str(),
              list.c_str());
  }
  return data;
}

}  // namespace engine
