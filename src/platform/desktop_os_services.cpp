/*
 * Carries out link opening, the data folder and share intents on a desktop through the replaceable
 * calls in DesktopSystem. openUrl passes a link through checkedUrl before the system call sees it.
 * startActivity sends a view intent down that same path and a send intent to share, which opens an
 * image through showImage and puts text on the clipboard through copyText. showImage gives its
 * file: URL straight to system_.openUrl, because checkedUrl refuses that scheme. Failures are
 * reported with their reason and come back as false, or as an empty path for the data folder.
 */
#include "platform/desktop_os_services.h"

#include <SDL.h>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <system_error>

namespace anatome {

namespace fs = std::filesystem;

namespace {

#if defined(__linux__) && !defined(__ANDROID__)
// SDL reports success once it has started xdg-open, even when there is none to start.
bool onPath(const char* program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string_view rest(path);
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    const std::string folder(rest.substr(0, colon));
    // The last folder has no colon after it. Without this case npos + 1 would wrap to 0, rest
    // would stay the same and the loop would not end.
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}
#endif

bool sdlOpenUrl(const std::string& url, std::string& error) {
#if defined(__linux__) && !defined(__ANDROID__)
  if (!onPath("xdg-open")) {
    error = "xdg-open is not installed";
    return false;
  }
#endif
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  error = SDL_GetError();
  return false;
}

bool sdlSetClipboard(const std::string& text, std::string& error) {
  if (SDL_SetClipboardText(text.c_str()) == 0) return true;
  error = SDL_GetError();
  return false;
}

fs::path sdlPrefPath(std::string& error) {
  char* path = SDL_GetPrefPath("Anatome", "anatome");
  if (path == nullptr) {
    error = SDL_GetError();
    return {};
  }
  fs::path out(path);
  // SDL allocated the string, so it is freed here, after the path has taken its copy.
  SDL_free(path);
  return out;
}

bool startsWith(std::string_view s, std::string_view prefix) {
  // substr stops at the end of s, so a text shorter than the prefix compares unequal.
  return s.substr(0, prefix.size()) == prefix;
}

// The URL to give the opener, or empty with `why` set.
std::string checkedUrl(const std::string& url, std::string& why) {
  // The bytes are compared unsigned, so those from 0x80 up pass and a URL may hold unescaped
  // UTF-8.
  if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; })) {
    why = url.empty() ? "it is empty" : "it has spaces or control characters";
    return {};
  }
  const size_t colon = url.find(':');
  const auto schemeChar = [](unsigned char c) {
    return std::isalnum(c) || c == '+' || c == '-' || c == '.';
  };
  // A scheme starts with a letter, so nothing reaches the opener looking like an option.
  if (colon == std::string::npos || colon == 0 ||
      !std::isalpha(static_cast<unsigned char>(url[0])) ||
      !std::all_of(url.begin(), url.begin() + static_cast<long>(colon), schemeChar)) {
    why = "it has no scheme";
    return {};
  }
  // Schemes ignore case, so the comparison uses a lowered copy: "JavaScript:" is refused like
  // "javascript:". The URL that is returned keeps its own spelling.
  std::string scheme = url.substr(0, colon);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (scheme == "file" || scheme == "javascript" || scheme == "data" || scheme == "vbscript") {
    why = scheme + ": links are not opened";
    return {};
  }
  if (scheme != "market") return url;
  // Only the part after "market:" is carried over, with or without its slashes: "//details?id=a"
  // goes under the store's apps path as "details?id=a", and "search?q=a" directly under the store.
  std::string_view rest = std::string_view(url).substr(colon + 1);
  if (startsWith(rest, "//")) rest.remove_prefix(2);
  if (startsWith(rest, "details?"))
    return "https://play.google.com/store/apps/" + std::string(rest);
  if (startsWith(rest, "search?")) return "https://play.google.com/store/" + std::string(rest);
  why = "it is not a store link the desktop knows";
  return {};
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percentDecode(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // An escape needs two characters after the percent sign. "%41" gives 4 * 16 + 1 = 65, the
    // letter A, while "%4" at the end and "%zz" are copied as they stand.
    const int high = i + 2 < s.size() && s[i] == '%' ? hexDigit(s[i + 1]) : -1;
    const int low = high >= 0 ? hexDigit(s[i + 2]) : -1;
    if (low < 0) {
      out += s[i];
      continue;
    }
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

// The local file a file: URI names; empty for any other URI.
fs::path localPath(const std::string& uri) {
  std::string_view rest(uri);
  if (startsWith(rest, "file://"))
    rest.remove_prefix(7);
  else if (startsWith(rest, "file:/"))
    rest.remove_prefix(5);
  else
    return {};
  if (startsWith(rest, "localhost/")) rest.remove_prefix(9);
  if (!startsWith(rest, "/")) return {};
  std::error_code ec;
  const fs::path raw{std::string(rest)};
  // A file that really has an escape in its name comes first: "/a%20b.png" is used as written if
  // it exists, and is otherwise decoded to "/a b.png".
  return fs::exists(raw, ec) ? raw : fs::path(percentDecode(rest));
}

// Escapes byte by byte: a space becomes %20 and a percent sign %25, so percentDecode gets the same
// path back.
std::string fileUrl(const fs::path& file) {
  std::string out = "file://";
  for (unsigned char c : file.string()) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~')
      out += static_cast<char>(c);
    else
      out += fmt::format("%{:02X}", c);
  }
  return out;
}

}  // namespace

