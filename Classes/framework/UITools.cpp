/*
 * Attaches skeleton animations to scene nodes and switches nodes between grey and standard
 * shading. The two placeholder forms of addSpine share one helper that finds and adds the
 * skeleton, then set a complete listener and start the animation; the form with two files loads
 * its data directly.
 */
#include "framework/UITools.h"

#include "Static/CacheManager.h"
#include "Static/Spine.h"
#include "engine/base/Log.h"
#include "engine/platform/Files.h"
#include "engine/render/ShaderState.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/SkeletonNode.h"

using engine::Node;
using engine::RefPtr;
using engine::WeakPtr;
using skel::Spine;

namespace {

// The skeleton of a placeholder, named "spine" and added, not yet playing; null (logged) when
// the node is not one or its files are missing.
Spine* spineForPlaceholder(Node* node) {
  if (!node) return nullptr;
  engine::Component* com = node->component("ComExtensionData");
  if (!com || com->customProperty().empty()) {
    engine::log::warn("UITools: '%s' is no skeleton placeholder", node->name().c_str());
    return nullptr;
  }
  const std::string& name = com->customProperty();
  // The path is checked first so that a missing file ends in a warning and null before any
  // skeleton is created.
  std::string json = CacheManager::getInstance()->getSpineJsonDataPath(name);
  if (json.empty() || !engine::Files::instance().exists(json)) {
    engine::log::warn("UITools: no skeleton file for '%s'", name.c_str());
    return nullptr;
  }
  Spine* spine = Spine::create(name);
  if (!spine) return nullptr;
  spine->setName("spine");
  node->addChild(spine);
  return spine;
}

}  // namespace

// Listeners go in before the animation starts: one of no length completes inside
// setAnimation's first pose.
Spine* UITools::addSpine(Node* node, const std::string& animation, bool loop, const std::string& next) {
  Spine* spine = spineForPlaceholder(node);
  if (!spine) return nullptr;
  if (!loop && !next.empty()) {
    // The spine holds this listener, so a strong reference in it would be a cycle that keeps the
    // spine alive; the weak one also covers a spine already gone.
    WeakPtr<Spine> weak(spine);
    spine->setCompleteListener([weak, next](engine::TrackEntry*) {
      if (RefPtr<Spine> s = weak.lock()) {
        s->setAnimation(0, next, true);
        // Cleared because next loops, and each completed round would otherwise start it again. It
        // comes last, since dropping the listener may destroy the captured next.
        s->setCompleteListener(nullptr);
      }
    });
  }
  spine->setAnimation(0, animation, loop);
  return spine;
}

Spine* UITools::addSpine(Node* node, const std::string& animation, std::function<void()> callback) {
  Spine* spine = spineForPlaceholder(node);
  if (!spine) return nullptr;
  if (callback) {
    WeakPtr<Spine> weak(spine);
    spine->setCompleteListener([weak, callback](engine::TrackEntry*) {
      // The callback may remove the spine, so the weak pointer is locked only afterwards.
      callback();
      if (RefPtr<Spine> s = weak.lock()) s->setCompleteListener(nullptr);
    });
  }
  if (!spine->setAnimation(0, animation, false) && callback) {
    // No such animation: nothing will complete, and the caller must not wait for ever.
    engine::log::error("UITools: skeleton has no animation '%s'", animation.c_str());
    spine->setCompleteListener(nullptr);
    // Posted rather than called here, so the caller has the returned spine before its callback
    // runs. The listener captured its own copy, which leaves this one free to be moved.
    engine::Director::instance().mainQueue().post(std::move(callback));
  }
  return spine;
}

engine::SkeletonNode* UITools::addSpine(Node* node, const std::string& jsonFile, const std::string& atlasFile,
                                        const std::string& animation) {
  if (!node || !engine::Files::instance().exists(jsonFile)) {
    engine::log::warn("UITools: no skeleton file '%s'", jsonFile.c_str());
    return nullptr;
  }
  RefPtr<engine::SkeletonAtlas> atlas = engine::SkeletonAtlas::load(atlasFile);
  RefPtr<engine::SkeletonData> data = engine::SkeletonData::load(jsonFile, atlas.get(), 1.0f);
  // The atlas result isn't tested here; only missing data or a failed create ends the call with
  // null.
  if (!data) return nullptr;
  engine::SkeletonNode* skeleton = engine::SkeletonNode::create(data.get(), atlas.get());
  if (!skeleton) return nullptr;
  skeleton->setName("spine");
  skeleton->setAnimation(0, animation, true);
  node->addChild(skeleton);
  return skeleton;
}

// The earlier state isn't remembered: switching grey off gives the standard state, even to a node
// that had a custom one.
void setBlackwhiteSelf(Node* node, bool grey) {
  if (!node) return;
  node->setShaderState(grey ? engine::ShaderState::greyState() : engine::ShaderState::standardState());
}

// Recursion reaches every descendant present now; children added later keep their own state until
// the next call.
void setBlackwhite(Node* node, bool grey) {
  if (!node) return;
  for (const RefPtr<Node>& child : node->children()) setBlackwhite(child.get(), grey);
  setBlackwhiteSelf(node, grey);
}
