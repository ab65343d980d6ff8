/*
 * Builds a tutorial page from the kPages table: the step picks the row, and initWithDialog loads
 * its file, writes its texts and either opens the board to touches or binds the Continue button.
 * The constructor sets _instance, and it is cleared before closing, on leaving the scene or in the
 * destructor.
 */
#include "merge/dialogs/HelpDialog.h"

#include "app/MergeGameData.h"
#include "engine/ui/Widgets.h"
#include "merge/scene/MergeGameScene.h"

HelpDialog* HelpDialog::_instance = nullptr;

namespace {

constexpr int kDialogZ = 100;

struct PageText {
  const char* node;  // path below the root, '/' between names
  const char* key;
};

struct Page {
  int step;
  const char* file;
  // Unused entries are null, and the text loop stops at the first null node, so a row must be
  // filled without gaps.
  PageText texts[4];
  bool passThrough;  // the board keeps every touch
};

const Page kPages[] = {
    {TutorialStep::MergeHelp,
     "merge/scene/HelpDlg1.csb",
     {{"line1", "An alpaca needs help. Let's  open the cage."},
      {"line2", "First, drag one"},
      {"line3", "to the other two"},
      {"line4", "same items, you will get one new item!"}},
     true},
    {TutorialStep::AdventureHelp,
     "merge/scene/HelpDlg2.csb",
     {{"body/label",
       "Keep playing,you will save new animals,unlock new lands,find new item.Start your "
       "adventure!"},
      {"body/btn/label", "Continue"}},
     false},
    {TutorialStep::UnlockHelp,
     "merge/scene/HelpDlg3.csb",
     {{"label1", "Click"}, {"label2", "to unlock"}},
     true},
    {TutorialStep::CleanHelp,
     "merge/scene/HelpDlg4.csb",
     {{"body/label1", "Clean"}, {"body/label2", "find new items"}, {"body/btn/label", "Continue"}},
     false},
};

const Page* pageOf(int step) {
  for (const Page& p : kPages)
    if (p.step == step) return &p;
  return nullptr;
}

}  // namespace

HelpDialog* HelpDialog::create() { return engine::create<HelpDialog>(); }

HelpDialog* HelpDialog::show(MergeGameScene* scene, int step) {
  HelpDialog* dialog = create();
  if (!dialog || !scene || !dialog->initWithDialog(scene, step)) return nullptr;
  // Qualified because this class's static show hides Popup's: a plain call would look for a page
  // of step 100.
  dialog->pro::Popup::show(scene, kDialogZ);
  return dialog;
}

HelpDialog::HelpDialog() { _instance = this; }

HelpDialog::~HelpDialog() {
  // A newer page may have taken _instance by now, and its pointer must survive this one's end.
  if (_instance == this) _instance = nullptr;
}

bool HelpDialog::init() { return initWithMask(false, engine::Rgba(0, 0, 0, 180)); }

bool HelpDialog::initWithDialog(MergeGameScene* scene, int step) {
  const Page* page = pageOf(step);
  if (!page) return false;
  _scene = scene;
  _step = step;
  _instance = this;
  clearInstanceOnLeave(_instance);
  _parts.loadRoot(this, page->file);
  for (const PageText& t : page->texts) {
    if (!t.node) break;
    engine::Node* at = nullptr;
    // A path walks down one name at a time: the names repeat under different parents.
    std::string path = t.node;
    size_t from = 0;
    // "body/btn/label" is found in three rounds: body from the root, btn inside body, label inside
    // btn. A missing name ends the walk with null.
    for (;;) {
      const size_t slash = path.find('/', from);
      // For the last name slash is npos, and the very large length makes substr take the rest of
      // the path.
      const std::string name = path.substr(from, slash - from);
      at = _parts.need(name.c_str(), at);
      if (!at || slash == std::string::npos) break;
      from = slash + 1;
    }
    _parts.label(dynamic_cast<engine::ui::Text*>(at), t.key);
  }
  if (page->passThrough) {
    _hotRectEnabled = true;
    _hotRect = engine::Rect(0, 0, 1280, 720);
    _hotRectCallback = nullptr;
  } else if (engine::Node* body = _parts.need("body")) {
    dialogs::bindButton(_parts.need<engine::ui::Button>("btn", body), [this] { close(); });
  }
  if (step == TutorialStep::AdventureHelp) {
    // Reading this page is the whole step: its close moves the tutorial on.
    _closeListeners.clear();
    addCloseListener([scene](int) {
      // Raised before showTutorial, so that the scene finds the new step.
      MergeGameData::getInstance()->tutorialStep += 1;
      if (scene) scene->showTutorial();
    });
  }
  _beforeCloseCallback = [this] {
    if (_instance == this) _instance = nullptr;
  };
  // Asked last, once every node has been looked up.
  return _parts.complete();
}
