// A recording test double of the OS services: keeps every call in order (links opened,
// bridge calls with their arguments, started activities), with settable answers for the
// installed packages, the clock and the success of opening and starting.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/java_standins.h"

namespace anatome {

class RecordingOsServices final : public JavaStandIns {
 public:
  using JavaStandIns::JavaStandIns;

  // In order: openUrl("…"), installedPackages(), and the bridge's calls as JavaStandIns
  // names them ("new android.content.Intent() = Intent#1", "Intent#1.setType(\"image/png\")",
  // "Activity.startActivity(Intent#3)").
  const std::vector<std::string>& calls() const { return calls_; }
  // The intents that startActivity was given, as they were at the time.
  const std::vector<IntentData>& startedActivities() const { return started_; }
  const std::vector<std::string>& openedUrls() const { return urls_; }
  void clear();

  void setInstalledPackages(std::vector<std::string> names) { packages_ = std::move(names); }
  void setOpenUrlResult(bool ok) { openUrlResult_ = ok; }
  void setStartActivityResult(bool ok) { startActivityResult_ = ok; }
  // A fixed clock; the real local time until set.
  void setNow(std::tm now) { now_ = now; }

  bool openUrl(const std::string& url) override;
  std::vector<std::string> installedPackages() override;
  std::tm localNow() override { return now_ ? *now_ : OsServices::localNow(); }

 protected:
  bool startActivity(const IntentData& intent) override;
  void observe(const std::string& call) override { calls_.push_back(call); }

 private:
  std::vector<std::string> calls_;
  std::vector<IntentData> started_;
  std::vector<std::string> urls_;
  std::vector<std::string> packages_;
  bool openUrlResult_ = true;
  bool startActivityResult_ = true;
  std::optional<std::tm> now_;
};

}  // namespace anatome
