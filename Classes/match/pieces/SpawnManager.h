#pragma once
// The match-3 piece factory and its pools. This first form has what the application and the
// splash use: the singleton and the start-up preload; the pools stay empty until the piece
// catalogue lands.
class SpawnManager {
 public:
  // Creates the factory with empty pools on first use.
  static SpawnManager* getInstance();
  // The instance when one exists; never creates it.
  static SpawnManager* peekInstance() { return _instance; }
  ~SpawnManager();
  SpawnManager(const SpawnManager&) = delete;
  SpawnManager& operator=(const SpawnManager&) = delete;

  // Fills the pools up to their preload counts. Pool nodes are main-thread objects, so a call
  // from another thread is refused with a log line.
  void preloadResources();

  // Main-thread preloads made so far.
  int _preloadRuns = 0;

  static SpawnManager* _instance;

 private:
  SpawnManager() = default;
};
