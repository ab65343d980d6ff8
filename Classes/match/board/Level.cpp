/*
 * Runs the state of one level in play: it loads the level text, copies moves and targets into live
 * counters, and picks the kind of starting and newly dropped pieces. init and initFromText first
 * fill the inherited level data and then call reset, which builds the counters and the drop queue
 * from that data. The queue and its allowance link piece creation with collection: placing or
 * releasing a drop uses them up, and onCandyAcquired gives allowance back. Draws go through
 * _random, so the source can be replaced without touching the rules.
 */
#include "match/board/Level.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/Files.h"
#include "framework/GameState.h"
#include "framework/ProMath.h"

int LevelRandom::random(int n) { return pro::Math::random(n); }
float LevelRandom::random(float a, float b) { return pro::Math::random(a, b); }
int LevelRandom::random(int count, const int* weights, int fallback) {
  return pro::Math::random(count, weights, fallback);
}

// The function-local static is built on first use and lasts until the program exits, so a Level
// can keep a bare pointer to it.
LevelRandom& LevelRandom::standard() {
  static LevelRandom source;
  return source;
}

Level::Level() : _random(&LevelRandom::standard()) {}

bool Level::init(int number, const rapidjson::Value& /*entry*/) {
  const std::string name = "level/" + std::to_string(number) + ".txt";
  std::optional<std::string> text = engine::Files::instance().read(name);
  if (!text) {
    engine::log::error("level %d: \"%s\" missing", number, name.c_str());
    _index = number;
    _streakStep = 0;
    _playable = false;
    // The inherited data is emptied before reset reads it, so no moves, targets or boards of an
    // earlier level survive a missing file.
    resetFields();
    _tutorials.clear();
    clearItemFlags();
    reset();
    return false;
  }
  return initFromText(number, text->data(), text->size());
}

bool Level::initFromText(int number, const char* text, size_t length) {
  _index = number;
  _streakStep = 0;
  bool ok = initWithText(text, length);
  // Starting from the count makes an empty board list fail as well; the loop alone would leave the
  // flag true.
  bool boardsHaveCells = _boardCount > 0;
  for (const BoardInfo* b : _boards) boardsHaveCells &= b->_extent.rowCount > 0;
  _playable = ok && boardsHaveCells;
  if (ok && !boardsHaveCells) engine::log::error("level %d: no boards, or a board without cells", number);
  if (!_playable) engine::log::error("level %d: not playable", number);
  for (int i = 0; i < kMaxColors; ++i) _baseWeights[i] = _weights[i];
  clearItemFlags();
  reset();
  return _playable;
}

// Returns to the start of the same level. The listeners are dropped and must be set again
// afterwards, while item flags, play time and the current colour weights stay as they are.
void Level::reset() {
  _remainMoves = _moveCount;
  _score = 0;
  _failed = false;
  for (int i = 0; i < kMaxTargets; ++i)
    _levelTargets[i] = i < _targetCount ? LevelTarget(_targets[i].type, _targets[i].remaining)
                                        : LevelTarget();
  _bonusCount = 0;
  _continueCount = 0;
  _targetListener = nullptr;
  _scoreListener = nullptr;
  _remainListener = nullptr;
  _dropAllowance = 1;
  _dropQueue.clear();
  for (int i = 0; i < _targetCount; ++i) {
    int variant = _targets[i].type == TargetId::Drop1 ? 1 : _targets[i].type == TargetId::Drop2 ? 2 : 0;
    if (variant == 0) continue;
    // One entry per drop to collect: a Drop1 target of 2 followed by a Drop2 target of 1 queues
    // variants 1, 1, 2.
    for (int n = 0; n < _targets[i].remaining; ++n)
      _dropQueue.add({CandyType::Drop, CandyColor::None, variant, 0});
  }
}

void Level::clearItemFlags() { _startItems[0] = _startItems[1] = _startItems[2] = false; }

bool Level::isSuccess() const {
  for (int i = 0; i < _targetCount; ++i)
    if (_levelTargets[i].remaining > 0) return false;
  return true;
}

