#pragma once
// Debug log: lines to "debugger.log" in the writable folder and, optionally, to the engine
// log. Both switches are off in the game, so the file stays empty.
#include <cstdarg>
#include <cstdio>
#include <string>

namespace pro {

class Debugger {
 public:
  static Debugger* getInstance();
  static void destroyInstance();

  // (Re)creates the log file empty; a file already open is closed first.
  bool OpenLog();
  // Closes the file and opens it again empty.
  bool ClearLog();

  void LogInfo(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void LogWarning(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void LogError(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // One line "<prefix><message>\r\n", flushed at once; nothing when no file is open.
  void Log(const char* prefix, const char* format, va_list args);

  const std::string& getLogPath() const { return _logPath; }
  bool isOpen() const { return _logFile != nullptr; }

  // Neither is switched on by the game.
  bool _fileEnabled = false;
  bool _consoleEnabled = false;

  ~Debugger();

  static Debugger* _instance;

 private:
  Debugger();
  Debugger(const Debugger&) = delete;
  Debugger& operator=(const Debugger&) = delete;

  void write(const char* prefix, const char* format, va_list args);
  void closeLog();

  std::string _logPath;
  std::FILE* _logFile = nullptr;
};

// Formats and hands the text to the engine log.
void printLog(const char* format, va_list args);

}  // namespace pro
