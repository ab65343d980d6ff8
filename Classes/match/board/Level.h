#pragma once
// The state of one match-3 level while it is played: moves, score, targets, colour draws and
// the queue of drops still to release.
#include <cstdint>
#include <functional>

#include "framework/LevelManager.h"
#include "framework/List.h"
#include "match/board/LevelInfo.h"

// Where the level's draws come from; the default forwards to pro::Math, tests inject their
// own sequences.
class LevelRandom {
 public:
  virtual ~LevelRandom() = default;
  // In [0, n); 0 when n <= 0.
  virtual int random(int n);
  // In [a, b] in 4096 steps.
  virtual float random(float a, float b);
  // Weighted index; fallback when count < 1 or the weights sum to 0.
  virtual int random(int count, const int* weights, int fallback);

  static LevelRandom& standard();
};

class Level : public pro::ILevel, public LevelInfo {
 public:
  using TargetListener = std::function<void(int index, int remaining)>;
  using ScoreListener = std::function<void(int score)>;
  using RemainListener = std::function<void(int remaining)>;

  Level();
  ~Level() override = default;

  // Reads "level/<number>.txt" and resets. False when the file is missing or its data is not
  // playable (see isPlayable); the entry of the level list is not used.
  bool init(int number, const rapidjson::Value& entry) override;
  void reset() override;
  int getIndex() const override { return _index; }

  // As init, from text already read.
  bool initFromText(int number, const char* text, size_t length);
  // The file was read whole and has at least one board.
  bool isPlayable() const { return _playable; }

  void clearItemFlags();
  bool isSuccess() const;
  int getStar() const;
  void addScore(int n);
  void onNewTurn();
  void onTick() {}
  int decRemainMove(int n);
  void incRemainMove(int n);

  int getAcceptableTarget(const CandyKind& kind, bool byRemaining) const;
  void onCandyAcquired(const CandyKind& kind);
  void addTarget(const CandyKind& kind, int n);

  CandyKind getInitCandyKind(const BoardInfo* board, const pro::IntVec2& pos,
                             CandyColor excluded1, CandyColor excluded2);
  CandyKind generateNewCandy(bool noQueued, CandyColor excluded1, CandyColor excluded2);
  CandyColor getRandomColor(CandyColor excluded1, CandyColor excluded2);
  CandyColor getRandomColor(const pro::List<CandyColor>& excluded);
  void adjustDifficulty(int retries);

  // Play-time clock: with add, the time since the last stamp is added; now becomes the stamp.
  void set_time(long now, bool add);
  long getPlayTime() const { return _playTime; }

  // Null restores pro::Math; the source is not owned.
  void setRandom(LevelRandom* source) { _random = source ? source : &LevelRandom::standard(); }

  int32_t _index = 0;
  int32_t _bonusCount = 0;
  int32_t _continueCount = 0;
  bool _failed = false;
  int32_t _remainMoves = 0;
  int32_t _score = 0;
  LevelTarget _levelTargets[kMaxTargets];
  TargetListener _targetListener;
  ScoreListener _scoreListener;
  RemainListener _remainListener;
  bool _startItems[3] = {false, false, false};  // BoosterType 1, 2, 3
  int32_t _streakStep = 0;
  int32_t _dropAllowance = 1;
  pro::List<CandyKind> _dropQueue;

 private:
  CandyColor drawColor();

  bool _playable = false;
  int32_t _baseWeights[kMaxColors] = {};  // the file's weights, so reweighting never compounds
  long _playTime = 0;
  long _timeStamp = 0;
  LevelRandom* _random;
};
