#include "match/pieces/CandyPieces.h"

#include <string>

#include "engine/sprites/Sprite.h"

void PlaneCandySprite::updateImage() {
  CandySprite::updateImage();
  engine::Node* image = getImage();
  auto* body = image ? dynamic_cast<engine::Sprite*>(image->childAt("body/body")) : nullptr;
  if (body)
    body->setFrameName("images/plist/img_candy/plane" + std::to_string(static_cast<int>(_kind.color)) + ".png");
}
