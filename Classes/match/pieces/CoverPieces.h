#pragma once
// Covers laid over a cell's piece (ice, wire, chain): they take the cell's hits first and
// add their layers to the cell's blocking counters while attached. Chains ignore hits and
// open along their group once every padlock they wait for has opened.
#include <string>

#include "engine/base/Ref.h"
#include "framework/List.h"
#include "framework/SoundManager.h"
#include "match/pieces/CandySprite.h"

namespace engine {
class Timeline;
}

class TopCandySprite : public CandySprite {
 public:
  // Called when the cover joins or leaves its cell's cover stack.
  virtual void onAttach() {}
  virtual void onDetach() {}

 protected:
  // Adds delta to the cell's move- and swap-blocking counters, and to match-blocking too
  // when matching is set.
  void shiftCounters(int delta, bool matching);
  // One layer of wire or ice: its sound and particles, one layer off the counters, and the
  // cover removed with its last layer.
  void hitLayer(int uid, ExplosionReason reason, int score, bool onTile, pro::TDirection direction,
                pro::SoundId sound, const char* texture, bool matching);
};

class FrozenCandySprite : public TopCandySprite {
 public:
  bool isExplodableByNeighbor(CandyColor, pro::TDirection) const override { return true; }
  bool isBottomCoverable() const override { return true; }
  void destroy(int uid, ExplosionReason reason, int score, bool onTile, pro::TDirection direction,
               CandyColor colour, pro::TDirection side) override;
  using CandySprite::destroy;
  void onAttach() override { shiftCounters(_kind.variant, true); }
  void onDetach() override { shiftCounters(-_kind.variant, true); }
};

class TiedCandySprite : public TopCandySprite {
 public:
  void destroy(int uid, ExplosionReason reason, int score, bool onTile, pro::TDirection direction,
               CandyColor colour, pro::TDirection side) override;
  using CandySprite::destroy;
  void onAttach() override { shiftCounters(_kind.variant, false); }
  void onDetach() override { shiftCounters(-_kind.variant, false); }
};

class ChainedCandySprite : public TopCandySprite {
 public:
  static constexpr float kOpenStep = 0.05f;
  static constexpr int kLockRoom = 8;
  static constexpr const char* kLinkH = "effect/chain_link_h.csb";
  static constexpr const char* kLinkV = "effect/chain_link_v.csb";

  static ChainedCandySprite* create();
  bool initWithKind(const CandyKind& kind, IMatchBoard* board) override;
  bool isBottomCoverable() const override { return true; }
  // Hits never change a chain.
  void destroy(int, ExplosionReason, int, bool, pro::TDirection, CandyColor, pro::TDirection) override {}
  using CandySprite::destroy;
  void onEnterBoard(IMatchBoard* board) override;
  void onAttach() override { shiftCounters(_kind.variant, true); }
  void onDetach() override { shiftCounters(-_kind.variant, true); }

  // The linked chains among the four neighbours (up, left, down, right), appended to list
  // when one is given; returns their bits (1 up, 2 left, 4 down, 8 right).
  int getFellows(pro::List<ChainedCandySprite*>* list) const;
  // Waits for the padlock of that id too, and so does the group up to the next padlock.
  void registerLock(int id);
  // The padlock of that id has opened.
  void destroyChain(int id);
  // The same after delay seconds, holding the play layer's animation count meanwhile.
  void destroyChain(float delay, int id);
  // Shows "x" or "y" and the link nodes to the chains above and to the left.
  void updateLinks();

  struct Link {
    engine::RefPtr<engine::Node> node;
    engine::RefPtr<engine::Timeline> timeline;
  };

  int _linkMask = 0;
  pro::List<int> _list;
  Link _hLink, _vLink;

 private:
  ChainedCandySprite* chainAt(int row, int column) const;
  bool isLinkedTo(const ChainedCandySprite* other) const;
  void showLink(Link& link, bool linked, const char* file, engine::Vec2 at);
  void openLink(Link& link, bool hitOnly);
  void dropLink(Link& link);
};
