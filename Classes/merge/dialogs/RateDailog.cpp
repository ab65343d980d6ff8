/*
 * Decides when the rating prompt is due, builds it over the merge scene and handles its buttons.
 * show() creates the prompt, lets initWithScene() load and bind the layout, and hands it to the
 * popup base, which gets its start position and slide actions from the overrides at the end.
 * Whether gold is due is settled once while building and kept in _reward, so the label and the
 * payment in rate() agree. A broken layout ends the opening before the loaded tree is attached.
 */
#include "merge/dialogs/RateDailog.h"

#include "app/GameData.h"
#include "bridge/NuboBridge.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Ease.h"
#include "engine/scene/Director.h"
#include "engine/base/Log.h"
#include "engine/ui/Widgets.h"
#include "framework/ScaledLayer.h"
#include "framework/SoundManager.h"
#include "framework/UITools.h"
#include "framework/Util.h"
#include "merge/scene/MergeGameScene.h"

using engine::Director;
using engine::Node;
using engine::ui::Widget;

namespace {

constexpr const char* kFile = "dialog/RateDlg.csb";
constexpr float kSlideTime = 0.25f;
constexpr int kDialogZ = 100;

float windowHeight() { return Director::instance().winSize().height; }

// Sound 51 and the action at once.
void bindTap(Widget* button, std::function<void()> action) {
  if (!button) return;
  button->onClick([action](engine::Ref*) {
    pro::SoundManager::playEffectSound(pro::SoundId::ClickButton);
    action();
  });
}

}  // namespace

bool RateDailog::isDue(int topLevel, int lastLevel, int64_t days, bool rated) {
  // Below the first level nothing else counts. From there either the level gap or the days
  // suffice: at top level 60 with the last prompt at 10 the gap is 50, so it is due on day 0; at
  // level 30 an unrated player waits 7 days and a rated one 14.
  if (topLevel < kFromLevel) return false;
  const bool byDays = rated ? days >= kDaysRated : days >= kDaysUnrated;
  return topLevel - lastLevel >= kLevelGap || byDays;
}

bool RateDailog::isDue(const GameData& game) {
  return isDue(game.topLevel.load(), game.getLastRateLevelId(), game.getLastRateAbsDays(),
               game.isRateClickOk());
}

RateDailog* RateDailog::show(MergeGameScene* scene) {
  if (!scene) return nullptr;
  auto* dialog = engine::create<RateDailog>();
  if (!dialog || !dialog->initWithScene(scene)) return nullptr;
  // The base is named in full because the static show() of this class hides the inherited one.
  dialog->pro::Popup::show(scene, kDialogZ);
  return dialog;
}

bool RateDailog::initWithScene(MergeGameScene* scene) {
  if (!initWithMask(false, engine::Rgba(0, 0, 0, 180))) return false;
  _scene = scene;
  Node* root = pro::Util::loadCsb(kFile);
  Node* ui = root ? pro::Util::getChildByName(root, "ui") : nullptr;
  if (ui) {
    _closeButton = dynamic_cast<Widget*>(pro::Util::getChildByName(ui, "btn_close"));
    _rateButton = dynamic_cast<Widget*>(pro::Util::getChildByName(ui, "btn_rate"));
  }
  auto* rewardText = ui ? dynamic_cast<engine::ui::Text*>(pro::Util::getChildByName(ui, "rewardNode"))
                        : nullptr;
  // A non-null reward text also proves that root and ui exist, so the code below uses both
  // untested.
  if (!_closeButton || !_rateButton || !rewardText) {
    engine::log::error("dialog: %s lacks its buttons or reward; not opened", kFile);
    return false;
  }
  addChild(root);
  pro::ScaledLayer::adjustNodeScale(ui, pro::ScaleMode::Fit);
  // The mascot stands on the root's own "Node_1" where the file has one.
  Node* spot = nullptr;
  // Direct children are searched, root's before ui's, and the first match is kept.
  for (Node* c : {root, ui})
    for (const auto& child : c->children())
      if (!spot && child->name() == "Node_1") spot = child.get();
  if (spot) UITools::addSpine(spot, "idle", true);

  rewardText->setString("+" + pro::Util::getString(kReward));
  const GameData* game = GameData::getInstance();
  _reward = game->topLevel.load() >= kRewardFromLevel && !game->isRateClickOk();
  rewardText->setVisible(_reward);

  bindTap(_rateButton, [this] { rate(); });
  if (auto* no = dynamic_cast<Widget*>(pro::Util::getChildByName(ui, "btn_no")))
    bindTap(no, [this] { close(); });
  bindTap(_closeButton, [this] { close(); });
  return true;
}

void RateDailog::rate() {
  GameData* game = GameData::getInstance();
  game->clickRateOk();
  NuboBridge::rateApp();
  close();
  if (_scene && _reward) game->plusCoin(kReward);
}

// Starts one window height low; the show action moves up by the same height, so the two cancel and
// the prompt rests at the origin.
void RateDailog::onBeforeShow() { setPosition(engine::Vec2(0, -windowHeight())); }

engine::FiniteTimeAction* RateDailog::getDefaultShowAction() {
  return engine::Ease::create(engine::EaseKind::BounceIn,
                              engine::MoveBy::create(kSlideTime, engine::Vec2(0, windowHeight())));
}

engine::FiniteTimeAction* RateDailog::getDefaultCloseAction() {
  return engine::Ease::create(engine::EaseKind::BounceOut,
                              engine::MoveBy::create(kSlideTime, engine::Vec2(0, -windowHeight())));
}
