#pragma once
// A host for tests: records every call the game makes, answers only the methods it was told
// to provide, and plays the host's side of the native calls from any thread.
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "bridge/HostInterface.h"

class RecordingHost : public HostInterface {
 public:
  struct Call {
    std::string cls, method, signature;
    std::vector<HostValue> args;
  };

  // The method exists from now on and answers result.
  void provide(const std::string& cls, const std::string& method, const std::string& signature,
               HostValue result = {});
  // The methods of a phone host: videos ready or not, analytics and the rating page.
  void provideStandard(bool videoReady);

  void attach(const HostNatives& natives) override;
  bool callStatic(const std::string& cls, const std::string& method,
                  const std::string& signature, const std::vector<HostValue>& args,
                  HostValue* result) override;

  std::vector<Call> calls() const;
  // Calls of that method that found it (missing methods are recorded too, see lookups).
  int count(const std::string& method) const;
  int lookups() const;
  bool attached() const;

  // The host's side of the natives; false / 0 when the bridge did not attach them.
  bool videoWatched(int code, int first = 0);
  bool updateNotice();
  int topLevel();

 private:
  mutable std::mutex mutex_;
  std::map<std::tuple<std::string, std::string, std::string>, HostValue> provided_;
  std::vector<Call> calls_;
  int lookups_ = 0;
  HostNatives natives_;
};
