/*
 * Builds and runs the dialogs of a castle, from the grey one still to be merged to the one just
 * completed. Each show creates a dialog, initialises it and presents it only if that succeeded.
 * The three that take a castle item work on its castleMaster and hold a reference to it while they
 * are open. Stars, step record and timer are read from that item, and the upgrade dialog keeps
 * reading it every frame, while the completed dialog pays its rewards through the item's board.
 */
#include "merge/dialogs/CastleDialogs.h"

#include <algorithm>
#include <string>

#include "app/MergeGameData.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/sprites/ProgressTimer.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Widgets.h"
#include "framework/Util.h"
#include "merge/board/MergeBoard.h"
#include "merge/items/CastleMergeItem.h"

using engine::Node;
using engine::ui::Text;

namespace {

MergeKind house(int chain, int level) { return MergeKind(MergeItemType::House, chain, level); }
MergeKind tree(int chain, int level) { return MergeKind(MergeItemType::Tree, chain, level); }
// The castle's picture: its kind without the state bits.
MergeKind pictureOf(const CastleMergeItem* castle) {
  return MergeKind(castle->kind.type, castle->kind.index, castle->kind.level);
}
std::string percentText(int magicPercent) { return "+" + pro::Util::getString(magicPercent) + "%"; }
std::string ratio(int a, int b) { return pro::Util::getString(a) + "/" + pro::Util::getString(b); }

// One output row "res<i>" of a panel: its count, and for the tree its picture.
void showOutput(DialogParts& parts, Node* panel, const CastleStepParam& step, int chain) {
  // The order is fixed by the scene's rows: "res1" is gold, "res2" diamonds, "res3" trees. Only
  // the third picture is set here, since it depends on the chain and the tree level.
  const int counts[3] = {step.outputGold, step.outputDiamonds, step.treeCount};
  for (int i = 0; i < 3; ++i) {
    const std::string name = "res" + pro::Util::getString(i + 1);
    Node* res = parts.need(name.c_str(), panel);
    parts.value(parts.need<Text>("lbl_cnt", res), pro::Util::getString(counts[i]));
    Node* img = parts.need("img", res);
    if (i == 2) dialogs::setPicture(img, getItemAtlasUISpriteFrameName(tree(chain, step.treeLevel)));
  }
}

}  // namespace

// ---- CastleUnlockDialog ----

CastleUnlockDialog* CastleUnlockDialog::create() { return createDialog<CastleUnlockDialog>(); }

CastleUnlockDialog* CastleUnlockDialog::show(MergeGameScene* scene, int chain) {
  CastleUnlockDialog* dialog = create();
  if (!dialog || !dialog->initWithDialog(chain, scene)) return nullptr;
  return static_cast<CastleUnlockDialog*>(present(dialog, false));
}

bool CastleUnlockDialog::initWithDialog(int chain, MergeGameScene* scene) {
  // The chain is checked first because it indexes gCastleLevels below, where chain 1 is entry 0.
  if (!isMergeChain(chain)) return false;
  _chain = chain;
  if (!beginDialog(scene, "merge/scene/CleanAlarmDlg.csb", Frame())) return false;
  const int level = gCastleLevels[chain - 1];
  bindClose(_parts.need<engine::ui::Button>("btn_close"));
  for (const char* name : {"1", "2", "3"})
    dialogs::setPicture(_parts.need(name), getItemUISpriteFrameName(house(chain, level - 1)));
  // The name "2" is used again inside "node", so this lookup is confined to that node: it shows
  // the castle itself, one level above the three houses.
  dialogs::setPicture(_parts.need("2", _parts.need("node")),
                      getItemUISpriteFrameName(house(chain, level)));
  _parts.label(_parts.need<Text>("title"), getItemName(house(chain, level)));
  return endDialog();
}

// ---- CastleUpgradeDialog ----

CastleUpgradeDialog* CastleUpgradeDialog::create() { return createDialog<CastleUpgradeDialog>(); }

CastleUpgradeDialog* CastleUpgradeDialog::show(MergeGameScene* scene, CastleMergeItem* castle) {
  CastleUpgradeDialog* dialog = create();
  if (!dialog || !dialog->initWithDialog(castle, scene)) return nullptr;
  return static_cast<CastleUpgradeDialog*>(present(dialog, false));
}

