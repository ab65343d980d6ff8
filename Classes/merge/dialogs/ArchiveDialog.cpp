/*
 * Shows the collection of discovered items on tabbed scroll pages and pays gold for each newly
 * found one. initWithDialog looks up the scene's nodes, builds every page once, then lets refresh
 * scroll and show the current tab. Each slot's look comes from its unlock state in MergeGameData:
 * 0 is undiscovered, 1 claimable, 2 claimed. Pressing a claimable slot leads to claim, which pays,
 * stores state 2 and refreshes the badges. Scrolling relies on the claim buttons' visibility, so
 * pages must be built before refresh runs.
 */
#include "merge/dialogs/ArchiveDialog.h"

#include <cmath>

#include "app/MergeGameData.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widgets.h"
#include "framework/Localization.h"
#include "framework/SoundManager.h"
#include "framework/Util.h"
#include "merge/scene/MergeGameScene.h"

using engine::Node;

// The row count is also the name of the panel used: an animal with 2 rows shows the entry's child
// "2".
const int gArchiveAnimalRows[gMergeChainCount] = {1, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3};
const char* const gHouseTitles[gMergeChainCount] = {
    "Violet", "Wood", "Flower", "Grass11", "Stone", "Bamboo", "Ice", "Sled", "Volcanic Rock",
    "Butterfly_house", "Unicorn_house"};
const char* const gResourceTitles[gMergeChainCount] = {
    "Grass", "Tree", "Rock", "Stump", "Stone", "Bamboo", "Snowdrift", "Spruce", "Volcano",
    "Butterfly_house", "Unicorn_res"};

namespace {

using T = MergeItemType;

constexpr int kAnimals = 0;
// Page numbers equal the tab enum's values, since buildPage and refresh cast between them.
constexpr int kTreasures = 3;
constexpr int kMaxSlots = 15;
constexpr int kAnimalSlots = 10;
constexpr int kAnimalPanels = 4;
// Panel 4 serves both collapsed and locked animals; panels 1 to 3 are the open layouts.
constexpr int kCollapsedPanel = 4;
// The animal page's layout, in page points.
constexpr float kPageWidth = 550;
constexpr float kEntryX = 255;
constexpr float kEntryGap = 20;
// A collapsed or locked animal takes 120 points with its gap, an open one 100 a row + 20.
constexpr float kShortHalf = 50;
constexpr float kRowHeight = 100;
// A page opens with its first claimable entry this far above its bottom edge.
constexpr float kClaimMargin = 100;
constexpr int kOpenSound = 19;

// The decorations a-from..a-to each animal's row panel hides; 0 hides none.
constexpr int kHiddenDecorations[gMergeChainCount][2] = {
    {4, 7}, {4, 5}, {5, 5}, {4, 7}, {6, 7}, {7, 7}, {7, 7}, {0, 0}, {0, 0}, {4, 7}, {4, 7}};

const char* const kTreasureTitles[] = {"Diamond", "Gold", "MagicBall"};

// A null parent gives null, so lookups can be nested without testing each step.
Node* childOf(const Node* node, const std::string& name) {
  return node ? node->child(name) : nullptr;
}
engine::ui::Text* textOf(const Node* node, const char* name) {
  return dynamic_cast<engine::ui::Text*>(childOf(node, name));
}
void setShown(Node* node, bool shown) {
  if (node) node->setVisible(shown);
}
bool shown(const Node* node) { return node && node->isVisible(); }

// Takes the animal's zero-based index, not its chain number.
int keyChainLength(int animal) { return gUnlockMaxLevels[animal]; }

void setImage(Node* node, const std::string& name) { dialogs::setPicture(node, name); }

}  // namespace

ArchiveDialog* ArchiveDialog::create() { return engine::create<ArchiveDialog>(); }

ArchiveDialog::~ArchiveDialog() = default;

ArchiveDialog* ArchiveDialog::show(ARCHIVE_BUTTON_ITEM tab, MergeGameScene* scene) {
  ArchiveDialog* dialog = create();
  if (!dialog || !scene || !dialog->initWithDialog(tab, scene)) return nullptr;
  scene->showDialog(dialog);
  return dialog;
}

