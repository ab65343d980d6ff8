/*
 * Builds one tutorial step as layers over the board and filters input while it is open.
 * initWithInfo cuts the step's cells out of a dim layer with an inverted clip, frames them with
 * the pieces from borderLines, and adds the hand and the speech box. Showing the dialog enters it
 * in TutorialManager::_curDlg; closing or destroying it takes it out again. Touches are never
 * claimed: whether the event's propagation is stopped decides if the board gets them.
 */
#include "match/scene/TutorialDialog.h"

#include "engine/scene/Director.h"
#include "engine/events/Event.h"
#include "engine/events/Touch.h"
#include "engine/render/ClippingNode.h"
#include "engine/scene/ColorLayer.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Widget.h"
#include "framework/ScaledLayer.h"
#include "framework/UITools.h"
#include "framework/Util.h"
#include "match/board/Level.h"
#include "match/board/TutorialInfo.h"
#include "match/scene/MatchGameLayer.h"
#include "match/scene/TutorialManager.h"

namespace {
// Cell edge that the mask and border art is scaled from: a 61 wide cell gives 61 / 122 = 0.5. It
// also stands in for the cell size when there is no layer.
constexpr float kArtCell = 122;
constexpr const char* kMaskFrame = "images/plist/UI/tutorial_mask.png";

// In these cells x is the row and y the column.
bool has(const pro::List<pro::IntVec2>& cells, int row, int column) {
  for (const pro::IntVec2& c : cells)
    if (c.x == row && c.y == column) return true;
  return false;
}
}  // namespace

// Each missing neighbour gives one edge, and its corner value describes the clockwise end of that
// edge, so the top edge looks right and the right edge looks down. A lone cell gives four edges
// with -1. In a horizontal pair the left cell's top edge gets 0. With cells (1,0), (1,1) and
// (0,1), the top of (1,0) meets the side of (0,1) and gets 1.
std::vector<TutorialDialog::Line> TutorialDialog::borderLines(const pro::List<pro::IntVec2>& cells) {
  std::vector<Line> lines;
  for (const pro::IntVec2& c : cells) {
    const bool up = has(cells, c.x - 1, c.y), left = has(cells, c.x, c.y - 1);
    const bool down = has(cells, c.x + 1, c.y), right = has(cells, c.x, c.y + 1);
    const bool upLeft = has(cells, c.x - 1, c.y - 1), downLeft = has(cells, c.x + 1, c.y - 1);
    const bool downRight = has(cells, c.x + 1, c.y + 1), upRight = has(cells, c.x - 1, c.y + 1);
    if (!up) lines.push_back({c, 0, right ? (upRight ? 1 : 0) : -1});
    if (!right) lines.push_back({c, 90, down ? (downRight ? 1 : 0) : -1});
    if (!down) lines.push_back({c, 180, left ? (downLeft ? 1 : 0) : -1});
    if (!left) lines.push_back({c, 270, up ? (upLeft ? 1 : 0) : -1});
  }
  return lines;
}

// Gives null without info. The dialog is autoreleased, so the caller has to show or retain it
// before the pool drains.
TutorialDialog* TutorialDialog::create(const TutorialInfo* info, Board* board, MatchGameLayer* layer) {
  if (!info) return nullptr;
  auto* dialog = new TutorialDialog();
  dialog->initWithInfo(info, board, layer);
  dialog->autorelease();
  return dialog;
}

// Covers a dialog that is destroyed without its close listener having run, so the manager is not
// left with a dangling pointer.
TutorialDialog::~TutorialDialog() {
  if (TutorialManager::_curDlg == this) TutorialManager::_curDlg = nullptr;
}

