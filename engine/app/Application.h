#pragma once
// The game's application object: launched once, told when it goes to the background and back.
#include <string>

#include "engine/platform/Language.h"

namespace engine {

struct ContextAttributes {
  int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8, samples = 0;
};

class Application {
 public:
  Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
  virtual ~Application();

  // Asked before the view is made.
  virtual ContextAttributes contextAttributes() const { return {}; }
  virtual bool launch() = 0;
  virtual void enterBackground() = 0;
  virtual void enterForeground() = 0;

  // The application object alive now, or null.
  static Application* current();
  Language currentLanguage() const;
  std::string currentLanguageCode() const;
};

}  // namespace engine
