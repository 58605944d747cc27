/*
 * Records opened links, package queries and started activities, and returns the preset answers.
 */
#include "platform/recording_os_services.h"

namespace anatome {

// Only the records are emptied; the preset answers and the fixed clock stay in force.
void RecordingOsServices::clear() {
  calls_.clear();
  started_.clear();
  urls_.clear();
}

bool RecordingOsServices::openUrl(const std::string& url) {
  calls_.push_back("openUrl(" + JavaValue(url).describe() + ")");
  urls_.push_back(url);
  return openUrlResult_;
}

std::vector<std::string> RecordingOsServices::installedPackages() {
  calls_.push_back("installedPackages()");
  return packages_;
}

bool RecordingOsServices::startActivity(const IntentData& intent) {
  started_.push_back(intent);
  return startActivityResult_;
}

}  // namespace anatome
