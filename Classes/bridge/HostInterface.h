#pragma once
// The game's view of the phone's host: static host methods found by class, method name and
// signature, and the native methods the host calls back on its own thread.
#include <string>
#include <variant>
#include <vector>

// An argument or result of a host call.
using HostValue = std::variant<std::monostate, bool, int, float, std::string>;

// The native methods, handed to the host by the bridge. Any of them may be called from the
// host's own thread.
struct HostNatives {
  void (*rewardedVideoOnRedward)(int first, int code) = nullptr;
  void (*onAppUpdateNotice)() = nullptr;
  int (*getTopLevel)() = nullptr;
};

class HostInterface {
 public:
  virtual ~HostInterface() = default;
  // The bridge installs the host: natives to call from now on (all null on removal).
  virtual void attach(const HostNatives& natives) = 0;
  // Calls the static method cls.method of that signature. false when the host has no such
  // method: nothing ran and result is untouched. Main thread.
  virtual bool callStatic(const std::string& cls, const std::string& method,
                          const std::string& signature, const std::vector<HostValue>& args,
                          HostValue* result) = 0;
  // Stops the host's own threads; no native is called once it returns.
  virtual void shutdown() {}
};

// No host at all: every lookup fails, so nothing is ready and nothing is sent.
class NullHost : public HostInterface {
 public:
  void attach(const HostNatives&) override {}
  bool callStatic(const std::string&, const std::string&, const std::string&,
                  const std::vector<HostValue>&, HostValue*) override {
    return false;
  }
};