int Level::getStar() const {
  if (_score >= _scores[2]) return 3;
  if (_score >= _scores[1]) return 2;
  if (_score >= _scores[0]) return 1;
  return 0;
}

void Level::addScore(int n) {
  _score += n;
  if (_scoreListener) _scoreListener(_score);
}

void Level::onNewTurn() {
  if (_remainMoves <= 0) return;
  --_remainMoves;
  if (_remainListener) _remainListener(_remainMoves);
}

// Returns what was really taken: asking for 5 with 3 left takes and returns 3. The listener runs
// even when nothing was taken.
int Level::decRemainMove(int n) {
  // A negative request would add moves.
  int taken = std::max(0, std::min(n, _remainMoves));
  _remainMoves -= taken;
  if (_remainListener) _remainListener(_remainMoves);
  return taken;
}

void Level::incRemainMove(int n) {
  if (n <= 0) return;
  _remainMoves += n;
  if (_remainListener) _remainListener(_remainMoves);
}

// The first match in target order wins, and -1 means none. With byRemaining false, a target whose
// open pieces are all reserved is passed over.
int Level::getAcceptableTarget(const CandyKind& kind, bool byRemaining) const {
  for (int i = 0; i < _targetCount; ++i) {
    const LevelTarget& t = _levelTargets[i];
    if ((byRemaining ? t.remaining : t.unreserved) > 0 && t.isAcceptable(kind)) return i;
  }
  return -1;
}

void Level::onCandyAcquired(const CandyKind& kind) {
  int i = getAcceptableTarget(kind, true);
  if (i < 0) return;
  _levelTargets[i].accept(kind);
  if (kind.type == CandyType::Drop) ++_dropAllowance;
  if (_targetListener) _targetListener(i, _levelTargets[i].remaining);
}

// A target already at 0 is not found here, so a finished target is not reopened.
void Level::addTarget(const CandyKind& kind, int n) {
  int i = getAcceptableTarget(kind, true);
  if (i < 0) return;
  _levelTargets[i].add(kind, n);
  if (_targetListener) _targetListener(i, _levelTargets[i].remaining);
}

CandyKind Level::getInitCandyKind(const BoardInfo* board, const pro::IntVec2& pos,
                                  CandyColor excluded1, CandyColor excluded2) {
  if (!board || !BoardInfo::isInGrid(pos)) return {};
  const InitCandyInfo& info = board->_initCandies[pos.x][pos.y];
  CandyType type = getCandyType(info.initCandyId);
  if (type == CandyType::None) return {};
  CandyColor color = static_cast<CandyColor>(info.color);
  const int t = static_cast<int>(type);
  const bool coloured = (t >= 1 && t <= 9) || (type == CandyType::Seed && info.variant <= 1);
  if (coloured && color == CandyColor::None && type != CandyType::Jar)
    color = getRandomColor(excluded1, excluded2);
  if (type == CandyType::Drop) {
    // A drop placed on the starting board leaves the queue, so it is not released a second time.
    // The break takes out just one of several equal entries.
    for (int i = 0; i < _dropQueue.size(); ++i) {
      if (_dropQueue[i].color == color && _dropQueue[i].variant == info.variant) {
        _dropQueue.removeAt(i);
        break;
      }
    }
    // Queued drops now wait until onCandyAcquired raises the allowance.
    _dropAllowance = 0;
  }
  return {type, color, info.variant, 0};
}

CandyKind Level::generateNewCandy(bool noQueued, CandyColor excluded1, CandyColor excluded2) {
  // The cheap tests come first, so a random number is used up only when a drop could be released.
  // The draw gives 0, 1 or 2, about one release in three tries.
  if (!noQueued && _dropAllowance > 0 && !_dropQueue.empty() && _random->random(3) == 1) {
    int i = _random->random(_dropQueue.size());
    CandyKind drop = _dropQueue[i];
    _dropQueue.removeAt(i);
    --_dropAllowance;
    return drop;
  }
  if (_colorCount == 0) return {};
  // Bonus time draws colours 1 to 6 evenly and ignores the level's weights and both exclusions.
  CandyColor color = GameState::_isBonusTime ? static_cast<CandyColor>(1 + _random->random(6))
                                             : getRandomColor(excluded1, excluded2);
  return {CandyType::Color, color, 0, 0};
}

