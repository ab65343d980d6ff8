/*
 * Runs a castle's life from its master cell: a seconds timer in kind.timer, a score that getStar()
 * turns into stars, and a parameter record chosen by chain and star count. Public calls made on
 * another part are passed to the master, so state changes in one place. When the timer reaches the
 * record's outputTime a tip appears, and a tap on the tip or the castle pays out and restarts the
 * cycle. Eating a house raises the score, which may enrich later cycles and open the star dialog.
 */
#include "merge/items/CastleMergeItem.h"

#include <cmath>
#include <cstdio>

#include "app/MergeGameData.h"
#include "engine/sprites/ProgressTimer.h"
#include "engine/sprites/Sprite.h"
#include "framework/SoundManager.h"
#include "framework/UITools.h"
#include "framework/Util.h"
#include "merge/board/MergeBoard.h"
#include "merge/items/ItemPanels.h"
#include "merge/scene/MergeGameScene.h"

namespace {

// Turns a chain index counted from 1 into a table row and clamps it: 1 gives row 0, 0 also gives
// row 0, and anything above gMergeChainCount gives the last row.
int chainRow(int32_t index) {
  return index < 1 ? 0 : (index > gMergeChainCount ? gMergeChainCount - 1 : index - 1);
}

}  // namespace

// Falls back to this castle when no master of this type is found, so the result is never null. A
// castle that gets itself back does the work itself, which is what ends the forwarding in the
// methods below.
CastleMergeItem* CastleMergeItem::castleMaster() {
  auto* m = dynamic_cast<CastleMergeItem*>(findMaster());
  return m ? m : this;
}

const CastleMergeItem* CastleMergeItem::castleMaster() const {
  return const_cast<CastleMergeItem*>(this)->castleMaster();
}

void CastleMergeItem::initWithKind(const MergeKind& k, MergeBoard* b) {
  BigMergeItem::initWithKind(k, b);
  score = 0;
  resultTip = nullptr;
  eatingMark = nullptr;
  stars = nullptr;
  for (auto*& bar : starBars) bar = nullptr;
  starsBeforeDrag = 0;
  engine::Node* found = image ? image->child("stars") : nullptr;
  if (!found) return;  // a part cell has no picture
  char name[16];
  for (int i = 0; i < 3; ++i) {
    std::snprintf(name, sizeof name, "star%d", i + 1);
    auto* star = dynamic_cast<engine::Sprite*>(found->child(name));
    if (engine::ProgressTimer* bar = replaceByStarBar(star)) starBars[i] = bar;
  }
  // Drawn above the items, on the panel layer.
  // Hidden until the castle lives on the board: a flying piece shows none.
  stars = found;
  stars->setVisible(false);
  // The parent may hold the last reference, so this one carries the node across from the picture
  // to the board's panel layer.
  engine::RefPtr<engine::Node> keep(stars);
  stars->removeFromParent();
  if (board) board->addItemUI(this, stars);
}

engine::ProgressTimer* CastleMergeItem::replaceByStarBar(engine::Sprite* star) {
  engine::Node* parent = star ? star->parent() : nullptr;
  if (!parent) return nullptr;
  engine::ProgressTimer* bar = engine::ProgressTimer::create(star);
  if (!bar) return nullptr;
  bar->setMidpoint(engine::Vec2(0.5f, 0));
  bar->setFillRate(engine::Vec2(0, 1));  // fills from the bottom up
  // Place, scale and draw order are copied while the star is still in the tree, and the star is
  // removed only once the bar has joined its parent. The early returns above leave the star
  // untouched.
  bar->setPosition(star->position());
  bar->setScale(star->scaleX(), star->scaleY());
  parent->addChild(bar, star->localZOrder());
  star->removeFromParent();
  return bar;
}

const CastleParam& CastleMergeItem::getCastleParam() const {
  return gCastleParams[chainRow(castleMaster()->kind.index)];
}

// Each entry of starScores is the cost of that one star, not a running total. With costs 10, 20
// and 30, a score of 35 pays 10 and 20, giving 2 stars and a rest of 5. Called on a part, it
// returns the master's stars but leaves rest unwritten, so callers that need the remainder must
// ask the master.
int CastleMergeItem::getStar(int* rest) const {
  const CastleMergeItem* m = castleMaster();
  const CastleParam& p = getCastleParam();
  int s = 0;
  int left = m->score;
  while (s < 3 && left >= p.starScores[s]) left -= p.starScores[s++];
  if (rest && m == this) *rest = left;
  return s;
}

const CastleStepParam& CastleMergeItem::getCastleStepParam() const {
  // The star count runs from 0 to 3, so steps needs a record for each of those four values.
  return getCastleParam().steps[getStar(nullptr)];
}

