#pragma once
// Multi-cell pieces and collectables on a real board and play layer: level codes for placing
// them, hits with a chosen explosion id, the HUD their collectables fly on and what flies.
#include <string>
#include <vector>

#include "engine/audio/NullAudio.h"
#include "framework/ProMath.h"
#include "framework/SoundManager.h"
#include "match/MatchBoardFixture.h"

namespace matchtest {

// A level's piece code: its id, colour and variant.
constexpr uint32_t pieceCode(int id, int colour = 0, int variant = 0) {
  return static_cast<uint32_t>(id) | static_cast<uint32_t>(colour) << 8 | static_cast<uint32_t>(variant) << 24;
}

class PieceKitTest : public MatchBoardTest {
 protected:
  void SetUp() override {
    MatchBoardTest::SetUp();
    pro::Math::seed(7);
    pro::SoundManager::reset();
    pro::SoundManager::init(pro::gMusicCount, pro::gszMusicFilenames, pro::gSoundCount, pro::gszSoundFilenames);
  }
  void TearDown() override {
    pro::SoundManager::reset();
    MatchBoardTest::TearDown();
  }
  // The background board with pieces at squares, the HUD beside the layer so that
  // collectables fly.
  void drawWith(const std::vector<std::pair<pro::IntVec2, uint32_t>>& pieces, const std::string& layout2 = "[]") {
    BoardDraft draft = drawBoard({});
    for (const auto& [at, code] : pieces) draft.layout[at.x][at.y] = code;
    draft.layout2 = layout2;
    drawDraft(draft);
    layer->parent()->addChild(scene->_hud.get(), 5);
  }
  static void hit(CandySprite* piece, int uid, ExplosionReason reason = ExplosionReason::Bomb,
                  CandyColor colour = CandyColor::None) {
    piece->destroy(uid, reason, 0, false, pro::TDirection::None, colour, pro::TDirection::Left);
  }
  // Kinds of the pieces now flying to the target bar.
  std::vector<CandyKind> flying() const {
    std::vector<CandyKind> kinds;
    for (const auto& child : scene->_hud->children())
      if (auto* p = dynamic_cast<CandySprite*>(child.get())) kinds.push_back(p->getKind());
    return kinds;
  }
  int sounds(pro::SoundId id) const {
    const std::string file = pro::gszSoundFilenames[static_cast<int>(id)];
    int n = 0;
    for (const auto& call : h->audio().calls()) n += call.operation == "playEffect" && call.file == file;
    return n;
  }
  int remaining(int target = 0) const { return level->_levelTargets[target].remaining; }
};

}  // namespace matchtest