// Maps slot k of entry n to its item. On the animal page the keys come first and the animal last:
// with a top key level of 6, slots 1 to 6 are keys and slot 7 is the animal. Trees and their food
// follow the same pattern.
MergeKind ArchiveDialog::slotKind(ARCHIVE_BUTTON_ITEM tab, int n, int k) {
  switch (tab) {
    case ARCHIVE_BUTTON_ITEM::Animals:
      if (!isMergeChain(n)) return MergeKind();
      return k <= keyChainLength(n - 1) ? MergeKind(T::Unlock, n, k) : MergeKind(T::Animal, n, 0);
    case ARCHIVE_BUTTON_ITEM::Buildings: return MergeKind(T::House, n, k);
    case ARCHIVE_BUTTON_ITEM::Food:
      // An entry number outside the chains borrows the first chain's limit, which keeps the table
      // read in bounds.
      return k <= gTreeMaxLevels[isMergeChain(n) ? n - 1 : 0] ? MergeKind(T::Tree, n, k)
                                                               : MergeKind(T::Food, n, 0);
    case ARCHIVE_BUTTON_ITEM::Treasures:
      return MergeKind(n == 1 ? T::Diamond : n == 2 ? T::Gold : T::Magicball, 0, k);
    case ARCHIVE_BUTTON_ITEM::Resources: return MergeKind(T::Resource, n, k);
  }
  return MergeKind();
}

bool ArchiveDialog::isAllCheckedAnimal(int index) const {
  const MergeGameData* data = MergeGameData::getInstance();
  // topUnlockedAnimal acts as a count: with 3, only indexes 0 to 2 can pass.
  if (index < 0 || index >= gMergeChainCount || index >= data->topUnlockedAnimal) return false;
  for (int k = 1; k <= keyChainLength(index); ++k)
    if (data->getItemUnlockState(MergeKind(T::Unlock, index + 1, k)) != 2) return false;
  return true;
}

bool ArchiveDialog::initWithDialog(ARCHIVE_BUTTON_ITEM tab, MergeGameScene* scene) {
  if (!initWithMask(true, engine::Rgba(0, 0, 0, 180))) return false;
  _backKeyClose = true;
  pro::SoundManager::playEffectSound(kOpenSound);
  _scene = scene;
  _tab = tab;
  Node* root = _parts.loadRoot(this, "merge/scene/ArchiveDlg.csb");
  if (!root) return _parts.complete();
  Node* head = _parts.need("root");
  dialogs::bindButton(_parts.need<engine::ui::Button>("btn_close", head), [this] { close(); });
  _title = _parts.need<engine::ui::Text>("title", head);
  _parts.label(_title, "Archive");
  Node* tabs = _parts.need("archivebtns");
  for (int i = 0; i < kPages; ++i) {
    // One number names both a page and its tab, so page "1" belongs to tab "1".
    const std::string name = std::to_string(i + 1);
    _pages[i] = _parts.need<engine::ui::ScrollView>(name.c_str(), root);
    _offsets[i] = -1;
    if (!tabs) continue;
    _tabs[i] = _parts.need(name.c_str(), tabs);
    if (!_tabs[i]) continue;
    _parts.need("btn", _tabs[i]);
    _parts.need("sel", _tabs[i]);
    _badges[i] = _parts.need("tip", _tabs[i]);
  }
  // The build steps below use the pages without null tests, so they must stay behind this check.
  if (!_parts.complete()) return false;
  buildAnimalPage();
  for (int p = 1; p < kPages; ++p) buildPage(p);
  // Read after building, because the animal page changes its inner height, and before refresh
  // moves the pages. Its absolute value becomes the scroll range.
  for (int p = 0; p < kPages; ++p)
    _limits[p] = static_cast<engine::ui::ScrollView*>(_pages[p])->innerPosition().y;
  for (int i = 0; i < kPages; ++i) {
    auto* btn = dynamic_cast<engine::ui::Widget*>(childOf(_tabs[i], "btn"));
    if (!btn) continue;
    btn->onClick([this, btn, i](engine::Ref*) {
      if (i == static_cast<int>(_tab)) return;
      pro::SoundManager::playEffectSound(pro::SoundId::Click);
      // The tab changes only when the button's bounce has finished.
      pro::Util::doButtonClick(btn, [this, i] { selectTab(i); });
    });
  }
  refresh(true);
  return true;
}

void ArchiveDialog::selectTab(int tab) {
  _tab = static_cast<ARCHIVE_BUTTON_ITEM>(tab);
  refresh(true);
}

