/*
 * Provides a call-recording double, a lookup from locale to voice, and a speaker that runs its
 * engine and output on a worker thread. Calls on ThreadedSpeech push commands under mutex_ and
 * wake the worker; run takes them in order and execute carries them out with the lock released. A
 * halt removes queued texts and bumps generation_, and the worker compares that with the number it
 * took alongside its command to notice that its utterance is cancelled. Worker messages collect in
 * notes_ until a call from outside writes them to the log.
 */
#include "platform/speech.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "platform/log.h"

namespace anatome {

// --- RecordingSpeech ----------------------------------------------------------------------

void RecordingSpeech::initSpeech(const std::string& locale) {
  calls_.push_back("initSpeech(" + locale + ")");
}

void RecordingSpeech::queueSpeech(const std::string& text) {
  calls_.push_back("queueSpeech(" + text + ")");
  spoken_.push_back(text);
  speaking_ = true;
}

void RecordingSpeech::haltSpeech() {
  calls_.push_back("haltSpeech()");
  // Halted texts stay in spoken_, which lists what was queued, not what was heard to the end.
  speaking_ = false;
}

void RecordingSpeech::releaseSpeech() {
  calls_.push_back("releaseSpeech()");
  speaking_ = false;
}

void RecordingSpeech::clear() {
  calls_.clear();
  spoken_.clear();
  speaking_ = false;
}

// --- Locales ------------------------------------------------------------------------------

namespace {

// One table row. The locale must be lower case with hyphens, the form speechVoiceFor produces,
// because findVoice compares exactly.
struct VoiceName {
  std::string_view locale;
  std::string_view voice;
};

// Regions with a voice of their own (or a better fit than the bare language).
constexpr std::array kRegional{
    VoiceName{"en-us", "en-us"},  VoiceName{"en-gb", "en"},       VoiceName{"en-029", "en-029"},
    VoiceName{"es-419", "es-419"}, VoiceName{"es-mx", "es-419"},  VoiceName{"es-ar", "es-419"},
    VoiceName{"fr-be", "fr-be"},  VoiceName{"fr-ch", "fr-ch"},    VoiceName{"pt-br", "pt-br"},
    VoiceName{"pt-pt", "pt"},     VoiceName{"zh-hk", "yue"},
};

// Languages by their two-letter code.
constexpr std::array kLanguages{
    VoiceName{"af", "af"}, VoiceName{"ar", "ar"}, VoiceName{"bg", "bg"},  VoiceName{"ca", "ca"},
    VoiceName{"cs", "cs"}, VoiceName{"cy", "cy"}, VoiceName{"da", "da"},  VoiceName{"de", "de"},
    VoiceName{"el", "el"}, VoiceName{"en", "en"}, VoiceName{"es", "es"},  VoiceName{"eu", "eu"},
    VoiceName{"fi", "fi"}, VoiceName{"fr", "fr"}, VoiceName{"ga", "ga"},  VoiceName{"he", "he"},
    VoiceName{"hi", "hi"}, VoiceName{"hr", "hr"}, VoiceName{"hu", "hu"},  VoiceName{"id", "id"},
    VoiceName{"is", "is"}, VoiceName{"it", "it"}, VoiceName{"ja", "ja"},  VoiceName{"ko", "ko"},
    VoiceName{"ms", "ms"}, VoiceName{"nb", "nb"}, VoiceName{"nl", "nl"},  VoiceName{"no", "nb"},
    VoiceName{"pl", "pl"}, VoiceName{"pt", "pt"}, VoiceName{"ro", "ro"},  VoiceName{"ru", "ru"},
    VoiceName{"sk", "sk"}, VoiceName{"sl", "sl"}, VoiceName{"sr", "sr"},  VoiceName{"sv", "sv"},
    VoiceName{"sw", "sw"}, VoiceName{"ta", "ta"}, VoiceName{"te", "te"},  VoiceName{"tr", "tr"},
    VoiceName{"uk", "uk"}, VoiceName{"vi", "vi"}, VoiceName{"zh", "cmn"},
};

template <size_t N>
const VoiceName* findVoice(const std::array<VoiceName, N>& table, std::string_view locale) {
  for (const VoiceName& v : table)
    if (v.locale == locale) return &v;
  return nullptr;
}

}  // namespace

// Normalises the locale, then tries the whole key and after that the language alone. "pt_BR.UTF-8"
// becomes "pt-br" and matches a region; "de_AT" becomes "de-at", misses there and falls back to
// "de".
std::string speechVoiceFor(std::string_view locale, bool& known) {
  std::string key(locale);
  for (char& c : key) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c == '_') c = '-';
  }
  // "en-US.UTF-8" and "de_DE@euro" name the same voices as "en-US" and "de-DE".
  key = key.substr(0, key.find_first_of(".@"));
  known = true;
  if (const VoiceName* v = findVoice(kRegional, key)) return std::string(v->voice);
  // For a bare language find returns npos, and substr then takes the whole key.
  if (const VoiceName* v = findVoice(kLanguages, key.substr(0, key.find('-'))))
    return std::string(v->voice);
  known = false;
  return "en";
}

