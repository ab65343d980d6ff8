#pragma once
// The collection book: five tabs (animals, buildings, food, treasures, resources) of
// scrolling pages whose slots show each kind's unlock state: never found, found and
// claimable for 10 gold, or claimed. Badged tabs and pages scrolled to their first
// claimable entry lead the player to what is new. Its texts are set once when it is built.
#include <string>

#include "app/ItemUnlockRegister.h"
#include "framework/Popup.h"
#include "merge/board/MergeKind.h"
#include "merge/dialogs/DialogParts.h"

class MergeGameScene;

// Rows of each animal's entry, by animal chain.
extern const int gArchiveAnimalRows[gMergeChainCount];
extern const char* const gHouseTitles[gMergeChainCount];
extern const char* const gResourceTitles[gMergeChainCount];

class ArchiveDialog : public pro::Popup {
 public:
  static constexpr int kClaimGold = 10;
  static constexpr int kPages = gArchiveTabCount;

  static ArchiveDialog* create();
  // Created, initialised and shown over the scene at z 100; null for a broken scene file.
  static ArchiveDialog* show(ARCHIVE_BUTTON_ITEM tab, MergeGameScene* scene);

  virtual bool initWithDialog(ARCHIVE_BUTTON_ITEM tab, MergeGameScene* scene);
  void refresh(bool rescroll);
  // Every key of the animal (0-based) is claimed; false for an animal not yet freed.
  bool isAllCheckedAnimal(int index) const;

  // What slot k (1-based) of entry n (1-based) shows on the tab's page.
  static MergeKind slotKind(ARCHIVE_BUTTON_ITEM tab, int entry, int slot);

  ARCHIVE_BUTTON_ITEM getTab() const { return _tab; }
  engine::Node* getPage(int i) const { return i >= 0 && i < kPages ? _pages[i] : nullptr; }
  bool isLocked(int animal) const { return _locked[animal]; }
  bool isCollapsed(int animal) const { return _collapsed[animal]; }

 private:
  // Built only through create(), which the engine's two-phase create does.
  template <class T, class... A>
  friend T* engine::create(A&&... a);
  ArchiveDialog() = default;
  ~ArchiveDialog() override;

  void buildAnimalPage();
  void buildPage(int page);
  // Shows a slot's kind by its unlock state and binds its claim.
  void buildSlot(engine::Node* slot, const MergeKind& kind, int page);
  void claim(engine::Node* slot, const MergeKind& kind);
  void selectTab(int tab);
  // The y of the page's first entry with a claim showing, -1 when none has one.
  float firstClaimable(int page) const;

  MergeGameScene* _scene = nullptr;
  engine::ui::Text* _title = nullptr;
  engine::Node* _tabs[kPages] = {};
  engine::Node* _pages[kPages] = {};
  engine::Node* _badges[kPages] = {};
  bool _locked[gMergeChainCount] = {};
  bool _collapsed[gMergeChainCount] = {};
  float _offsets[kPages] = {};
  float _limits[kPages] = {};
  ARCHIVE_BUTTON_ITEM _tab = ARCHIVE_BUTTON_ITEM::Animals;
  DialogParts _parts;
};