int32_t CastleMergeItem::getScore() const { return castleMaster()->score; }

void CastleMergeItem::setScore(int32_t s) { castleMaster()->score = s; }

bool CastleMergeItem::isActive() const { return castleMaster()->kind.extra > 0; }

void CastleMergeItem::setActive(bool on) {
  CastleMergeItem* m = castleMaster();
  if (m != this) return m->setActive(on);
  setBlackwhite(this, !on);
  if (on) {
    for (engine::ProgressTimer* bar : starBars) setBlackwhiteSelf(bar, false);
    // Only 0 becomes 1; a larger value is kept. Switching off changes the look alone and leaves
    // kind.extra as it is, so isActive() does not follow from that call.
    if (kind.extra == 0) kind.extra = 1;
    pro::SoundManager::playEffectSound(pro::SoundId::BuildXp);
  }
  refreshStars();
}

void CastleMergeItem::refreshStars() {
  CastleMergeItem* m = castleMaster();
  if (m != this) return m->refreshStars();
  engine::Node* p1 = image ? image->child("particle1") : nullptr;
  engine::Node* p2 = image ? image->child("particle2") : nullptr;
  const bool on = isActive();
  if (stars) stars->setVisible(on);
  if (p1) p1->setVisible(on);
  if (p2) p2->setVisible(on);
  if (!on) return;
  int rest = 0;
  const int s = getStar(&rest);
  const CastleParam& p = getCastleParam();
  for (int i = 0; i < 3; ++i) {
    float percent = i < s ? 100.0f : 0.0f;
    // The star being earned shows its share: a rest of 5 towards a cost of 20 fills it to 25
    // percent. With three stars no index matches, and all the bars stay at 100.
    if (i == s) percent = static_cast<float>(rest) * 100.0f / static_cast<float>(p.starScores[i]);
    if (starBars[i]) starBars[i]->setPercentage(percent);
  }
  if (board) board->notifyCastleStar(kind.index, s);
}

void CastleMergeItem::placeStars() {
  if (stars && board) board->placeItemUI(this, stars);
}

void CastleMergeItem::onStartLife() {
  if (!isMaster()) return;
  if (!isActive()) setActive(false);
  // onUpdate() returns early once the timer is full, so a castle that starts its life with a
  // finished cycle has to get its tip here.
  if (isActive() && kind.timer >= getCastleStepParam().outputTime) showResultTip(true);
  refreshStars();
  onUpdate(0);
}

bool CastleMergeItem::onUpdate(float dt) {
  if (!isMaster()) return false;
  placeStars();
  const int outputTime = getCastleStepParam().outputTime;
  // A full timer stands still until emitResultItems() sets it back to 0, so uncollected output
  // does not pile up.
  if (!isActive() || kind.timer >= outputTime) return false;
  if (takeWholeSeconds(dt) == 0) return false;
  if (kind.timer >= outputTime) {
    kind.timer = outputTime;  // a long time away ends one cycle, not several
    showResultTip(true);
  }
  return true;
}

void CastleMergeItem::showResultTip(bool show) {
  CastleMergeItem* m = castleMaster();
  if (m != this) return m->showResultTip(show);
  if (!show) {
    if (resultTip) resultTip->setVisible(false);
    return;
  }
  if (!showTip(resultTip)) return;
  resultTip->setIcon(MergeKind(MergeItemType::Tree, kind.index, 1));
  resultTip->clickCallback = [this] {
    // Keeps the castle alive through the payout and the save, both of which use its members
    // afterwards.
    engine::RefPtr<CastleMergeItem> keep(this);
    resultTip->setVisible(false);
    emitResultItems();
    if (board) board->saveState(false);
  };
}

bool CastleMergeItem::onClick() {
  CastleMergeItem* m = castleMaster();
  if (m != this) return m->onClick();
  pro::SoundManager::playEffectSound(pro::SoundId::TileClick);
  playClickAnim();
  MergeGameScene* scene = sceneOfItem(this);
  if (!isActive()) {
    if (scene) scene->showCastleUnlockDlg(kind.index);
    return false;
  }
  // Three cases by state: a grey castle offers the unlock dialog, a running one the upgrade
  // dialog, and a full one pays out. Only the payout returns true.
  if (kind.timer < getCastleStepParam().outputTime) {
    if (scene) scene->showCastleUpgradeDlg(this);
    return false;
  }
  showResultTip(false);
  emitResultItems();
  return true;
}