// --- ThreadedSpeech -----------------------------------------------------------------------

ThreadedSpeech::ThreadedSpeech(std::unique_ptr<SpeechEngine> engine,
                               std::unique_ptr<AudioOutput> output, Log* log)
    : engine_(std::move(engine)), output_(std::move(output)), log_(log) {
  // Started in the body, when every member that run uses has been initialised.
  worker_ = std::thread([this] { run(); });
}

ThreadedSpeech::~ThreadedSpeech() {
  {
    std::lock_guard lock(mutex_);
    dropSpeech();
    commands_.clear();
    // One Release replaces whatever was queued, so the worker shuts down engine and output before
    // it leaves. It does nothing to parts that were not started.
    commands_.push_back({Kind::Release, {}});
    quit_ = true;
  }
  wake_.notify_all();
  worker_.join();
  // Only after the join can no more notes arrive, so this writes the last of them; the log must
  // still exist here.
  flushNotes();
}

void ThreadedSpeech::initSpeech(const std::string& locale) {
  flushNotes();
  if (initialised_ && locale == locale_) return;
  bool known = true;
  std::string voice = speechVoiceFor(locale, known);
  if (!known && log_ != nullptr)
    log_->write("speech: no voice for the locale \"" + locale + "\"; using \"en\"");
  locale_ = locale;
  initialised_ = true;
  {
    std::lock_guard lock(mutex_);
    commands_.push_back({Kind::Init, std::move(voice)});
  }
  wake_.notify_all();
}

void ThreadedSpeech::queueSpeech(const std::string& text) {
  flushNotes();
  // This flag says that a voice was asked for, not that the engine started. After a failed start,
  // texts are still queued and the worker skips them.
  if (!initialised_) {
    if (!warnedUninitialised_ && log_ != nullptr)
      log_->write("speech: queueSpeech before initSpeech; the text is dropped");
    warnedUninitialised_ = true;
    return;
  }
  if (text.empty()) return;
  {
    std::lock_guard lock(mutex_);
    commands_.push_back({Kind::Speak, text});
  }
  wake_.notify_all();
}

void ThreadedSpeech::haltSpeech() {
  flushNotes();
  {
    std::lock_guard lock(mutex_);
    dropSpeech();
  }
  wake_.notify_all();
  // Dropping the texts may have emptied the queue, so anyone in waitUntilIdle has to check again.
  idle_.notify_all();
}

void ThreadedSpeech::releaseSpeech() {
  flushNotes();
  if (!initialised_) return;
  initialised_ = false;
  locale_.clear();
  {
    std::lock_guard lock(mutex_);
    // Only texts are dropped; an Init still queued stays ahead of the Release, so the two run in
    // the order they were asked for.
    dropSpeech();
    commands_.push_back({Kind::Release, {}});
  }
  wake_.notify_all();
}

bool ThreadedSpeech::isSpeaking() const {
  flushNotes();
  std::lock_guard lock(mutex_);
  if (busy_) return true;
  return std::any_of(commands_.begin(), commands_.end(),
                     [](const Command& c) { return c.kind == Kind::Speak; });
}

bool ThreadedSpeech::waitUntilIdle(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  const bool idle = idle_.wait_for(lock, limit, [this] { return !busy_ && commands_.empty(); });
  // flushNotes takes the same mutex, which is not recursive, so the lock must be let go first.
  lock.unlock();
  flushNotes();
  return idle;
}

