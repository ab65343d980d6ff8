/*
 * These tests drive a queue that shows registered popups one at a time on a host node and plays
 * each popup's sound as it comes up. Registering shows the first popup at once; closing it takes
 * it off the queue and brings up the next, so the tests close a popup and step frames before
 * checking. The fixture reads sounds from the harness's recorded audio calls, and weak pointers
 * tell whether a popup has been released. The sound tables are static state, reset around each
 * test.
 */
#include "framework/PopupFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/NullAudio.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/testing/Harness.h"
#include "framework/Popup.h"
#include "framework/SoundManager.h"

using engine::Node;
using engine::WeakPtr;
using pro::Popup;
using pro::PopupFrame;
using pro::SoundManager;

namespace {

constexpr int kCloseFrames = 13;  // the 0.2 s close animation and one frame of slack

class PopupFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SoundManager::reset();
    SoundManager::init(pro::gMusicCount, pro::gszMusicFilenames, pro::gSoundCount,
                       pro::gszSoundFilenames);
    host_ = Node::create();
    h_.show(host_);
    // Drops what was recorded during set-up, so that the first effectsPlayed() reports only the
    // test's own sounds.
    h_.audio().clear();
  }
  void TearDown() override { SoundManager::reset(); }

  // Empties the call log after reading it, so each call returns only the effects played since the
  // previous one.
  std::vector<std::string> effectsPlayed() {
    std::vector<std::string> files;
    for (const auto& call : h_.audio().calls())
      if (call.operation == "playEffect") files.push_back(call.file);
    h_.audio().clear();
    return files;
  }

  engine::Harness h_;
  Node* host_ = nullptr;
};

TEST_F(PopupFrameTest, ThreePopupsShowInOrderEachAfterThePreviousCloses) {
  PopupFrame frame;
  frame._hostNode = host_;
  Popup* p[3] = {Popup::create(), Popup::create(), Popup::create()};
  // Indexes into the sound file table; -1 means the popup comes up silently.
  const int sounds[3] = {60, -1, 19};
  std::vector<int> countSeenByCaller;
  for (int i = 0; i < 3; ++i) {
    // Added before registering: runs before the queue moves on.
    p[i]->addCloseListener(
        [&](int) { countSeenByCaller.push_back(frame.getRegisteredPopupCount()); });
    frame.registerPopupToShow(p[i], sounds[i]);
  }
  EXPECT_EQ(frame.getRegisteredPopupCount(), 3);
  EXPECT_EQ(effectsPlayed(), std::vector<std::string>{pro::gszSoundFilenames[60]});
  h_.step(20);  // waiting popups survive the frame ends: the queue holds them
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(p[i]->parent(), host_);
    EXPECT_EQ(p[i]->localZOrder(), 0);
    // Popups further back are queued but not yet in the scene.
    for (int j = i + 1; j < 3; ++j) EXPECT_EQ(p[j]->parent(), nullptr);
    WeakPtr<Popup> closing(p[i]);
    p[i]->close();
    h_.step(kCloseFrames);
    EXPECT_EQ(closing.get(), nullptr);  // released once removed
    // The count includes the popup on show: 2 after the first close, then 1, then 0.
    EXPECT_EQ(frame.getRegisteredPopupCount(), 2 - i);
    if (i < 2) {
      std::vector<std::string> want;
      // After the first close the next sound is -1, so nothing may play; after the second it is
      // 19, so exactly one file is expected.
      if (sounds[i + 1] != -1) want.push_back(pro::gszSoundFilenames[sounds[i + 1]]);
      EXPECT_EQ(effectsPlayed(), want);
      // Lets the next popup finish its 12-frame show animation before the loop closes it.
      h_.step(12);
    }
  }
  EXPECT_EQ(countSeenByCaller, (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(host_->childCount(), 0u);
}

TEST_F(PopupFrameTest, WithNoHostTheQueueDrainsUnshown) {
  PopupFrame frame;
  WeakPtr<Popup> weak[3];
  for (auto& w : weak) {
    Popup* p = Popup::create();
    w = p;
    frame.registerPopupToShow(p, 60);
    // Without a host the entry leaves the queue inside the register call itself, so nothing piles
    // up.
    EXPECT_EQ(frame.getRegisteredPopupCount(), 0);
  }
  // One frame end is enough to free the popups, which shows that the queue kept no reference.
  h_.step();
  for (auto& w : weak) EXPECT_EQ(w.get(), nullptr);
  EXPECT_TRUE(effectsPlayed().empty());
}

TEST_F(PopupFrameTest, NotifyOnlyActsOnTheFrontPopup) {
  PopupFrame frame;
  frame._hostNode = host_;
  Popup* front = Popup::create();
  Popup* waiting = Popup::create();
  frame.registerPopupToShow(front, -1);
  frame.registerPopupToShow(waiting, -1);
  // Only the popup at index 0 may advance the queue; a waiting popup or null leaves both entries
  // in place.
  frame.notifyPopupClose(waiting);
  frame.notifyPopupClose(nullptr);
  EXPECT_EQ(frame.getRegisteredPopupCount(), 2);
  EXPECT_EQ(frame._popups[0], front);
  frame.registerPopupToShow(front, -1);  // already queued
  frame.registerPopupToShow(nullptr, -1);
  EXPECT_EQ(frame.getRegisteredPopupCount(), 2);
  // Popups and sounds are parallel lists, so a refused duplicate or null must add to neither.
  EXPECT_EQ(frame._popupSounds.count, 2);
}

TEST_F(PopupFrameTest, NinthEntryGrowsBothListsAndClearingReleasesTheWaiting) {
  PopupFrame frame;
  frame._hostNode = host_;
  std::vector<WeakPtr<Popup>> weak;
  for (int i = 0; i < 9; ++i) {
    Popup* p = Popup::create();
    weak.emplace_back(p);
    frame.registerPopupToShow(p, i);
  }
  EXPECT_EQ(frame._popups.capacity, 16);
  EXPECT_EQ(frame._popupSounds.capacity, 16);
  // The sound number equals the index here, so this shows that the ninth entry kept its place
  // after the growth.
  EXPECT_EQ(frame._popupSounds[8], 8);
  frame.removeAllRegisteredPopups();
  EXPECT_EQ(frame.getRegisteredPopupCount(), 0);
  h_.step();
  // The one showing stays open; the waiting ones are gone.
  ASSERT_NE(weak[0].get(), nullptr);
  EXPECT_EQ(weak[0].get()->parent(), host_);
  for (int i = 1; i < 9; ++i) EXPECT_EQ(weak[i].get(), nullptr) << i;
  // Its close no longer reaches the emptied queue.
  weak[0].get()->close();
  h_.step(kCloseFrames);
  EXPECT_EQ(frame.getRegisteredPopupCount(), 0);
  EXPECT_EQ(host_->childCount(), 0u);
}

TEST_F(PopupFrameTest, QueueGoneBeforeItsPopupCloses) {
  engine::RefPtr<Popup> kept;
  {
    // The inner scope destroys the queue while one popup is showing and another still waits.
    PopupFrame frame;
    frame._hostNode = host_;
    kept = Popup::create();
    frame.registerPopupToShow(kept.get(), -1);
    frame.registerPopupToShow(Popup::create(), -1);
  }
  h_.step(12);
  kept->close();  // its queue listener must not reach the destroyed frame
  h_.step(kCloseFrames);
  EXPECT_EQ(kept->parent(), nullptr);
}

}  // namespace
