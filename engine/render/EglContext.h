#pragma once
// An OpenGL ES 2 context without a window: surfaceless when the EGL driver offers it, else
// current on a 1 x 1 pbuffer. The caller draws into framebuffer objects.
#include <memory>
#include <string>

namespace engine {

class EglContext {
 public:
  // Null (with one log line saying why) when no display, config or context can be made:
  // a machine without a GPU or display must fail cleanly, never crash.
  static std::unique_ptr<EglContext> create();
  ~EglContext();
  EglContext(const EglContext&) = delete;
  EglContext& operator=(const EglContext&) = delete;

  bool makeCurrent();
  bool isSurfaceless() const { return surfaceless_; }
  const std::string& description() const { return description_; }

  // The reason the last create() failed ("" after a success).
  static const std::string& lastError();

 private:
  EglContext() = default;
  void* display_ = nullptr;
  void* context_ = nullptr;
  void* surface_ = nullptr;
  bool surfaceless_ = false;
  std::string description_;
};

}  // namespace engine