DesktopSystem DesktopSystem::sdl() { return {sdlOpenUrl, sdlSetClipboard, sdlPrefPath}; }

DesktopOsServices::DesktopOsServices(Log* log, DesktopSystem system)
    : JavaStandIns(log), system_(std::move(system)) {}

bool DesktopOsServices::openUrl(const std::string& url) {
  std::string why;
  const std::string checked = checkedUrl(url, why);
  if (checked.empty()) {
    report(fmt::format("openUrl: refused {:?}: {}", url, why));
    return false;
  }
  std::string error;
  if (!system_.openUrl(checked, error)) {
    report(fmt::format("openUrl: cannot open {}: {}", checked, error));
    return false;
  }
  return true;
}

fs::path DesktopOsServices::platformDataFolder() {
  // Only a non-empty folder is kept, so a failure is reported and tried again on the next call.
  if (!prefPath_.empty()) return prefPath_;
  std::string error;
  prefPath_ = system_.prefPath(error);
  if (prefPath_.empty()) report("data folder: not available: " + error);
  return prefPath_;
}

bool DesktopOsServices::startActivity(const IntentData& intent) {
  const IntentData& target = intent.target();
  if (target.action == android::kActionSend) return share(target);
  if (target.action == android::kActionView && !target.data.empty()) return openUrl(target.data);
  report(fmt::format("startActivity: {} is not available on the desktop",
                     target.action.empty() ? "an intent without an action" : target.action));
  return false;
}

bool DesktopOsServices::share(const IntentData& intent) {
  // The image counts by the presence of its extra, the texts by having content.
  const bool image = intent.extra(android::kExtraStream) != nullptr;
  const bool text = !intent.extraText(android::kExtraText).empty() ||
                    !intent.extraText(android::kExtraSubject).empty();
  if (!image && !text) {
    report("share: the intent has nothing to share");
    return false;
  }
  // Both parts are tried even when the first fails.
  const bool shown = !image || showImage(intent.extraText(android::kExtraStream), intent.type);
  const bool copied = !text || copyText(intent);
  // A part the intent lacks counts as done, so text alone succeeds once it is copied.
  return shown && copied;
}

bool DesktopOsServices::showImage(const std::string& uri, const std::string& type) {
  if (!startsWith(type, "image/")) {
    report(fmt::format("share: the desktop shows only images, not {:?}", type));
    return false;
  }
  const fs::path file = localPath(uri);
  std::error_code ec;
  // With ec the check returns false instead of throwing when the path cannot be examined.
  if (file.empty() || !fs::is_regular_file(file, ec)) {
    report(fmt::format("share: {:?} is not a file on this computer", uri));
    return false;
  }
  std::string error;
  if (!system_.openUrl(fileUrl(file), error)) {
    report(fmt::format("share: cannot show {}: {}", file.string(), error));
    return false;
  }
  report("share: showing " + file.string());
  return true;
}

bool DesktopOsServices::copyText(const IntentData& intent) {
  const std::string subject = intent.extraText(android::kExtraSubject);
  const std::string body = intent.extraText(android::kExtraText);
  // The newline goes in only between two non-empty parts, so a lone subject or body is copied
  // unchanged.
  const std::string text = subject.empty() ? body : body.empty() ? subject : subject + "\n" + body;
  std::string error;
  if (!system_.setClipboard(text, error)) {
    report("share: cannot put the text on the clipboard: " + error);
    return false;
  }
  report("share: the text is on the clipboard");
  return true;
}

}  // namespace anatome
