#pragma once
// A fresh folder, removed with everything in it at the end.
#include <string>

namespace engine {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  // Ends with '/'; empty if the folder could not be made (logged).
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace engine
