/*
 * Formats printf-style messages and sends them to a log file, the engine log, or both, as two
 * switches decide. The Log… methods pass their arguments to write, which calls printLog and Log in
 * turn. The instance is made on first use and opens its file in the constructor, emptying what was
 * there.
 */
#include "framework/Debugger.h"

#include <algorithm>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/Files.h"

namespace pro {
namespace {

constexpr size_t kLineSize = 4096;
constexpr size_t kConsoleSize = 102400;
// Shared by all calls to Log, so only one call may be formatting at a time.
char gBuffer[kLineSize];

}  // namespace

Debugger* Debugger::_instance = nullptr;

Debugger* Debugger::getInstance() {
  if (!_instance) _instance = new Debugger();
  return _instance;
}

// The destructor sets _instance back to null, so a later getInstance builds a new object and
// empties the file again.
void Debugger::destroyInstance() { delete _instance; }

Debugger::Debugger() : _logPath(engine::Files::instance().writablePath() + "debugger.log") {
  OpenLog();
}

Debugger::~Debugger() {
  closeLog();
  if (_instance == this) _instance = nullptr;
}

void Debugger::closeLog() {
  if (!_logFile) return;
  std::fclose(_logFile);
  _logFile = nullptr;
}

bool Debugger::OpenLog() {
  closeLog();
  _logFile = std::fopen(_logPath.c_str(), "wb");
  if (!_logFile) {
    engine::log::error("Debugger: cannot open \"%s\"", _logPath.c_str());
    return false;
  }
  return true;
}

bool Debugger::ClearLog() { return OpenLog(); }

void Debugger::write(const char* prefix, const char* format, va_list args) {
  if (_consoleEnabled) {
    // Formatting uses up a va_list, so the console gets a copy and args stays fresh for Log.
    va_list copy;
    va_copy(copy, args);
    printLog(format, copy);
    va_end(copy);
  }
  if (_fileEnabled) Log(prefix, format, args);
}

void Debugger::LogInfo(const char* format, ...) {
  va_list args;
  va_start(args, format);
  write("INFO: ", format, args);
  va_end(args);
}

void Debugger::LogWarning(const char* format, ...) {
  va_list args;
  va_start(args, format);
  write("WARNING: ", format, args);
  va_end(args);
}

void Debugger::LogError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  write("ERROR: ", format, args);
  va_end(args);
}

void Debugger::Log(const char* prefix, const char* format, va_list args) {
  if (!_logFile || !format) return;
  if (!prefix) prefix = "";
  // Keep two bytes for the line end however long the message is.
  const size_t room = kLineSize - 2;
  int n = std::snprintf(gBuffer, room, "%s", prefix);
  size_t used = n < 0 ? 0 : std::min(static_cast<size_t>(n), room - 1);
  n = std::vsnprintf(gBuffer + used, room - used, format, args);
  // vsnprintf returns the length it wanted, not what fitted. After "INFO: " a 10000-character
  // message gives min(10006, 4093) = 4093, and the line end brings the line to 4095 bytes.
  if (n > 0) used = std::min(used + static_cast<size_t>(n), room - 1);
  gBuffer[used++] = '\r';
  gBuffer[used++] = '\n';
  std::fwrite(gBuffer, 1, used, _logFile);
  std::fflush(_logFile);
}

void printLog(const char* format, va_list args) {
  if (!format) return;
  std::vector<char> buffer(kConsoleSize);
  std::vsnprintf(buffer.data(), buffer.size(), format, args);
  // Passed through "%s" so that percent signs in the finished text are not read as formats.
  engine::log::info("%s", buffer.data());
}

}  // namespace pro
