#pragma once
// Skeletons attached to the placeholders of editor scene files, and the grey-scale switch
// for locked or unavailable pictures.
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

namespace engine {
class Node;
class SkeletonNode;
}
namespace skel {
class Spine;
}

class UITools {
 public:
  // A placeholder is a node with a "ComExtensionData" component naming a skeleton. When the
  // node is one and "spine/<name>.json" exists, adds the skeleton as child "spine" playing
  // animation on track 0; with loop false and a next animation, it then continues with that
  // one, looping. Returns the skeleton, or null (logged) when nothing was added.
  static skel::Spine* addSpine(engine::Node* node, const std::string& animation, bool loop,
                               const std::string& next = "");
  // The same, played once; the callback, when given, runs once it completes (on the next
  // frame when the skeleton has no such animation, so no caller waits for ever).
  static skel::Spine* addSpine(engine::Node* node, const std::string& animation,
                               std::function<void()> callback);
  // A skeleton made straight from the two files (not cached), named "spine", looping.
  static engine::SkeletonNode* addSpine(engine::Node* node, const std::string& jsonFile,
                                        const std::string& atlasFile, const std::string& animation);

  // Without these, string literals and lambdas would convert to the bool of the first form.
  static engine::SkeletonNode* addSpine(engine::Node* node, const char* jsonFile, const char* atlasFile,
                                        const char* animation) {
    return addSpine(node, std::string(jsonFile), std::string(atlasFile), std::string(animation));
  }
  template <class F, class = std::enable_if_t<std::is_invocable_v<F&> && !std::is_same_v<std::decay_t<F>, bool>>>
  static skel::Spine* addSpine(engine::Node* node, const std::string& animation, F&& callback) {
    return addSpine(node, animation, std::function<void()>(std::forward<F>(callback)));
  }
};

// The engine's grey-scale state when grey, else the standard one; nothing for a null node.
void setBlackwhiteSelf(engine::Node* node, bool grey);
// The same for the whole subtree, children first.
void setBlackwhite(engine::Node* node, bool grey);
