#pragma once
// A downloaded house-ad package shown as one clickable node; nothing in the game makes one.
// The package's scene file is loaded by its full path in the writable folder, which never
// joins the search paths.
#include <functional>
#include <string>

#include "engine/base/Math.h"
#include "engine/scene/Node.h"

class CsbButton : public engine::Node {
 public:
  // Null when the name is not a safe package name, or the scene or its "rootNode" is missing.
  static CsbButton* createWithCsb(const char* name, engine::Size size);
  bool initWithCsb(const char* name, engine::Size size);

  // Called with the package's link on a click (only https links are handed on).
  std::function<void(const std::string& link)> _clickListener;
  const std::string& getLink() const { return _link; }
  void click();

 private:
  std::string _link;
};
