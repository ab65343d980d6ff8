/*
 * Fills a level's status bar with its number, moves, score, stars and targets. initWithLevel has
 * to run first: it finds the nodes and turns the three score goals into a first threshold and two
 * steps, the form the bar and the stars calculate with. Afterwards callers push score and target
 * counts in, while the moves are read from the level. _starsShown remembers how many stars are
 * lit, so each is celebrated once.
 */
#include "match/scene/TargetBar.h"

#include <algorithm>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/sprites/ProgressTimer.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Text.h"
#include "framework/SoundManager.h"
#include "framework/Util.h"
#include "match/board/Level.h"

namespace {

void setText(engine::Node* node, const std::string& text) {
  // The cast gives null for a missing node as well as for one that is not a text, and both are
  // skipped.
  if (auto* label = dynamic_cast<engine::ui::Text*>(node)) label->setString(text);
}

// The share of a band reached, 0 to 1 inside it; a band of no width is full once reached.
float bandShare(int score, int from, int width) {
  if (width <= 0) return score > from ? 1.0f : 0.0f;
  return static_cast<float>(score - from) / static_cast<float>(width);
}

// Where each band of the bar starts, in percent, and how wide it is.
constexpr float kStar1 = 18, kStar2 = 40, kStar3 = 84;
// Equals kStar3 - kStar2, so past the last star the bar keeps the pace of the third band until it
// is full.
constexpr float kBeyond = 44;

}  // namespace

// Maps a score to percent in bands of unequal width. With t1 1000, second step 1000 and third step
// 2000 the stars stand at 1000, 2000 and 4000: a score of 500 gives 9, 1500 gives 29, 3000 gives
// 62 and 4500 gives 95.
float TargetBar::starBarPercent(int score, int t1, int secondStep, int thirdStep) {
  const int t2 = t1 + secondStep, t3 = t2 + thirdStep;
  float p;
  if (score <= t1) {
    // A first goal of 0 would divide by zero, so the bar stays empty instead.
    p = t1 > 0 ? kStar1 * static_cast<float>(score) / static_cast<float>(t1) : 0.0f;
  } else if (score <= t2) {
    p = kStar1 + (kStar2 - kStar1) * bandShare(score, t1, secondStep);
  } else if (score <= t3) {
    p = kStar2 + (kStar3 - kStar2) * bandShare(score, t2, thirdStep);
  } else {
    p = kStar3 + kBeyond * bandShare(score, t3, thirdStep);
  }
  // Needed at both ends: a negative score falls below 0, and the last band runs past 100 after
  // 16/44 of another third step.
  return std::clamp(p, 0.0f, 100.0f);
}

bool TargetBar::initWithLevel(Level* level, engine::Node* node) {
  _level = level;
  _node = node;
  // Goals of 1000, 2000 and 4000 are kept as 1000, 1000 and 2000.
  _firstThreshold = level->_scores[0];
  _secondStep = level->_scores[1] - level->_scores[0];
  _thirdStep = level->_scores[2] - level->_scores[1];
  _starsShown = 0;
  // Having no node is not a failure: the level and thresholds are kept, and the lookups and target
  // setup are skipped.
  if (!node) return true;

  setText(node->child("lbl_level"), "Level " + std::to_string(level->getIndex()));
  _moveLabel = node->child("lbl_move");
  _scoreLabel = node->child("lbl_score");

  // The bar's picture becomes a bar that fills from the left, where the picture stood.
  if (engine::Node* holder = node->child("score_bar")) {
    if (auto* picture = dynamic_cast<engine::Sprite*>(holder->child("sprite"))) {
      // Removing the picture drops its parent's reference; this one keeps it alive until the
      // progress timer has been built from it.
      engine::RefPtr<engine::Sprite> keep(picture);
      const engine::Vec2 at = picture->position();
      picture->removeFromParent();
      _scoreBar = engine::ProgressTimer::create(picture);
      _scoreBar->setMidpoint(engine::Vec2(0, 0));
      _scoreBar->setFillRate(engine::Vec2(1, 0));
      _scoreBar->setPosition(at);
      holder->addChild(_scoreBar);
      _scoreBar->setPercentage(0);
    }
  }

  for (int i = 0; i < 3; ++i) {
    _starUndone[i] = node->child("star_undone" + std::to_string(i + 1));
    _starDone[i] = node->child("star_done" + std::to_string(i + 1));
    if (_starDone[i]) _starDone[i]->setVisible(false);
  }

  // Bounds the count by the slot array, whatever number the level holds.
  _targetCount = std::clamp(static_cast<int>(level->_targetCount), 0, kMaxTargets);
  engine::Node* box = node->child("TargetNodeBox");
  engine::Node* slots[kMaxTargets] = {};
  for (int i = 0; i < kMaxTargets; ++i) {
    slots[i] = box ? box->child("Target" + std::to_string(i + 1)) : nullptr;
    if (!slots[i]) continue;
    if (i < _targetCount) {
      const LevelTarget& t = level->_levelTargets[i];
      _targets[i].initWithType(t.type, t.remaining, false, slots[i]);
    } else {
      slots[i]->setVisible(false);
    }
  }
  // Fewer targets are spread over the box and drawn larger; four keep the file's layout.
  auto place = [&](int i, engine::Vec2 p, float factor) {
    if (!slots[i]) return;
    slots[i]->setPosition(p);
    _targets[i].ajScaleTo(factor);
  };
  if (_targetCount == 1) {
    place(0, {0, 0}, 1.4f);
  } else if (_targetCount == 2) {
    place(0, {0, 85}, 1.4f);
    place(1, {0, -85}, 1.4f);
  } else if (_targetCount == 3) {
    // The second target takes the middle, so y falls in index order: 125, 0, -125.
    place(1, {0, 0}, 1.2f);
    place(0, {0, 125}, 1.2f);
    place(2, {0, -125}, 1.2f);
  }

  setText(_scoreLabel, "0");
  updateMoveTime();
  return true;
}

