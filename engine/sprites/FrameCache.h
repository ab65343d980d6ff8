#pragma once
// Sprite frames by name, from plist sprite sheets (formats 2 and 3).
#include <map>
#include <set>
#include <string>

#include "engine/base/Ref.h"
#include "engine/sprites/SpriteFrame.h"

namespace engine {

class FrameCache {
 public:
  static FrameCache& instance();

  // False (logged) when the plist is unreadable or not a sheet. A sheet added twice is read
  // once; a later sheet replaces frames of the same name. The texture is resolved relative
  // to the plist's folder; when missing, a placeholder of the declared size stands in.
  bool addSheet(const std::string& plistFile);
  // The same from text already in memory; plistPath locates the texture.
  bool addSheetFromString(const std::string& xml, const std::string& plistPath);
  void addFrame(const std::string& name, SpriteFrame* frame);

  // Null when absent: no fallback to files.
  SpriteFrame* frame(const std::string& name) const;
  bool hasFrame(const std::string& name) const { return frames_.count(name) != 0; }
  size_t frameCount() const { return frames_.size(); }
  const std::map<std::string, RefPtr<SpriteFrame>>& frames() const { return frames_; }
  bool hasSheet(const std::string& plistFile) const;

  void removeFrame(const std::string& name) { frames_.erase(name); }
  void clear();

 private:
  FrameCache();
  std::map<std::string, RefPtr<SpriteFrame>> frames_;
  std::set<std::string> sheets_;
};

}  // namespace engine
