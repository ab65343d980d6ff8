/*
 * Fills a cage with an animal of its own index and level, and later swaps the cage for a real
 * animal on the same cell. A tap only opens the unlock dialog; unlock() does the work, raising the
 * board's busy count and playing "open", whose end calls freeAnimal(). That step replaces the
 * item, records the unlock, moves the tutorial or shows a dialog, then lowers the count and saves.
 */
#include "merge/items/CageMergeItem.h"

#include <type_traits>

#include "app/MergeGameData.h"
#include "app/TaskManager.h"
#include "engine/scenefile/Timeline.h"
#include "framework/SoundManager.h"
#include "framework/Util.h"
#include "merge/board/MergeBoard.h"
#include "merge/dialogs/HelpDialog.h"
#include "merge/items/AnimalMergeItem.h"
#include "merge/items/ItemPanels.h"
#include "merge/scene/MergeGameScene.h"

namespace {

// Closes an open page with its default close; a page form without one has nothing to close.
template <class Page>
auto closePage(Page* page, int) -> decltype(page->close(), void()) {
  page->close();
}
// The call passes the int 0, so the overload above is preferred when page->close() compiles. When
// it does not, that overload drops out and this one, reached by converting to long, does nothing.
template <class Page>
void closePage(Page*, long) {}

}  // namespace

void advanceTutorialPastHelp(MergeItem* item, int lastStep) {
  if (HelpDialog* page = HelpDialog::_instance) closePage(page, 0);
  MergeGameData* data = MergeGameData::getInstance();
  // A step already past lastStep is left alone, so a late call cannot push the tutorial further;
  // the help page has still been closed.
  if (data->tutorialStep > lastStep) return;
  data->tutorialStep += 1;
  if (MergeGameScene* scene = sceneOfItem(item)) scene->showTutorial();
}

void CageMergeItem::initWithKind(const MergeKind& k, MergeBoard* b) {
  MergeItem::initWithKind(k, b);
  opening = false;
  cagedAnimal = nullptr;
  if (!board) return;
  MergeItem* animal =
      board->spawnNewItem(MergeKind(MergeItemType::Animal, kind.index, kind.level));
  if (!animal) return;
  // Behind the bars; never started, so it only idles.
  addChild(animal, -1);
  cagedAnimal = dynamic_cast<AnimalMergeItem*>(animal);
}

bool CageMergeItem::onClick() {
  playClickAnim();
  if (MergeGameScene* scene = sceneOfItem(this)) scene->showAnimalUnlockDlg(kind.index);
  return false;
}

void CageMergeItem::unlock() {
  if (!board) return;
  pro::SoundManager::playEffectSound(pro::SoundId::TileClick);
  // Paired with the decrement near the end of freeAnimal(); a path that skipped it would leave the
  // board busy.
  board->busyCount += 1;
  playAnim("open", false, [this] { freeAnimal(); });
}

void CageMergeItem::freeAnimal() {
  // The cage leaves the board below, inside its own animation's end: it stays alive until
  // this step returns.
  engine::RefPtr<CageMergeItem> keep(this);
  // Copied first, so the steps after destroy() need not read these fields from a cage that has
  // left the board.
  MergeBoard* b = board;
  const int chain = kind.index;
  const int r = row, c = col;
  engine::Node* effect = pro::Util::loadCsb(
      "merge/effects/unlockanimal.csb", "", false, [](engine::Node* n, engine::Timeline* t) {
        if (t) t->onLastFrame([n] { n->removeFromParent(); });
      });
  if (effect) {
    effect->setPosition(position());
    b->addEffect(effect);
  }
  pro::SoundManager::playEffectSound(pro::SoundId::AnimalUnlock);

  // The cell must be empty before the animal is added there. The comparison spares another item
  // that may hold the slot.
  if (b->getItem(r, c) == this) b->items[r][c] = nullptr;
  auto* animal = dynamic_cast<AnimalMergeItem*>(
      b->addNewItem(r, c, MergeKind(MergeItemType::Animal, chain, 0)));
  if (animal) animal->onStartLife();
  destroy();

  MergeGameData* data = MergeGameData::getInstance();
  data->onUnlockAnimal(chain);
  if (animal) b->onAnimalUnlocked(animal);
  // Chain 1 moves the tutorial on instead of showing the completed dialog.
  if (chain == 1) {
    advanceTutorialPastHelp(this, TutorialStep::CleanHelp);
  } else if (MergeGameScene* scene = sceneOfItem(this)) {
    scene->showAnimalCompletedDlg(chain);
  }
  if (TaskManager* tasks = TaskManager::peekInstance()) tasks->onSaveAnimal(chain);
  b->busyCount -= 1;
  b->saveState(false);
}
