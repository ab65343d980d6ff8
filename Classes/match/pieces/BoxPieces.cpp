/*
 * Decides what one hit does to jars, boxes, letters and bears, and returns the outcome as a float:
 * kRemovalDelay when the piece goes, kSurvives when it stays. Layered pieces keep their remaining
 * layers in _kind.variant, which peelLayer lowers by one per hit. Sound and particles are started
 * before the result is returned.
 */
#include "match/pieces/BoxPieces.h"

#include "engine/sprites/Sprite.h"
#include "framework/MatchConstants.h"
#include "framework/SoundManager.h"
#include "match/board/IMatchBoard.h"
#include "match/pieces/PieceHelpers.h"

using pieces::numbered;
using pro::SoundId;
using pro::SoundManager;

namespace {

// The break texture of a coloured jar or box: "nor" replaced by colour - 1.
std::string colourTexture(const char* stem, CandyColor colour) {
  // Colour 3 with "par_jar_" gives par_jar_2.png; values outside 1 to 6 keep "nor".
  const int c = static_cast<int>(colour);
  return std::string("images/particlePieces/") + stem + (c >= 1 && c <= 6 ? std::to_string(c - 1) : "nor") + ".png";
}

}  // namespace

// A larger divisor passes a smaller size; without a board nothing is shown.
void LayeredCandySprite::scatter(const std::string& texture, float divisor) {
  if (_board) pieces::showDieParticle(_board, position(), texture, gMatchDefCellSize.width / divisor);
}

// The variant drops before updateImage, so the picture is rebuilt from the new count; at 0 nothing
// changes.
bool LayeredCandySprite::peelLayer() {
  if (_kind.variant < 1) return false;
  --_kind.variant;
  updateImage();
  return true;
}

float JarCandySprite::destroyByFunction(int, ExplosionReason, bool, bool, CandyColor) {
  SoundManager::playEffectSound(SoundId::BreakJar);
  scatter(colourTexture("par_jar_", _kind.color), 75);
  return kRemovalDelay;
}

float ColorBoxCandySprite::destroyByFunction(int, ExplosionReason, bool, bool, CandyColor) {
  SoundManager::playEffectSound(SoundId::BreakBox);
  scatter(colourTexture("par_box_", _kind.color), 60);
  return kRemovalDelay;
}

float WoodenBoxCandySprite::destroyByFunction(int, ExplosionReason, bool, bool, CandyColor) {
  SoundManager::playEffectSound(SoundId::BreakBox);
  scatter("images/particlePieces/par_box_nor.png", 60);
  // Variant 3 takes three hits: 3 to 2, 2 to 1, then removal at 1.
  if (_kind.variant < 2) return kRemovalDelay;
  peelLayer();
  return kSurvives;
}

float LetterCandySprite::destroyByFunction(int, ExplosionReason, bool, bool, CandyColor) {
  if (_kind.variant < 1) return kRemovalDelay;
  SoundManager::playEffectSound(SoundId::BreakOpenableBox);
  // Must precede peelLayer, so the texture number is that of the layer being broken.
  scatter(numbered("images/particlePieces/letter%d.png", _kind.variant), 75);
  peelLayer();
  // Tested after peeling: 2 becomes 1 and survives, 1 becomes 0 and goes on the same hit.
  return _kind.variant > 0 ? kSurvives : kRemovalDelay;
}

float IronBoxCandySprite::destroyByFunction(int, ExplosionReason, bool, bool, CandyColor) {
  SoundManager::playEffectSound(SoundId::BreakMBox);
  return kRemovalDelay;
}

float BearCandySprite::destroyByFunction(int, ExplosionReason, bool, bool, CandyColor) {
  SoundManager::playEffectSound(SoundId::BreakOpenableBox);
  if (_kind.variant >= 2) {
    peelLayer();
    return kSurvives;
  }
  // The whole bear is what flies to the target icon.
  _frameName = "images/plist/img_candy/bear.png";
  if (auto* sprite = dynamic_cast<engine::Sprite*>(_image.get())) sprite->setFrameName(_frameName);
  return kRemovalDelay;
}
