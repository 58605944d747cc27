// The legacy Hindi display font the build makes from Noto Sans Devanagari: every byte of
// the stored Hindi captions is drawn as its Devanagari glyph, and the build is repeatable.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "content/languages.h"
#include "support/fixture.h"

namespace anatome::test {
namespace {

namespace fs = std::filesystem;

const fs::path kBuiltFont = fs::path(ANATOME_CONTENT_DIR) / "fonts" / "hindikruti.ttf";
const fs::path kSourceFont = ANATOME_DEVANAGARI_SOURCE_FONT;

class Face {
 public:
  explicit Face(const fs::path& file) {
    if (FT_Init_FreeType(&library_) != 0) throw std::runtime_error("FreeType did not start");
    if (FT_New_Face(library_, file.c_str(), 0, &face_) != 0)
      throw std::runtime_error("cannot read " + file.string());
  }
  ~Face() {
    if (face_ != nullptr) FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;

  FT_Face get() const { return face_; }
  unsigned glyphOf(char32_t c) const { return FT_Get_Char_Index(face_, c); }

  // Outline points and advance of the glyph drawn for `c`, in font units.
  std::pair<int, long> shape(char32_t c) const {
    if (FT_Load_Char(face_, c, FT_LOAD_NO_SCALE) != 0) return {-1, -1};
    return {face_->glyph->outline.n_points, face_->glyph->advance.x};
  }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

std::string fileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(HindiFont, EveryByteOfTheHindiCaptionsHasAGlyph) {
  Face font(kBuiltFont);
  std::set<char> bytes;
  for (const std::string& caption : captionTable()[1]) bytes.insert(caption.begin(), caption.end());
  for (char byte : bytes) {
    SCOPED_TRACE(std::string("byte '") + byte + "'");
    const unsigned glyph = font.glyphOf(static_cast<unsigned char>(byte));
    ASSERT_NE(glyph, 0u);
    if (byte != ' ') {
      EXPECT_GT(font.shape(static_cast<unsigned char>(byte)).first, 0);
    }
  }
  // Bytes outside the layout stay unmapped, so the text system falls back for them.
  EXPECT_EQ(font.glyphOf(U'Q'), 0u);
}

TEST(HindiFont, LegacyBytesDrawTheSourceFontsDevanagariLetters) {
  Face font(kBuiltFont);
  Face source(kSourceFont);
  const std::pair<char, char32_t> letters[] = {
      {'v', U'\u0905'},  // a
      {';', U'\u092F'},  // ya
      {',', U'\u090F'},  // e
      {'l', U'\u0938'},  // sa
      {'j', U'\u0930'},  // ra
      {'N', U'\u091B'},  // cha
      {'i', U'\u092A'},  // pa
      {'k', U'\u093E'},  // aa sign
      {'s', U'\u0947'},  // e sign
      {'f', U'\u093F'},  // i sign
      {'a', U'\u0902'},  // anusvara
  };
  for (const auto& [byte, letter] : letters) {
    SCOPED_TRACE(std::string("byte '") + byte + "'");
    EXPECT_EQ(font.shape(static_cast<unsigned char>(byte)), source.shape(letter));
  }
  EXPECT_STREQ(font.get()->family_name, "hindikruti");
}

TEST(HindiFont, BuildingTwiceGivesTheSameBytes) {
  const fs::path folder = tempFolder("font");
  const fs::path script = fs::path(ANATOME_SOURCE_DIR) / "tools" / "fonts" / "hindikruti.py";
  const std::string command = std::string("\"") + ANATOME_FONT_PYTHON + "\" \"" +
                              script.string() + "\" \"" + kSourceFont.string() + "\" \"" +
                              (folder / "again.ttf").string() + "\"";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  EXPECT_EQ(fileBytes(folder / "again.ttf"), fileBytes(kBuiltFont));
}

}  // namespace
}  // namespace anatome::test