void TargetBar::updateMoveTime() {
  if (_level) setText(_moveLabel, pro::Util::getString(_level->_remainMoves));
}

void TargetBar::updateTarget(int index, int remaining) {
  if (index >= 0 && index < kMaxTargets) _targets[index].setCount(remaining);
}

void TargetBar::updateScore(int score) {
  setText(_scoreLabel, pro::Util::getCommaString(score, ","));
  if (_scoreBar) _scoreBar->setPercentage(starBarPercent(score, _firstThreshold, _secondStep, _thirdStep));
  const int thresholds[3] = {_firstThreshold, _firstThreshold + _secondStep,
                             _firstThreshold + _secondStep + _thirdStep};
  // In order, so one update past several thresholds lights each star in turn.
  for (int star = 0; star < 3; ++star) {
    // The score must exceed the threshold: with a goal of 1000, exactly 1000 lights nothing and
    // 1001 does. Comparing with _starsShown keeps the order and stops a lit star from playing
    // again on later updates.
    if (score > thresholds[star] && _starsShown == star) {
      pro::SoundManager::playEffectSound(pro::SoundId::ShowStar);
      showStarGainAction(star);
      _starsShown = star + 1;
    }
  }
}

void TargetBar::showStarGainAction(int star) {
  if (star < 0 || star > 2 || !_starDone[star]) return;
  engine::Node* full = _starDone[star];
  engine::Node* empty = _starUndone[star];
  full->setVisible(true);
  // Without an empty star to fly to, the full one stays where it is.
  const engine::Vec2 target = empty ? empty->position() : full->position();
  // The star swells to double size, shrinks, flies to the empty star's place, tilts 30 degrees and
  // back, and settles at 0.45. The steps add up to 2 seconds, after which the sparkle starts.
  full->runAction(engine::Sequence::create(
      engine::ScaleTo::create(0.2f, 2), engine::ScaleTo::create(0.7f, 1), engine::MoveTo::create(0.5f, target),
      engine::Spawn::create(engine::RotateBy::create(0.2f, 30), engine::ScaleTo::create(0.2f, 1.1f)),
      engine::Spawn::create(engine::RotateBy::create(0.2f, -30), engine::ScaleTo::create(0.2f, 1)),
      engine::ScaleTo::create(0.2f, 0.45f), engine::Call::create([empty] {
        if (!empty) return;
        engine::Node* sparkle = pro::Util::loadCsb("effect/efx_score_star_small.csb", "", false);
        if (!sparkle) return;
        const engine::Size s = empty->contentSize();
        // Centred in the empty star's own space, because the sparkle becomes its child. It removes
        // itself after half a second.
        sparkle->setPosition(s.width / 2, s.height / 2);
        empty->addChild(sparkle);
        sparkle->runAction(engine::Sequence::create(engine::Delay::create(0.5f), engine::RemoveSelf::create()));
      })));
}

bool TargetBar::getTargetIcon(int index, engine::Vec2& worldPosition, engine::Size& size) const {
  // Hidden slots beyond the level's target count are refused too. On false both outputs are left
  // untouched.
  if (index < 0 || index >= _targetCount) return false;
  const TargetItem& item = _targets[index];
  if (!item._node || !item._icon) return false;
  worldPosition = pro::Util::getWorldPosition(item._icon->parent());
  size = item.getIconSize();
  return true;
}