bool TutorialDialog::initWithInfo(const TutorialInfo* info, Board* board, MatchGameLayer* layer) {
  initWithMask(false, engine::Rgba{0, 0, 0, 180});
  // Only the pointer is kept, and touches, keys and language changes read it later, so the info
  // has to outlive the dialog's use of it.
  _info = info;
  _board = board;
  _layer = layer;
  _onShowCallback = [this] { TutorialManager::_curDlg = this; };
  // Earlier listeners are dropped here, so a caller's own listener has to be added after this
  // method.
  _closeListeners.clear();
  addCloseListener([this](int) {
    // The comparison matters when another dialog has registered meanwhile; that entry must stay.
    if (TutorialManager::_curDlg == this) TutorialManager::_curDlg = nullptr;
  });
  // Without a layer the dialog still builds, with art-sized cells, scale 1 and everything at the
  // origin.
  const float cell = layer ? layer->getCellSize().width : kArtCell;
  const engine::Vec2 scale = layer ? pro::Util::getWorldScale(layer) : engine::Vec2(1, 1);
  auto worldOf = [&](const pro::IntVec2& c) {
    return layer ? layer->getCellWorldPos(board, c) : engine::Vec2(0, 0);
  };
  engine::Node* stencil = engine::Node::create();
  for (const pro::IntVec2& c : info->cells) {
    engine::Sprite* mask = engine::Sprite::createWithFrameName(kMaskFrame);
    mask->setPosition(worldOf(c));
    mask->setScale(cell / kArtCell);
    pro::ScaledLayer::adjustNodeScale(mask, pro::ScaleMode::Fit);
    stencil->addChild(mask);
    // Only a forced move gets touch areas, centred on the cell in world units to match touch
    // locations. A 122 cell at world scale 0.5 and x 300 covers 269.5 to 330.5.
    if (info->kind == TutorialInfo::ForcedMove) {
      const engine::Vec2 at = worldOf(c);
      const float w = cell * scale.x, h = cell * scale.y;
      _hotRects.push_back(engine::Rect(at.x - w / 2, at.y - h / 2, w, h));
    }
  }
  for (const Line& line : borderLines(info->cells)) addTutorialLine(line.cell, line.angle, line.corner);
  engine::ClippingNode* clip = engine::ClippingNode::create(stencil);
  // Inverted, the clip draws the dim layer only outside the masks. The high threshold lets just
  // the nearly opaque mask pixels cut the hole, so a soft edge stays dimmed.
  clip->setInverted(true);
  clip->setAlphaThreshold(0.95f);
  const engine::Size win = engine::Director::instance().winSize();
  clip->addChild(engine::ColorLayer::create(engine::Rgba{0, 0, 0, 180}, win.width, win.height));
  // The low order puts the dimming behind the border, the hand and the speech box.
  addChild(clip, -100);

  // Direction 0 or a cell index outside the list means no hand.
  if (info->handDir != 0 && info->handCell >= 0 && info->handCell < info->cells.size()) {
    // Directions 2, 3 and 4 have their own animation; 1 and any other value play "down".
    const char* anim = info->handDir == 2 ? "up" : info->handDir == 3 ? "right" : info->handDir == 4 ? "left" : "down";
    _hand = pro::Util::loadCsb("dialog/TutorialHand.csb", anim, true);
    if (_hand) {
      _hand->setPosition(worldOf(info->cells[info->handCell]));
      addChild(_hand);
    }
  }
  _speech = pro::Util::loadCsb("dialog/TutorialDlg.csb");
  if (_speech) {
    addChild(_speech);
    _root = _speech;
    engine::Node* box = find("label_bg");
    if (box) {
      if (auto* skipButton = dynamic_cast<engine::ui::Widget*>(box->child("btn_skip")))
        bindButton(skipButton, [this] { skip(); });
      if (engine::Node* mascot = box->child("Node_1")) {
        UITools::addSpine(mascot, "idle", true);
        mascot->setScale(0.45f);
        pro::ScaledLayer::adjustNodeScale(mascot, pro::ScaleMode::Fit);
      }
      if (!info->text.empty()) {
        box->setVisible(true);
        // Position 1 keeps the box where the layout has it; other values move it to the bottom
        // anchor if the layout has one.
        if (info->textPos != 1)
          if (engine::Node* anchor = find("anchor_bottom")) box->setPosition(anchor->position());
        _label = box->child("label");
        // The continue hint belongs to messages alone, since a tap does not close a forced move.
        if (engine::Node* hint = box->child("img_continue")) hint->setVisible(info->kind == TutorialInfo::Message);
      } else {
        // The skip button is a child of the box, so a step without text hides it too.
        box->setVisible(false);
      }
    }
  }
  // The text is filled in last, once _label is known. For a step without text _label stays null
  // and this does nothing.
  onLanguageChanged();
  return true;
}

void TutorialDialog::onLanguageChanged() {
  if (_info && _label) setNodeText(_label, localised(_info->getText()));
}

void TutorialDialog::addTutorialLine(const pro::IntVec2& cell, float angle, int corner) {
  // Two layouts serve four edges: the top and right pieces are used as drawn, the bottom and left
  // ones are the same art turned by 180 degrees.
  const bool vertical = angle == 90 || angle == 270;
  engine::Node* piece = pro::Util::loadCsb(vertical ? "dialog/tutorial_line_v.csb" : "dialog/tutorial_line.csb",
                                           "", true);
  if (!piece) return;
  piece->setPosition(_layer ? _layer->getCellWorldPos(_board, cell) : engine::Vec2(0, 0));
  piece->setRotation(angle == 0 || angle == 90 ? 0 : 180);
  const float cellSize = _layer ? _layer->getCellSize().width : kArtCell;
  piece->setScale(cellSize / kArtCell);
  pro::ScaledLayer::adjustNodeScale(piece, pro::ScaleMode::Fit);
  if (engine::Node* root = piece->child("root")) {
    // One of the three shapes stays visible, chosen by how the edge ends.
    if (engine::Node* n = root->child("straight")) n->setVisible(corner == 0);
    if (engine::Node* n = root->child("up")) n->setVisible(corner == 1);
    if (engine::Node* n = root->child("down")) n->setVisible(corner == -1);
  }
  addChild(piece);
}

void TutorialDialog::skip() {
  if (isClosing()) return;
  // The list is emptied before the close starts, so whatever the close sets off finds no further
  // step in it.
  if (_layer && _layer->_level) _layer->_level->_tutorials.clear();
  close();
}

bool TutorialDialog::onTouchBegan(engine::Touch* touch, engine::Event* event) {
  // While the dialog closes, touches pass on to whatever lies below.
  if (isClosing() || !_info) return false;
  if (_info->kind == TutorialInfo::Message) {
    close();
    if (event) event->stopPropagation();
    return false;
  }
  // A touch on one of the step's cells leaves without stopping the event, which is how it reaches
  // the board. Touches elsewhere, and a null touch, are swallowed below.
  if (touch)
    for (const engine::Rect& r : _hotRects)
      if (r.containsPoint(touch->location())) return false;
  if (event) event->stopPropagation();
  return false;
}

void TutorialDialog::onKeyReleased(engine::KeyCode key, engine::Event* event) {
  const bool back = key == engine::KeyCode::Back || key == engine::KeyCode::Backspace;
  // Back ends the whole tutorial in any kind of step; on a message any other key does too, whereas
  // a tap closes just that message.
  if (back || (_info && _info->kind == TutorialInfo::Message)) skip();
  if (event) event->stopPropagation();
}
