/*
 * Runs one level from curtain to curtain. init resets the current level and builds background,
 * bars, booster buttons and play layer; once the curtain is open the play layer starts the level
 * and update begins to watch for its end. The flags in GameState steer the flow: popups hold play
 * with _isPaused, and update acts on _isEnded only when neither a pause nor bonus time is on. Each
 * way out goes through endGame or restartGame, where _leaving lets only the first through. Booster
 * use is a small state machine kept in _activeBooster and _boosterState.
 */
#include "match/scene/GamePlayScene.h"

#include <cstdio>

#include "app/BoosterManager.h"
#include "app/GameApplication.h"
#include "app/GameData.h"
#include "app/MergeGameData.h"
#include "bridge/NuboBridge.h"
#include "bridge/RewardSeam.h"
#include "bridge/RewardVideoCode.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/render/Texture.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Widget.h"
#include "framework/GameState.h"
#include "framework/LevelManager.h"
#include "framework/ProMath.h"
#include "framework/SoundManager.h"
#include "framework/TouchTrail.h"
#include "framework/Util.h"
#include "match/board/Level.h"
#include "match/pieces/CandySprite.h"
#include "match/scene/BoosterBuyDialog.h"
#include "match/scene/BoosterExplainDialog.h"
#include "match/scene/GameLoseDialog.h"
#include "match/scene/GamePauseDialog.h"
#include "match/scene/GameWinDialog2.h"
#include "match/scene/LevelTaskDialog.h"
#include "match/scene/MatchGameLayer.h"
#include "match/scene/OutOfMoveDialog.h"
#include "match/scene/StreakEndDialog.h"
#include "match/scene/TutorialDialog.h"
#include "match/scene/TutorialManager.h"
#include "merge/scene/MergeGameScene.h"

using engine::Director;

namespace {
constexpr int kUmStart = 0, kUmWin = 1, kUmLoss = 2;
constexpr int kRetriesBeforeEasing = 7;
constexpr int kContinueMoves = 5;
// The middle of a 1280 x 720 design area.
constexpr engine::Vec2 kMatchCenter{640, 360};
}  // namespace

engine::Scene* GamePlayScene::createScene() {
  // Null when there is no playable current level, so callers must test the result.
  GamePlayScene* layer = create();
  if (!layer) return nullptr;
  engine::Scene* scene = engine::Scene::create();
  scene->addChild(layer);
  return scene;
}

