#pragma once
// The win popup: level, score, bonus, the player's top animal cheering and seven face-down
// cards over merge items. Two picks, then it closes by itself after a second.
#include "framework/List.h"
#include "match/scene/MatchDialog.h"
#include "merge/board/MergeKind.h"

class GameWinDialog2 : public MatchDialog {
 public:
  static constexpr int kCards = 7;
  static constexpr int kPicks = 2;
  static constexpr float kCloseDelay = 1.0f;
  static constexpr float kFlipTime = 0.15f;

  static GameWinDialog2* create();
  // Deals the cards from offered (at least seven kinds), removing each dealt kind.
  bool initWithLevel(Level* level, pro::List<MergeKind>& offered);
  // The picked kinds, in pick order.
  void getSelectedItems(pro::List<MergeKind>& out) const;
  // What a tap on card k does.
  void pick(int k);
  // The cheering animation of an animal number (1 to 11); 0 cheers as the first.
  static const char* animalAnimation(int animal);

  Level* _level = nullptr;
  engine::Node* _cards[kCards] = {};
  MergeKind _kinds[kCards];
  pro::List<int> _picks;
};