void CastleMergeItem::emitResultItems() {
  CastleMergeItem* m = castleMaster();
  if (m != this) return m->emitResultItems();
  if (!board) return;
  engine::RefPtr<CastleMergeItem> keep(this);
  const CastleStepParam p = getCastleStepParam();
  // The cycle restarts before anything is paid, so code reached from the payout no longer sees a
  // full timer and cannot collect the same output twice.
  kind.timer = 0;
  timeFraction = 0;
  const engine::Vec2 from = board->getCellWorldPos(row, col);
  board->addGoldWithEffect(from, p.outputGold);
  board->addDiamondWithEffect(from, p.outputDiamonds);
  pro::List<MergeKind> trees;
  for (int i = 0; i < p.treeCount; ++i) trees.add(MergeKind(MergeItemType::Tree, kind.index, p.treeLevel));
  emitNewItems(trees, false, nullptr);
}

void CastleMergeItem::forceResult() {
  CastleMergeItem* m = castleMaster();
  if (m != this) return m->forceResult();
  // Filling the timer, not just showing the tip, lets a tap on the castle itself collect as well.
  kind.timer = getCastleStepParam().outputTime;
  showResultTip(true);
}

void CastleMergeItem::showEatingState(bool show) {
  CastleMergeItem* m = castleMaster();
  if (m != this) return m->showEatingState(show);
  if (eatingMark) eatingMark->setVisible(false);
  if (!show) return;
  // The mark is loaded at the first show and then reused, hidden and shown; a failed load is tried
  // again at the next show.
  if (!eatingMark) {
    eatingMark = pro::Util::loadCsb("merge/effects/castle_prompt.csb", "", true);
    if (!eatingMark) return;
    if (board) eatingMark->setScale(board->pictureScale.x, board->pictureScale.y);
    addChild(eatingMark, 1);
  }
  eatingMark->setVisible(true);
}

void CastleMergeItem::onEat(int level) {
  CastleMergeItem* m = castleMaster();
  if (m != this) return m->onEat(level);
  const int old = getStar(nullptr);
  if (old < 3) {
    // A level-1 house adds 1, level 2 adds 3 and level 3 adds 9. At three stars the score stops
    // growing, but the eating mark is still hidden below.
    score += static_cast<int32_t>(std::pow(3.0, level - 1));
    const int now = getStar(nullptr);
    if (now > old) {
      // One dialog and the final record's percent, however many stars the score jumped.
      pro::SoundManager::playEffectSound(pro::SoundId::BuildLevelup);
      MergeGameData::getInstance()->addMagicPercent(getCastleParam().steps[now].magicPercent);
      // Captured by the dialog's callback, so the castle object stays valid even if it leaves the
      // board while the dialog is open.
      engine::RefPtr<CastleMergeItem> held(this);
      if (MergeGameScene* scene = sceneOfItem(this))
        scene->showCastleStarUpDlg(this, [held](int) {
          // A castle no longer on the board has no board to pay through.
          if (held->parent()) held->applyStarUpBonus();
        });
    }
  }
  showEatingState(false);
  refreshStars();
}

void CastleMergeItem::applyStarUpBonus() {
  CastleMergeItem* m = castleMaster();
  if (m != this) return m->applyStarUpBonus();
  if (!board) return;
  // Read when the dialog calls back, so the bonus belongs to the star count at that moment.
  const CastleStepParam& p = getCastleStepParam();
  const engine::Vec2 from = board->getCellWorldPos(row, col);
  board->addGoldWithEffect(from, p.starGold);
  board->addDiamondWithEffect(from, p.starDiamonds);
  board->addEnergyWithEffect(from, p.starEnergy);
}

void CastleMergeItem::onStartMoving() {
  CastleMergeItem* m = castleMaster();
  if (m != this) return m->onStartMoving();
  if (!stars) return;
  // Only the first start of a drag is recorded. A repeated start would find the stars already
  // hidden by the line below and store 1, and they would stay hidden after the drop.
  if (starsBeforeDrag == 0) starsBeforeDrag = stars->isVisible() ? 2 : 1;
  stars->setVisible(false);
}

void CastleMergeItem::onEndMoving() {
  CastleMergeItem* m = castleMaster();
  if (m != this) return m->onEndMoving();
  if (!stars) return;
  // An end without a recorded start leaves the visibility alone. The stars are then placed again,
  // since the castle may have moved.
  if (starsBeforeDrag != 0) stars->setVisible(starsBeforeDrag == 2);
  starsBeforeDrag = 0;
  placeStars();
}

void CastleMergeItem::onBeforeDestroy() {
  BigMergeItem::onBeforeDestroy();
  if (stars) stars->removeFromParent();
  // Cleared so that later calls to refreshStars(), placeStars() or the drag methods skip the
  // removed node.
  stars = nullptr;
}
