#pragma once
// A small stand-in game used until the real application object lands: a board-like grid
// that counts taps, under a popup that closes on the back key or a touch outside it.
#include "engine/app/Application.h"
#include "engine/base/Ref.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace demo {

class DemoApplication : public engine::Application {
 public:
  static constexpr int kRows = 8, kColumns = 8;
  static constexpr float kCell = 80, kBoardX = 320, kBoardY = 40;

  bool launch() override;
  void enterBackground() override;
  void enterForeground() override;

  bool popupOpen() const;
  int boardTaps() const { return boardTaps_; }

 private:
  void buildBoard(engine::Node* parent);
  void openPopup();
  void closePopup(const char* why);

  engine::WeakPtr<engine::Node> popup_;
  engine::WeakPtr<engine::Scene> scene_;
  int boardTaps_ = 0;
};

}  // namespace demo
