#pragma once
// A line of the story: the speaker's head, name and saying, sliding in from one edge of
// the screen and out again. No dimming; the back key and touches beside it do nothing, only
// its button closes it. The scene chains them through their close listeners.
#include <functional>
#include <new>

#include "framework/Popup.h"
#include "merge/dialogs/DialogParts.h"

class MergeGameScene;

class SpeechDialog : public pro::Popup {
 public:
  static constexpr float kSlideInSeconds = 0.25f;
  static constexpr float kSlideOutSeconds = 0.15f;

  // Loads the side's scene file; false when it or a child it needs is missing.
  bool init() override;
  void onBeforeShow() override;
  engine::FiniteTimeAction* getDefaultShowAction() override;
  engine::FiniteTimeAction* getDefaultCloseAction() override;
  // Speaker 0 is the witch, 1 to 11 an animal chain; false for any other.
  virtual bool initWithAnimal(int speaker, const char* textKey);

 protected:
  explicit SpeechDialog(bool fromLeft) : fromLeft_(fromLeft) {}

  template <class T>
  static T* createSpeech() {
    T* dialog = new (std::nothrow) T();
    if (!dialog) return nullptr;
    if (!dialog->init()) {
      delete dialog;
      return nullptr;
    }
    dialog->autorelease();
    return dialog;
  }
  // initWithAnimal, the listener, then shown over the scene at z 100; null when either
  // step refused.
  static SpeechDialog* present(SpeechDialog* dialog, MergeGameScene* scene, int speaker,
                               const char* textKey, std::function<void(int)> onClose);

  DialogParts _parts;
  engine::Node* _head = nullptr;
  engine::ui::Text* _name = nullptr;
  engine::ui::Text* _saying = nullptr;

 private:
  float edge() const;  // the window width, signed towards the side it hides on
  bool fromLeft_;
};