// Works in two passes: the first decides each animal's layout and sums the page height, the second
// places the entries from the top down. The height has to be known first because y is measured
// from the bottom.
void ArchiveDialog::buildAnimalPage() {
  const MergeGameData* data = MergeGameData::getInstance();
  const int top = data->topUnlockedAnimal;
  float height = kEntryGap;
  for (int i = 0; i < gMergeChainCount; ++i) {
    // The animal at index top is never locked: with top at 3, index 3 stays open, and index 4
    // onward is locked unless its cage has been discovered.
    _locked[i] = !data->isItemUnlocked(MergeKind(T::Cage, i + 1, 0)) && top < i;
    _collapsed[i] = i < top && isAllCheckedAnimal(i);
    const bool brief = _collapsed[i] || _locked[i];
    height += (brief ? 2 * kShortHalf : gArchiveAnimalRows[i] * kRowHeight) + kEntryGap;
  }
  auto* page = static_cast<engine::ui::ScrollView*>(_pages[kAnimals]);
  page->setInnerSize(engine::Size(kPageWidth, height));
  float above = 0;  // the heights of the entries placed so far
  for (int i = 0; i < gMergeChainCount; ++i) {
    Node* entry = page->child(std::to_string(i + 1));
    const bool brief = _collapsed[i] || _locked[i];
    const float half = brief ? kShortHalf : gArchiveAnimalRows[i] * kRowHeight / 2;
    if (!entry) continue;
    // Gives the entry's centre. For page height H, a one-row first entry sits at H - 20 - 50 = H -
    // 70; a two-row second one sits at H - 40 - 100 - 100 = H - 240, leaving 20 points between
    // them.
    entry->setPosition(kEntryX, height - (i + 1) * kEntryGap - half - above);
    above += 2 * half;
    // All four panels are hidden first, so just the one chosen below shows.
    for (int p = 1; p <= kAnimalPanels; ++p) setShown(childOf(entry, std::to_string(p)), false);
    if (brief) {
      Node* panel = childOf(entry, std::to_string(kCollapsedPanel));
      setShown(panel, true);
      Node* frame = childOf(panel, "picframe");
      Node* locked = childOf(panel, "locked");
      setShown(frame, _collapsed[i]);
      setShown(locked, _locked[i]);
      if (_collapsed[i]) {
        setImage(childOf(frame, "img_animal"), getAnimalHeadSpriteFrameName(i + 1));
        _parts.label(textOf(frame, "lbl"), "AnimalDes_" + std::to_string(i + 1));
      } else {
        _parts.label(textOf(locked, "lblstate"), "Locked");
      }
      continue;
    }
    Node* panel = childOf(entry, std::to_string(gArchiveAnimalRows[i]));
    setShown(panel, true);
    // The pair {4, 7} hides a4 to a7; a start of 0 skips the loop.
    for (int a = kHiddenDecorations[i][0]; a > 0 && a <= kHiddenDecorations[i][1]; ++a) {
      Node* decoration = childOf(panel, "a" + std::to_string(a));
      if (!decoration) break;
      decoration->setVisible(false);
    }
    Node* frame = childOf(panel, "picframe");
    setImage(childOf(frame, "img_animal"), getAnimalHeadSpriteFrameName(i + 1));
    // The tip stays on until the animal itself is unlocked.
    setShown(childOf(frame, "img_tip"), !(i < top));
    const int length = keyChainLength(i);
    for (int k = 1; k <= kAnimalSlots; ++k) {
      Node* slot = childOf(panel, std::to_string(k));
      if (!slot) continue;
      // One slot beyond the key levels belongs to the animal. With 6 key levels, slots 1 to 7 are
      // filled and 8 to 10 hidden.
      if (k - 1 > length) {
        slot->setVisible(false);
        continue;
      }
      slot->setVisible(true);
      buildSlot(slot, slotKind(ARCHIVE_BUTTON_ITEM::Animals, i + 1, k), kAnimals);
    }
  }
}

void ArchiveDialog::buildPage(int p) {
  const auto tab = static_cast<ARCHIVE_BUTTON_ITEM>(p);
  const Node* page = _pages[p];
  // Entries and slots are numbered without gaps in the scene; the first missing number ends the
  // loop.
  for (int n = 1;; ++n) {
    Node* entry = page->child(std::to_string(n));
    if (!entry) break;
    for (int k = 1; k <= kMaxSlots; ++k) {
      Node* slot = childOf(entry, std::to_string(k));
      if (!slot) break;
      buildSlot(slot, slotKind(tab, n, k), p);
    }
    const char* title = "";
    const int chain = n - 1;
    switch (tab) {
      case ARCHIVE_BUTTON_ITEM::Buildings:
        title = chain < gMergeChainCount ? gHouseTitles[chain] : "";
        break;
      case ARCHIVE_BUTTON_ITEM::Food:
        title = chain < gMergeChainCount ? gFoodItemNames[chain] : "";
        break;
      // Entry 3 and any later one take the last title, matching slotKind, which makes them magic
      // balls.
      case ARCHIVE_BUTTON_ITEM::Treasures: title = kTreasureTitles[n < 3 ? chain : 2]; break;
      case ARCHIVE_BUTTON_ITEM::Resources:
        title = chain < gMergeChainCount ? gResourceTitles[chain] : "";
        break;
      default: break;
    }
    _parts.label(textOf(entry, "title"), title);
  }
}