bool CastleUpgradeDialog::initWithDialog(CastleMergeItem* castle, MergeGameScene* scene) {
  if (!castle) return false;
  // Whichever castle item was passed in, the dialog follows its master from here on. _castle holds
  // a reference because update reads the item every frame, for as long as the dialog is open.
  castle = castle->castleMaster();
  _castle = castle;
  if (!beginDialog(scene, "merge/scene/CastleUpgrade.csb", Frame())) return false;
  const int chain = castle->kind.index;
  const CastleParam& param = castle->getCastleParam();
  const CastleStepParam& step = castle->getCastleStepParam();
  bindClose(_parts.need<engine::ui::Button>("btn_close"));
  _parts.value(_parts.need<Text>("lbl_percent"), percentText(step.magicPercent));

  int rest = 0;
  const int stars = castle->getStar(&rest);
  // Bars below the star count are full, the one at it is partly filled and those above are empty.
  // With 1 star, a rest of 30 and starScores[1] = 120, the bars show 100, 25 and 0. With 3 stars
  // no bar is partial, so starScores is not read past its end.
  for (int i = 0; i < 3; ++i) {
    const std::string name = "star" + pro::Util::getString(i + 1);
    auto* star = _parts.need<engine::Sprite>(name.c_str());
    engine::ProgressTimer* bar = CastleMergeItem::replaceByStarBar(star);
    if (!bar) continue;
    float percent = i < stars ? 100.0f : 0.0f;
    if (i == stars)
      percent = static_cast<float>(rest) * 100.0f / static_cast<float>(param.starScores[i]);
    bar->setPercentage(percent);
    _starBars[i] = bar;
  }
  _slider = _parts.need<engine::ui::Slider>("slider");
  _progressText = _parts.need<Text>("lbl_progress");
  if (_slider) _slider->setTouchEnabled(false);  // it shows, it is not dragged
  // At three stars there is no next score to divide by, so the last one is shown as reached, for
  // example "200/200".
  if (stars >= 3) {
    if (_slider) _slider->setPercent(100);
    _parts.value(_progressText, ratio(param.starScores[2], param.starScores[2]));
  } else {
    // Integer division rounds down, so the slider reaches 100 only when rest equals the full
    // score: 119 of 120 gives 99.
    if (_slider) _slider->setPercent(rest * 100 / param.starScores[stars]);
    _parts.value(_progressText, ratio(rest, param.starScores[stars]));
  }

  dialogs::setPicture(_parts.need("img_source"), getItemAtlasUISpriteFrameName(house(chain, 2)));
  dialogs::setPicture(_parts.need("target"), getItemUISpriteFrameName(pictureOf(castle)));
  showOutput(_parts, nullptr, step, chain);
  _parts.label(_parts.need<Text>("text1"), "Upgrade Castle to boost rewards:");
  _parts.label(_parts.need<Text>("text2"), "Rewards will refresh in:");
  _timeText = _parts.need<Text>("lbl_time", _parts.need("timer_bg"));
  auto* buy = _parts.need<engine::ui::Button>("btn_diam");
  _priceText = _parts.need<Text>("label", buy);
  dialogs::bindButton(buy, [this] { onBuy(); });
  _parts.label(_parts.need<Text>("title"), "Castle Upgrade");
  if (!endDialog()) return false;
  // Fills the time and the price before the first frame is drawn; the scheduled updates then keep
  // them current.
  update(0);
  scheduleUpdate();
  return true;
}

void CastleUpgradeDialog::update(float dt) {
  MergeDialog::update(dt);
  // The timer counts up towards the step's outputTime, and the difference is held at 0 once it is
  // passed. With outputTime 300 and timer 179, 121 seconds are left and the price is (121 + 59) /
  // 60 = 3.
  _left = std::max(0, _castle->getCastleStepParam().outputTime - _castle->kind.timer);
  _parts.value(_timeText, pro::Util::getTimeString(_left, true));
  _parts.value(_priceText, pro::Util::getString(priceFor(_left)));
}

void CastleUpgradeDialog::onBuy() {
  // Recomputes the time left, so that the price charged matches the timer at the moment of the
  // tap.
  update(0);
  if (payDiamonds(priceFor(_left))) {
    _castle->forceResult();
    // The diamonds are stored at once; the ready output must outlive a quit as well.
    if (_castle->board) _castle->board->saveState(false);
  }
  close();
}

// ---- CastleStarUpDialog ----

CastleStarUpDialog* CastleStarUpDialog::create() { return createDialog<CastleStarUpDialog>(); }

CastleStarUpDialog* CastleStarUpDialog::show(MergeGameScene* scene, CastleMergeItem* castle,
                                             std::function<void(int)> onClose) {
  CastleStarUpDialog* dialog = create();
  if (!dialog || !dialog->initWithDialog(castle, scene)) return nullptr;
  // Runs after initWithDialog, so listeners registered up to this point are dropped too.
  dialog->_closeListeners.clear();
  dialog->addCloseListener(std::move(onClose));
  return static_cast<CastleStarUpDialog*>(present(dialog, false));
}