GamePlayScene* GamePlayScene::create() {
  auto* layer = new GamePlayScene();
  if (!layer->init()) {
    // Deleted directly because autorelease has not been called yet. The destructor then runs on a
    // half-built layer, which onDestroy allows for through _listenersSet.
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

std::string GamePlayScene::backgroundFor(int levelNumber) {
  char name[48];
  // Five pictures change every 20 levels and repeat every 100: level 45 gives 45 / 20 + 1 = 3,
  // level 99 gives 5 and level 100 gives 1 again.
  std::snprintf(name, sizeof name, "images/background/bg_%d.jpg", (levelNumber % 100) / 20 + 1);
  return name;
}

GamePlayScene::~GamePlayScene() {
  onDestroy();
  engine::TextureCache::instance().removeUnused();
}

bool GamePlayScene::init() {
  _level = currentLevel();
  if (!_level || !_level->isPlayable()) {
    engine::log::error("level scene: no playable current level");
    return false;
  }
  if (!pro::ScaledLayer::init()) return false;
  // Play counts as paused until startLevel's callback clears the flag, so nothing runs under the
  // curtain or the level goal.
  GameState::_isPaused = true;
  GameState::_isEnded = false;
  GameState::_isBonusTime = false;
  _levelManager = s_NormalLevelManager.load(std::memory_order_acquire);
  _level->reset();
  GameData* data = GameData::getInstance();
  if (_level->getIndex() == data->topLevel.load()) {
    data->plusTopLevelRetryCount();
    // The count is raised first and then compared, so easing begins when it reaches 8. Only the
    // player's top level is counted; replaying another level never eases it here.
    if (data->topLevelRetryCount > kRetriesBeforeEasing) {
      _easedWith = data->topLevelRetryCount;
      _level->adjustDifficulty(_easedWith);
    }
  }
  NuboBridge::sendUMEvent(_level->getIndex(), kUmStart);
  createChilds();
  _curtain.init(this, kCurtainZ);
  return true;
}

void GamePlayScene::createChilds() {
  engine::RefPtr<engine::Node> file(engine::SceneFile::load("dialog/GameScene.csb"));
  if (!file) engine::log::error("level scene: \"dialog/GameScene.csb\" unreadable");
  // Moves a node out of the loaded file. The retain keeps it alive while it has no parent, and the
  // autorelease balances that retain later, so the caller must add the node to a parent straight
  // away or lose it. Gives null when the file or the name is missing.
  auto take = [&](const char* name) -> engine::Node* {
    engine::Node* node = file ? file->child(name) : nullptr;
    if (node) {
      node->retain();
      node->removeFromParent(false);
      node->autorelease();
    }
    return node;
  };
  if (auto* bg = dynamic_cast<engine::Sprite*>(take("bg"))) {
    bg->setTexture(backgroundFor(_level->getIndex()));
    addChild(bg, 0);
  }
  const engine::Size win = Director::instance().winSize();
  // At order 1 the mask lies above the background at 0 and below the play layer at 2, so aiming a
  // booster dims the background and leaves the board bright.
  _boosterMask = engine::ColorLayer::create(engine::Rgba{0, 0, 0, 150}, win.width, win.height);
  _boosterMask->setVisible(false);
  addChild(_boosterMask, 1);

  _topBarNode = take("top_bar");
  if (_topBarNode) {
    addChildLayout(_topBarNode, pro::ScaleMode::Fit, _topBarNode->position(), pro::VerticalAnchor::Center,
                   pro::HorizontalAnchor::Left, kBarZ);
    _targetBar.initWithLevel(_level, _topBarNode);
  }
  TargetBar* bar = &_targetBar;
  _level->_targetListener = [bar](int index, int remaining) { bar->updateTarget(index, remaining); };
  _level->_remainListener = [this, bar](int remaining) {
    bar->updateMoveTime();
    // Type 0 matches no button, so this ends the hint pulse when four or more moves remain, as
    // after a continue has added some.
    if (remaining >= 4) showBoosterHint(0);
  };
  _level->_scoreListener = [bar](int score) { bar->updateScore(score); };

  _bottomBarNode = take("bottom_bar");
  if (_bottomBarNode) {
    addChildLayout(_bottomBarNode, pro::ScaleMode::Stretch, _bottomBarNode->position(),
                   pro::VerticalAnchor::Center, pro::HorizontalAnchor::Right, kBarZ);
  }
  GameData* data = GameData::getInstance();
  BoosterManager* boosters = BoosterManager::getInstance();
  for (int i = 0; i < 4; ++i) {
    engine::Node* node =
        _bottomBarNode ? _bottomBarNode->child("booster" + std::to_string(i + 1)) : nullptr;
    // Must come before initWithType, which records the node's scale as the base of the hint pulse.
    if (node) adjustNodeScale(node, pro::ScaleMode::Fit);
    const BoosterType type = boosters->getInGameItemType(i);
    BoosterItem* item = &_boosterItems[i];
    item->initWithType(type, node);
    // _playLayer is created further down; the lambda reads it at tap time, and while it is null
    // taps are refused.
    item->_tapTest = [this](BoosterItem*) { return _playLayer && _playLayer->canUseBooster(0); };
    item->_selectionRequest = [this](BoosterItem* b, bool selected) { return onBoosterRequest(b, selected); };
    data->boosterListeners[static_cast<int>(type)] = [item] { item->refresh(); };
  }
  // Tells onDestroy that GameData now holds pointers into _boosterItems.
  _listenersSet = true;
  engine::Node* setting = _bottomBarNode ? _bottomBarNode->child("btn_setting") : nullptr;
  if (auto* button = dynamic_cast<engine::ui::Widget*>(setting)) {
    adjustNodeScale(button, pro::ScaleMode::Fit);
    button->onClick([this, button](engine::Ref*) {
      pro::SoundManager::playEffectSound(pro::SoundId::ClickButton);
      pro::Util::doButtonClick(button, [this] {
        // Tested inside the callback, so it judges the state at the moment the click is carried
        // out and not when the finger came down.
        if (GameState::_isPaused || _leaving) return;
        pauseGame(true);
        showPauseDlg();
      });
    });
  }
  _skipButton = take("btn_skip");
  if (_skipButton) {
    addChildLayout(_skipButton, pro::ScaleMode::Stretch, _skipButton->position(), pro::VerticalAnchor::Center,
                   pro::HorizontalAnchor::Center, kBarZ);
    _skipButton->setVisible(false);
    if (auto* button = dynamic_cast<engine::ui::Widget*>(_skipButton))
      button->onClick([this](engine::Ref*) {
        if (!GameState::_isBonusTime || !_playLayer) return;
        // Hidden before the bonus is ended, so a second tap cannot ask for it again.
        _skipButton->setVisible(false);
        _playLayer->endBonusTime(true);
      });
  }
  _playLayer = MatchGameLayer::create(_level, this);
  if (_playLayer) {
    addChildLayout(_playLayer, pro::ScaleMode::Fit, kMatchCenter, pro::VerticalAnchor::Center,
                   pro::HorizontalAnchor::Center, 2);
  } else {
    engine::log::error("level scene: level %d has no board to play", _level->getIndex());
  }
  // showEffect adds to this node without a null test, so it has to exist before an effect is
  // shown.
  _hudEffectLayer = engine::Node::create();
  addChild(_hudEffectLayer, kHudEffectZ);
}

void GamePlayScene::onEnterTransitionDidFinish() {
  pro::ScaledLayer::onEnterTransitionDidFinish();
  // The method can run again when this scene returns to the top of the stack; the curtain and the
  // level start belong to the first entry only.
  if (_entered) return;
  _entered = true;
  pro::SoundManager::playBgMusic(1);
  _curtain.reset();
  // Strict order: the curtain opens, then keys and the touch trail become active, then the play
  // layer starts the level. Before that the back key has no listener here.
  _curtain.open([this] {
    if (!_keyListener) {
      _keyListener = engine::KeyListener::create();
      _keyListener->onReleased = [this](engine::KeyCode key, engine::Event* event) { onKeyReleased(key, event); };
      Director::instance().events().addListener(_keyListener.get(), this);
    }
    processTouchScreen(this, kTrailZ);
    if (!_playLayer) return;
    _playLayer->startLevel([this] {
      GameState::_isPaused = false;
      GameState::_isEnded = false;
      GameState::_isBonusTime = false;
      // Scheduled only now, so update cannot judge the level before play has begun.
      scheduleUpdate();
    });
  });
}

void GamePlayScene::onExit() {
  // The kept video handler calls into this scene: it must not outlive it.
  RewardSeam::drop(RewardVideoCode::Move5);
  pro::ScaledLayer::onExit();
}

void GamePlayScene::update(float) {
  // A pause holds the end back. That is how the loss popup works: _isEnded may already be set, but
  // nothing happens until closing the popup clears _isPaused.
  if (!GameState::_isEnded || GameState::_isPaused || GameState::_isBonusTime || _leaving) return;
  if (!_level->isSuccess()) {
    endGame(false);
    return;
  }
  if (_winShown) return;
  // Set before anything else so the win is recorded and shown once, even if later frames get here.
  _winShown = true;
  GameData::getInstance()->onLevelPass(_level->getIndex(), _level->_score, _level->getStar());
  // The music plays on under the win popup.
  pauseGame(false);
  showWinDlg();
}

void GamePlayScene::onKeyReleased(engine::KeyCode key, engine::Event* event) {
  if (key != engine::KeyCode::Back && key != engine::KeyCode::Backspace) return;
  if (event) event->stopPropagation();
  // Once the level is over (the win's board fade, the closing curtain) a resume would only
  // run the end a second time.
  if (_leaving || GameState::_isEnded) return;
  if (_boosterState == 1) {
    onEndBoosterUse();
    return;
  }
  if (_boosterState == 0) {
    if (GameState::_isPaused) {
      resumeGame();
    } else {
      pauseGame(true);
      showPauseDlg();
    }
  }
}

void GamePlayScene::pauseGame(bool music) {
  // A repeated call does nothing. The same holds after onGameFailed, which sets the flag itself.
  if (GameState::_isPaused) return;
  GameState::_isPaused = true;
  if (parent()) parent()->pause();
  if (_playLayer) _playLayer->pause();
  if (music) pro::SoundManager::pauseBgMusic();
}

void GamePlayScene::resumeGame() {
  if (!GameState::_isPaused) return;
  GameState::_isPaused = false;
  if (parent()) parent()->resume();
  if (_playLayer) _playLayer->resume();
  pro::SoundManager::resumeBgMusic();
}

// ---- IMatchScene ----

void GamePlayScene::showPopup(pro::Popup* popup, int sound) {
  if (!popup) return;
  // -1 stands for the common popup sound.
  pro::SoundManager::playEffectSound(sound == -1 ? static_cast<int>(pro::SoundId::PopCommon) : sound);
  popup->show(this, kPopupZ);
}

void GamePlayScene::showLevelGoal(Level* level, std::function<void()> onClosed) {
  LevelTaskDialog* dialog = LevelTaskDialog::create(level);
  if (!dialog) {
    // The caller waits for onClosed, so it is called even when no dialog could be made.
    if (onClosed) onClosed();
    return;
  }
  dialog->addCloseListener([onClosed](int) {
    if (onClosed) onClosed();
  });
  showPopup(dialog, -1);
}

void GamePlayScene::showTutorial(const TutorialInfo* info, Board* board) {
  TutorialDialog* dialog = TutorialDialog::create(info, board, _playLayer);
  if (dialog) showPopup(dialog, -1);
}

engine::Node* GamePlayScene::showEffect(const std::string& file, const char* name, bool loop,
                                        std::function<void()> onEnd, int sound) {
  // -1 means no sound.
  if (sound != -1) pro::SoundManager::playEffectSound(sound);
  engine::Node* node = pro::Util::loadCsb(file, name ? name : "", loop,
                                          [onEnd](engine::Node*, engine::Timeline* timeline) {
                                            // onEnd depends on the file having a timeline; without
                                            // one it is never called, so nothing essential may
                                            // wait for it.
                                            if (timeline && onEnd) timeline->onLastFrame(onEnd);
                                          });
  if (node) _hudEffectLayer->addChild(node);
  return node;
}

void GamePlayScene::showFiveLeftEffect() {
  pro::SoundManager::playEffectSound(pro::SoundId::Pop5Move);
  showEffect("effect/five_left.csb", nullptr, false, nullptr, static_cast<int>(pro::SoundId::Pop5Move));
}

void GamePlayScene::showBoosterHint(int type) {
  // Buttons that do not match are stopped as well, so a new hint replaces the old one and type 0
  // clears them all.
  for (BoosterItem& item : _boosterItems) {
    if (type != 0 && static_cast<int>(item._type) == type) {
      item.showHint();
    } else {
      item.stopHint();
    }
  }
}

// ---- the booster use ----

bool GamePlayScene::onBoosterRequest(BoosterItem* item, bool selected) {
  // The result goes back to BoosterItem::onTap, which changes the button's look only on true.
  const int type = static_cast<int>(item->_type);
  if (!selected) {
    onEndBoosterUse();
    return true;
  }
  // Picking another booster while one is aimed first ends that use, which brings _boosterState
  // back to 0 so that the next test can pass.
  if (_activeBooster != 0 && _activeBooster != type) onEndBoosterUse();
  if (_boosterState != 0 || !_playLayer || !_playLayer->canUseBooster(type)) return false;
  pro::SoundManager::playEffectSound(pro::SoundId::ClickButton);
  if (GameData::getInstance()->boosterCounts[type] > 0) {
    // Set before onStartBoosterUse, which reads it for the caption and the phase.
    _activeBooster = type;
    onStartBoosterUse();
    return true;
  }
  BoosterBuyDialog* dialog = BoosterBuyDialog::create();
  dialog->initWithType(item->_type);
  showPopup(dialog, static_cast<int>(pro::SoundId::PopGetItem));
  // With none owned the store opens and the button stays unselected; after buying, the player has
  // to tap it again.
  return false;
}

int GamePlayScene::boosterPhase() const {
  // The phase says how many pieces must be picked: 0 fires at once, 1 after one pick, 2 after two.
  return BoosterManager::getInstance()->getItemPhase(static_cast<BoosterType>(_activeBooster));
}

void GamePlayScene::onStartBoosterUse() {
  if (_boosterMask) _boosterMask->setVisible(true);
  BoosterExplainDialog* caption = BoosterExplainDialog::create();
  caption->initWithType(static_cast<BoosterType>(_activeBooster));
  caption->show(this, kPopupZ);
  if (_playLayer) _playLayer->_boosterSelecting = true;
  // _boosterState is 0 with no booster in use, 1 for one that needs no pick, 2 while waiting for
  // the first piece and 3 while waiting for the second.
  if (boosterPhase() != 0) {
    _boosterState = 2;
  } else {
    _boosterState = 1;
    useBooster();
  }
}

void GamePlayScene::onSelectBoosterCandy(CandySprite* piece) {
  if (_activeBooster == 0 || !piece) return;
  const int phase = boosterPhase();
  if (phase == 0) return;
  // With phase 2 the first tap stores _pickedCandy1 and moves to state 3; the next movable piece
  // becomes _pickedCandy2 and fires the booster. A piece that cannot move is ignored as second
  // pick, and state 3 stays.
  if (_boosterState == 2) {
    _pickedCandy1 = piece;
    if (phase == 1) {
      useBooster();
    } else {
      _boosterState = 3;
    }
  } else if (_boosterState == 3 && piece->isMovable()) {
    _pickedCandy2 = piece;
    if (phase == 2) useBooster();
  }
}

void GamePlayScene::useBooster() {
  if (_activeBooster == 0 || !_playLayer) return;
  const int phase = boosterPhase();
  // Picks the phase does not call for are passed as null.
  CandySprite* first = phase >= 1 ? _pickedCandy1 : nullptr;
  CandySprite* second = phase >= 2 ? _pickedCandy2 : nullptr;
  // Copied because onEndBoosterUse sets _activeBooster to 0, and the play layer may call it before
  // the count is lowered below.
  const int type = _activeBooster;
  // Spent only once the play layer has taken it: a refused use costs nothing and leaves the
  // pick open.
  if (!_playLayer->useBooster(type, first, second, [this] { onEndBoosterUse(); })) {
    // Only the latest pick is dropped: a refused second piece keeps the first one, and the state
    // stays so the player can choose again.
    if (_boosterState == 3) _pickedCandy2 = nullptr;
    else if (_boosterState == 2) _pickedCandy1 = nullptr;
    return;
  }
  GameData::getInstance()->decBoosterCount(static_cast<BoosterType>(type));
}

void GamePlayScene::onEndBoosterUse() {
  // Serves as cancel and as normal end, and does no harm when no booster is active, since each
  // step tests what it touches or just resets it.
  if (_boosterMask) _boosterMask->setVisible(false);
  if (BoosterExplainDialog::_instance) BoosterExplainDialog::_instance->close();
  // The buttons are searched while _activeBooster still names the one to unselect, so it is
  // cleared only afterwards.
  if (_activeBooster != 0)
    for (BoosterItem& item : _boosterItems)
      if (static_cast<int>(item._type) == _activeBooster) item.setSelected(false);
  _activeBooster = 0;
  _boosterState = 0;
  _pickedCandy1 = _pickedCandy2 = nullptr;
  if (_playLayer) _playLayer->_boosterSelecting = false;
}

bool GamePlayScene::getTargetIcon(int index, engine::Vec2& worldPosition, engine::Size& size) const {
  return _targetBar.getTargetIcon(index, worldPosition, size);
}

engine::Vec2 GamePlayScene::getMovesWorldPos() const {
  // The middle of the moves label in world coordinates, or a fixed point when the top bar gave no
  // label.
  if (engine::Node* label = _targetBar._moveLabel) {
    const engine::Size s = label->contentSize();
    return label->toWorld(engine::Vec2(s.width / 2, s.height / 2));
  }
  return engine::Vec2(100, 620);
}

void GamePlayScene::hideBottomBar() {
  if (_bottomBarNode) _bottomBarNode->setVisible(false);
}

void GamePlayScene::onStartBonusTime() {
  if (_skipButton) _skipButton->setVisible(true);
  hideBottomBar();
}

// ---- the flow around play ----

bool GamePlayScene::streakCase() const {
  GameData* data = GameData::getInstance();
  // The streak warning needs all three: a running streak period, a streak above 0, and the top
  // level being played.
  return data->isWinStreakPeriodNow() && data->curWinStreak > 0 && _level->getIndex() == data->topLevel.load();
}

void GamePlayScene::showPauseDlg() {
  GamePauseDialog* dialog = GamePauseDialog::create();
  if (!dialog) return;
  // On Quit the level stays paused, since only the other results reach resumeGame. With a streak
  // at stake a second dialog asks first: returning from it opens this one again, anything else
  // ends the level.
  dialog->addCloseListener([this](int result) {
    if (result == GamePauseDialog::kQuit) {
      if (streakCase()) {
        showStreakEndDlg([this] { showPauseDlg(); }, [this] { endGame(false); });
      } else {
        endGame(false);
      }
      return;
    }
    resumeGame();
  });
  dialog->show(this, kPopupZ);
}

void GamePlayScene::showStreakEndDlg(std::function<void()> onReturn, std::function<void()> onEnd) {
  StreakEndDialog* dialog = StreakEndDialog::create();
  dialog->addCloseListener([this, onReturn, onEnd](int result) {
    // Once endGame or restartGame has begun, a late close must not open another dialog or end the
    // level again.
    if (_leaving) return;
    if (result == StreakEndDialog::kReturn) {
      onReturn();
    } else {
      onEnd();
    }
  });
  dialog->show(this, kPopupZ);
}

void GamePlayScene::onGameFailed() {
  GameState::_isPaused = true;
  // A level already marked as failed goes straight to the loss popup; otherwise the player is
  // first offered a continue.
  if (_level->_failed) {
    showRetryDlg();
  } else {
    showOutOfMovesDlg();
  }
}

void GamePlayScene::giveUp() {
  _level->_failed = true;
  // _isPaused is still set here, so update does not end the level until the loss popup has been
  // closed.
  GameState::_isEnded = true;
  showRetryDlg();
}

void GamePlayScene::showOutOfMovesDlg() {
  OutOfMoveDialog* dialog = OutOfMoveDialog::create();
  if (!dialog) {
    giveUp();
    return;
  }
  dialog->addCloseListener([this](int result) {
    // Continuing is handled by the continue listener below; every other result is a refusal, with
    // the streak warning in between where it applies.
    if (result == OutOfMoveDialog::kContinue) return;
    if (streakCase()) {
      showStreakEndDlg([this] { showOutOfMovesDlg(); }, [this] { giveUp(); });
    } else {
      giveUp();
    }
  });
  dialog->setOnContinueListener([this](int moves) {
    if (_leaving) return;
    ++_level->_continueCount;
    // Moves are added and the failure cleared before the pause is lifted, so play resumes on a
    // level that can go on.
    _level->incRemainMove(moves);
    _level->_failed = false;
    GameState::_isPaused = false;
  });
  // The video is offered for the first continue only: after one continue the count is 1 and the
  // button stays hidden.
  dialog->setVideoButtonVisible(_level->_continueCount == 0 && NuboBridge::hasRewardVideoAds());
  showPopup(dialog, static_cast<int>(pro::SoundId::PopCommon));
}

void GamePlayScene::showRetryDlg() {
  GameLoseDialog* dialog = GameLoseDialog::create(_level);
  if (!dialog) {
    GameState::_isEnded = true;
    GameState::_isPaused = false;
    return;
  }
  dialog->addCloseListener([this](int result) {
    GameState::_isEnded = true;
    if (result == GameLoseDialog::kReplay) {
      // _isPaused is left alone on Replay, so update cannot run endGame while the restart is under
      // way.
      restartGame();
    } else {
      // Lifting the pause lets update see the ended level and call endGame.
      GameState::_isPaused = false;
    }
  });
  showPopup(dialog, static_cast<int>(pro::SoundId::PopFailed));
  NuboBridge::sendUMEvent(_level->getIndex(), kUmLoss);
}

void GamePlayScene::showWinDlg() {
  if (_skipButton) _skipButton->setVisible(false);
  NuboBridge::sendUMEvent(_level->getIndex(), kUmWin);
  const float wait = _playLayer ? _playLayer->fadeOutBoard(nullptr, -1) : 0;
  // The popup waits until the board has faded, using the time fadeOutBoard returns, or 0 without a
  // play layer.
  runAction(engine::Sequence::create(engine::Delay::create(wait), engine::Call::create([this] {
    if (_leaving) return;
    if (_topBarNode) _topBarNode->setVisible(false);
    pro::List<MergeKind> kinds;
    determineBonusKinds(kinds);
    GameWinDialog2* dialog = GameWinDialog2::create();
    dialog->initWithLevel(_level, kinds);
    dialog->addCloseListener([this, dialog](int) {
      pro::List<MergeKind> picks;
      // Read inside the close listener, when the player's choice is final, and passed on before
      // endGame leaves the scene.
      dialog->getSelectedItems(picks);
      if (MergeGameScene::_instance) MergeGameScene::_instance->notifySelectedItems(picks);
      endGame(false);
    });
    showPopup(dialog, static_cast<int>(pro::SoundId::PopComplete));
  })));
}

void GamePlayScene::determineBonusKinds(pro::List<MergeKind>& list) {
  MergeGameData* merge = MergeGameData::getInstance();
  for (int i = 1; i <= gMergeChainCount; ++i) {
    for (MergeKind kind : {MergeKind(MergeItemType::Tree, i, 1), MergeKind(MergeItemType::House, i, 1),
                           MergeKind(MergeItemType::Food, i, 0)})
      if (merge->isItemUnlocked(kind)) list.add(kind);
  }
  // Added without an unlock test, so the list is never empty and the random pick below always has
  // something to choose from.
  list.add(MergeKind(MergeItemType::Gold, 0, 1));
  const MergeKind ball(MergeItemType::Magicball, 0, 1);
  if (merge->isItemUnlocked(ball)) list.add(ball);
  // Fills up to the number of cards by repeating entries. If only gold is available, every card
  // ends up gold.
  while (list.size() < GameWinDialog2::kCards) {
    // Taken as a copy first, since adding may move the list's storage while a reference into it is
    // still in use.
    const MergeKind copy = list[pro::Math::random(list.size())];
    list.add(copy);
  }
}

void GamePlayScene::onDestroy() {
  if (!_listenersSet) return;
  // Makes a second call harmless. It matters on replay: the next scene sets its own listeners
  // before this one is destroyed, and this destructor must not clear them.
  _listenersSet = false;
  if (GameData* data = GameData::peekInstance())
    for (const BoosterItem& item : _boosterItems) {
      const int t = static_cast<int>(item._type);
      if (t > 0 && t < gBoosterTypeCount) data->boosterListeners[t] = nullptr;
    }
}

void GamePlayScene::endGame(bool won) {
  if (_leaving) return;
  // Set before the rest, so dialogs, keys and update that still fire during the curtain find the
  // scene already leaving.
  _leaving = true;
  pauseGame(true);
  onDestroy();
  // Leaving without success costs the win streak, whether the player quit or lost.
  if (!_level->isSuccess()) GameData::getInstance()->clearCurWinStreak();
  _curtain.reset();
  // If the merge scene exists, this scene is popped to uncover it and it is refreshed; otherwise a
  // new one replaces this scene.
  if (MergeGameScene::_instance) {
    _curtain.close([] {
      Director::instance().popScene();
      // Looked up again because the callback runs when the curtain has closed, later than the test
      // above.
      if (MergeGameScene::_instance) MergeGameScene::_instance->refresh();
    });
    MergeGameScene::_instance->showResultDlg(won);
  } else {
    _curtain.close([] { Director::instance().replaceScene(MergeGameScene::createScene()); });
  }
}

void GamePlayScene::restartGame() {
  if (_leaving) return;
  _leaving = true;
  // A replay counts as a loss for the streak, as leaving without success does in endGame.
  GameData::getInstance()->clearCurWinStreak();
  pauseGame(true);
  onDestroy();
  _curtain.reset();
  // The new scene is built only behind the closed curtain, because its init resets the level and
  // the GameState flags that this scene still shares. The lambda captures nothing, so it does not
  // depend on this scene.
  _curtain.close([] {
    if (engine::Scene* next = createScene()) Director::instance().replaceScene(next);
  });
}