CandyColor Level::drawColor() {
  if (_colorCount == 0) return CandyColor::None;
  return _colors[_random->random(_colorCount, _weights, 0)];
}

CandyColor Level::getRandomColor(CandyColor excluded1, CandyColor excluded2) {
  bool anyLeft = false;
  for (int i = 0; i < _colorCount; ++i)
    if (_weights[i] > 0 && _colors[i] != excluded1 && _colors[i] != excluded2) anyLeft = true;
  // Every colour excluded (one- and two-colour levels): a plain draw, so the loop ends.
  if (!anyLeft) return drawColor();
  // Drawing again on an excluded colour keeps the proportions between the remaining weights.
  for (;;) {
    CandyColor c = drawColor();
    if (c != excluded1 && c != excluded2) return c;
  }
}

// Unlike the two-colour form, this gives None when everything is excluded. A single remaining
// colour is returned without using up a draw.
CandyColor Level::getRandomColor(const pro::List<CandyColor>& excluded) {
  CandyColor colors[kMaxColors];
  int weights[kMaxColors];
  int n = 0;
  for (int i = 0; i < _colorCount; ++i) {
    if (excluded.contains(_colors[i])) continue;
    colors[n] = _colors[i];
    weights[n] = _weights[i];
    ++n;
  }
  if (n == 0) return CandyColor::None;
  if (n == 1) return colors[0];
  return colors[_random->random(n, weights, 0)];
}

// From the ninth retry on, raises the weights of favoured colours and lowers the others. Colours
// that are targets are favoured first, then random ones until half the colours, rounded down, are.
// With 9 retries and a draw of 2.0, p is 18 * 50 / 60 = 15, so a base weight of 100 becomes 115 or
// 85. At 15 or more retries p lies between 12.5 and 50.
void Level::adjustDifficulty(int retries) {
  if (retries < 9 || _colorCount == 0) return;
  const int r = std::min(retries, 15);

  bool favoured[kMaxColors] = {};
  int favouredCount = 0;
  for (int i = 0; i < _colorCount; ++i) {
    for (int t = 0; t < _targetCount; ++t)
      if (static_cast<int>(_targets[t].type) == static_cast<int>(_colors[i])) favoured[i] = true;
    if (favoured[i]) ++favouredCount;
  }
  // A stuck random source must not hang the level start.
  for (int guard = 0; favouredCount < _colorCount / 2 && guard < 1000; ++guard) {
    int i = _random->random(_colorCount);
    if (i < 0 || i >= _colorCount || favoured[i]) continue;
    favoured[i] = true;
    ++favouredCount;
  }
  for (int i = 0; i < _colorCount && favouredCount < _colorCount / 2; ++i)
    if (!favoured[i]) {
      favoured[i] = true;
      ++favouredCount;
    }

  int largest = 0;
  for (int i = 0; i < _colorCount; ++i) {
    float p = std::min(_random->random(1.0f, 4.0f) * static_cast<float>(r), 60.0f) * 50.0f / 60.0f;
    float factor = favoured[i] ? (100.0f + p) : (100.0f - p);
    _weights[i] = static_cast<int32_t>(static_cast<float>(_baseWeights[i]) * factor / 100.0f);
    largest = std::max(largest, _weights[i]);
  }
  // No colour falls below a fifth of the largest weight: with a largest of 500, a weight of 80 is
  // lifted to 100.
  const float floorWeight = static_cast<float>(largest) / 5.0f;
  for (int i = 0; i < _colorCount; ++i)
    if (static_cast<float>(_weights[i]) < floorWeight) _weights[i] = static_cast<int32_t>(floorWeight);
}

// A call with add false only moves the stamp, which leaves a pause out of the play time: stamps at
// 100 and then 130 with add count 30.
void Level::set_time(long now, bool add) {
  // Nothing to add before the first stamp, nor when the clock went back.
  if (add && _timeStamp > 0 && now > _timeStamp) _playTime += now - _timeStamp;
  _timeStamp = now;
}