bool CastleStarUpDialog::initWithDialog(CastleMergeItem* castle, MergeGameScene* scene) {
  if (!castle) return false;
  _castle = castle->castleMaster();
  if (!beginDialog(scene, "merge/scene/StarUpDlg.csb", Frame())) return false;
  const int stars = _castle->getStar(nullptr);
  // Panel "1" is the state before the new star: a castle now at 2 stars shows 1 there and 2 in
  // panel "2". The lower bound keeps a castle without stars from asking for step -1.
  showPanel("1", std::max(0, stars - 1));
  showPanel("2", stars);
  dialogs::bindContinue(_parts.need<engine::ui::Button>("btn_click"), false, [this] { close(); });
  _parts.label(_parts.need<Text>("title"), "Star up");
  _parts.label(_parts.need<Text>("continue"), "Click to continue");
  return endDialog();
}

void CastleStarUpDialog::showPanel(const char* name, int stars) {
  Node* panel = _parts.need(name);
  if (!panel) return;
  // Step records are indexed by star count, 0 to 3, so three stars use the fourth record and a
  // higher count is held to it.
  const CastleStepParam& step = _castle->getCastleParam().steps[std::min(stars, 3)];
  dialogs::setPicture(_parts.need("target", panel), getItemUISpriteFrameName(pictureOf(_castle.get())));
  for (int i = 0; i < 3; ++i) {
    const std::string star = "star" + pro::Util::getString(i + 1);
    if (Node* s = _parts.need(star.c_str(), panel)) s->setVisible(i < stars);
  }
  showOutput(_parts, panel, step, _castle->kind.index);
  _parts.value(_parts.need<Text>("lbl_percent", panel), percentText(step.magicPercent));
}

// ---- CastleCompletedDialog ----

CastleCompletedDialog* CastleCompletedDialog::create() {
  return createDialog<CastleCompletedDialog>();
}

CastleCompletedDialog* CastleCompletedDialog::show(MergeGameScene* scene, CastleMergeItem* castle) {
  CastleCompletedDialog* dialog = create();
  if (!dialog || !dialog->initWithDialog(scene, castle)) return nullptr;
  return static_cast<CastleCompletedDialog*>(present(dialog, false));
}

bool CastleCompletedDialog::initWithDialog(MergeGameScene* scene, CastleMergeItem* castle) {
  if (!castle) return false;
  _castle = castle->castleMaster();
  if (!beginCelebration(scene, "merge/scene/CastleCompletedDlg.csb", "Completed!", 19))
    return false;
  const char* const names[kParticleCount] = {"p2", "p3", "p4"};
  // A particle file that cannot be read leaves a plain node: the dialog only shows less.
  for (int i = 0; i < kParticleCount; ++i)
    _particles[i] = dynamic_cast<engine::ParticleSystem*>(_parts.need(names[i]));
  dialogs::setPicture(_parts.need("target", _body), getItemUISpriteFrameName(pictureOf(_castle.get())));
  const CastleStepParam& step = _castle->getCastleStepParam();
  // Rows take their places in the order they are added, so gold lands in "reward1", diamonds in
  // "reward2" and energy in "reward3" of the panel for three.
  addRow(MergeBonusType::Gold, step.starGold);
  addRow(MergeBonusType::Diamonds, step.starDiamonds);
  addRow(MergeBonusType::Energy, step.starEnergy);
  showRows(3, false);
  if (!endDialog()) return false;
  _clock = 0;
  _ticks = 0;
  scheduleUpdate();
  // Comes after the last step that can fail, so a dialog that could not be built leaves the
  // building orders as they were.
  MergeGameData::getInstance()->setMakeBuilding(0);  // the building orders start over
  return true;
}

void CastleCompletedDialog::update(float dt) {
  CelebrationDialog::update(dt);
  _clock += dt;
  if (_clock < 1) return;
  // The clock restarts from 0 rather than keeping the excess, so one long frame counts as a single
  // tick. Ticks 1 and 2 restart "p3" and "p4", 3 and 4 restart nothing, and tick 5 comes round to
  // "p2".
  _clock = 0;
  ++_ticks;
  const int i = _ticks % 5;
  if (i < kParticleCount && _particles[i]) _particles[i]->restart();
}

void CastleCompletedDialog::payRow(const BonusRow& row) {
  MergeBoard* board = _castle->board;
  // The castle may no longer be on a board; the reward is then paid by the base class over the
  // scene instead of being lost.
  if (!board) return CelebrationDialog::payRow(row);
  // The board's fly-ins go over its lower layer.
  const engine::Vec2 from =
      row.from ? pro::Util::getWorldPosition(row.from) : engine::Vec2(640, 360);
  switch (row.type) {
    case MergeBonusType::Gold: board->addGoldWithEffect(from, row.amount); break;
    case MergeBonusType::Diamonds: board->addDiamondWithEffect(from, row.amount); break;
    case MergeBonusType::Energy: board->addEnergyWithEffect(from, row.amount); break;
    default: CelebrationDialog::payRow(row); break;
  }
}