// Called with the lock held: the current utterance stops and queued ones go.
void ThreadedSpeech::dropSpeech() {
  // Init and Release commands survive, so a halt does not lose a voice change.
  std::erase_if(commands_, [](const Command& c) { return c.kind == Kind::Speak; });
  // If the worker took its command at generation 3, this makes it 4, and halted(3) is true from
  // then on.
  ++generation_;
  busy_ = false;
}

void ThreadedSpeech::note(std::string line) {
  std::lock_guard lock(mutex_);
  notes_.push_back(std::move(line));
}

void ThreadedSpeech::flushNotes() const {
  std::vector<std::string> lines;
  {
    std::lock_guard lock(mutex_);
    // Swapping keeps the lock short: the log is written without holding up the worker. With no log
    // the lines are discarded.
    lines.swap(notes_);
  }
  if (log_ == nullptr) return;
  for (const std::string& line : lines) log_->write(line);
}

bool ThreadedSpeech::halted(uint64_t generation) {
  std::lock_guard lock(mutex_);
  return generation != generation_ || quit_;
}

void ThreadedSpeech::run() {
  std::unique_lock lock(mutex_);
  while (true) {
    // After quit_ is set the wait no longer blocks, so the worker drains the queue and then finds
    // it empty.
    wake_.wait(lock, [this] { return quit_ || !commands_.empty(); });
    if (commands_.empty()) break;  // quitting, and the release has been done
    Command command = std::move(commands_.front());
    commands_.pop_front();
    // Set under the same lock as the pop, so isSpeaking cannot see a gap between a text being
    // queued and being spoken.
    busy_ = true;
    // Read before unlocking; a halt that comes after this point changes generation_ and is
    // noticed.
    const uint64_t generation = generation_;
    lock.unlock();
    execute(command, generation);
    lock.lock();
    busy_ = false;
    if (commands_.empty()) idle_.notify_all();
  }
  lock.unlock();
  // Runs on the worker itself, since what it frees belongs to this thread.
  output_->threadEnding();
}

void ThreadedSpeech::execute(const Command& command, uint64_t generation) {
  std::string error;
  switch (command.kind) {
    case Kind::Init:
      if (!started_) {
        // A failed start leaves started_ false, so a later Init tries again.
        started_ = engine_->start(command.text, error);
        if (!started_) {
          note("speech: the voice cannot start (" + error + "); speaking nothing");
          return;
        }
        voice_ = command.text;
        // Set even when open finds no device: the output then plays silently and still gets its
        // close on Release.
        outputOpen_ = true;
        if (!output_->open(engine_->sampleRate()))
          note("speech: no audio device; speaking silently");
      } else if (command.text != voice_) {
        // Reached only when the voice differs; going from "en" to "en-GB" keeps the voice "en" and
        // skips this. A failed switch leaves voice_ as it was.
        if (engine_->setVoice(command.text, error))
          voice_ = command.text;
        else
          note("speech: no voice \"" + command.text + "\" (" + error + ")");
      }
      return;
    case Kind::Speak:
      if (started_) speak(command.text, generation);
      return;
    case Kind::Release:
      if (outputOpen_) output_->close();
      if (started_) engine_->stop();
      outputOpen_ = false;
      started_ = false;
      voice_.clear();
      return;
  }
}

void ThreadedSpeech::speak(const std::string& text, uint64_t generation) {
  const bool ok = engine_->synthesise(text, [&](std::span<const int16_t> samples) {
    // Checked for each block, so a halt during synthesis ends the utterance without playing the
    // rest.
    if (halted(generation)) return false;
    output_->play(samples);
    return true;
  });
  // No return here: samples delivered before the failure still play out below.
  if (!ok) note("speech: cannot synthesise \"" + text + "\"");
  // Speaking lasts until the audio has played out, or until a halt.
  std::unique_lock lock(mutex_);
  while (true) {
    if (generation != generation_ || quit_) {
      lock.unlock();
      // The halting thread does not touch the output; the worker stops it here, after letting go
      // of the lock so that callers are not held up.
      output_->stop();
      return;
    }
    const double left = output_->remaining();
    if (left <= 0.0) return;
    // Sleeps at most 20 ms before asking again, or 5 ms when 0.005 s is left. A halt wakes it
    // sooner; a newly queued command does too, and the loop then simply checks again.
    const auto step = std::chrono::duration<double>(std::min(left, 0.02));
    wake_.wait_for(lock, step);
  }
}

}  // namespace anatome