void ArchiveDialog::buildSlot(Node* slot, const MergeKind& kind, int page) {
  Node* img = childOf(slot, "img");
  Node* quest = childOf(slot, "quest");
  auto* btn = dynamic_cast<engine::ui::Widget*>(childOf(slot, "btn"));
  // The picture is set even while hidden, because claim only makes it visible.
  setImage(img, getItemAtlasUISpriteFrameName(kind));
  engine::ui::Text* lbl = textOf(slot, "lbl");
  if (page == kAnimals) _parts.label(lbl, getItemName(kind));
  // Only the treasure page leaves its slot labels showing.
  if (page != kTreasures) setShown(lbl, false);
  const int state = MergeGameData::getInstance()->getItemUnlockState(kind);
  setShown(img, state == 2);
  setShown(quest, state == 0);
  setShown(btn, state == 1);
  if (state == 1 && btn) {
    btn->onClick([this, btn, slot, kind](engine::Ref*) {
      pro::SoundManager::playEffectSound(pro::SoundId::MineDone);
      // Payment waits for the bounce to end, so a second press can queue another claim; claim
      // itself checks for that.
      pro::Util::doButtonClick(btn, [this, slot, kind] { claim(slot, kind); });
    });
  }
}

void ArchiveDialog::claim(Node* slot, const MergeKind& kind) {
  MergeGameData* data = MergeGameData::getInstance();
  // A second press that got in before the first one's bounce ended pays nothing.
  if (data->getItemUnlockState(kind) == 2) return;
  Node* btn = childOf(slot, "btn");
  setShown(btn, false);
  setShown(childOf(slot, "img"), true);
  if (_scene) {
    // The gold flies from the button's place on screen; without a scene it is simply added to the
    // saved count.
    _scene->addGoldWithEffect(pro::Util::getWorldPosition(btn), kClaimGold, true);
  } else {
    data->addGameGoldCount(kClaimGold);
  }
  // Stored before the refresh, so the tab badges are worked out without this item.
  data->setItemUnlockState(kind, 2);
  // The page keeps its scroll position and is not rebuilt, so an animal whose last key was just
  // claimed collapses only when the dialog is next created.
  refresh(false);
}

// Returns the y of the first entry with a visible claim button, or -1 when the page has none. It
// reads the nodes, not the saved data, so it depends on buildSlot having set them.
float ArchiveDialog::firstClaimable(int p) const {
  const Node* page = _pages[p];
  for (int n = 1;; ++n) {
    const Node* entry = page->child(std::to_string(n));
    if (!entry) return -1;
    const Node* slots = entry;
    int last = kMaxSlots;
    if (p == kAnimals) {
      if (n > gMergeChainCount) return -1;
      // Collapsed and locked entries show no slots, and theirs were never built, so the scene's
      // default button visibility must not count.
      if (_collapsed[n - 1] || _locked[n - 1]) continue;
      // Animal slots lie inside the row panel, while other pages keep them directly under the
      // entry.
      slots = childOf(entry, std::to_string(gArchiveAnimalRows[n - 1]));
      last = keyChainLength(n - 1) + 1;
    }
    for (int k = 1; k <= last; ++k) {
      const Node* slot = childOf(slots, std::to_string(k));
      if (!slot) break;
      if (shown(childOf(slot, "btn"))) return entry->position().y;
    }
  }
}

// Marks the current tab, shows its page and updates all badges. With rescroll set it first
// repositions every page, not just the visible one.
void ArchiveDialog::refresh(bool rescroll) {
  if (rescroll) {
    for (int p = 0; p < kPages; ++p) {
      _offsets[p] = firstClaimable(p);
      const float range = std::fabs(_limits[p]);
      float offset = _offsets[p] - kClaimMargin;
      // With a range of 1000, an entry at y 700 gives offset 600 and inner y -600. An entry at
      // 1500 gives 1400 and is cut to 1000. No claimable entry gives -1 - 100 = -101, which also
      // falls back to the full range.
      if (offset < 0 || offset > range) offset = range;
      static_cast<engine::ui::ScrollView*>(_pages[p])->setInnerPosition(engine::Vec2(0, -offset));
    }
  }
  const MergeGameData* data = MergeGameData::getInstance();
  for (int i = 0; i < kPages; ++i) {
    const bool current = i == static_cast<int>(_tab);
    setShown(childOf(_tabs[i], "sel"), current);
    setShown(_pages[i], current);
    // Badges come from the saved data on each refresh, so a tab's badge goes once nothing new is
    // left on it.
    setShown(_badges[i], data->hasNewlyUnlockItems(static_cast<ARCHIVE_BUTTON_ITEM>(i)));
  }
}
